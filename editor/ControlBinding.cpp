// Panel -> processor: a control's value change becomes a parameter change (or
// a wheel position) and names the touched parameter in the patch display;
// drags are bracketed by host change gestures.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "StatusText.h"
#include "engine/Choice.h"
#include "engine/Truncate.h"
#include "tables/PanelTable.h"
#include "tables/ParameterTable.h"

#include <cmath>

namespace
{
// A control's value as a host value: a skin that gives a parameter's control
// another range must not store values outside 0..1.
float hostValue (double v)
{
    const float f = (float) v;
    if (! (f > 0.0f))
        return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

// What a control's value sets its parameter to. A stepped parameter gets
// the exact value of the choice the control stands on (the refresh gives the
// control the choices' positions), so that the pointer, the display, the
// sound and a saved file all name one choice.
float parameterValue (int parameter, float f)
{
    const int steps = panelChoiceSteps (parameter);
    if (steps == 0)
        return f;
    return valueOfChoice ((int) std::lround (f * (float) steps), steps);
}

// The parameter numbers whose identifier is the control's name.
template <typename Action> void forEachBoundParameter (PluginProcessor& p, const juce::Slider& slider, Action&& action)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const int count = p.getNumParameters();
    for (int i = 0; i < count; ++i)
        if (p.getParameterID (i) == slider.getName())
            action (i);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void PluginEditor::sliderValueChanged (juce::Slider* slider)
{
    PluginProcessor& p = *pluginProcessor;
    const float f = hostValue (slider->getValue());

    forEachBoundParameter (p, *slider,
                           [&] (int i)
                           {
                               switch (panelRowKind (i))
                               {
                                   case PanelRowKind::switchLamp:
                                       // The release of the momentary button sets nothing.
                                       if (f > 0.0f)
                                           p.setParameterNotifyingHost (i, p.getParameter (i) > 0.0f ? 0.0f : 1.0f);
                                       break;
                                   case PanelRowKind::modWheel:
                                       p.modWheel = truncToInt (f * 127.0f);
                                       break;
                                   case PanelRowKind::pitchWheel:
                                       p.pitchBend = truncToInt (f * 16383.0f);
                                       break;
                                   case PanelRowKind::value:
                                   case PanelRowKind::midiLed:
                                       p.setParameterNotifyingHost (i, parameterValue (i, f));
                                       break;
                               }
                           });

    if (patchControlChanged (*slider))
        return;
    showTouchedParameter();
}

void PluginEditor::sliderDragStarted (juce::Slider* slider)
{
    forEachBoundParameter (*pluginProcessor, *slider,
                           [this] (int i) { pluginProcessor->beginParameterChangeGesture (i); });
}

void PluginEditor::sliderDragEnded (juce::Slider* slider)
{
    forEachBoundParameter (*pluginProcessor, *slider,
                           [this] (int i) { pluginProcessor->endParameterChangeGesture (i); });
}

// The touched parameter's name and value for 50 ticks; while MIDI learn is on
// the timer shows the learn text instead.
void PluginEditor::showTouchedParameter()
{
    PluginProcessor& p = *pluginProcessor;
    const int t = p.touchedParameter;
    if (p.midiLearnEnabled != 0 || t < 0 || t >= numParameters)
        return;

    char text[256] = {};
    p.engine->getParameterText (t, text);
    showHeldMessage (p.getParameterName (t) + ": " + juce::String::fromUTF8 (text), 50);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void PluginEditor::showHeldMessage (const juce::String& message, int ticks)
{
    setDisplayText (message);
    displayMode = 100;
    displayTicks = ticks;
}

void PluginEditor::setDisplayText (const juce::String& text)
{
    const juce::String shown = cutToDisplayBytes (text);
    if (patchDisplay != nullptr && shown != patchDisplay->text)
    {
        patchDisplay->text = shown;
        patchDisplay->repaint();
    }
}
