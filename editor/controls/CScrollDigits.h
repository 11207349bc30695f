#pragma once

#include "CBitmapSlider.h"

// A number drawn as decimal digits from a ten-frame digit strip (frame d shows
// the digit d), leading zeros included. Digit width and position are in image
// pixels; only the height follows the control.
class CScrollDigits : public CBitmapSlider
{
public:
    CScrollDigits (juce::Image* image, int numFrames);

    void paint (juce::Graphics& g) override;

    int32_t numDigits = 0;
};
