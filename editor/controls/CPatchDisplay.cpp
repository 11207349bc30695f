/*
 * Reports a press as 1, and a release or the pointer leaving as 0, to the listener under the
 * display's id; paints its text at 14 points times fontScale and skinScale.
 */
#include "CPatchDisplay.h"

#include <algorithm>

void CPatchDisplay::report (float value)
{
    if (listener != nullptr)
        listener->valueChanged (id, value);
}

void CPatchDisplay::mouseExit (const juce::MouseEvent&)
{
    report (0.0f);
}

void CPatchDisplay::mouseDown (const juce::MouseEvent&)
{
    report (1.0f);
}

void CPatchDisplay::mouseUp (const juce::MouseEvent&)
{
    report (0.0f);
}

void CPatchDisplay::paint (juce::Graphics& g)
{
    // Clamped, so a rightInset wider than the control leaves an empty text area instead of a
    // negative width.
    const float width = std::max ((float) getWidth() - rightInset, 0.0f);
    const float height = (float) getHeight();
    g.setFont (g.getCurrentFont().withHeight (14.0f * fontScale * skinScale));

    // The shadow is drawn first, one pixel down and right, so the text colour covers it.
    g.setColour (juce::Colour (0x14000000u));
    g.drawText (text, juce::Rectangle<float> (1.0f, 1.0f, width, height), juce::Justification::left, true);

    g.setColour (textColour);
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::Justification::left, true);
}
