#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// A display as the desktop lists it: the whole screen and its user area (the
// screen less task bars and panels).
struct ScreenDisplay
{
    juce::Rectangle<int> totalArea, userArea;
    bool isMain = false;
};

// The room the editor's window has on screen: the displays, where the window
// stands, and the frame the window draws around the editor (title bar,
// border). No display is room not known, in which every size fits.
//
// The window is JUCE's standalone window, which chooses its display itself:
// - opening at a stored position, the display its rectangle overlaps most,
//   its size being the editor's plus the frame (so it depends on the scale
//   tried);
// - opening without one, the main display;
// - open already (an editor built again in it), the display its current
//   bounds overlap most.
// The scale fitted is the largest at which the window fits the display it
// stands on at that scale, so the window JUCE places there lies wholly on it.
struct ScreenRoom
{
    std::vector<ScreenDisplay> displays; // in the desktop's order
    juce::BorderSize<int> frame;
    std::optional<juce::Point<int>> storedPosition; // top-left corner of a window about to open
    std::optional<juce::Rectangle<int>> openWindow; // bounds of a window already open; wins

    bool isKnown() const { return ! displays.empty(); }

    // The display the window around an editor of this size stands on; none
    // when not known.
    const ScreenDisplay* displayFor (int editorWidth, int editorHeight) const;

    // Where the window around an editor of this size stands on that display,
    // moved into its user area as far as it fits, the top-left corner first:
    // where JUCE puts an opening window, and where the app puts an open one
    // whose editor was built again.
    juce::Rectangle<int> windowFor (int editorWidth, int editorHeight) const;

    // The window around an editor of this size lies wholly within the user
    // area of the display it stands on.
    bool fits (int editorWidth, int editorHeight) const;
};

// The room of an editor that opens now. The app says where its window opens
// or stands; tests give simulated displays; unset, the room is not known.
// Message thread only.
void setScreenRoomSource (std::function<ScreenRoom()> source);
ScreenRoom screenRoomNow();

// The scales a panel steps down through to fit: multiples of 0.05.
constexpr int fittingScaleSteps = 20;

// The largest multiple of 0.05 below `chosen`, and not below `smallest`, at
// which the window around an editor of `editorSizeAt (scale)` fits `room`;
// `smallest` when none does.
float largestFittingScale (float chosen, float smallest, const ScreenRoom& room,
                           const std::function<juce::Point<int> (float)>& editorSizeAt);
