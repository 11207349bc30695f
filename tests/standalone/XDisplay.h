#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

// The virtual display the app runs on, driven as a person would: xdotool for
// the pointer and keys, imagemagick's import for screenshots.
namespace xdisplay
{
struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

// A visible top-level window whose whole name is `name`, once it appears.
std::optional<Geometry> waitForWindow (const std::string& name, int timeoutMs);

// True once no visible window has that name.
bool waitUntilGone (const std::string& name, int timeoutMs);

// Moves the visible top-level window whose whole name is `name`, as a
// person dragging it would; false when there is none.
bool moveWindow (const std::string& name, int x, int y);

// A press and release of the left button at (x, y), with a pause between, as
// a hand gives it.
void click (int x, int y);

// Types text into the focused window; `keys` are xdotool key names.
void type (const std::string& text);
void key (const std::string& keys);

// The whole screen.
juce::Image screenshot (const juce::File& file);
} // namespace xdisplay
