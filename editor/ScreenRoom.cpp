#include "ScreenRoom.h"

#include <cmath>

namespace
{
std::function<ScreenRoom()>& roomSource()
{
    static std::function<ScreenRoom()> source;
    return source;
}
} // namespace

bool ScreenRoom::fits (int editorWidth, int editorHeight) const
{
    if (! isKnown())
        return true;
    return editorWidth + frame.getLeftAndRight() <= userArea.getWidth() &&
           editorHeight + frame.getTopAndBottom() <= userArea.getHeight();
}

void setScreenRoomSource (std::function<ScreenRoom()> source)
{
    roomSource() = std::move (source);
}

ScreenRoom screenRoomNow()
{
    const auto& source = roomSource();
    return source ? source() : ScreenRoom {};
}

float largestFittingScale (float chosen, float smallest, const ScreenRoom& room,
                           const std::function<juce::Point<int> (float)>& editorSizeAt)
{
    for (int step = (int) std::ceil (chosen * (float) fittingScaleSteps); step >= 0; --step)
    {
        const float scale = (float) step / (float) fittingScaleSteps;
        if (scale >= chosen)
            continue;
        if (scale < smallest)
            break;
        const auto size = editorSizeAt (scale);
        if (room.fits (size.x, size.y))
            return scale;
    }
    return smallest;
}
