#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace render
{
// The largest MIDI file the renderer reads.
constexpr size_t maxMidiFileBytes = 200 * 1024 * 1024;

// A MIDI message at a sample position of the render, in 8 bytes: a file of
// the largest size can hold 100 million events.
struct PlacedEvent
{
    uint32_t sample = 0;  // a render lasts at most 3600 s at 384 kHz, 1.4e9 samples
    uint32_t message = 0; // a short message, its first byte lowest; with the top bit set, where a
                          // longer one lies in MidiInput::longMessages
};

// The playable content of a Standard MIDI File at one sample rate.
struct MidiInput
{
    // Every track merged, in time order, without meta events. A deque: it
    // grows without copying, and into the memory the reader lets go of as
    // it places them.
    std::deque<PlacedEvent> events;
    std::vector<uint8_t> longMessages; // SysEx and other long messages: each its size (4 bytes), then its bytes
    juce::int64 endSample = 0;         // position of the file's last event, meta events (end of track) included

    // Whether a message of this first byte and size is kept in the event
    // itself: up to three bytes, as long as JUCE makes a message of that
    // first byte.
    static bool isShort (uint8_t status, size_t size);

    // Appends a message at a sample position (0 to 2^32 - 1): its first
    // byte, then size - 1 bytes, of which body holds the first bodySize and
    // the rest are 0.
    void add (juce::int64 sample, uint8_t status, const uint8_t* body, size_t bodySize, size_t size);
    void add (juce::int64 sample, const uint8_t* bytes, size_t size)
    {
        add (sample, bytes[0], bytes + 1, size - 1, size);
    }

    // The bytes of an event's message; a short message is unpacked into
    // shortMessage.
    const uint8_t* bytesOf (const PlacedEvent& event, uint8_t (&shortMessage)[3], size_t& size) const;
    juce::MidiMessage message (size_t index) const;
};

// Reads a Standard MIDI File held in memory (any bytes) and places its events
// at sample positions of sampleRate, rounded to the nearest sample. Returns
// an error text, empty on success; result is only filled on success.
//
// The file is read as JUCE's MidiFile reads it, and its events come out in
// the same order at the same positions, but without JUCE's copies of every
// event (about 50 bytes a byte of file): a first pass checks the times
// against the render limit and counts, then each event is placed in 8 bytes.
// A track whose order JUCE's sort changes takes 12 more bytes an event while
// it is sorted (its keys and the sort's buffer). A file beyond the render
// limit is refused before any event is held; one whose events do not fit
// into memory, or whose sort's buffer cannot be had, is refused with a
// message.
juce::String readMidiInput (const void* data, size_t size, double sampleRate, MidiInput& result);

// Hands out the events of consecutive blocks. Each call covers the samples
// [start, start + length) and adds the events in that range to midi at their
// offset in the block; blocks must come in order.
class BlockEvents
{
public:
    explicit BlockEvents (const MidiInput& input);
    void fill (juce::int64 start, int length, juce::MidiBuffer& midi);

private:
    const MidiInput& input;
    std::deque<PlacedEvent>::const_iterator next;
    juce::MidiBuffer single; // one event, encoded for appending
};

// The bytes a MidiBuffer takes for the events of the fullest block, blocks
// of blockSize samples starting at sample 0.
size_t largestBlockBytes (const MidiInput& input, int blockSize);
} // namespace render
