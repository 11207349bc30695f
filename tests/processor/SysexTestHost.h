#pragma once

#include "ProcessorFixture.h"

#include <vector>

using Bytes = std::vector<uint8_t>;

// A host's audio callback for MIDI tests: one audio buffer and one MIDI
// buffer, reused block after block as JUCE's AudioProcessorPlayer does.
struct MidiHost
{
    std::unique_ptr<PluginProcessor> processor = makeProcessor (44100.0, 64);
    juce::AudioBuffer<float> audio { 2, 64 };
    juce::MidiBuffer midi;

    // Renders one block with the events at positions 0, 1, 2, ... and returns
    // the messages the block left in the MIDI buffer.
    std::vector<Bytes> block (const std::vector<Bytes>& events = {})
    {
        midi.clear();
        int position = 0;
        for (const auto& e : events)
            midi.addEvent (e.data(), (int) e.size(), position++);
        audio.clear();
        processor->processBlock (audio, midi);

        std::vector<Bytes> out;
        for (const auto m : midi)
            out.emplace_back (m.data, m.data + m.numBytes);
        return out;
    }
};

// F0 41 36 0n 23 20 01 pp vv F7
inline Bytes individualParameter (int parameter, int value, int channel = 0)
{
    return { 0xF0, 0x41, 0x36, (uint8_t) channel, 0x23, 0x20, 0x01, (uint8_t) parameter, (uint8_t) value, 0xF7 };
}

// F0 41 35 00 23 20 01, the tone bytes, the name bytes, F7
inline Bytes allParameters (const Bytes& tone, const Bytes& name = {})
{
    Bytes m = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    for (const auto b : tone)
        m.push_back (b);
    for (const auto b : name)
        m.push_back (b);
    m.push_back (0xF7);
    return m;
}
