#include "PluginEditor.h"

bool PluginEditor::patchControlChanged (juce::Slider&)
{
    return false;
}

void PluginEditor::valueChanged (int, float) {}
