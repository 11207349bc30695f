#pragma once

#include "SkinFonts.h"

#include <juce_graphics/juce_graphics.h>

// The images of the panel's controls. Film strips hold their frames one
// below the other. Knob strips, the MIDI lamp and the wheel handle are drawn
// at one image pixel per skin unit (the editor takes their frame size from
// the control); the buttons and the rocker at two, since the editor
// stretches them onto the control.

constexpr int knobFrames = 128; // frame k shows the value k / 127
// Frame f of a selector stands for the value f / 60 and shows the position
// nearest to it. 60 is a multiple of 3, 5 and 12, so each position k / n of
// every selector has a frame of its own; the editor may land one frame short
// of it (k / n is not exact in binary), which shows the same position.
constexpr int selectorFrames = 61;
constexpr int buttonPixelsPerUnit = 2;

// Continuous knob, `size` x `size` units a frame.
juce::Image drawKnobStrip (int size);
// Stepped knob with `choices` positions.
juce::Image drawSelectorStrip (int size, int choices);
// The position frame `frame` of a selector strip shows: the one nearest the
// value the frame stands for.
int selectorChoiceOfFrame (int frame, int choices);

// Lamp button, four frames: unlit, unlit held, lit, lit held.
juce::Image drawLampSwitch (juce::Rectangle<int> units);
// Momentary button printed with `text`, two frames: released, held.
juce::Image drawPatchButton (juce::Rectangle<int> units, const juce::String& text, const SkinFonts& fonts);
// Vertical rocker, three frames: upper half held, at rest, lower half held.
juce::Image drawPatchRocker (juce::Rectangle<int> units);
// Round lamp, two frames: off, on.
juce::Image drawMidiLed (int size);
// The grip that slides in a wheel slot, one frame.
juce::Image drawWheelHandle (int width);

constexpr int wheelHandleHeight = 28;

// Knob geometry shared with the background, which prints the scale.
namespace knobShape
{
constexpr float ringRadius = 28.0f; // value arc and selector dots, for a 64-unit knob
constexpr float scaleRadius = 35.0f;
} // namespace knobShape
