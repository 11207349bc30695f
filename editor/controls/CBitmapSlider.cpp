/*
 * Draws skin controls from a film-strip image: the constructor splits the image height into equal
 * frames, valueFrame maps the slider value linearly onto them, and paint draws a strip frame or a
 * moving handle by paintMode. Subclasses reuse valueFrame and drawFrame.
 */
#include "CBitmapSlider.h"

#include "engine/Truncate.h"

#include <cmath>
#include <cstdint>

CBitmapSlider::CBitmapSlider (juce::Image* imageToDraw, int frames)
    : juce::Slider ("Knob")
    , image (imageToDraw)
    , numFrames (frames)
{
    if (image != nullptr)
    {
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        frameWidth = image->getWidth();
        // Integer division, so leftover rows at the bottom are never drawn; zero frames leave
        // frameHeight 0, which drawFrame treats as nothing to draw.
        frameHeight = numFrames > 0 ? image->getHeight() / numFrames : 0;
    }
}

int CBitmapSlider::valueFrame() const
{
    const double minimum = getMinimum();
    const double maximum = getMaximum();
    // An empty or reversed range would divide by zero.
    if (! (maximum > minimum))
        return 0;
    // Truncation means only the maximum reaches the last frame: with 5 frames over 0..1, a value
    // of 0.99 gives frame 3.
    return truncToInt ((numFrames - 1) * (getValue() - minimum) / (maximum - minimum));
}

void CBitmapSlider::drawFrame (juce::Graphics& g, int frame) const
{
    if (image == nullptr || frameWidth <= 0 || frameHeight <= 0)
        return;
    // The 64-bit product keeps a large frame index from overflowing past this check.
    if (frame < 0 || (int64_t) frame * frameHeight >= image->getHeight())
        return;
    g.drawImage (*image, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight, frameWidth, frameHeight);
}

void CBitmapSlider::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;
    if (paintMode == stripMode)
    {
        int frame = valueFrame();
        if (inverted)
            frame = numFrames - 1 - frame;
        drawFrame (g, frame);
    }
    else if (paintMode == handleMode)
        paintHandle (g);
}

void CBitmapSlider::paintHandle (juce::Graphics& g) const
{
    const int imageWidth = image->getWidth();
    const int imageHeight = image->getHeight();
    if (imageWidth <= 0 || imageHeight <= 0)
        return;

    float v = (float) getValue();
    if (inverted)
        v = 1.0f - v;
    // Rounds up to the next of snapSteps evenly spaced positions: with 3 steps, v 0.3 places the
    // handle at 0.5.
    if (snapSteps >= 2)
        v = std::ceil (v * (float) (snapSteps - 1)) / (float) (snapSteps - 1);

    const float handleHeight = (float) imageHeight * handleScale;
    // The handle travels over the control's height less its own, so v 1 puts its bottom edge on
    // the control's bottom edge.
    const int y = truncToInt (((float) getHeight() - handleHeight) * v);
    g.drawImage (*image, 0, y, getWidth(), truncToInt (handleHeight), 0, 0, imageWidth, imageHeight);
}
