/*
 * Checks the three writers for the MIDI the processor sends: a Standard MIDI File, raw bytes back
 * to back, and a text dump. Each test passes messages with their sample positions to add, one at a
 * time, then calls finish with the render's length. The bytes written are compared with
 * hand-worked values or, for the Standard MIDI File, with the file JUCE's MidiFile writes of the
 * same messages gathered into one sequence. A stream that refuses writes past a set size checks
 * that failures are reported and that the dump keeps whole lines.
 */
#include "MidiOutput.h"
#include "RenderTestSupport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace render
{
namespace
{
using test::SentMessage;
using Bytes = std::vector<uint8_t>;

// A 10-byte SysEx used as a known message in several tests.
const Bytes ipr = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x11, 0x7F, 0xF7 };

std::vector<SentMessage> twoMessages()
{
    // A SysEx of 7 leading bytes, 36 data bytes and F7: 44 bytes in all, which the raw test counts
    // on.
    Bytes apr = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    for (int i = 0; i < 36; ++i)
        apr.push_back ((uint8_t) i);
    apr.push_back (0xF7);
    // At 44100 samples a second the second message lies 0.5 s in.
    return { { 0, apr }, { 22050, ipr } };
}

enum class Kind
{
    standardMidiFile,
    rawSysex,
    hexDump
};

// For hexDump the switch breaks out, and the return after it builds the dump writer, so every path
// returns a writer.
std::unique_ptr<SentMidiWriter> writerFor (Kind kind, juce::OutputStream& out, double sampleRate)
{
    switch (kind)
    {
        case Kind::standardMidiFile:
            return std::make_unique<StandardMidiFileWriter> (out, sampleRate);
        case Kind::rawSysex:
            return std::make_unique<RawSysexWriter> (out);
        case Kind::hexDump:
            break;
    }
    return std::make_unique<HexDumpWriter> (out, sampleRate);
}

// What a writer makes of the messages, one at a time, in a render of
// renderLength samples.
Bytes written (Kind kind, const std::vector<SentMessage>& messages, juce::int64 renderLength, double sampleRate)
{
    juce::MemoryOutputStream out;
    auto writer = writerFor (kind, out, sampleRate);
    // Each add and the final finish must report success. A failure marks the test, but the bytes
    // written so far are still returned.
    for (const auto& m : messages)
        EXPECT_TRUE (writer->add (m.sample, m.bytes.data(), m.bytes.size()));
    EXPECT_TRUE (writer->finish (renderLength));
    const auto* d = static_cast<const uint8_t*> (out.getData());
    return Bytes (d, d + out.getDataSize());
}

// The file the renderer wrote before it wrote the messages as they came: all
// of them gathered into a sequence, which JUCE's MidiFile wrote.
Bytes jucesStandardMidiFile (const std::vector<SentMessage>& messages, juce::int64 renderLength, double sampleRate)
{
    // A tempo of 500000 µs a beat at 960 ticks a beat gives 1920 ticks a second. For example,
    // sample 22050 at 44100 is 0.5 s, which is 960 ticks, rounded to the nearest tick.
    auto ticksAt = [sampleRate] (juce::int64 sample) { return std::round ((double) sample / sampleRate * 1920.0); };
    juce::MidiMessageSequence track;
    auto tempo = juce::MidiMessage::tempoMetaEvent (500000);
    tempo.setTimeStamp (0.0);
    track.addEvent (tempo);
    for (const auto& m : messages)
        if (! m.bytes.empty())
            track.addEvent (juce::MidiMessage (m.bytes.data(), (int) m.bytes.size(), ticksAt (m.sample)));
    auto end = juce::MidiMessage::endOfTrack();
    // The end of track sits at the render's length in ticks, which may equal the last message's
    // tick.
    end.setTimeStamp (ticksAt (renderLength));
    track.addEvent (end);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    // 960 ticks a beat, written as a type 0 single-track file.
    file.writeTo (out, 0);
    const auto* d = static_cast<const uint8_t*> (out.getData());
    return Bytes (d, d + out.getDataSize());
}

// Messages as the processor might send them, in time order: runs of one
// status (running status), SysEx of every length class, system and meta
// messages, several at one sample and long gaps.
std::vector<SentMessage> randomMessages (uint32_t seed, size_t count)
{
    std::mt19937 random (seed);
    auto pick = [&random] (uint32_t n) { return (uint32_t) (random() % n); };
    std::vector<SentMessage> messages;
    juce::int64 sample = 0;
    uint8_t status = 0x90;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t step = pick (10);
        // Four in ten messages share the previous sample, four in ten follow within 600 samples,
        // and two in ten come after up to 2^22 samples, about 95 s at 44100.
        sample += step < 4 ? 0 : step < 8 ? pick (600) : pick (1 << 22);
        if (pick (3) == 0)
            status = (uint8_t) (0x80 + 16 * pick (7) + pick (16));
        Bytes bytes;
        switch (pick (12))
        {
            case 0:
            case 1:
            {
                bytes = { 0xF0 };
                // Lengths sit near 2^7 and 2^14, where a variable-length count needs another byte.
                // The three longest are drawn only when pick (4) is 0.
                static const uint32_t lengths[] = { 0, 1, 8, 125, 126, 127, 200, 16383, 16384, 20000 };
                const uint32_t length = lengths[pick (pick (4) == 0 ? 10 : 7)];
                for (uint32_t k = 0; k < length; ++k)
                    bytes.push_back ((uint8_t) pick (128));
                bytes.push_back (0xF7);
                // One SysEx in eight is cut to a lone F0, with no data and no F7.
                if (pick (8) == 0)
                    bytes = { 0xF0 };
                break;
            }
            case 2:
            {
                static const Bytes system[] = {
                    { 0xF8 }, { 0xFE }, { 0xF2, 0x10, 0x20 }, { 0xF1, 0x05 }, { 0xFF, 0x01, 0x02, 'h', 'i' }
                };
                // Two one-byte system messages, song position, a time-code quarter frame and an
                // FF-led text meta event.
                bytes = system[pick (5)];
                break;
            }
            default:
                bytes = { status, (uint8_t) pick (128) };
                // Program change and channel pressure take one data byte; the other channel
                // messages take two.
                if (juce::MidiMessage::getMessageLengthFromFirstByte (status) == 3)
                    bytes.push_back ((uint8_t) pick (128));
                break;
        }
        messages.push_back ({ sample, bytes });
    }
    return messages;
}

TEST (MidiOutput, kindFollowsTheExtension)
{
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.mid")), MidiFileKind::standardMidiFile);
    // Extensions match regardless of case, as .MIDI shows.
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.MIDI")), MidiFileKind::standardMidiFile);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.syx")), MidiFileKind::rawSysex);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.txt")), MidiFileKind::unknown);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out")), MidiFileKind::unknown);
}

TEST (MidiOutput, standardMidiFileHoldsEachMessageAtItsTime)
{
    const auto messages = twoMessages();
    const auto bytes = written (Kind::standardMidiFile, messages, 88200, 44100.0);

    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    juce::MidiFile file;
    int type = -1;
    // Read back with JUCE's MidiFile, which reports the format type through type.
    ASSERT_TRUE (file.readFrom (in, false, &type));
    EXPECT_EQ (type, 0);
    ASSERT_EQ (file.getNumTracks(), 1);
    EXPECT_EQ (file.getTimeFormat(), 960);
    file.convertTimestampTicksToSeconds();

    std::vector<std::pair<double, Bytes>> sysex;
    double end = -1.0;
    for (const auto* h : *file.getTrack (0))
    {
        const auto& m = h->message;
        if (m.isSysEx())
            sysex.push_back ({ m.getTimeStamp(), Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()) });
        if (m.isEndOfTrackMetaEvent())
            end = m.getTimeStamp();
    }
    ASSERT_EQ (sysex.size(), 2u);
    EXPECT_DOUBLE_EQ (sysex[0].first, 0.0);
    EXPECT_EQ (sysex[0].second, messages[0].bytes);
    EXPECT_DOUBLE_EQ (sysex[1].first, 0.5);
    EXPECT_EQ (sysex[1].second, ipr);
    // The end of track lies at the render length: 88200 samples at 44100 is 2 s.
    EXPECT_DOUBLE_EQ (end, 2.0);
}

// Written as the messages come, the file is still the one JUCE's MidiFile
// wrote of them all, byte for byte: an earlier render's --midi-out and a new
// one's are the same file.
TEST (MidiOutput, standardMidiFileIsTheOneJucesMidiFileWrites)
{
    // A very low, a very high and a fractional rate give the sample-to-tick rounding uneven
    // fractions.
    const double rates[] = { 44100.0, 48000.0, 8000.0, 384000.0, 44100.7 };
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        const double rate = rates[seed % 5];
        // Every seventh seed writes no messages; the others write 1 + 40 × seed, up to 2401.
        const auto messages = randomMessages (seed, seed % 7 == 0 ? 0 : 1 + seed * 40);
        const juce::int64 last = messages.empty() ? 0 : messages.back().sample;
        // Every third seed ends the render at the last message; the others leave a gap of 997
        // samples per seed number.
        const juce::int64 renderLength = last + (seed % 3 == 0 ? 0 : (juce::int64) (seed * 997));
        const auto ours = written (Kind::standardMidiFile, messages, renderLength, rate);
        ASSERT_EQ (ours, jucesStandardMidiFile (messages, renderLength, rate))
            << "seed " << seed << ", " << messages.size() << " messages, " << ours.size() << " bytes";
    }
}

TEST (MidiOutput, rawSysexIsTheMessagesBackToBack)
{
    const auto messages = twoMessages();
    const auto bytes = written (Kind::rawSysex, messages, 88200, 44100.0);
    // The 44 bytes of the first message and the 10 of the second, with nothing between or around
    // them. No messages write nothing at all.
    ASSERT_EQ (bytes.size(), 44u + 10u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 44), messages[0].bytes);
    EXPECT_EQ (Bytes (bytes.begin() + 44, bytes.end()), ipr);
    EXPECT_TRUE (written (Kind::rawSysex, {}, 0, 44100.0).empty());

    // Past the size of one piece.
    const auto many = randomMessages (3, 3000);
    Bytes all;
    // Every message's bytes are expected in order, not only SysEx, lone F0s included.
    for (const auto& m : many)
        all.insert (all.end(), m.bytes.begin(), m.bytes.end());
    // The total must exceed 65536 bytes, so the output spans more than one piece.
    ASSERT_GT (all.size(), 65536u);
    EXPECT_EQ (written (Kind::rawSysex, many, many.back().sample, 44100.0), all);
}

TEST (MidiOutput, hexDumpGivesPositionTimeAndBytes)
{
    const std::vector<SentMessage> messages = { { 0, { 0xF0, 0x41, 0xF7 } }, { 24000, ipr } };
    const auto text = written (Kind::hexDump, messages, 48000, 48000.0);
    // Each line holds the sample, the time in seconds to six decimals, then the bytes in
    // upper-case hex; 24000 at 48000 is 0.5 s.
    EXPECT_EQ (std::string (text.begin(), text.end()), "0 0.000000 F0 41 F7\n"
                                                       "24000 0.500000 F0 41 36 00 23 20 01 11 7F F7\n");
    // With no messages, no text at all is written.
    EXPECT_TRUE (written (Kind::hexDump, {}, 0, 48000.0).empty());
}

// A stream that takes only so many bytes, as a full disk does, and keeps
// what it took (appended: for the writers that do not go back).
class FullAfter : public juce::OutputStream
{
public:
    explicit FullAfter (size_t room)
        : left (room)
    {
    }
    void flush() override {}
    // Only records the position; taken is not moved within.
    bool setPosition (juce::int64 p) override { return (position = p) >= 0; }
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t n) override
    {
        // A write that does not fit is refused whole: nothing of it is taken, and the room left
        // stays for a smaller write.
        if (n > left)
            return false;
        left -= n;
        position += (juce::int64) n;
        taken.append (static_cast<const char*> (data), n);
        return true;
    }

    std::string taken;

private:
    size_t left;
    juce::int64 position = 0;
};

TEST (MidiOutput, aWriteThatFailsIsReported)
{
    const auto messages = randomMessages (5, 4000);
    for (const auto kind : { Kind::standardMidiFile, Kind::rawSysex, Kind::hexDump })
        for (const size_t room : { (size_t) 0, (size_t) 100000 })
        {
            SCOPED_TRACE ((int) kind);
            FullAfter out (room);
            auto writer = writerFor (kind, out, 44100.0);
            bool added = true;
            for (const auto& m : messages)
                added = writer->add (m.sample, m.bytes.data(), m.bytes.size()) && added;
            // The failure may be reported by add or by finish; either one passes.
            EXPECT_FALSE (writer->finish (messages.back().sample) && added);
        }
}

// The dump goes out in whole lines. A write that fails leaves the first lines
// of the whole dump; an error elsewhere that ends the render, which flushes
// the writer or drops it before finish, leaves the line of every message it
// took.
TEST (MidiOutput, aHexDumpWritesWholeLinesOnly)
{
    const auto messages = randomMessages (7, 4000);
    // The full dump, written without a limit, against which each partial one is compared as a
    // prefix.
    const auto wholeBytes = written (Kind::hexDump, messages, messages.back().sample, 44100.0);
    const std::string whole (wholeBytes.begin(), wholeBytes.end());
    // The dump is more than three 65536-byte pieces, so each room tried below ends inside it.
    ASSERT_GT (whole.size(), 3 * 65536u);

    for (const size_t room : { 70000, 100000, 150000 })
    {
        SCOPED_TRACE (room);
        FullAfter out (room);
        HexDumpWriter dump (out, 44100.0);
        for (const auto& m : messages)
            dump.add (m.sample, m.bytes.data(), m.bytes.size());
        EXPECT_FALSE (dump.finish (messages.back().sample));
        // Nothing but the piece that did not fit is missing.
        EXPECT_GT (out.taken.size() + 65536, room);
        // The last byte taken ends a line, so no line is cut.
        EXPECT_EQ (out.taken.back(), '\n');
        // What was written is exactly the start of the full dump.
        EXPECT_EQ (whole.compare (0, out.taken.size(), out.taken), 0);
    }

    for (const bool dropped : { false, true })
        for (const size_t taken : { (size_t) 1, (size_t) 2000, (size_t) 3000 })
        {
            SCOPED_TRACE (testing::Message() << (dropped ? "dropped after " : "flushed after ") << taken);
            // The first 1, 2000 or 3000 messages; expected is their dump, finished normally.
            const std::vector<SentMessage> first (messages.begin(), messages.begin() + (std::ptrdiff_t) taken);
            const auto expected = written (Kind::hexDump, first, first.back().sample, 44100.0);
            // Room without limit, so no write fails and only flushing or dropping decides what is
            // written.
            FullAfter out (SIZE_MAX);
            auto dump = std::make_unique<HexDumpWriter> (out, 44100.0);
            for (const auto& m : first)
                dump->add (m.sample, m.bytes.data(), m.bytes.size());
            // Destroying the writer without finish must still write out the line of every message
            // it took.
            if (dropped)
                dump.reset();
            else
                EXPECT_TRUE (dump->flush());
            // Both length and content must match the dump that was finished normally.
            EXPECT_EQ (out.taken.size(), expected.size());
            EXPECT_TRUE (out.taken == std::string (expected.begin(), expected.end()));
        }
}
} // namespace
} // namespace render
