#include "RandomMidi.h"

#include <algorithm>

namespace
{
// Controllers that maps and MIDI learn are likely to hold, besides 1 and 64.
constexpr uint8_t commonControllers[] = { 2, 5, 7, 10, 11, 16, 17, 71, 74, 91, 93 };

void appendRandomBytes (std::vector<uint8_t>& m, StressRandom& random, int count)
{
    for (int i = 0; i < count; ++i)
        m.push_back (random.dataByte());
}

// MIDI Tuning Standard dumps end with the XOR of the bytes from the universal
// ID up to the last data byte, masked to 7 bits.
uint8_t dumpChecksum (const std::vector<uint8_t>& m)
{
    uint8_t sum = 0;
    for (size_t i = 1; i < m.size(); ++i)
        sum ^= m[i];
    return sum & 0x7F;
}
} // namespace

void RandomMidi::fillBlock (juce::MidiBuffer& midi, int numSamples, double sampleRate, double eventsPerSecond)
{
    // Poisson-like count: the expected number, rounded at random.
    const double expected = eventsPerSecond * numSamples / sampleRate;
    int count = (int) expected;
    if (random.unit() < expected - count)
        ++count;
    count = std::min (count, 96);

    for (int i = 0; i < count; ++i)
    {
        int position = random.between (0, numSamples - 1);
        if (random.chance (0.02))
            position = numSamples + random.between (0, 64); // past the end: never dispatched
        else if (random.chance (0.01))
            position = -random.between (1, 64); // before the block: skipped

        const auto bytes = event();
        midi.addEvent (bytes.data(), (int) bytes.size(), position);
        ++added;
    }
}

std::vector<uint8_t> RandomMidi::event()
{
    const int pick = random.between (0, 999);
    if (pick < 300)
        return noteOn();
    if (pick < 560)
        return noteOff();
    if (pick < 620)
        return { (uint8_t) (0xE0 | channelNibble()), random.dataByte(), random.dataByte() };
    if (pick < 660)
        return { (uint8_t) (0xD0 | channelNibble()), random.dataByte() };
    if (pick < 690)
        return { (uint8_t) (0xA0 | channelNibble()), random.dataByte(), random.dataByte() };
    if (pick < 840)
        return controller();
    if (pick < 860)
        return { (uint8_t) (0xC0 | channelNibble()), random.dataByte() };
    if (pick < 900)
        return toneParameter();
    if (pick < 915)
        return wholeTone();
    if (pick < 935)
        return tuningMessage();
    if (pick < 950)
    {
        // System messages: clock, active sensing, song position, tune request.
        const uint8_t system[] = { 0xF8, 0xFA, 0xFC, 0xFE, 0xF6, 0xF1, 0xF2, 0xF3 };
        std::vector<uint8_t> m { system[random.between (0, 7)] };
        appendRandomBytes (m, random, 2);
        return m;
    }
    return garbage();
}

std::vector<uint8_t> RandomMidi::noteOn()
{
    // Mostly the middle of the keyboard, now and then its ends.
    const int note = random.chance (0.9) ? random.between (24, 96) : random.between (0, 127);
    const uint8_t velocity = (uint8_t) random.between (1, 127);
    held.push_back (note);
    if (held.size() > 64)
        held.erase (held.begin());
    return { (uint8_t) (0x90 | channelNibble()), (uint8_t) note, velocity };
}

std::vector<uint8_t> RandomMidi::noteOff()
{
    int note;
    if (! held.empty() && random.chance (0.85))
    {
        // Usually a held note, the older ones first more often than not.
        const int index = random.chance (0.6) ? 0 : random.between (0, (int) held.size() - 1);
        note = held[(size_t) index];
        held.erase (held.begin() + index);
    }
    else
        note = random.dataByte();

    if (random.chance (0.3))
        return { (uint8_t) (0x90 | channelNibble()), (uint8_t) note, 0 }; // note-on with velocity 0
    return { (uint8_t) (0x80 | channelNibble()), (uint8_t) note, random.dataByte() };
}

std::vector<uint8_t> RandomMidi::controller()
{
    const uint8_t status = (uint8_t) (0xB0 | channelNibble());
    const int pick = random.between (0, 99);
    uint8_t number;
    if (pick < 15)
        number = 1;
    else if (pick < 35)
        number = 64;
    else if (pick < 37)
        number = 120;
    else if (pick < 39)
        number = 123;
    else if (pick < 70)
        number = commonControllers[random.between (0, (int) std::size (commonControllers) - 1)];
    else
        number = random.dataByte();
    return { status, number, random.dataByte() };
}

std::vector<uint8_t> RandomMidi::toneParameter()
{
    // F0 41 36 0n 23 20 01 pp vv F7; pp 0x30 steps the delta counters.
    uint8_t parameter = (uint8_t) random.between (0, 0x24);
    if (random.chance (0.15))
        parameter = 0x30;
    else if (random.chance (0.1))
        parameter = random.dataByte();
    std::vector<uint8_t> m { 0xF0, 0x41, 0x36, channelNibble(), 0x23, 0x20, 0x01, parameter, random.dataByte(), 0xF7 };
    if (random.chance (0.1))
        m.resize ((size_t) random.between (1, 9)); // cut short; JUCE keeps what is there
    return m;
}

std::vector<uint8_t> RandomMidi::wholeTone()
{
    // F0 41 35 0n 23 20 01, 36 tone bytes, an optional 10-byte name, F7.
    std::vector<uint8_t> m { 0xF0, 0x41, 0x35, channelNibble(), 0x23, 0x20, 0x01 };
    appendRandomBytes (m, random, 36);
    if (random.chance (0.5))
        appendRandomBytes (m, random, 10);
    m.push_back (0xF7);
    if (random.chance (0.15))
        m.resize ((size_t) random.between (2, (int) m.size() - 1));
    return m;
}

std::vector<uint8_t> RandomMidi::tuningMessage()
{
    const uint8_t device = random.chance (0.5) ? 0x7F : random.dataByte();
    std::vector<uint8_t> m;
    switch (random.between (0, 3))
    {
        case 0:
        {
            // Single note tuning change: F0 7F dd 08 02 pp ll (kk xx yy zz)*ll F7.
            const int count = random.between (1, 8);
            m = { 0xF0, 0x7F, device, 0x08, 0x02, random.dataByte(), (uint8_t) count };
            appendRandomBytes (m, random, 4 * count);
            break;
        }
        case 1:
        {
            // Scale/octave tuning, one byte per pitch class: F0 7E dd 08 08 ff gg hh ss*12 F7.
            m = { 0xF0, 0x7E, device, 0x08, 0x08, 0x7F, 0x7F, 0x7F };
            appendRandomBytes (m, random, 12);
            break;
        }
        case 2:
        {
            // Scale/octave tuning, two bytes per pitch class.
            m = { 0xF0, 0x7F, device, 0x08, 0x09, 0x03, 0x7F, 0x7F };
            appendRandomBytes (m, random, 24);
            break;
        }
        default:
        {
            // Bulk tuning dump: F0 7E dd 08 01 pp name[16] (xx yy zz)*128 cs F7.
            m = { 0xF0, 0x7E, device, 0x08, 0x01, random.dataByte() };
            for (int i = 0; i < 16; ++i)
                m.push_back ((uint8_t) random.between (0x20, 0x7E));
            for (int note = 0; note < 128; ++note)
            {
                // Near the note itself, or anywhere.
                const int semitone =
                    random.chance (0.8) ? std::clamp (note + random.between (-2, 2), 0, 127) : random.dataByte();
                m.push_back ((uint8_t) semitone);
                m.push_back (random.dataByte());
                m.push_back (random.dataByte());
            }
            m.push_back (dumpChecksum (m));
            break;
        }
    }
    m.push_back (0xF7);
    if (random.chance (0.1))
        m[(size_t) random.between (1, (int) m.size() - 2)] = (uint8_t) random.between (0x80, 0xF6); // a bad byte inside
    if (random.chance (0.1))
        m.resize ((size_t) random.between (2, (int) m.size() - 1));
    return m;
}

std::vector<uint8_t> RandomMidi::garbage()
{
    // Any status byte, F0, F7 and FF included, then any bytes at all.
    std::vector<uint8_t> m { (uint8_t) random.between (0x80, 0xFF) };
    const int length = random.between (0, 24);
    for (int i = 0; i < length; ++i)
        m.push_back ((uint8_t) random.between (0, 255));
    return m;
}
