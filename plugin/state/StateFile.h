#pragma once

#include "AtomicFile.h"

#include <cstddef>

namespace juce
{
class AudioProcessor;
}

// A state block saved to a file of its own (the app's "Save current
// state..."); our blocks are a few tens of kilobytes.
constexpr size_t maxStateFileBytes = 64 * 1024 * 1024;

// Reads the state file at path, a regular file of at most maxStateFileBytes,
// and hands it to the processor's state reader. False when the file cannot
// be read; what the reader refuses changes nothing.
bool restoreStateFile (juce::AudioProcessor& processor, const char* path);

// Writes the processor's state block to path as the system's own files are
// written (AtomicFile.h).
FileWrite saveStateFile (juce::AudioProcessor& processor, const char* path);
