#pragma once

#include "CBitmapSlider.h"

// Two-frame toggle: a press flips the value between 0 and 1; frame 1 is laid
// over frame 0 with the value as its opacity.
class CBitmapButton : public CBitmapSlider
{
public:
    CBitmapButton (juce::Image* image, int numFrames);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
};
