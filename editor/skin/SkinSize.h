#pragma once

#include "SkinDescription.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The view's size a BACKGROUND line gives at `scale`: its width and height
// in skin units times the scale, each truncated toward zero. False when the
// line gives none (not four numbers, or a size no window can have); the
// view then keeps the size it had.
bool backgroundSizeAt (const SkinBackgroundLine& line, float scale, int& width, int& height);

// The panel's size a skin description gives, without building it: what the
// BACKGROUND lines and SKIN_SCALE keywords say, in file order.
class SkinPanelSize : public SkinDescriptionHandler
{
public:
    SkinPanelSize (const uint8_t* data, size_t size);

    struct Size
    {
        int width = 0, height = 0;
    };

    // The view's size when the panel is built from `scale` on: the
    // description's own SKIN_SCALE changes the scale where it stands unless
    // the scale is `pinned`. 0 x 0 without a usable BACKGROUND line.
    Size at (float scale, bool pinned) const;

    // The scale in force after the whole description, starting at `scale`.
    float finalScale (float scale) const;

    void background (const SkinBackgroundLine& line) override;
    void skinScale (float scale) override;
    void control (const SkinControlLine&) override {}

private:
    struct Step
    {
        bool isScale = false;
        float scale = 0.0f;
        SkinBackgroundLine background;
    };
    std::vector<Step> steps;
};
