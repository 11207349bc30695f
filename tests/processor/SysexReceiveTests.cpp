/*
 * Checks what received system-exclusive messages do to the processor. Individual-parameter
 * messages set one tone row's parameter, while those for parameter 0x30 step four counters
 * instead. All-parameters messages set the tone and the name, and anything else leaves the state
 * untouched. toneRows restates the row-to-parameter table on its own, so SysexMap is checked
 * against it. The Receiver fixture runs one block with transmit off before each test, and Snapshot
 * gathers everything a message could change; the last test calls decodeMessage directly on buffers
 * of exact length.
 */
#include "SysexTestHost.h"

#include "state/AlphaJunoSysex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The instrument's tone parameters in tone-byte order: parameter number and
// top value of each row.
struct ToneRow
{
    int parameter;
    int divisor;
};

// Rows are in tone-byte order. Each row's value runs from 0 to its divisor, so divisor 1 gives a
// two-value row and 127 a continuous one.
const ToneRow toneRows[36] = {
    { 3, 3 },    { 17, 3 },   { 22, 3 },   { 6, 3 },    { 7, 5 },    { 8, 5 },    { 0, 3 },    { 9, 3 },    { 10, 3 },
    { 13, 3 },   { 24, 1 },   { 1, 127 },  { 2, 127 },  { 4, 127 },  { 11, 127 }, { 12, 127 }, { 14, 127 }, { 15, 127 },
    { 18, 127 }, { 16, 127 }, { 19, 127 }, { 20, 127 }, { 21, 127 }, { 23, 127 }, { 26, 127 }, { 27, 127 }, { 28, 127 },
    { 29, 127 }, { 30, 127 }, { 31, 127 }, { 32, 127 }, { 33, 127 }, { 34, 127 }, { 35, 127 }, { 25, 127 }, { 5, 12 },
};

// The value an individual-parameter message gives: v x 128/127 / divisor.
float ipValue (int v, int divisor)
{
    // For v = 64 and divisor 127, this gives 8192 / 127 / 127 = 0.5079.
    return std::ceil ((float) v * 128.0f) / 127.0f / (float) divisor;
}

std::vector<float> paramsOf (const PluginProcessor& p)
{
    return std::vector<float> (p.engine->params, p.engine->params + 128);
}

class Receiver : public ::testing::Test
{
protected:
    MidiHost host;
    PluginProcessor& p = *host.processor;
    AlphaJuno& engine = *p.engine;

    void SetUp() override
    {
        // Transmit is off so that blocks in these tests only receive.
        p.transmitSysex = 0;
        host.block(); // the option switches reach their parameters
    }

    // Parameters, counters, name and touched parameter, to show that a
    // message changed nothing.
    struct Snapshot
    {
        std::vector<float> params;
        std::vector<int> counters;
        std::string name;
        int touched;
        bool operator== (const Snapshot& o) const
        {
            return params == o.params && counters == o.counters && name == o.name && touched == o.touched;
        }
    };

    Snapshot snapshot() const
    {
        return { paramsOf (p), std::vector<int> (p.deltaCounters, p.deltaCounters + 4), engine.patchName,
                 p.touchedParameter };
    }
};
} // namespace

TEST (SysexMap, holdsTheToneParametersInToneByteOrder)
{
    for (int row = 0; row < 36; ++row)
    {
        EXPECT_EQ (sysex_map[row].paramIndex, toneRows[row].parameter) << row;
        EXPECT_EQ (sysex_map[row].toneParamNo, row);
        EXPECT_EQ (sysex_map[row].divisor, toneRows[row].divisor) << row;
    }
}

TEST_F (Receiver, individualParameterSetsItsRowWhateverTheChannelAndFormat)
{
    // The same value written without ceil, as a check on the formula itself.
    const float expected = 64.0f * 128.0f / 127.0f / 127.0f;
    Bytes vcfFreq = individualParameter (0x10, 0x40);
    // Channel 5 goes in the fourth byte, and the row must still be set.
    Bytes otherChannel = individualParameter (0x10, 0x40, 0x05);
    Bytes otherFormat = vcfFreq;
    // The byte after the channel changes from 0x23 to 0x24; the message must still be accepted.
    otherFormat[4] = 0x24;

    for (const auto& message : { vcfFreq, otherChannel, otherFormat })
    {
        // Reset first so that each message visibly changes parameter 14.
        p.setParameter (14, 0.0f);
        host.block ({ message });
        // Exact equality means the receiver must compute the value the same way ipValue does.
        EXPECT_EQ (engine.params[14], ipValue (64, 127));
        EXPECT_NEAR (engine.params[14], expected, 1e-6f);
        // Voice 15 gets the value as well as the engine.
        EXPECT_EQ (engine.voices[15]->params[14], engine.params[14]);
        EXPECT_EQ (p.touchedParameter, 14);
    }

    // A stepped parameter decodes back to the step sent.
    host.block ({ individualParameter (0x00, 0x02) });
    EXPECT_NEAR (engine.params[3], 256.0f / 127.0f / 3.0f, 1e-6f);
    // 256 / 127 / 3 x 3 = 2.016, which truncates back to step 2.
    EXPECT_EQ ((int) (engine.params[3] * 3.0f), 2);
}

TEST_F (Receiver, individualParameterReachesExactlyItsParameterOnEveryRow)
{
    for (int row = 0; row < 36; ++row)
    {
        // A row with divisor 1 takes only 0 or 1, so it is sent 1; the others are sent 2.
        const int v = toneRows[row].divisor == 1 ? 1 : 2;
        auto before = paramsOf (p);
        host.block ({ individualParameter (row, v) });
        auto after = paramsOf (p);

        // Only the row's own parameter may change; all others must stay.
        before[toneRows[row].parameter] = ipValue (v, toneRows[row].divisor);
        EXPECT_EQ (after, before) << "row " << row;
        EXPECT_EQ ((int) (after[toneRows[row].parameter] * (float) toneRows[row].divisor), v) << "row " << row;
    }
}

TEST_F (Receiver, deltaMessagesStepTheCounters)
{
    struct Case
    {
        int value;
        int expected[4];
    };
    // Values 0x00..0x03 add one to counters 0..3 and 0x10..0x13 subtract one; every other value
    // does nothing.
    const Case cases[] = {
        { 0x00, { 1, 0, 0, 0 } },  { 0x01, { 0, 1, 0, 0 } },  { 0x02, { 0, 0, 1, 0 } },  { 0x03, { 0, 0, 0, 1 } },
        { 0x10, { -1, 0, 0, 0 } }, { 0x11, { 0, -1, 0, 0 } }, { 0x12, { 0, 0, -1, 0 } }, { 0x13, { 0, 0, 0, -1 } },
        { 0x04, { 0, 0, 0, 0 } },  { 0x05, { 0, 0, 0, 0 } },  { 0x0F, { 0, 0, 0, 0 } },  { 0x14, { 0, 0, 0, 0 } },
        { 0x7F, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // Counters are cleared for each case so the expected values are absolute.
        std::memset (p.deltaCounters, 0, sizeof (p.deltaCounters));
        const auto params = paramsOf (p);
        host.block ({ individualParameter (0x30, c.value) });
        EXPECT_EQ (std::vector<int> (p.deltaCounters, p.deltaCounters + 4),
                   std::vector<int> (c.expected, c.expected + 4))
            << "value " << c.value;
        // A delta message must leave the parameters alone.
        EXPECT_EQ (paramsOf (p), params);
    }

    // Counters only count: three steps up and one down leave 2.
    std::memset (p.deltaCounters, 0, sizeof (p.deltaCounters));
    host.block ({ individualParameter (0x30, 0x02), individualParameter (0x30, 0x02), individualParameter (0x30, 0x02),
                  individualParameter (0x30, 0x12) });
    EXPECT_EQ (p.deltaCounters[2], 2);
}

TEST_F (Receiver, ignoresWhatIsNotAToneMessage)
{
    Bytes yamaha = individualParameter (0x10, 0x40);
    yamaha[1] = 0x43;
    Bytes otherOperation = individualParameter (0x10, 0x40);
    otherOperation[2] = 0x37;
    Bytes aprOfOtherMaker = allParameters (Bytes (36, 0x11));
    aprOfOtherMaker[1] = 0x43;

    // 0x24 is one past the last row, 35; 0x2F and 0x31 sit on either side of the delta number
    // 0x30; 0x7F is far out. Then come a wrong maker, a wrong operation, a tone from another
    // maker, and short or unrelated messages.
    const std::vector<Bytes> ignored = {
        individualParameter (0x24, 0x40),
        individualParameter (0x2F, 0x40),
        individualParameter (0x31, 0x01),
        individualParameter (0x7F, 0x40),
        yamaha,
        otherOperation,
        aprOfOtherMaker,
        { 0xF0, 0x41, 0xF7 },
        { 0xF0, 0xF7 },
        { 0xF0, 0x7E, 0x00, 0x09, 0x01, 0xF7 },
    };
    for (const auto& message : ignored)
    {
        const auto before = snapshot();
        host.block ({ message });
        EXPECT_TRUE (snapshot() == before) << juce::String::toHexString (message.data(), (int) message.size());
    }
}

TEST_F (Receiver, allParametersSetsTheToneAndTheName)
{
    // Init patch: VCF Freq, DCO Range and others are not 0 before.
    host.block ({ allParameters (Bytes (36, 0x00), { 0x00, 0x01, 0x02, 0x3E, 0x34, 0x35, 0x3F, 0x1A, 0x1B, 0x1C }) });
    for (const auto& row : toneRows)
    {
        // Zero tone bytes give 0 on every row, both in the engine and in voice 7.
        EXPECT_EQ (engine.params[row.parameter], 0.0f) << row.parameter;
        EXPECT_EQ (engine.voices[7]->params[row.parameter], 0.0f) << row.parameter;
    }
    EXPECT_STREQ (engine.patchName, "ABC 01-abc");
    EXPECT_EQ (p.touchedParameter, 5); // the last row, Bender Range

    // Tone bytes divide by their row's top value, without the 128/127 factor.
    Bytes tone;
    for (int row = 0; row < 36; ++row)
        tone.push_back ((uint8_t) ((row * 7) % (toneRows[row].divisor + 1)));
    host.block ({ allParameters (tone, { 25, 26, 51, 52, 61, 62, 63, 64, 0x5A, 0x7F }) });
    for (int row = 0; row < 36; ++row)
        EXPECT_EQ (engine.params[toneRows[row].parameter], (float) tone[row] / (float) toneRows[row].divisor) << row;
    EXPECT_STREQ (engine.patchName, "Zaz09 -@Z\x7F");
}

TEST_F (Receiver, readsOnlyWhatAShortMessageHolds)
{
    // A known name shows whether later messages overwrite it.
    std::strcpy (engine.patchName, "Kept");

    // The transmitted form: 36 tone bytes and the F7 where the name would begin.
    host.block ({ allParameters (Bytes (36, 0x01)) });
    for (const auto& row : toneRows)
        EXPECT_EQ (engine.params[row.parameter], 1.0f / (float) row.divisor);
    EXPECT_STREQ (engine.patchName, "Kept");

    // Twenty tone bytes: rows 0..19 change, the rest and the name stay.
    auto before = paramsOf (p);
    // 20 tone bytes then F7, so decoding must stop at the message's end.
    host.block ({ allParameters (Bytes (20, 0x00)) });
    for (int row = 0; row < 36; ++row)
        EXPECT_EQ (engine.params[toneRows[row].parameter], row < 20 ? 0.0f : before[toneRows[row].parameter]) << row;
    // The touched parameter is that of the last row received, row 19.
    EXPECT_EQ (p.touchedParameter, toneRows[19].parameter);
    EXPECT_STREQ (engine.patchName, "Kept");

    // Four name characters give a four-character name.
    host.block ({ allParameters (Bytes (36, 0x00), { 0x07, 0x04, 0x0B, 0x15 }) });
    EXPECT_STREQ (engine.patchName, "HELV");

    // A header alone, and individual-parameter messages without their value.
    const std::vector<Bytes> empty = {
        allParameters ({}),
        { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0x10, 0xF7 },
        { 0xF0, 0x41, 0x36, 0x00, 0x23, 0x20, 0x01, 0xF7 },
        { 0xF0, 0x41, 0x36, 0xF7 },
    };
    for (const auto& message : empty)
    {
        const auto unchanged = snapshot();
        host.block ({ message });
        EXPECT_TRUE (snapshot() == unchanged) << juce::String::toHexString (message.data(), (int) message.size());
    }
}

TEST_F (Receiver, doesNothingWhileReceiveIsOff)
{
    // With receive off, no message of any of the three kinds changes the snapshot.
    p.receiveSysex = 0;
    const auto before = snapshot();
    host.block ({ individualParameter (0x10, 0x00), individualParameter (0x30, 0x00),
                  allParameters (Bytes (36, 0x00), Bytes (10, 0x00)) });
    EXPECT_TRUE (snapshot() == before);
}

// The decoder is handed messages of exactly their length, so that a read past
// the end shows under AddressSanitizer.
TEST (SysexDecoder, neverReadsPastTheMessage)
{
    Bytes full = allParameters (Bytes (36, 0x05), Bytes (10, 0x01));
    full.pop_back(); // no F7: the message ends with the buffer
    for (size_t size = 0; size <= full.size(); ++size)
    {
        std::unique_ptr<uint8_t[]> exact (new uint8_t[size]);
        std::memcpy (exact.get(), full.data(), size);
        const auto m = alphajuno::decodeMessage (exact.get(), (int) size);
        // Counts the bytes after the 7-byte header. Size 20 holds 13 tone bytes and no name, size
        // 50 holds 36 tone bytes and 7 name bytes, and sizes 3 to 7 decode as a tone with no
        // bytes.
        const int held = (int) size - 7;
        if (size < 3)
            EXPECT_EQ (m.kind, alphajuno::ReceivedMessage::Kind::ignored);
        else
        {
            EXPECT_EQ (m.kind, alphajuno::ReceivedMessage::Kind::tone);
            EXPECT_EQ (m.toneCount, std::max (0, std::min (held, 36))) << size;
            EXPECT_EQ (m.nameLength, std::max (0, std::min (held - 36, 10))) << size;
        }
    }

    Bytes ipr = individualParameter (0x10, 0x40);
    ipr.pop_back();
    // Without F7 the message is 9 bytes; anything shorter lacks the value and is ignored.
    for (size_t size = 0; size <= ipr.size(); ++size)
    {
        std::unique_ptr<uint8_t[]> exact (new uint8_t[size]);
        std::memcpy (exact.get(), ipr.data(), size);
        const auto m = alphajuno::decodeMessage (exact.get(), (int) size);
        EXPECT_EQ (m.kind,
                   size >= 9 ? alphajuno::ReceivedMessage::Kind::parameter : alphajuno::ReceivedMessage::Kind::ignored)
            << size;
    }
    // A null buffer is ignored whatever length is given.
    EXPECT_EQ (alphajuno::decodeMessage (nullptr, 10).kind, alphajuno::ReceivedMessage::Kind::ignored);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
