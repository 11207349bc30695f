/*
 * Writes the messages a render sends out as a format-0 Standard MIDI File, as raw bytes or as a
 * hex dump, each through a PieceWriter that gathers bytes into 64 KB pieces before they reach the
 * stream. The MIDI file writer puts the header and a tempo first, turns each sample position into
 * ticks at that fixed tempo, and uses running status. Its finish writes the end of the track,
 * flushes, then goes back to fill in the track's length. A failed write sticks: later flushes
 * write nothing and return false.
 */
#include "MidiOutput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdio>

namespace render
{
namespace
{
constexpr int ticksPerQuarterNote = 960;
constexpr int microsecondsPerQuarterNote = 500000; // 120 bpm
// 960 ticks a quarter note at 0.5 s a quarter note: 1920 ticks a second.
constexpr double ticksPerSecond = ticksPerQuarterNote * 1.0e6 / microsecondsPerQuarterNote;
constexpr size_t pieceBytes = 64 * 1024;

int ticksAt (juce::int64 sample, double sampleRate)
{
    // Seconds times ticks a second, rounded to the nearest tick: sample 72000 at 48 kHz is 1.5 s,
    // tick 2880.
    return juce::roundToInt (std::round ((double) sample / sampleRate * ticksPerSecond));
}

// The low bytes of value, highest first: 960 in 2 bytes gives 0x03, 0xC0.
void bigEndian (uint8_t* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = (uint8_t) (value >> (8 * (bytes - 1 - i)));
}
} // namespace

MidiFileKind midiFileKindFor (const juce::File& file)
{
    if (file.hasFileExtension ("mid;midi"))
        return MidiFileKind::standardMidiFile;
    if (file.hasFileExtension ("syx"))
        return MidiFileKind::rawSysex;
    return MidiFileKind::unknown;
}

PieceWriter::PieceWriter (juce::OutputStream& stream)
    : out (stream)
{
    piece.reserve (pieceBytes);
}

void PieceWriter::write (const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    while (size > 0)
    {
        // A full piece goes out only when more bytes come, so a write that exactly fills it waits
        // for the next write or flush.
        if (piece.size() == pieceBytes)
            flush();
        // A write longer than a piece is split across several pieces.
        const size_t taken = std::min (size, pieceBytes - piece.size());
        piece.insert (piece.end(), bytes, bytes + taken);
        bytes += taken;
        size -= taken;
    }
}

void PieceWriter::keepTogether (size_t size)
{
    if (piece.size() + size > pieceBytes)
        flush();
}

bool PieceWriter::flush()
{
    if (ok && ! piece.empty())
        ok = out.write (piece.data(), piece.size());
    // Cleared even when the write failed, so bytes never pile up after a failure.
    piece.clear();
    return ok;
}

StandardMidiFileWriter::StandardMidiFileWriter (juce::OutputStream& stream, double rate)
    : out (stream)
    , pieces (stream)
    , sampleRate (rate)
{
    // MThd: 6 bytes of header, format 0, one track, the time division; then
    // MTrk and the track's length, filled in by finish.
    uint8_t header[22] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 'M', 'T', 'r', 'k' };
    bigEndian (header + 12, ticksPerQuarterNote, 2);
    // Taken before anything is written: the length's four zero bytes sit 18 bytes after the
    // header's start.
    trackLengthPosition = out.getPosition() + 18;
    pieces.write (header, sizeof (header));

    const auto tempo = juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarterNote);
    // The tempo is the track's first event, at tick 0.
    writeEvent (0, tempo.getRawData(), (size_t) tempo.getRawDataSize());
}

void StandardMidiFileWriter::writeTrackBytes (const void* data, size_t size)
{
    pieces.write (data, size);
    trackLength += size;
}

// A variable-length number: seven bits a byte, the first byte highest.
void StandardMidiFileWriter::writeNumber (uint32_t value)
{
    // 32 bits need at most five groups of seven. 200 is stored as 0x48, 0x01 and written as 0x81,
    // 0x48.
    uint8_t bytes[5];
    int count = 0;
    do
        bytes[count++] = (uint8_t) (value & 0x7f);
    while ((value >>= 7) != 0);
    for (int i = count - 1; i >= 0; --i)
    {
        const auto byte = (uint8_t) (bytes[i] | (i > 0 ? 0x80 : 0));
        writeTrackBytes (&byte, 1);
    }
}

// As JUCE's MidiFile::writeTrack writes an event that is not the track's
// first: a channel message with the last one's status byte leaves it out, a
// SysEx has its length after F0.
void StandardMidiFileWriter::writeEvent (int tick, const uint8_t* bytes, size_t size)
{
    // A tick earlier than the last one gives a delta of 0 instead of wrapping.
    writeNumber ((uint32_t) std::max (0, tick - lastTick));
    lastTick = tick;

    const uint8_t status = bytes[0];
    // Only channel messages with data bytes drop a repeated status; system and meta messages
    // always keep theirs.
    if (status == lastStatus && (status & 0xf0) != 0xf0 && size > 1)
    {
        ++bytes;
        --size;
    }
    else if (status == 0xf0)
    {
        writeTrackBytes (bytes, 1);
        ++bytes;
        --size;
        writeNumber ((uint32_t) size);
    }
    writeTrackBytes (bytes, size);
    // Set after system and meta events too, so the next channel message writes its status again.
    lastStatus = status;
}

bool StandardMidiFileWriter::add (juce::int64 sample, const uint8_t* bytes, size_t size)
{
    // An empty message writes nothing, since writeEvent reads its first byte.
    if (size > 0)
        writeEvent (ticksAt (sample, sampleRate), bytes, size);
    return ! pieces.failed();
}

bool StandardMidiFileWriter::finish (juce::int64 renderLength)
{
    const auto end = juce::MidiMessage::endOfTrack();
    writeEvent (ticksAt (renderLength, sampleRate), end.getRawData(), (size_t) end.getRawDataSize());
    if (! pieces.flush())
        return false;

    // JUCE writes the length as an int: the low 32 bits.
    uint8_t length[4];
    // Counts every byte after the length field, the tempo and the end of the track included.
    bigEndian (length, (uint32_t) trackLength, 4);
    const auto endPosition = out.getPosition();
    // The flush before this puts every byte in the stream, so the length lands behind them.
    return out.setPosition (trackLengthPosition) && out.write (length, sizeof (length)) &&
           out.setPosition (endPosition);
}

RawSysexWriter::RawSysexWriter (juce::OutputStream& out)
    : pieces (out)
{
}

bool RawSysexWriter::add (juce::int64, const uint8_t* bytes, size_t size)
{
    pieces.write (bytes, size);
    return ! pieces.failed();
}

bool RawSysexWriter::finish (juce::int64)
{
    return pieces.flush();
}

HexDumpWriter::HexDumpWriter (juce::OutputStream& out, double rate)
    : pieces (out)
    , sampleRate (rate)
{
}

HexDumpWriter::~HexDumpWriter()
{
    // Writes out the lines taken; a failure here goes unreported.
    pieces.flush();
}

bool HexDumpWriter::add (juce::int64 sample, const uint8_t* bytes, size_t size)
{
    char field[64];
    const int length =
        std::snprintf (field, sizeof (field), "%lld %.6f", (long long) sample, (double) sample / sampleRate);
    // The fields, three characters a byte and the line feed.
    pieces.keepTogether ((size_t) std::max (0, length) + 3 * size + 1);
    // A negative result from snprintf writes no field.
    pieces.write (field, (size_t) std::max (0, length));
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < size; ++i)
    {
        const char hex[] = { ' ', digits[bytes[i] >> 4], digits[bytes[i] & 0xf] };
        pieces.write (hex, sizeof (hex));
    }
    pieces.writeByte ('\n');
    return ! pieces.failed();
}

bool HexDumpWriter::finish (juce::int64)
{
    return pieces.flush();
}
} // namespace render
