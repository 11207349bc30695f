#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace render
{
// A message the processor left in a block's MIDI buffer, at its position in
// the whole render.
struct EmittedEvent
{
    juce::int64 sample = 0;
    std::vector<uint8_t> bytes;
};

enum class MidiFileKind
{
    unknown,
    standardMidiFile, // .mid, .midi
    rawSysex          // .syx
};

MidiFileKind midiFileKindFor (const juce::File& file);

// Standard MIDI File of format 0: a tempo of 120 bpm at 960 ticks per quarter
// note (1920 ticks per second), each message at its time, and the end of the
// track at the end of the render.
juce::MemoryBlock makeStandardMidiFile (const std::vector<EmittedEvent>& events, juce::int64 renderLength,
                                        double sampleRate);

// The messages' bytes back to back, as a .syx file holds them.
juce::MemoryBlock makeRawSysex (const std::vector<EmittedEvent>& events);

// One line per message: sample position, time in seconds with six decimals,
// then the bytes as two-digit upper-case hex, separated by single spaces.
std::string makeHexDump (const std::vector<EmittedEvent>& events, double sampleRate);
} // namespace render
