#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <vector>

namespace render
{
// A MIDI message placed at a sample position of the render.
struct TimedEvent
{
    juce::int64 sample = 0;
    juce::MidiMessage message;
};

// The playable content of a Standard MIDI File at one sample rate.
struct MidiInput
{
    std::vector<TimedEvent> events; // every track merged, in time order, without meta events
    juce::int64 endSample = 0;      // position of the file's last event, meta events (end of track) included
};

// Reads a Standard MIDI File held in memory (any bytes) and places its events
// at sample positions of sampleRate, rounded to the nearest sample. Returns
// an error text, empty on success; result is only filled on success.
juce::String readMidiInput (const void* data, size_t size, double sampleRate, MidiInput& result);

// Hands out the events of consecutive blocks. Each call covers the samples
// [start, start + length) and adds the events in that range to midi at their
// offset in the block; blocks must come in order.
class BlockEvents
{
public:
    explicit BlockEvents (const std::vector<TimedEvent>& events);
    void fill (juce::int64 start, int length, juce::MidiBuffer& midi);

private:
    const std::vector<TimedEvent>& events;
    size_t next = 0;
    juce::MidiBuffer single; // one event, encoded for appending
};
} // namespace render
