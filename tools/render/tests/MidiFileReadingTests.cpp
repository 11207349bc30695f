// The renderer reads MIDI files itself, by JUCE's rules: every file must give
// what JUCE's MidiFile gave (read, times converted, tracks merged), the same
// events in the same order at the same samples.

#include "JuceMidiReading.h"
#include "MidiInput.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace render
{
// Found by the test macros through the record's own namespace.
namespace reference
{
static bool operator== (const Reading& a, const Reading& b)
{
    return a.error == b.error && a.events == b.events && a.endSample == b.endSample;
}

static std::ostream& operator<< (std::ostream& out, const Reading& r)
{
    out << "error '" << r.error << "', " << r.events.size() << " events, end " << r.endSample;
    for (size_t i = 0; i < r.events.size() && i < 40; ++i)
    {
        out << "\n  " << r.events[i].first << ":";
        for (const auto b : r.events[i].second)
            out << " " << std::hex << (int) b << std::dec;
    }
    return out;
}
} // namespace reference

namespace
{
using Bytes = std::vector<uint8_t>;

using reference::Reading;

Reading readOurselves (const Bytes& file, double rate)
{
    Reading r;
    MidiInput input;
    r.error = readMidiInput (file.data(), file.size(), rate, input);
    for (size_t i = 0; i < input.events.size(); ++i)
    {
        const auto m = input.message (i);
        r.events.push_back ({ input.events[i].sample, Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()) });
    }
    r.endSample = input.endSample;
    return r;
}

// A variable-length number, after `padding` bytes of 0x80 that add nothing
// to its value.
void appendNumber (Bytes& out, uint32_t value, int padding = 0)
{
    out.insert (out.end(), (size_t) padding, 0x80);
    Bytes reversed { (uint8_t) (value & 0x7f) };
    while ((value >>= 7) != 0)
        reversed.push_back ((uint8_t) (0x80 | (value & 0x7f)));
    out.insert (out.end(), reversed.rbegin(), reversed.rend());
}

void appendWord (Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back ((uint8_t) (value >> (8 * i)));
}

// Random tracks of every kind of event the format holds, many at equal
// times, with running status, SysEx with and without F7, tempo and time
// signature changes, bytes that are no event, and cut-off ends.
class FileMaker
{
public:
    explicit FileMaker (uint32_t seed)
        : random (seed)
    {
    }

    Bytes file()
    {
        const int numTracks = 1 + pick (4);
        const bool formatZero = numTracks == 1 && pick (2) == 0;
        Bytes out;
        appendWord (out, 0x4d546864, 4); // MThd
        appendWord (out, pick (20) == 0 ? 10 : 6, 4);
        appendWord (out, formatZero ? 0 : 1, 2);
        appendWord (out, (uint32_t) numTracks + (pick (20) == 0 ? 1 : 0), 2);
        static const uint16_t divisions[] = { 960, 960, 480, 96, 96, 32767, 1, 0xe728, 0xe250, 0x8001 };
        appendWord (out, divisions[pick (10)], 2);
        slowTempos = pick (6) == 0;

        for (int t = 0; t < numTracks; ++t)
        {
            const Bytes body = track();
            appendWord (out, pick (12) == 0 ? 0x58464948 : 0x4d54726b, 4); // XFIH or MTrk
            appendWord (out, (uint32_t) body.size(), 4);
            out.insert (out.end(), body.begin(), body.end());
        }

        switch (pick (20))
        {
            case 0:
                out.resize (out.size() - 1 - pick ((uint32_t) out.size() - 1));
                break;
            case 1:
                out.push_back (0);
                break;
            case 2:
            {
                Bytes riff;
                appendWord (riff, 0x52494646, 4); // RIFF
                appendWord (riff, (uint32_t) out.size() + 12, 4);
                appendWord (riff, 0x524d4944, 4); // RMID
                appendWord (riff, 0x64617461, 4); // data
                appendWord (riff, (uint32_t) out.size(), 4);
                out.insert (out.begin(), riff.begin(), riff.end());
                break;
            }
            default:
                break;
        }
        return out;
    }

private:
    uint32_t pick (uint32_t n) { return random() % n; }

    Bytes track()
    {
        Bytes out;
        uint8_t running = 0;
        const int count = (int) pick (120);
        for (int i = 0; i < count; ++i)
        {
            // Five bytes are more than a delta time takes.
            appendNumber (out, delta(), pick (10) == 0 ? (int) pick (pick (20) == 0 ? 5 : 3) : 0);
            Bytes m = message();
            // Running status leaves out a channel message's status byte.
            if (m[0] == running && pick (3) != 0)
                m.erase (m.begin());
            else if (m[0] >= 0x80 && m[0] < 0xf0)
                running = m[0];
            out.insert (out.end(), m.begin(), m.end());
        }
        if (pick (4) == 0)
            out.insert (out.end(), { 0, 0xff, 0x2f, 0 });
        if (pick (8) == 0)
            out.resize (out.size() - std::min<size_t> (out.size(), 1 + pick (3)));
        return out;
    }

    uint32_t delta()
    {
        switch (pick (10))
        {
            case 0:
            case 1:
                return pick (5);
            case 2:
                return pick (300);
            case 3:
                return pick (1 << 14);
            case 4:
                return slowTempos ? pick (1 << 28) : pick (3);
            default:
                return 0;
        }
    }

    Bytes message()
    {
        const auto channel = (uint8_t) pick (16);
        const auto data = [this] { return (uint8_t) pick (128); };
        switch (pick (20))
        {
            case 0:
            case 1:
            case 2:
            case 3:
                return { (uint8_t) (0x90 | channel), data(), (uint8_t) (pick (3) == 0 ? 0 : data()) };
            case 4:
            case 5:
            case 6:
                return { (uint8_t) (0x80 | channel), data(), data() };
            case 7:
                return { (uint8_t) (0xb0 | channel), data(), data() };
            case 8:
                return { (uint8_t) (0xc0 | channel), data() };
            case 9:
                return { (uint8_t) (0xe0 | channel), data(), data() };
            case 10:
            {
                Bytes sysex { 0xf0 };
                const uint32_t length = pick (12);
                appendNumber (sysex, length + (pick (5) == 0 ? pick (4) : 0));
                for (uint32_t k = 0; k < length; ++k)
                    sysex.push_back (data());
                if (pick (4) != 0)
                    sysex.push_back (0xf7);
                return sysex;
            }
            case 11:
            case 12:
            {
                const uint32_t tempo = slowTempos      ? 0xffffff - pick (1000)
                                       : pick (8) == 0 ? pick (3)
                                                       : 100000 + pick (1000000);
                Bytes event { 0xff, 0x51, 3 };
                appendWord (event, tempo, 3);
                return event;
            }
            case 13:
                return { 0xff, 0x58, 4, 3, 2, 24, 8 };
            case 14:
            {
                Bytes text { 0xff, (uint8_t) (1 + pick (7)) };
                const uint32_t length = pick (6);
                appendNumber (text, length);
                for (uint32_t k = 0; k < length; ++k)
                    text.push_back ((uint8_t) ('a' + pick (26)));
                return text;
            }
            case 15:
            {
                static const uint8_t system[] = { 0xf8, 0xfa, 0xfe, 0xf6, 0xf4, 0xf7 };
                return { system[pick (6)] };
            }
            case 16:
                return { 0xf2, data(), data() };
            case 17:
                return { 0xf1, data() };
            case 18:
                return { (uint8_t) pick (256) };
            default:
                return { (uint8_t) (0xd0 | channel), data() };
        }
    }

    std::mt19937 random;
    bool slowTempos = false;
};

TEST (MidiFileReading, everyFileReadsAsJucesMidiFileReadIt)
{
    int compared = 0, accepted = 0;
    for (uint32_t seed = 1; compared < 3000; ++seed)
    {
        const Bytes file = FileMaker (seed).file();
        const double rate = seed % 3 == 0 ? 44100.0 : 96000.0;
        Reading juces;
        if (! reference::readWithJuce (file.data(), file.size(), rate, juces))
            continue;
        ++compared;
        const auto ours = readOurselves (file, rate);
        ASSERT_EQ (ours, juces) << "seed " << seed;
        accepted += ours.error.isEmpty() ? 1 : 0;
    }
    // The files must mostly be readable for the comparison to mean much.
    EXPECT_GT (accepted, 1500);
}
// JUCE's order of a track of notes among controllers at one time comes from
// every step of its sort: tracks long enough for each merge level, of odd and
// even length (the last merge runs forward or backward), with groups from a
// few events to the whole track.
TEST (MidiFileReading, notesAmongControllersAtOneTimeComeInJucesOrder)
{
    struct Case
    {
        size_t count, minGroup, maxGroup;
    };
    const Case cases[] = {
        { 2, 2, 2 },
        { 7, 7, 7 },
        { 13, 13, 13 },
        { 14, 14, 14 },
        { 15, 15, 15 },
        { 29, 29, 29 },
        { 56, 56, 56 },
        { 57, 57, 57 },
        { 111, 111, 111 },
        { 112, 112, 112 },
        { 1000, 1000, 1000 },
        { 1001, 1001, 1001 },
        { 3000, 10, 60 },
        { 3001, 1, 8 },
        { 20000, 10, 60 },
        { 20001, 200, 5000 },
        { 50000, 50000, 50000 },
    };
    for (const auto& c : cases)
        for (uint32_t seed = 1; seed <= 3; ++seed)
        {
            const Bytes file = test::notesAmongControllers (c.count, c.minGroup, c.maxGroup, seed);
            Reading juces;
            ASSERT_TRUE (reference::readWithJuce (file.data(), file.size(), 48000.0, juces));
            ASSERT_EQ (juces.events.size(), c.count);
            ASSERT_EQ (readOurselves (file, 48000.0), juces)
                << c.count << " events in groups of " << c.minGroup << " to " << c.maxGroup << ", seed " << seed;
        }
}
} // namespace
} // namespace render
