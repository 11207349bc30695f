#pragma once

#include "CBitmapSlider.h"

// Multi-frame display or selector, never inverted. While `highlighted` (a
// file drag over its slot) it draws a red outline.
class CMovieBitmap : public CBitmapSlider
{
public:
    CMovieBitmap (juce::Image* image, int numFrames);

    void paint (juce::Graphics& g) override;

    bool highlighted = false;
};
