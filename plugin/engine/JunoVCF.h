#pragma once

#include <cstdint>

// One filter record: two 2-pole state-variable stages. filters[0] of a voice
// is the VCF, filters[2] the bass boost; [1] and [3] are built and never run.
struct JunoVCF
{
    JunoVCF();

    double low = 0.0, band = 0.0, high = 0.0;    // first stage
    double low2 = 0.0, band2 = 0.0, high2 = 0.0; // second stage (model 1 only)
    float cutoff = 0.5f;                         // normalised cutoff g0
    float resonance = 0.5f;                      // k
    int32_t outputMode = 0;                      // 0 = low-pass; nothing changes it
    int32_t model = 0;                           // 0, 1: filter models; other: bypass
    double denormalOffset = 1e-8;                // sign flipped every use
    double sampleRate = 44100.0;
    double rateRatio = 1.0; // 44100 / sampleRate

    // Number of filter records built so far in this process.
    static int builtCount();
};
