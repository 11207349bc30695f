#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace render
{
enum class MidiFileKind
{
    unknown,
    standardMidiFile, // .mid, .midi
    rawSysex          // .syx
};

MidiFileKind midiFileKindFor (const juce::File& file);

// Takes the messages the processor sends one at a time, as it sends them:
// in time order, each at its sample position in the whole render. Nothing
// is held beyond a piece waiting to be written.
class SentMidiWriter
{
public:
    virtual ~SentMidiWriter() = default;

    // False when the message could not be written.
    virtual bool add (juce::int64 sample, const uint8_t* bytes, size_t size) = 0;
    // After the last message of a render of renderLength samples: writes
    // out what is left. False when a write failed, now or before.
    virtual bool finish (juce::int64 renderLength) = 0;
    // When an error ends the render: writes out the whole messages taken so
    // far. False when a write failed, now or before.
    virtual bool flush() = 0;
};

// Bytes gathered into pieces of 64 KB before they go to a stream, so that
// many small messages make few writes.
class PieceWriter
{
public:
    explicit PieceWriter (juce::OutputStream& out);

    void write (const void* data, size_t size);
    void writeByte (uint8_t byte) { write (&byte, 1); }
    // Writes out what is gathered first when size more bytes would not fit
    // into the piece, so that they go out together.
    void keepTogether (size_t size);
    // Writes out what is gathered; false when a write failed, now or before.
    bool flush();
    bool failed() const { return ! ok; }

private:
    juce::OutputStream& out;
    std::vector<uint8_t> piece;
    bool ok = true;
};

// A Standard MIDI File of format 0 written as the messages come, byte for
// byte what JUCE's MidiFile writes of them: a tempo of 120 bpm at 960 ticks
// per quarter note (1920 ticks per second), each message at its time with
// running status, and the end of the track at the end of the render. The
// stream must let finish go back to the track's length.
class StandardMidiFileWriter : public SentMidiWriter
{
public:
    // Writes the header and the tempo at once.
    StandardMidiFileWriter (juce::OutputStream& out, double sampleRate);

    bool add (juce::int64 sample, const uint8_t* bytes, size_t size) override;
    bool finish (juce::int64 renderLength) override;
    bool flush() override { return pieces.flush(); }

private:
    void writeEvent (int tick, const uint8_t* bytes, size_t size);
    void writeTrackBytes (const void* data, size_t size);
    void writeNumber (uint32_t value);

    juce::OutputStream& out;
    PieceWriter pieces;
    double sampleRate;
    juce::int64 trackLengthPosition = 0;
    uint64_t trackLength = 0; // bytes of the track's events so far
    int lastTick = 0;
    uint8_t lastStatus = 0;
};

// The messages' bytes back to back, as a .syx file holds them.
class RawSysexWriter : public SentMidiWriter
{
public:
    explicit RawSysexWriter (juce::OutputStream& out);

    bool add (juce::int64 sample, const uint8_t* bytes, size_t size) override;
    bool finish (juce::int64 renderLength) override;
    bool flush() override { return pieces.flush(); }

private:
    PieceWriter pieces;
};

// One line per message: sample position, time in seconds with six decimals,
// then the bytes as two-digit upper-case hex, separated by single spaces.
// A line goes out whole: a piece ends at the end of a line (one longer than
// a piece goes alone), and a writer dropped before finish, as when an error
// ends the render, writes out the lines it took.
class HexDumpWriter : public SentMidiWriter
{
public:
    HexDumpWriter (juce::OutputStream& out, double sampleRate);
    ~HexDumpWriter() override;

    bool add (juce::int64 sample, const uint8_t* bytes, size_t size) override;
    bool finish (juce::int64 renderLength) override;
    bool flush() override { return pieces.flush(); }

private:
    PieceWriter pieces;
    double sampleRate;
};
} // namespace render
