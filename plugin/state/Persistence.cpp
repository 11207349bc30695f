#include "../PluginProcessor.h"

// Placeholders until the SysEx, patch and state readers and writers land.
void PluginProcessor::getStateInformation (juce::MemoryBlock&) {}
void PluginProcessor::setStateInformation (const void*, int) {}
void PluginProcessor::loadPatch (const char*) {}
bool PluginProcessor::ImportSysex (char*) { return false; }
bool PluginProcessor::ExportSysex (const char*) const { return false; }
void PluginProcessor::receiveSysexMessage (const uint8_t*, int) {}
void PluginProcessor::transmitToneChanges (juce::MidiBuffer&) {}
void AlphaJuno::LoadPatch (const char*) {}
