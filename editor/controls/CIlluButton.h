#pragma once

#include "CBitmapSlider.h"

// Momentary button with a lamp: value 1 while held. The frames are unlit
// released, unlit held, lit released, lit held; the control binding writes
// the lamp state.
class CIlluButton : public CBitmapSlider
{
public:
    CIlluButton (juce::Image* image, int numFrames);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int32_t illumination = 0; // 0 unlit, 1 lit
};
