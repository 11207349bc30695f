#include "ScreenRoom.h"

#include <cmath>

// The rule follows JUCE 7.0.5's StandaloneFilterWindow constructor. With
// windowX and windowY stored it takes Displays::getDisplayForRect of the
// window's rectangle: the display whose total area overlaps it most, a later
// display winning a tie (`area >= maxArea`), so the last display when none
// overlaps; then it limits x and y to that display's user area (jlimit, the
// top-left corner kept on it). Without them it centres the window on the
// primary display's user area. setBoundsConstrained then changes nothing:
// its DecoratorConstrainer keeps no amount on screen, and the Linux peer of
// a window with JUCE's own title bar is no constrained native window.
namespace
{
std::function<ScreenRoom()>& roomSource()
{
    static std::function<ScreenRoom()> source;
    return source;
}

const ScreenDisplay* overlappingMost (const std::vector<ScreenDisplay>& displays, juce::Rectangle<int> window)
{
    const ScreenDisplay* found = nullptr;
    int largest = -1;
    for (const auto& display : displays)
    {
        const auto common = display.totalArea.getIntersection (window);
        const int area = common.getWidth() * common.getHeight();
        if (area >= largest)
        {
            largest = area;
            found = &display;
        }
    }
    return found;
}

const ScreenDisplay* mainDisplay (const std::vector<ScreenDisplay>& displays)
{
    for (const auto& display : displays)
        if (display.isMain)
            return &display;
    return nullptr;
}

// The display the window stands on and its bounds there.
struct Standing
{
    const ScreenDisplay* display;
    juce::Rectangle<int> bounds;
};

Standing standing (const ScreenRoom& room, int editorWidth, int editorHeight)
{
    const int w = editorWidth + room.frame.getLeftAndRight(), h = editorHeight + room.frame.getTopAndBottom();
    if (room.openWindow || room.storedPosition)
    {
        const auto atCorner = juce::Rectangle<int> (w, h).withPosition (room.openWindow ? room.openWindow->getTopLeft()
                                                                                        : *room.storedPosition);
        const auto* display = overlappingMost (room.displays, room.openWindow ? *room.openWindow : atCorner);
        if (display == nullptr)
            return { nullptr, atCorner };
        const auto area = display->userArea;
        return { display,
                 { juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - w), atCorner.getX()),
                   juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - h), atCorner.getY()), w,
                   h } };
    }
    const auto* display = mainDisplay (room.displays);
    if (display == nullptr)
        return { nullptr, { w, h } };
    const auto area = display->userArea;
    return { display, { area.getCentreX() - w / 2, area.getCentreY() - h / 2, w, h } };
}
} // namespace

const ScreenDisplay* ScreenRoom::displayFor (int editorWidth, int editorHeight) const
{
    return standing (*this, editorWidth, editorHeight).display;
}

juce::Rectangle<int> ScreenRoom::windowFor (int editorWidth, int editorHeight) const
{
    return standing (*this, editorWidth, editorHeight).bounds;
}

bool ScreenRoom::fits (int editorWidth, int editorHeight) const
{
    const auto* display = displayFor (editorWidth, editorHeight);
    if (display == nullptr)
        return true;
    return editorWidth + frame.getLeftAndRight() <= display->userArea.getWidth() &&
           editorHeight + frame.getTopAndBottom() <= display->userArea.getHeight();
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
