#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The room the editor's window has on screen: the user area of the display
// it opens on (the screen less task bars and panels) and the frame the
// window draws around the editor (title bar, border). An empty user area is
// room not known, in which every size fits.
struct ScreenRoom
{
    juce::Rectangle<int> userArea;
    juce::BorderSize<int> frame;

    bool isKnown() const { return ! userArea.isEmpty(); }

    // The window around an editor of this size lies wholly within the user
    // area (where the window stands on it is the window's business).
    bool fits (int editorWidth, int editorHeight) const;
};

// The room of an editor that opens now. The app says where its window opens
// before it opens it; tests give a small screen; unset, the room is not
// known. Message thread only.
void setScreenRoomSource (std::function<ScreenRoom()> source);
ScreenRoom screenRoomNow();

// The scales a panel steps down through to fit: multiples of 0.05.
constexpr int fittingScaleSteps = 20;

// The largest multiple of 0.05 below `chosen`, and not below `smallest`, at
// which the window around an editor of `editorSizeAt (scale)` fits `room`;
// `smallest` when none does.
float largestFittingScale (float chosen, float smallest, const ScreenRoom& room,
                           const std::function<juce::Point<int> (float)>& editorSizeAt);
