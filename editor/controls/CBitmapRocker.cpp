#include "CBitmapRocker.h"

#include "engine/Truncate.h"

CBitmapRocker::CBitmapRocker (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
    // At rest, so that the first press on the upper half is a change.
    setValue (1.0, juce::dontSendNotification);
    // The default range is 0..10: a few wheel notches would step to the
    // previous patch.
    setScrollWheelEnabled (false);
}

void CBitmapRocker::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;
    drawFrame (g, truncToInt (rockerPosition));
}

// Synchronous, so that a quick click reaches the listeners as a press and a
// release, not as the release alone.
void CBitmapRocker::moveTo (double position)
{
    previousPosition = rockerPosition;
    rockerPosition = position;
    if (rockerPosition != previousPosition)
    {
        if (listener != nullptr)
            listener->valueChanged (widgetId, (float) rockerPosition);
        repaint();
    }
    setValue (rockerPosition, juce::sendNotificationSync);
}

void CBitmapRocker::mouseDown (const juce::MouseEvent& e)
{
    moveTo (e.getPosition().y < getHeight() / 2 ? 0.0 : 2.0);
}

void CBitmapRocker::mouseDrag (const juce::MouseEvent& e)
{
    mouseDown (e);
}

void CBitmapRocker::mouseUp (const juce::MouseEvent&)
{
    moveTo (1.0);
}

void CBitmapRocker::mouseExit (const juce::MouseEvent&)
{
    moveTo (1.0);
}
