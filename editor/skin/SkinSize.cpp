/*
 * Computes the view's size from a skin description's background and scale lines without building
 * the panel. SkinPanelSize records each such line as a step, in file order. at and finalScale then
 * replay those steps from a given starting scale.
 */
#include "SkinSize.h"

namespace
{
// Sizes a window can have.
constexpr int64_t maxWindowSize = 32767;

int64_t scaled (int64_t units, float scale)
{
    return (int64_t) ((float) units * scale);
}

bool fitsWindowSize (int64_t value)
{
    return value >= 0 && value <= maxWindowSize;
}
} // namespace

bool backgroundSizeAt (const SkinBackgroundLine& line, float scale, int& width, int& height)
{
    const int64_t w = scaled (line.width, scale), h = scaled (line.height, scale);
    // converted counts the numbers read from the line, and all four are required. When the check
    // fails, width and height are left untouched.
    if (line.converted != 4 || ! line.inRange || ! fitsWindowSize (w) || ! fitsWindowSize (h))
        return false;
    width = (int) w;
    height = (int) h;
    return true;
}

SkinPanelSize::SkinPanelSize (const uint8_t* data, size_t size)
{
    parseSkinDescription (data, size, *this);
}

void SkinPanelSize::background (const SkinBackgroundLine& line)
{
    Step step;
    step.background = line;
    // The image is the builder's business; only the numbers count here.
    step.background.image = {};
    steps.push_back (step);
}

void SkinPanelSize::skinScale (float scale)
{
    Step step;
    step.isScale = true;
    step.scale = scale;
    steps.push_back (step);
}

// Example: starting at 1.0, an 800x600 background, a scale of 1.5, then 800x600 again give
// 1200x900, or 800x600 when pinned. The last usable background wins.
SkinPanelSize::Size SkinPanelSize::at (float scale, bool pinned) const
{
    Size size;
    for (const auto& step : steps)
    {
        if (step.isScale)
        {
            if (! pinned)
                scale = step.scale;
        }
        else
            backgroundSizeAt (step.background, scale, size.width, size.height);
    }
    return size;
}

// No pinning applies here: every scale step counts.
float SkinPanelSize::finalScale (float scale) const
{
    for (const auto& step : steps)
        if (step.isScale)
            scale = step.scale;
    return scale;
}
