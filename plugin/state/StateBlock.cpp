#include "../PluginProcessor.h"

// Placeholders until the state block writer and reader land.
void PluginProcessor::getStateInformation (juce::MemoryBlock&) {}

void PluginProcessor::setStateInformation (const void*, int) {}
