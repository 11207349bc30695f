#pragma once

#include <cstdint>
#include <memory>

// The engine's stereo chorus: two modulated delay lines swinging in quadrature.
struct JunoChorus
{
    static constexpr int32_t lineLength = 44100;

    JunoChorus();

    // Sets the rate from Chorus Rate (0..1) and the host rate; runs once per segment.
    void setup (float chorusRate, double hostSampleRate);

    // Runs over samples [start, start + length) of both channels in place.
    // right may be null for a one-channel buffer: only the left half runs then.
    void process (float* left, float* right, int start, int length);

    double sampleRate = 44100.0;
    double rate = 1.0;                      // LFO rate in Hz
    double inputGain = 0.75;                // gain into the delay lines
    double dry = 0.5;                       // dry share; the wet share is 1 - dry
    std::unique_ptr<float[]> delayLines[2]; // left, right; lineLength floats each
    double centre = 128.0;                  // centre delay in samples at 44.1 kHz
    double depth = 80.0;                    // delay swing in samples at 44.1 kHz
    double phase = 0.0;                     // LFO phase, cycles
    double lfoStep = 0.0;                   // rate / sampleRate
    int32_t writeIndex[2] = { 0, 0 };
    int32_t length = lineLength;
};
