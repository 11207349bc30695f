#pragma once

#include "StressRandom.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// What a careless keyboard, a sequencer and a noisy cable send in one block:
// notes on all sixteen channels (mostly released again, some never), pitch
// bend, both kinds of pressure, controllers (1, 64, 120, 123, a handful that
// maps and MIDI learn bind, and any other), program changes, Alpha Juno tone
// SysEx, MIDI Tuning Standard SysEx, system messages and garbage. A few
// events fall outside the block (negative or past its end).
class RandomMidi
{
public:
    explicit RandomMidi (uint64_t seed)
        : random (seed, 1)
    {
    }

    // Adds about eventsPerSecond events per second of audio to `midi`.
    void fillBlock (juce::MidiBuffer& midi, int numSamples, double sampleRate, double eventsPerSecond);

    // One event of a random kind, as bytes.
    std::vector<uint8_t> event();

    long eventsAdded() const { return added; }

private:
    std::vector<uint8_t> noteOn();
    std::vector<uint8_t> noteOff();
    std::vector<uint8_t> controller();
    std::vector<uint8_t> toneParameter(); // Alpha Juno IPR
    std::vector<uint8_t> wholeTone();     // Alpha Juno APR
    std::vector<uint8_t> tuningMessage(); // MIDI Tuning Standard
    std::vector<uint8_t> garbage();
    uint8_t channelNibble() { return (uint8_t) random.between (0, 15); }

    StressRandom random;
    std::vector<int> held; // notes turned on and not yet off, newest last
    long added = 0;
};
