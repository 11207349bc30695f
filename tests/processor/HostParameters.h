#pragma once

// The host's view of the processor's legacy parameters, through the same
// wrapper JUCE's own hosts and the generic editor use.
#include <juce_audio_processors/juce_audio_processors.h>

// Needs the module header above.
#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>
