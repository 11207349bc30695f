/*
 * Checks the renderer's MIDI file reader and the way its events are handed out block by block.
 * Files are built with the test helpers from JUCE sequences and read with readMidiInput. The
 * resulting events, their samples and endSample are compared with times worked out by hand or with
 * JUCE's own MidiFile conversion. Malformed or byte-damaged files must either be refused with a
 * message or stay within bounds. BlockEvents is then given a MidiInput built directly with add and
 * asked to fill successive juce::MidiBuffers. Their positions, order and raw bytes are compared
 * with what MidiBuffer::addEvent produces.
 */
#include "MidiInput.h"
#include "RenderTestSupport.h"

#include <random>

namespace render
{
namespace
{
using test::at;
using test::midiFileBytes;

// Reads a file the test expects to be valid. A non-empty error fails the test, but the input is
// returned all the same, so the calling test goes on and its own checks show what was read.
MidiInput read (const juce::MemoryBlock& bytes, double sampleRate)
{
    MidiInput input;
    const auto error = readMidiInput (bytes.getData(), bytes.getSize(), sampleRate, input);
    EXPECT_TRUE (error.isEmpty()) << error;
    return input;
}

TEST (MidiInput, placesEventsAtTheirSamplePositions)
{
    // 120 bpm by default: a beat of 960 ticks lasts 0.5 s.
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0));
    // At 960 ticks and 0.5 s a beat, tick 960 is 0.5 s and tick 2400 is 2.5 beats, 1.25 s: 55125
    // samples at 44100.
    s.addEvent (at (juce::MidiMessage::noteOff (1, 60), 960.0));
    s.addEvent (at (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 2400.0));

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto input = read (midiFileBytes ({ s }), rate);
        ASSERT_EQ (input.events.size(), 3u);
        EXPECT_EQ (input.events[0].sample, 0);
        EXPECT_EQ (input.events[1].sample, std::llround (0.5 * rate));
        EXPECT_EQ (input.events[2].sample, std::llround (1.25 * rate));
        EXPECT_TRUE (input.message (2).isNoteOn());
        EXPECT_EQ (input.message (2).getChannel(), 2);
        // Nothing follows the last note-on, so the length ends at its sample.
        EXPECT_EQ (input.endSample, std::llround (1.25 * rate));
    }
}

TEST (MidiInput, followsTempoChanges)
{
    // 60 bpm from the start, 240 bpm from beat 1.
    juce::MidiMessageSequence conductor;
    // Tempo is microseconds per beat: 1000000 is 60 bpm and 250000 is 240 bpm, taking over at tick
    // 480, one beat in at 480 ticks a beat.
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (1000000), 0.0));
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (250000), 480.0));
    juce::MidiMessageSequence notes;
    notes.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 480.0)); // 1 s
    notes.addEvent (at (juce::MidiMessage::noteOff (1, 60), 960.0));                   // 1 s + 1 beat of 0.25 s

    const auto input = read (midiFileBytes ({ conductor, notes }, 480), 48000.0);
    ASSERT_EQ (input.events.size(), 2u);
    // The conductor track's tempo governs the other track's times. The first 480 ticks take 1 s
    // (48000 samples) and the next 480 take 0.25 s, so the note-off lands at 60000.
    EXPECT_EQ (input.events[0].sample, 48000);
    EXPECT_EQ (input.events[1].sample, 60000);
}

TEST (MidiInput, mergesTracksInTimeOrderAndKeepsSysex)
{
    const uint8_t ipr[] = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 };
    juce::MidiMessageSequence a, b;
    a.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 960.0));
    b.addEvent (at (juce::MidiMessage (ipr, (int) sizeof (ipr)), 480.0));
    b.addEvent (at (juce::MidiMessage::controllerEvent (1, 1, 64), 1440.0));

    const auto input = read (midiFileBytes ({ a, b }), 44100.0);
    ASSERT_EQ (input.events.size(), 3u);
    EXPECT_TRUE (input.message (0).isSysEx());
    // At the default division the SysEx at tick 480 lies at 0.25 s, 11025 samples at 44100. That
    // puts it ahead of the first track's note at tick 960, so merging goes by time, not by track.
    EXPECT_EQ (input.events[0].sample, 11025);
    const auto sysex = input.message (0);
    ASSERT_EQ (sysex.getRawDataSize(), (int) sizeof (ipr));
    // The whole SysEx, F0 to F7, is kept byte for byte.
    EXPECT_EQ (std::memcmp (sysex.getRawData(), ipr, sizeof (ipr)), 0);
    EXPECT_TRUE (input.message (1).isNoteOn());
    EXPECT_TRUE (input.message (2).isController());
}

TEST (MidiInput, metaEventsAreNotPlayedButCountForTheLength)
{
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0));
    s.addEvent (at (juce::MidiMessage::textMetaEvent (1, "cue"), 960.0));
    s.addEvent (at (juce::MidiMessage::endOfTrack(), 3840.0)); // 2 s

    const auto input = read (midiFileBytes ({ s }), 44100.0);
    // Only the note-on becomes an event. The end-of-track at 3840 ticks (four beats of 0.5 s)
    // still sets endSample to 2 s, 88200 samples.
    ASSERT_EQ (input.events.size(), 1u);
    EXPECT_EQ (input.endSample, 88200);
}

TEST (MidiInput, anEmptyFileLastsNoTime)
{
    // A single track with no events gives no events and a zero length.
    const auto input = read (midiFileBytes ({ juce::MidiMessageSequence() }), 44100.0);
    EXPECT_TRUE (input.events.empty());
    EXPECT_EQ (input.endSample, 0);
}

TEST (MidiInput, rejectsWhatIsNoStandardMidiFile)
{
    const auto good = midiFileBytes ({ test::oneNote() });
    const auto* g = static_cast<const uint8_t*> (good.getData());

    // Each case must be refused: nothing at all, a RIFF tag with nothing after it, 13 of the 14
    // header bytes, a track shorter than its stated length, text that starts with MThd, and two
    // kinds of zero division.
    std::vector<std::vector<uint8_t>> cases = {
        {},
        { 'R', 'I', 'F', 'F' },
        std::vector<uint8_t> (g, g + 13),                 // header cut short
        std::vector<uint8_t> (g, g + good.getSize() - 3), // track cut short
    };
    std::string text = "MThd is not enough, this is a text file\n";
    cases.emplace_back (text.begin(), text.end());
    auto zeroDivision = std::vector<uint8_t> (g, g + good.getSize());
    zeroDivision[12] = 0; // ticks per quarter note, big-endian at offset 12
    zeroDivision[13] = 0;
    cases.push_back (zeroDivision);
    auto zeroTicksPerFrame = zeroDivision;
    zeroTicksPerFrame[12] = 0xE7; // -25 frames per second, 0 ticks per frame
    cases.push_back (zeroTicksPerFrame);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (i);
        MidiInput input;
        // A value the reader would not set, so any write to endSample on the way to an error
        // shows.
        input.endSample = 123;
        EXPECT_TRUE (readMidiInput (cases[i].data(), cases[i].size(), 44100.0, input).isNotEmpty());
        EXPECT_EQ (input.endSample, 123); // untouched on error
    }
}

TEST (MidiInput, rejectsEventsBeyondTheRenderLimit)
{
    // 300 beats of 16 s each: the note lies at 4800 s.
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::tempoMetaEvent (16000000), 0.0));
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 300.0 * 960.0));
    const auto bytes = midiFileBytes ({ s });
    MidiInput input;
    // The refusal must name the limit, not merely fail.
    EXPECT_TRUE (readMidiInput (bytes.getData(), bytes.getSize(), 44100.0, input).contains ("limit"));
}

// Every byte of a small valid file replaced by a few values: the reader either
// reads the result or rejects it, and never reads out of bounds (run under
// the sanitizers) or places an event outside the render limit.
TEST (MidiInput, survivesDamagedFiles)
{
    juce::MidiMessageSequence s = test::oneNote();
    const uint8_t sysex[] = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 };
    // The SysEx and the tempo change give the damage more kinds of bytes to land on than the
    // single note alone.
    s.addEvent (at (juce::MidiMessage (sysex, (int) sizeof (sysex)), 480.0));
    s.addEvent (at (juce::MidiMessage::tempoMetaEvent (400000), 240.0));
    const auto good = midiFileBytes ({ s });
    const auto* g = static_cast<const uint8_t*> (good.getData());

    for (size_t i = 0; i < good.getSize(); ++i)
    {
        // Zero, a data byte, the largest data byte, the smallest status byte, the SysEx status and
        // 0xFF are each written over every position in turn: six damaged files per byte of the
        // file.
        for (const uint8_t value : { 0x00, 0x01, 0x7F, 0x80, 0xF0, 0xFF })
        {
            std::vector<uint8_t> bytes (g, g + good.getSize());
            bytes[i] = value;
            MidiInput input;
            // Only files the reader accepts are checked further; an error is an allowed outcome.
            if (readMidiInput (bytes.data(), bytes.size(), 44100.0, input).isEmpty())
            {
                for (const auto& e : input.events)
                {
                    EXPECT_GE (e.sample, 0);
                    EXPECT_LE (e.sample, input.endSample);
                }
                // One hour at 44100 samples a second is the bound the whole length is held to.
                EXPECT_LE ((double) input.endSample, 3600.0 * 44100.0);
            }
        }
    }
}

// The reader converts times itself (JUCE's conversion walks every tempo
// event for each event): the result must be JUCE's, bit for bit, for tempo
// and time signature changes in several tracks, at equal times included.
TEST (MidiInput, timesAreJucesOwnConversion)
{
    // A fixed seed keeps the 3000 events the same on every run.
    std::mt19937 random (7);
    std::vector<juce::MidiMessageSequence> tracks (4);
    for (int i = 0; i < 3000; ++i)
    {
        auto& track = tracks[random() % tracks.size()];
        const double ticks = (double) (random() % 20000);
        // About half the events are notes, a quarter tempo changes of 0.1 to 2.1 s a beat and a
        // quarter time signatures. Tracks are drawn at random, so tempo changes fall in every
        // track.
        switch (random() % 4)
        {
            case 0:
                track.addEvent (at (juce::MidiMessage::tempoMetaEvent (100000 + (int) (random() % 2000000)), ticks));
                break;
            case 1:
                track.addEvent (at (juce::MidiMessage::timeSignatureMetaEvent (3, 4), ticks));
                break;
            default:
                track.addEvent (at (juce::MidiMessage::noteOn (1, (int) (random() % 128), (juce::uint8) 9), ticks));
                break;
        }
    }
    for (auto& t : tracks)
        t.sort();
    // 96 ticks a beat.
    const auto bytes = midiFileBytes (tracks, 96);

    juce::MemoryInputStream stream (bytes, false);
    juce::MidiFile reference;
    // The reference: JUCE reads the file, converts ticks to seconds and merges the tracks with
    // addSequence, and the reader's events must come in that merged order.
    ASSERT_TRUE (reference.readFrom (stream, false));
    reference.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    for (int t = 0; t < reference.getNumTracks(); ++t)
        merged.addSequence (*reference.getTrack (t), 0.0);

    const double rate = 44100.0;
    const auto input = read (bytes, rate);
    size_t next = 0;
    for (const auto* holder : merged)
    {
        // Meta events are passed over here as the reader leaves them out; the count check after
        // the loop makes both lists the same length.
        if (holder->message.isMetaEvent())
            continue;
        ASSERT_LT (next, input.events.size());
        // Each sample is JUCE's time in seconds times the rate, rounded to nearest. The note
        // number checks the order among events at one time.
        EXPECT_EQ (input.events[next].sample, std::llround (holder->message.getTimeStamp() * rate)) << next;
        EXPECT_EQ (input.message (next).getNoteNumber(), holder->message.getNoteNumber()) << next;
        ++next;
    }
    EXPECT_EQ (next, input.events.size());
    // The length comes from the last event of any kind, meta events included.
    EXPECT_EQ (input.endSample, std::llround (merged.getEndTime() * rate));
}

// An event as a sample and a whole JUCE message, for building a MidiInput without a file.
struct TimedMessage
{
    juce::int64 sample;
    juce::MidiMessage message;
};

// Adds the events in the order given, each as its message's raw bytes.
MidiInput inputOf (const std::vector<TimedMessage>& events)
{
    MidiInput input;
    for (const auto& e : events)
        input.add (e.sample, e.message.getRawData(), (size_t) e.message.getRawDataSize());
    return input;
}

TEST (BlockEvents, putsEachEventIntoItsBlockAtItsOffset)
{
    std::vector<TimedMessage> events;
    for (const juce::int64 sample : { 0, 511, 512, 1000, 1000, 1535 })
        events.push_back ({ sample, juce::MidiMessage::noteOn (1, (int) (sample % 128), (juce::uint8) 1) });

    const auto input = inputOf (events);
    BlockEvents blocks (input);
    std::vector<std::vector<int>> positions;
    // Blocks of 512 from 0, the last cut to 64 samples: [0,512), [512,1024), [1024,1536) and
    // [1536,1600).
    for (juce::int64 start = 0; start < 1600; start += 512)
    {
        juce::MidiBuffer midi;
        blocks.fill (start, (int) std::min<juce::int64> (512, 1600 - start), midi);
        std::vector<int> p;
        for (const auto m : midi)
            p.push_back (m.samplePosition);
        positions.push_back (p);
    }
    // Offsets count from each block's start: 1000 − 512 = 488 for both events at 1000, and 1535 −
    // 1024 = 511. The short last block gets nothing.
    const std::vector<std::vector<int>> expected = { { 0, 511 }, { 0, 488, 488 }, { 511 }, {} };
    EXPECT_EQ (positions, expected);
}

TEST (BlockEvents, keepsTheOrderOfEventsAtOneSample)
{
    // Three events at one sample must come out in the order added, the note-off between the two
    // note-ons.
    std::vector<TimedMessage> events = {
        { 10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 10, juce::MidiMessage::noteOff (1, 60) },
        { 10, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) },
    };
    const auto input = inputOf (events);
    BlockEvents blocks (input);
    juce::MidiBuffer midi;
    blocks.fill (0, 64, midi);
    std::vector<int> notes;
    std::vector<bool> ons;
    for (const auto m : midi)
    {
        const auto message = m.getMessage();
        notes.push_back (message.getNoteNumber());
        ons.push_back (message.isNoteOn());
    }
    EXPECT_EQ (notes, (std::vector<int> { 60, 60, 62 }));
    EXPECT_EQ (ons, (std::vector<bool> { true, false, true }));
}

// Events are appended to an empty block's buffer rather than inserted one
// by one: the buffer must hold what JUCE's own insertion gives.
TEST (BlockEvents, fillTheBufferAsJucesInsertionDoes)
{
    const uint8_t sysex[] = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x40, 0xF7 };
    std::vector<TimedMessage> events;
    for (int i = 0; i < 3000; ++i)
    {
        // The first 2000 events lie at sample 5. The rest spread over samples 5 to 304 (i mod 300,
        // starting from 200), so many events share a sample and later ones interleave.
        const juce::int64 sample = i < 2000 ? 5 : 5 + i % 300;
        const auto message = i % 3 == 0   ? juce::MidiMessage (sysex, (int) sizeof (sysex))
                             : i % 3 == 1 ? juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 64)
                                          : juce::MidiMessage::channelPressureChange (1, i % 128);
        events.push_back ({ sample, message });
    }
    // A stable sort keeps the order of adding within each sample, which is the order the input
    // holds them in.
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.sample < b.sample; });

    juce::MidiBuffer expected;
    // The reference buffer is built with JUCE's addEvent, one event at a time.
    for (const auto& e : events)
        expected.addEvent (e.message, (int) e.sample);
    const auto input = inputOf (events);
    BlockEvents blocks (input);
    juce::MidiBuffer midi;
    blocks.fill (0, 512, midi);
    // Compares the raw stored bytes, so sample fields, sizes and order must all match.
    EXPECT_TRUE (midi.data == expected.data);

    // A buffer that already holds events takes the new ones in their places.
    BlockEvents again (input);
    juce::MidiBuffer held, heldExpected;
    // A note-off already at sample 100 must end up where addEvent places it among the new events,
    // in both buffers alike.
    held.addEvent (juce::MidiMessage::noteOff (1, 1), 100);
    heldExpected.addEvent (juce::MidiMessage::noteOff (1, 1), 100);
    for (const auto& e : events)
        heldExpected.addEvent (e.message, (int) e.sample);
    again.fill (0, 512, held);
    EXPECT_TRUE (held.data == heldExpected.data);
}

TEST (BlockEvents, dropsEventsBeyondTheLastBlock)
{
    std::vector<TimedMessage> events = { { 100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };
    const auto input = inputOf (events);
    BlockEvents blocks (input);
    juce::MidiBuffer midi;
    // The block covers samples 0 to 99; the event at 100 lies past its end and must not appear.
    blocks.fill (0, 100, midi);
    EXPECT_TRUE (midi.isEmpty());
}
} // namespace
} // namespace render
