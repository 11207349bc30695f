#pragma once

#include "tables/PatchDisplayArea.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// The front panel in skin units (one unit is one pixel at the scale 1.0):
// its sections and every control in them, with the look each control takes.

enum class ControlLook
{
    knob,        // continuous value, pointer and value arc
    selector,    // stepped value, pointer on one of `choices` positions
    lampSwitch,  // momentary button with a lamp that shows a switch
    wheel,       // handle sliding in a wheel slot
    midiLed,     // lamp lit while MIDI arrives
    loadButton,  // momentary button that opens a patch
    saveButton,  // momentary button that saves the patch
    patchRocker, // upper half previous patch, lower half next
};

struct PanelControl
{
    std::string token;
    ControlLook look;
    int choices; // selector positions; 0 for the other looks
    juce::Rectangle<int> bounds;
    std::string label;                // printed next to the control; may be empty
    std::vector<std::string> legends; // selector: the text of each position
};

struct PanelSection
{
    std::string title;
    juce::Rectangle<int> bounds;
    std::vector<PanelControl> controls; // in the order of the skin description
};

namespace panel
{
constexpr int width = 1501;
constexpr int height = 777;
constexpr int headerHeight = 64;
// Where the editor puts its own patch display: the panel draws the window
// behind it, and the menu mark in the window's right end, where the text
// stops.
const juce::Rectangle<int> displayWindow { patchDisplayArea.x, patchDisplayArea.y, patchDisplayArea.width,
                                           patchDisplayArea.height };
const juce::Rectangle<int> displayMenuMark =
    displayWindow.withTrimmedLeft (displayWindow.getWidth() - patchDisplayMarkWidth);
// The editor's invisible top-left button and its resize corner lie over
// these; no control may.
constexpr int hotSpotSize = 64;
constexpr int resizeCornerSize = 24;
constexpr int knobSize = 64;
} // namespace panel

// Sections in the order of the skin description: consecutive sections
// begin with the image the previous one ended with where they share one.
const std::vector<PanelSection>& panelSections();

// The skin's name of the image a control is drawn from, relative to the data
// folder ("Skin/knob.png").
std::string imageNameFor (const PanelControl& control);
