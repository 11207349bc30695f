#include "MidiOutput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace render
{
namespace
{
const std::vector<uint8_t> ipr = { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x11, 0x7F, 0xF7 };

std::vector<EmittedEvent> twoMessages()
{
    std::vector<uint8_t> apr = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    for (int i = 0; i < 36; ++i)
        apr.push_back ((uint8_t) i);
    apr.push_back (0xF7);
    return { { 0, apr }, { 22050, ipr } };
}

TEST (MidiOutput, kindFollowsTheExtension)
{
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.mid")), MidiFileKind::standardMidiFile);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.MIDI")), MidiFileKind::standardMidiFile);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.syx")), MidiFileKind::rawSysex);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out.txt")), MidiFileKind::unknown);
    EXPECT_EQ (midiFileKindFor (juce::File ("/x/out")), MidiFileKind::unknown);
}

TEST (MidiOutput, standardMidiFileHoldsEachMessageAtItsTime)
{
    const auto events = twoMessages();
    const auto block = makeStandardMidiFile (events, 88200, 44100.0);

    juce::MemoryInputStream in (block, false);
    juce::MidiFile file;
    int type = -1;
    ASSERT_TRUE (file.readFrom (in, false, &type));
    EXPECT_EQ (type, 0);
    ASSERT_EQ (file.getNumTracks(), 1);
    EXPECT_EQ (file.getTimeFormat(), 960);
    file.convertTimestampTicksToSeconds();

    std::vector<std::pair<double, std::vector<uint8_t>>> sysex;
    double end = -1.0;
    for (const auto* h : *file.getTrack (0))
    {
        const auto& m = h->message;
        if (m.isSysEx())
            sysex.push_back (
                { m.getTimeStamp(), std::vector<uint8_t> (m.getRawData(), m.getRawData() + m.getRawDataSize()) });
        if (m.isEndOfTrackMetaEvent())
            end = m.getTimeStamp();
    }
    ASSERT_EQ (sysex.size(), 2u);
    EXPECT_DOUBLE_EQ (sysex[0].first, 0.0);
    EXPECT_EQ (sysex[0].second, events[0].bytes);
    EXPECT_DOUBLE_EQ (sysex[1].first, 0.5);
    EXPECT_EQ (sysex[1].second, ipr);
    EXPECT_DOUBLE_EQ (end, 2.0);
}

TEST (MidiOutput, rawSysexIsTheMessagesBackToBack)
{
    const auto events = twoMessages();
    const auto block = makeRawSysex (events);
    ASSERT_EQ (block.getSize(), 44u + 10u);
    const auto* d = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (std::vector<uint8_t> (d, d + 44), events[0].bytes);
    EXPECT_EQ (std::vector<uint8_t> (d + 44, d + 54), ipr);
    EXPECT_EQ (makeRawSysex ({}).getSize(), 0u);
}

TEST (MidiOutput, hexDumpGivesPositionTimeAndBytes)
{
    const std::vector<EmittedEvent> events = { { 0, { 0xF0, 0x41, 0xF7 } }, { 24000, ipr } };
    EXPECT_EQ (makeHexDump (events, 48000.0), "0 0.000000 F0 41 F7\n"
                                              "24000 0.500000 F0 41 36 00 23 20 01 11 7F F7\n");
    EXPECT_EQ (makeHexDump ({}, 48000.0), "");
}
} // namespace
} // namespace render
