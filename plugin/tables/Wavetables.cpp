#include "Wavetables.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int mgCycle = 512;
constexpr int mgPlainLength = 511; // table 0
constexpr int mgLastTable = 128;
constexpr int mgLongestPeriod = 510; // periods above it play table 0
constexpr int usedMapEntries = 22050;
constexpr double junoPeak = 0.99;
constexpr double junoBandEdge = 22050.0; // Hz
constexpr int junoNyquist = junoCycle / 2;

// Equal-tempered pitch of a MIDI note in Hz, A4 = 440 Hz.
double noteFrequency (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Six decimal places, a tie going to the even digit as a decimal print of the
// exact value would. Adding and taking away 1.5 x 2^52 rounds a double below
// 2^51 in magnitude to a whole number in the default rounding mode, without a
// library call: these run 130 000 times per build. Needs strict IEEE
// arithmetic (no fast-math), as the whole engine does.
float roundToSixDecimals (double x)
{
    constexpr double wholeNumberShift = 6755399441055744.0;
    const double scaled = x * 1e6;
    return (float) (((scaled + wholeNumberShift) - wholeNumberShift) / 1e6);
}

// Band-limits the spectrum of real signals into `out`: DC only when `keepDc`,
// harmonics 1..top kept (both bins of each), those from `edgeFrom` on scaled
// by `edgeGain`, the rest zero.
void bandLimit (const std::vector<Fft::Complex>& spectrum, std::vector<Fft::Complex>& out, bool keepDc, int top,
                int edgeFrom, double edgeGain)
{
    const int n = (int) spectrum.size();
    out[0] = keepDc ? spectrum[0] : Fft::Complex { 0.0, 0.0 };
    for (int k = 1; k <= top; ++k)
    {
        const double g = k >= edgeFrom ? edgeGain : 1.0;
        const Fft::Complex& up = spectrum[(size_t) k];
        const Fft::Complex& down = spectrum[(size_t) (n - k)];
        out[(size_t) k] = { up.re * g, up.im * g };
        out[(size_t) (n - k)] = { down.re * g, down.im * g };
    }
    for (int k = top + 1; k < n - top; ++k)
        out[(size_t) k] = { 0.0, 0.0 };
}

// Table 0 of the mg sets, 511 samples: the saw rises from 0 to +0.5, jumps to
// -0.5 and rises to just below 0; the square is +0.5 for samples 1..256.
double plainSaw (int i)
{
    return i <= 256 ? i / 512.0 : (i - 1) / 512.0 - 1.0;
}

double plainSquare (int i)
{
    return i >= 1 && i <= 256 ? 0.5 : -0.5;
}

// Harmonics of mg table 2..128; the top one is kept at half amplitude.
int mgHarmonics (int table)
{
    return table <= 85 ? 258 - 2 * table : 257 - 2 * table;
}

void computeMgSets (WaveSetStorage& out)
{
    for (int p = 0; p < mgMapSize; ++p)
        out.mgMap[p] = (uint8_t) (p <= mgLongestPeriod ? mgLastTable - p / 4 : 0);

    for (int t = 0; t < mgTableCount; ++t)
    {
        out.mgLength[t] = t == 0 ? mgPlainLength : (t <= mgLastTable ? mgCycle : 0);
        out.mgIndex[t] = t == 0 || t > mgLastTable ? 0 : mgPlainLength + mgCycle * (t - 1);
    }

    // Table 1 is a 0 followed by table 0. Saw in the real part, square in the
    // imaginary part: both are real, so one transform serves the two sets.
    std::vector<Fft::Complex> spectrum (mgCycle);
    spectrum[0] = { 0.0, 0.0 };
    for (int i = 0; i < mgPlainLength; ++i)
    {
        out.mgsaw[i] = roundToSixDecimals (plainSaw (i));
        out.mgsqu[i] = roundToSixDecimals (plainSquare (i));
        spectrum[(size_t) i + 1] = { plainSaw (i), plainSquare (i) };
    }
    for (int i = 0; i < mgCycle; ++i)
    {
        out.mgsaw[mgPlainLength + i] = roundToSixDecimals (spectrum[(size_t) i].re);
        out.mgsqu[mgPlainLength + i] = roundToSixDecimals (spectrum[(size_t) i].im);
    }

    const Fft fft (mgCycle);
    fft.forward (spectrum.data());
    std::vector<Fft::Complex> cycle (mgCycle);
    for (int t = 2; t <= mgLastTable; ++t)
    {
        const int h = mgHarmonics (t);
        bandLimit (spectrum, cycle, true, h, h, 0.5);
        fft.inverse (cycle.data());
        const int base = out.mgIndex[t];
        for (int i = 0; i < mgCycle; ++i)
        {
            out.mgsaw[base + i] = roundToSixDecimals (cycle[(size_t) i].re / mgCycle);
            out.mgsqu[base + i] = roundToSixDecimals (cycle[(size_t) i].im / mgCycle);
        }
    }
    out.mgsaw[mgDataSize - 1] = 0.0f;
    out.mgsqu[mgDataSize - 1] = 0.0f;
}

// junosaw1Map: the highest note whose pitch is at most f + 1 Hz, clamped to
// 0..127.
void computeJunoMap (WaveSetStorage& out)
{
    int note = 0;
    double nextPitch = noteFrequency (1);
    for (int f = 0; f < junoMapSize; ++f)
    {
        while (note < junoTableCount - 1 && nextPitch <= f + 1.0)
            nextPitch = noteFrequency (++note + 1);
        out.junoMap[f] = (uint8_t) (f < usedMapEntries ? note : 0);
    }
}

// Open sixteenths of each juno prototype, bit j for sixteenth j.
constexpr uint16_t junoGates[numJunoSets] = {
    0xFFFF, // junosaw1: every sixteenth
    0xAAAA, // junosaw4: the odd ones
    0xA0A0, // junosaw5: 5, 7, 13, 15
    0xAA00, // junosub3: 9, 11, 13, 15
};

// Prototype sample n of juno set `junoSet` (0..3, the order of junoGates):
// the ramp n, or the pulse 1 for the sub, where the gate is open.
double junoPrototype (int junoSet, int n)
{
    const int sixteenth = n / (junoCycle / 16);
    if (((junoGates[junoSet] >> sixteenth) & 1) == 0)
        return 0.0;
    return junoSet == junosub3Set - junosaw1Set ? 1.0 : (double) n;
}

// Stores the two cycles of a transform, the real and the imaginary part, each
// scaled to a peak of 0.99.
void storePeaked (const std::vector<Fft::Complex>& cycle, float* realDest, float* imaginaryDest)
{
    // Four running maxima, so that the comparisons do not wait on each other.
    double peaks[4] = {};
    for (size_t i = 0; i < cycle.size(); i += 2)
    {
        peaks[0] = std::max (peaks[0], std::fabs (cycle[i].re));
        peaks[1] = std::max (peaks[1], std::fabs (cycle[i].im));
        peaks[2] = std::max (peaks[2], std::fabs (cycle[i + 1].re));
        peaks[3] = std::max (peaks[3], std::fabs (cycle[i + 1].im));
    }
    const double realPeak = std::max (peaks[0], peaks[2]);
    const double imaginaryPeak = std::max (peaks[1], peaks[3]);
    const double realGain = realPeak > 0.0 ? junoPeak / realPeak : 0.0;
    const double imaginaryGain = imaginaryPeak > 0.0 ? junoPeak / imaginaryPeak : 0.0;
    for (size_t i = 0; i < cycle.size(); ++i)
    {
        realDest[i] = (float) (cycle[i].re * realGain);
        imaginaryDest[i] = (float) (cycle[i].im * imaginaryGain);
    }
}

void computeJunoSets (WaveSetStorage& out)
{
    computeJunoMap (out);
    for (int t = 0; t < junoTableCount; ++t)
    {
        out.junoLength[t] = junoCycle;
        out.junoIndex[t] = junoCycle * t;
    }

    // Two sets per transform, one in the real and one in the imaginary part.
    const Fft fft (junoCycle);
    std::vector<Fft::Complex> spectra[numJunoSets / 2];
    for (int pair = 0; pair < numJunoSets / 2; ++pair)
    {
        spectra[pair].resize (junoCycle);
        for (int n = 0; n < junoCycle; ++n)
            spectra[pair][(size_t) n] = { junoPrototype (2 * pair, n), junoPrototype (2 * pair + 1, n) };
        fft.forward (spectra[pair].data());
    }

    std::vector<Fft::Complex> cycle (junoCycle);
    int previousH = -1;
    for (int t = 0; t < junoTableCount; ++t)
    {
        // Harmonics below 22050 Hz; the top two at half amplitude, except
        // harmonic 1024, the last the cycle holds, which stays whole.
        const int h = std::min (junoNyquist, (int) std::floor (junoBandEdge / noteFrequency (t)));
        if (h == previousH)
        {
            // The same harmonics as the table before (the 17 lowest tables
            // hold them all, the top ones share a few): the same cycle.
            for (auto* set : out.juno)
                std::copy (set + out.junoIndex[t - 1], set + out.junoIndex[t], set + out.junoIndex[t]);
            continue;
        }
        previousH = h;
        for (int pair = 0; pair < numJunoSets / 2; ++pair)
        {
            bandLimit (spectra[pair], cycle, false, h, h - 1, 0.5);
            if (h == junoNyquist)
                cycle[junoNyquist] = spectra[pair][junoNyquist];
            fft.inverse (cycle.data());
            storePeaked (cycle, out.juno[2 * pair] + out.junoIndex[t], out.juno[2 * pair + 1] + out.junoIndex[t]);
        }
    }
}

const WaveSetStorage& sharedSets()
{
    // Built on first use; the initialisation of a local static is thread-safe.
    // Never freed: voices may read it until the process ends.
    static const WaveSetStorage* const sets = []
    {
        auto* s = new WaveSetStorage;
        computeWaveSets (*s);
        return s;
    }();
    return *sets;
}
} // namespace

void computeWaveSets (WaveSetStorage& out)
{
    computeMgSets (out);
    computeJunoSets (out);
}

WaveTable waveTableFor (WaveSet set)
{
    const auto& s = sharedSets();
    WaveTable t;
    t.mapCount = usedMapEntries;
    if (set >= junosaw1Set && set < numWaveSets)
    {
        t.map = s.junoMap;
        t.length = s.junoLength;
        t.index = s.junoIndex;
        t.data = s.juno[set - junosaw1Set];
        return t;
    }
    t.map = s.mgMap;
    t.length = s.mgLength;
    t.index = s.mgIndex;
    t.data = set == mgsquSet ? s.mgsqu : s.mgsaw;
    return t;
}

const uint8_t* junosaw1Map()
{
    return sharedSets().junoMap;
}
