#pragma once

#include "MidiOutput.h"
#include "RenderOptions.h"

namespace render
{
struct RenderResult
{
    juce::String error;         // empty on success
    juce::int64 numSamples = 0; // frames rendered

    bool succeeded() const { return error.isEmpty(); }
};

// Why the values of options cannot be rendered, whatever the files hold: a
// number out of range, no MIDI file or WAV file named, an output name
// without a known extension. The command line refuses these as it refuses
// what it cannot read. Empty when there is none.
juce::String valuesProblem (const RenderOptions& options);

// Why options cannot be rendered (valuesProblem, a data folder that cannot
// be used, an output that cannot be written or that names an input); empty
// when they can.
juce::String optionsProblem (const RenderOptions& options);

// Renders the MIDI file through a new PluginProcessor as a host would: the
// whole file plus the tail, block by block, each event at its sample
// position. Every input is read and checked before anything is written, and
// the outputs are written under temporary names and replace existing files
// only once both are complete: a failed input, option or write until then
// leaves every existing file as it was and creates none. Each output then
// replaces its file whole or not at all, the WAV first: a failure between
// the two, or a kill in that moment, leaves the new WAV beside the old MIDI
// file. A file replaced whose folder could not be synced is an error that
// says so: it stands new but may not survive a power cut.
//
// The MIDI the processor sends is not kept: each message goes to the MIDI
// output file as it comes, and to dump when one is given (--dump-midi). On
// an error, dump is flushed: whatever it took stays with it.
RenderResult renderOffline (const RenderOptions& options, SentMidiWriter* dump = nullptr);
} // namespace render
