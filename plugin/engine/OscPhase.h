#pragma once

#include <cmath>

// Phase accumulator of one oscillator.
struct OscPhase
{
    double phase = 0.0;  // cycles, 0 <= phase < 1
    double inc = 0.5;    // cycles per sample, at most 0.5
    double period = 1.0; // 1 / inc, in samples; picks the band-limited mg table

    void advance()
    {
        const double s = phase + inc;
        phase = s - std::floor (s);
    }
};
