#pragma once

#include "CBitmapSlider.h"
#include "ValueChangedListener.h"

// Three-position momentary rocker: upper half pressed (0), at rest (1),
// lower half pressed (2). While held it follows the pointer; each change of
// position goes to `listener` as valueChanged (widgetId, position).
class CBitmapRocker : public CBitmapSlider
{
public:
    CBitmapRocker (juce::Image* image, int numFrames);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    double rockerPosition = 1.0;
    double previousPosition = -1.0;
    ValueChangedListener* listener = nullptr;

private:
    void moveTo (double position);
};
