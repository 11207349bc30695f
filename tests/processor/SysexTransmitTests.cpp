/*
 * Checks what processBlock sends. The first block sends the whole tone as an all-parameters
 * message; after that, one changed row goes out as an individual-parameter message and several as
 * one all-parameters message. Nothing is sent when no row changes or transmit is off. toneBytes
 * holds the image last sent, which each block compares against, while expectedToneByte recomputes
 * tone bytes apart from the code under test. Received messages come back out as echoes, and the
 * TransmitterBuffer tests check how the output uses the storage of the host's MidiBuffer.
 */
#include "SysexTestHost.h"

#include "state/MidiBufferCapacity.h"
#include "tables/SysexMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The tone byte of a parameter value, worked out here from its definition:
// divisor x value in single precision, truncated, within 0..127.
uint8_t expectedToneByte (int row, float value)
{
    // With divisor 127, a value of 0.25 gives 31.75, so 31. NaN and values at or below 0 give 0,
    // and 2.0 gives 254, which is limited to 127.
    const float scaled = (float) sysex_map[row].divisor * value;
    if (std::isnan (scaled) || scaled <= 0.0f)
        return 0;
    return scaled >= 127.0f ? 127 : (uint8_t) std::trunc (scaled);
}

Bytes toneOf (const PluginProcessor& p)
{
    Bytes tone;
    for (int row = 0; row < numToneBytes; ++row)
        tone.push_back (expectedToneByte (row, p.engine->params[sysex_map[row].paramIndex]));
    return tone;
}

class Transmitter : public ::testing::Test
{
protected:
    MidiHost host;
    PluginProcessor& p = *host.processor;

    // The first block sends the whole tone; tests start after it.
    void SetUp() override { host.block(); }
};
} // namespace

TEST_F (Transmitter, sendsTheWholeToneInTheFirstBlock)
{
    MidiHost fresh;
    const auto out = fresh.block();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0], allParameters (toneOf (*fresh.processor)));
    EXPECT_EQ (Bytes (fresh.processor->toneBytes, fresh.processor->toneBytes + 36), toneOf (*fresh.processor));
    EXPECT_EQ (out[0][7 + 16], 127); // VCF Freq of the init patch

    // Nothing changes: nothing is sent, block after block.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (fresh.block().empty());
}

TEST_F (Transmitter, sendsOneChangeAsAnIndividualParameter)
{
    p.setParameter (15, 0.5f); // VCF Reso, row 17: 63.5 -> 63
    EXPECT_EQ (host.block(), (std::vector<Bytes> { individualParameter (17, 63) }));
    EXPECT_EQ (p.toneBytes[17], 63);
    EXPECT_TRUE (host.block().empty());

    // A change below one step of its row sends nothing.
    p.setParameter (15, 0.501f);
    EXPECT_TRUE (host.block().empty());
}

TEST_F (Transmitter, sendsSeveralChangesAsOneAllParametersMessage)
{
    p.setParameter (15, 0.5f);
    p.setParameter (0, 0.0f);
    // Parameter 0 (row 6) goes to 0 and parameter 5 (row 35, divisor 12) to step 1. With parameter
    // 15 that makes three rows, sent as one 44-byte message.
    p.setParameter (5, 1.0f / 12.0f);
    const auto out = host.block();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].size(), 44u);
    EXPECT_EQ (out[0], allParameters (toneOf (p)));
    EXPECT_EQ (out[0][7 + 6], 0);
    EXPECT_EQ (out[0][7 + 35], 1);
}

TEST_F (Transmitter, echoesAReceivedIndividualParameterWithItsValue)
{
    for (int row = 0; row < numToneBytes; ++row)
    {
        const int divisor = sysex_map[row].divisor;
        for (int v : { 0, 1, divisor / 2, divisor, 127 })
        {
            // Values above a stepped row's top are not valid for it; only continuous rows take
            // 127.
            if (v > divisor && divisor != 127)
                continue;
            // Move the row away from v first, so that the message changes it.
            p.setParameter (sysex_map[row].paramIndex, v == 0 ? 1.0f : 0.0f);
            host.block();

            // The echo is exactly the message received.
            EXPECT_EQ (host.block ({ individualParameter (row, v) }),
                       (std::vector<Bytes> { individualParameter (row, v) }))
                << "row " << row << " value " << v;
        }
    }
}

TEST_F (Transmitter, aContinuousParameterAtItsTopStillSends127)
{
    // 127 x 128/127 / 127 is 128/127: its tone byte is limited to 127.
    p.setParameter (14, 0.0f);
    host.block();
    host.block ({ individualParameter (0x10, 127) });
    EXPECT_FLOAT_EQ (p.engine->params[14], 128.0f / 127.0f);
    EXPECT_EQ (p.toneBytes[16], 127);
}

TEST_F (Transmitter, echoesAReceivedToneAsAnAllParametersMessage)
{
    Bytes tone (36, 0x01);
    tone[10] = 0x00;
    const auto out = host.block ({ allParameters (tone, Bytes (10, 0x00)) });
    ASSERT_EQ (out.size(), 1u);
    // The echo carries the 36 tone bytes only; the ten name bytes received are not sent back.
    EXPECT_EQ (out[0], allParameters (tone));
}

TEST_F (Transmitter, limitsValuesOutsideTheByteRange)
{
    struct Case
    {
        float value;
        int expected;
    };
    // 0.25 x 127 = 31.75 gives 31, and 0.99 / 127 x 127 = 0.99 gives 0.
    const Case cases[] = {
        { 0.25f, 31 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 127 },
        { 1e30f, 127 },
        { 2.0f, 127 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { -0.5f, 0 },
        { 0.99f / 127.0f, 0 },
    };
    for (const auto& c : cases)
    {
        // Sets tone byte 63 first, so every case, whose result is never 63, is a change.
        p.setParameter (14, 0.5f); // tone byte 63
        host.block();
        p.setParameter (14, c.value);
        EXPECT_EQ (host.block(), (std::vector<Bytes> { individualParameter (16, c.expected) })) << c.value;
        EXPECT_EQ (p.toneBytes[16], c.expected) << c.value;
    }
}

TEST_F (Transmitter, sendsNothingWhileOffAndTheDifferenceWhenOnAgain)
{
    const Bytes lastSent (p.toneBytes, p.toneBytes + 36);
    p.transmitSysex = 0;
    p.setParameter (15, 0.5f);
    // Even with a note in the block's input, nothing is left in the buffer while transmit is off.
    EXPECT_TRUE (host.block ({ { 0x90, 60, 100 } }).empty());
    p.setParameter (15, 0.25f);
    EXPECT_TRUE (host.block().empty());
    // The image last sent stays as it was while transmit is off.
    EXPECT_EQ (Bytes (p.toneBytes, p.toneBytes + 36), lastSent);

    // One row differs from the last image sent.
    p.transmitSysex = 1;
    // 0.25 gives 31, and the 63 set in between was never sent.
    EXPECT_EQ (host.block(), (std::vector<Bytes> { individualParameter (17, 31) }));

    p.transmitSysex = 0;
    p.setParameter (15, 0.0f);
    p.setParameter (14, 0.0f);
    host.block();
    p.transmitSysex = 1;
    const auto out = host.block();
    ASSERT_EQ (out.size(), 1u);
    // Two rows changed while transmit was off, so the catch-up is a whole-tone message.
    EXPECT_EQ (out[0], allParameters (toneOf (p)));
}

TEST (TransmitterBuffer, leavesAHostBufferWithRoomAsItWas)
{
    MidiHost host;
    // Room is reserved up front, so the message must fit without the storage moving.
    host.midi.ensureSize (4096);
    const auto* storage = host.midi.data.begin();
    const int capacity = midiBufferCapacity (host.midi);
    ASSERT_EQ (host.block().size(), 1u);
    EXPECT_EQ (host.midi.data.begin(), storage);
    EXPECT_EQ (midiBufferCapacity (host.midi), capacity);
}

TEST (TransmitterBuffer, givesAHostBufferWithoutRoomTheSpareOnce)
{
    MidiHost host;
    // A new MidiBuffer has no storage, so the first message needs the spare.
    ASSERT_EQ (midiBufferCapacity (host.midi), 0);
    ASSERT_EQ (host.block().size(), 1u);
    const int capacity = midiBufferCapacity (host.midi);
    // At least 50 bytes, enough for the 44-byte message.
    EXPECT_GE (capacity, 50);

    // The host keeps that storage; clearing keeps its capacity.
    host.processor->setParameter (15, 0.5f);
    const auto* storage = host.midi.data.begin();
    EXPECT_EQ (host.block().size(), 1u);
    EXPECT_EQ (host.midi.data.begin(), storage);
    EXPECT_EQ (midiBufferCapacity (host.midi), capacity);
}

TEST (TransmitterBuffer, holdsAChangeBackUntilThereIsRoom)
{
    // A host that hands over a new empty buffer every block takes the spare
    // with the first one; the next change waits for prepareToPlay.
    auto p = makeProcessor (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    {
        juce::MidiBuffer first;
        p->processBlock (audio, first);
        EXPECT_EQ (first.getNumEvents(), 1);
    }

    p->setParameter (15, 0.5f);
    {
        juce::MidiBuffer second;
        p->processBlock (audio, second);
        EXPECT_TRUE (second.isEmpty());
        // toneBytes keeps the old byte, so the change still counts as unsent.
        EXPECT_NE (p->toneBytes[17], 63);
    }

    // prepareToPlay makes room again, and the held change goes out at sample 0.
    p->prepareToPlay (44100.0, 64);
    juce::MidiBuffer third;
    p->processBlock (audio, third);
    ASSERT_EQ (third.getNumEvents(), 1);
    const auto m = *third.begin();
    EXPECT_EQ (Bytes (m.data, m.data + m.numBytes), individualParameter (17, 63));
    EXPECT_EQ (m.samplePosition, 0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
