#include "../processor/ProcessorFixture.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using Bytes = std::vector<uint8_t>;

// A host's audio callback that reuses its buffers block after block, as
// JUCE's AudioProcessorPlayer does. Its MIDI buffer starts without storage.
struct TransmittingHost
{
    std::unique_ptr<PluginProcessor> processor = makeProcessor (44100.0, 256);
    juce::AudioBuffer<float> audio { 2, 256 };
    juce::MidiBuffer midi;
    int sent = 0;

    long block (const std::vector<Bytes>& events = {})
    {
        midi.clear();
        for (const auto& e : events)
            midi.addEvent (e.data(), (int) e.size(), 0);
        audio.clear();

        long allocations;
        {
            AllocationScope scope;
            processor->processBlock (audio, midi);
            allocations = scope.count();
        }
        sent = midi.getNumEvents();
        return allocations;
    }
};

Bytes tone (uint8_t value)
{
    Bytes m = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    for (int i = 0; i < 36; ++i)
        m.push_back (value);
    m.push_back (0xF7);
    return m;
}
} // namespace

TEST (AudioThread, transmittingDoesNotAllocate)
{
    TransmittingHost host;
    ASSERT_EQ (host.midi.data.size(), 0);

    EXPECT_EQ (host.block(), 0); // the whole tone, into a buffer that had no room
    EXPECT_EQ (host.sent, 1);

    host.processor->setParameter (15, 0.5f);
    EXPECT_EQ (host.block(), 0); // one parameter
    EXPECT_EQ (host.sent, 1);

    host.processor->setParameter (14, 0.1f);
    host.processor->setParameter (0, 0.0f);
    EXPECT_EQ (host.block(), 0); // several
    EXPECT_EQ (host.sent, 1);

    EXPECT_EQ (host.block ({ { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0x7F, 0xF7 } }), 0); // echo
    EXPECT_EQ (host.sent, 1);
    EXPECT_EQ (host.block ({ tone (0x01) }), 0);
    EXPECT_EQ (host.sent, 1);

    host.processor->transmitSysex = 0;
    host.processor->setParameter (15, 0.0f);
    EXPECT_EQ (host.block(), 0);
    EXPECT_EQ (host.sent, 0);
    host.processor->transmitSysex = 1;
    EXPECT_EQ (host.block(), 0);
    EXPECT_EQ (host.sent, 1);

    EXPECT_EQ (host.block(), 0); // nothing changed
    EXPECT_EQ (host.sent, 0);
}

TEST (AudioThread, aHostThatChangesBuffersGetsNoAllocationEither)
{
    // Each block brings a new buffer without storage: the first takes the
    // spare, the next change waits for the spare to be reserved again.
    auto p = makeProcessor (44100.0, 128);
    juce::AudioBuffer<float> audio (2, 128);
    for (int round = 0; round < 3; ++round)
    {
        juce::MidiBuffer midi;
        p->setParameter (15, 0.1f * (float) round);
        AllocationScope scope;
        p->processBlock (audio, midi);
        EXPECT_EQ (scope.count(), 0) << round;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
