/*
 * Paints the frame the value selects, ignoring inverted, and while highlighted draws a red outline
 * one pixel inside the control's edges.
 */
#include "CMovieBitmap.h"

#include <algorithm>

CMovieBitmap::CMovieBitmap (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
}

void CMovieBitmap::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;
    drawFrame (g, valueFrame());
    if (highlighted)
    {
        g.setColour (juce::Colour (0xFFFF0000));
        g.drawRect (1.0f, 1.0f, (float) std::max (getWidth() - 2, 0), (float) std::max (getHeight() - 2, 0), 1.0f);
    }
}
