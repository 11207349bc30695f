#pragma once

#include "MidiOutput.h"
#include "RenderOptions.h"

#include <vector>

namespace render
{
struct RenderResult
{
    juce::String error;                // empty on success
    juce::int64 numSamples = 0;        // frames rendered
    std::vector<EmittedEvent> emitted; // the MIDI the processor sent, in time order

    bool succeeded() const { return error.isEmpty(); }
};

// Why options cannot be rendered (a value out of range, an output that
// cannot be written or that names an input); empty when they can.
juce::String optionsProblem (const RenderOptions& options);

// Renders the MIDI file through a new PluginProcessor as a host would: the
// whole file plus the tail, block by block, each event at its sample
// position. Every input is read and checked before anything is written, and
// the outputs are written under temporary names and replace existing files
// only once both are complete: a failed input, option or write leaves every
// existing file as it was and creates none.
RenderResult renderOffline (const RenderOptions& options);
} // namespace render
