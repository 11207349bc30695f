/*
 * Paints the value as digits taken from a frame strip, peeling the last decimal digit off each
 * pass and placing it from the right end leftward.
 */
#include "CScrollDigits.h"

#include "engine/Truncate.h"

#include <cmath>

CScrollDigits::CScrollDigits (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
}

void CScrollDigits::paint (juce::Graphics& g)
{
    if (image == nullptr || numDigits <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return;

    int n = truncToInt (getValue());
    for (int i = 0; i < numDigits; ++i) // digit 0 is the rightmost
    {
        const float d = (float) std::fmod ((double) n, 10.0);
        const int sourceY = truncToInt (d * (float) frameHeight);
        // With three digits and value 47, the 7 goes at x = 2 frames, the 4 at 1 frame, and a
        // leading 0 at 0.
        const int destX = (numDigits - 1 - i) * frameWidth;
        if (sourceY >= 0 && sourceY < image->getHeight())
            g.drawImage (*image, destX, 0, frameWidth, getHeight(), 0, sourceY, frameWidth, frameHeight);
        n = truncToInt ((float) n / 10.0f);
    }
}
