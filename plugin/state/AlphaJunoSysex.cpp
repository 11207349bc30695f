#include "../PluginProcessor.h"

// Placeholders until the Alpha Juno SysEx receiver, transmitter and files land.
bool PluginProcessor::ImportSysex (char*)
{
    return false;
}

bool PluginProcessor::ExportSysex (const char*) const
{
    return false;
}

void PluginProcessor::receiveSysexMessage (const uint8_t*, int) {}

void PluginProcessor::transmitToneChanges (juce::MidiBuffer&) {}
