#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Standard MIDI File reading over bytes in memory, by the rules of JUCE's
// MidiFile::readFrom (which the renderer used before), but without building
// JUCE's sequences: they take about 50 bytes per byte of a large file.

namespace render
{
// The bytes of one MTrk chunk.
struct TrackBytes
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// The chunk structure of a file.
struct MidiFileLayout
{
    short timeFormat = 0;           // ticks per quarter note, or negative: SMPTE frames per second and ticks per frame
    std::vector<TrackBytes> tracks; // the MTrk chunks in file order; other chunks are skipped
};

// Reads the header (also inside a RIFF wrapper) and the chunk list. False
// when the bytes are no Standard MIDI File: no header, a chunk running past
// the end, or bytes after the last chunk the header announces.
bool readMidiFileLayout (const uint8_t* data, size_t size, MidiFileLayout& layout);

// A message as JUCE builds it from a track: its status byte (which running
// status leaves out of the track), then `size - 1` bytes, of which the track
// holds the first `bodySize` at `body`; a short message cut off by the end of
// its track is filled with zeros.
struct TrackMessage
{
    uint8_t status = 0;
    const uint8_t* body = nullptr;
    uint32_t bodySize = 0;
    uint32_t size = 0;

    // Byte i of the message, the status being byte 0.
    uint8_t byte (uint32_t i) const;

    bool isMeta() const { return status == 0xff; }
    bool isSysex() const { return status == 0xf0; }
    // As JUCE's isNoteOff and isNoteOn: a note-on of velocity 0 is a note-off.
    bool isNoteOff() const;
    bool isNoteOn() const;

    // Meta events: the type, -1 when the message ends before it.
    int metaType() const;
    // A tempo event that holds its three bytes; false for anything else.
    bool tempo (uint32_t& microsecondsPerQuarterNote) const;
};

// The message with status byte `status` whose bytes after the status start
// at offset bodyStart of the track; `end` is set to the offset after it.
TrackMessage messageAt (const TrackBytes& track, uint8_t status, uint32_t bodyStart, uint32_t& end);

// The length JUCE gives a message of up to three bytes by its first byte.
uint32_t shortMessageLength (uint8_t status);

// A track's events in file order, as JUCE reads them: ticks are the sum of
// the delta times so far in a double; reading stops at a delta time that
// takes more than four bytes or is cut off, and at a data byte with no
// running status before it.
class TrackReader
{
public:
    explicit TrackReader (const TrackBytes& track);

    // Moves to the next event; false when there is none.
    bool next();

    double ticks() const { return time; }
    const TrackMessage& message() const { return current; }
    // Where the message's bytes after its status start in the track.
    uint32_t bodyStart() const { return start; }

private:
    TrackBytes track;
    uint32_t position = 0;
    uint8_t runningStatus = 0;
    double time = 0.0;
    TrackMessage current;
    uint32_t start = 0;
};
} // namespace render
