#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Bytes a MidiBuffer holds without growing its storage.
int midiBufferCapacity (const juce::MidiBuffer& midi);
