/*
 * Only passes the image and frame count to the strip slider and adds no behaviour.
 */
#include "CHorizontalSwitch.h"

CHorizontalSwitch::CHorizontalSwitch (juce::Image* imageToDraw, int frames)
    : CBitmapSlider (imageToDraw, frames)
{
}
