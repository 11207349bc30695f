// Processor -> panel: every timer tick the controls take the processor's
// values without notifying anyone, so nothing calls back into the binding.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "controls/CIlluButton.h"
#include "engine/Choice.h"
#include "engine/Truncate.h"
#include "skin/SynthView.h"
#include "tables/PanelTable.h"

#include <algorithm>

namespace
{
// The first direct child carrying the token as its component ID.
juce::Component* findControl (juce::Component& view, const char* token)
{
    for (auto* child : view.getChildren())
        if (child->getComponentID() == token)
            return child;
    return nullptr;
}

// The value a row's control takes. A stepped parameter shows the choice the
// engine decodes from its value, at that choice's position; a value beyond
// the choices shows the nearest end.
double shownValue (PluginProcessor& p, const PanelRow& row)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    switch (row.kind)
    {
        case PanelRowKind::value:
        {
            const float value = p.getParameter (row.parameter);
            const int steps = panelChoiceSteps (row.parameter);
            if (steps == 0)
                return (double) value;
            return (double) shownChoiceOf (value, steps) / steps;
        }
        case PanelRowKind::pitchWheel:
            return (double) ((float) p.pitchBend / 16383.0f);
        case PanelRowKind::modWheel:
            return (double) ((float) p.modWheel / 127.0f);
        case PanelRowKind::midiLed:
            return p.midiActivity > 0 ? 1.0 : 0.0;
        case PanelRowKind::switchLamp:
            return (double) p.getParameter (row.parameter);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    return 0.0;
}

// A stepped parameter's control holds only its choices' positions, so that a
// drag, the wheel and a double-click land on a choice and the pointer never
// stands between two.
void standOnChoices (juce::Slider& slider, int steps)
{
    const double interval = 1.0 / steps;
    if (slider.getInterval() != interval || slider.getMinimum() != 0.0 || slider.getMaximum() != 1.0)
        slider.setRange (0.0, 1.0, interval);
}
} // namespace

void HalvornGUI::updateDisplay()
{
    if (owner == nullptr)
        return;
    PluginProcessor& processor = *owner->pluginProcessor;

    for (const auto& row : panelRows)
    {
        auto* control = findControl (*this, panelRowToken (row));
        const double value = shownValue (processor, row);
        if (row.kind == PanelRowKind::switchLamp)
        {
            // The lamp only: the switch's own value follows the mouse.
            if (auto* button = dynamic_cast<CIlluButton*> (control))
            {
                const int lit = truncToInt (value);
                if (button->illumination != lit)
                    button->repaint();
                button->illumination = lit;
            }
        }
        else if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            if (row.kind == PanelRowKind::value && panelChoiceSteps (row.parameter) != 0)
                standOnChoices (*slider, panelChoiceSteps (row.parameter));
            slider->setValue (value, juce::dontSendNotification);
        }
    }
}
