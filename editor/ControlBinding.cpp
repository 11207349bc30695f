#include "PluginEditor.h"

void PluginEditor::sliderValueChanged (juce::Slider*) {}
void PluginEditor::sliderDragStarted (juce::Slider*) {}
void PluginEditor::sliderDragEnded (juce::Slider*) {}
void PluginEditor::valueChanged (int, float) {}
