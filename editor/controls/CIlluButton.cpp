#include "CIlluButton.h"

#include "engine/Truncate.h"

CIlluButton::CIlluButton (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
    // A wheel notch would toggle a switch or open a file dialog.
    setScrollWheelEnabled (false);
}

void CIlluButton::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;
    drawFrame (g, truncToInt (2.0 * illumination + getValue()));
}

// Synchronous, so that a quick click reaches the listeners as a press and a
// release, not as the release alone.
void CIlluButton::mouseDown (const juce::MouseEvent&)
{
    setValue (1.0, juce::sendNotificationSync);
}

void CIlluButton::mouseDrag (const juce::MouseEvent&) {}

void CIlluButton::mouseUp (const juce::MouseEvent&)
{
    setValue (0.0, juce::sendNotificationSync);
}
