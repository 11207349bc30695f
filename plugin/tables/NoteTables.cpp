/*
 * Builds two 128-entry tables during static initialisation. junodcofreq holds equal-tempered
 * pitches rounded to what a 4 MHz clock divided by a whole number gives. junoenvtime holds
 * envelope lengths in seconds, interpolated linearly between breakpoints.
 */
#include "NoteTables.h"

#include <cmath>

namespace
{
NoteTable makeDcoFrequencies()
{
    constexpr double clock = 4000000.0;
    NoteTable t {};
    for (int n = 0; n < 128; ++n)
    {
        const double equalTempered = 440.0 * std::pow (2.0, (n - 69) / 12.0);
        // The divider is rounded to a whole number: note 69 gives 4e6 / 440 = 9090.9, rounded to
        // 9091, so 439.995 Hz.
        t.values[n] = clock / std::round (clock / equalTempered);
    }
    return t;
}

// Breakpoints of the envelope time curve: time setting and length in samples
// at 44.1 kHz; straight lines in between.
struct Breakpoint
{
    int setting;
    double samples;
};

const Breakpoint envelopeBreakpoints[] = {
    { 0, 0.0 },      { 16, 664.0 },   { 32, 1740.0 },    { 50, 6231.0 },    { 64, 16305.0 },
    { 80, 49344.0 }, { 90, 99746.0 }, { 100, 195765.0 }, { 110, 391296.0 }, { 127, 1469661.0 },
};

NoteTable makeEnvelopeTimes()
{
    NoteTable t {};
    constexpr int count = sizeof (envelopeBreakpoints) / sizeof (envelopeBreakpoints[0]);
    for (int k = 0; k + 1 < count; ++k)
    {
        const auto& a = envelopeBreakpoints[k];
        const auto& b = envelopeBreakpoints[k + 1];
        // Each breakpoint shared by two segments is written twice, with the same value.
        for (int i = a.setting; i <= b.setting; ++i)
        {
            const double samples = a.samples + (b.samples - a.samples) * (i - a.setting) / (b.setting - a.setting);
            // Samples at 44.1 kHz become seconds rounded to eight decimals: setting 8 gives 332
            // samples, so 0.00752834 s.
            t.values[i] = std::round (samples / 44100.0 * 1e8) / 1e8;
        }
    }
    return t;
}
} // namespace

const NoteTable junodcofreq = makeDcoFrequencies();
const NoteTable junoenvtime = makeEnvelopeTimes();
