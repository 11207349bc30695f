#pragma once

#include "CBitmapSlider.h"

// Two-state switch that paints and moves as a plain strip slider.
class CHorizontalSwitch : public CBitmapSlider
{
public:
    CHorizontalSwitch (juce::Image* image, int numFrames);
};
