#include "CBitmapButton.h"

CBitmapButton::CBitmapButton (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
    // A wheel notch would toggle the button.
    setScrollWheelEnabled (false);
}

void CBitmapButton::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;
    g.setOpacity (1.0f);
    drawFrame (g, 0);
    g.setOpacity ((float) getValue());
    drawFrame (g, 1);
}

// Synchronous: a quick click delivers press and release before any posted
// message, and an asynchronous update would reach the listeners only once.
void CBitmapButton::mouseDown (const juce::MouseEvent&)
{
    setValue (getValue() < 0.5 ? 1.0 : 0.0, juce::sendNotificationSync);
}
