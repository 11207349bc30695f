#pragma once

#include "ValueChangedListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The panel's one-line text display. It paints its text over the skin with a
// faint shadow and reports presses to its listener: the way into the patch
// menu.
class CPatchDisplay : public juce::Component
{
public:
    CPatchDisplay() = default;
    ~CPatchDisplay() override = default;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::String text;
    juce::Colour textColour { 0x00000000u };
    int32_t id = 0;
    ValueChangedListener* listener = nullptr;
    float fontScale = 1.0f;
    float skinScale = 1.0f;  // the panel's scale when the display was made
    float rightInset = 0.0f; // pixels at the right end that the text leaves free

private:
    void report (float value);
};
