#include "TablesDft.h"
#include "tables/Wavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Bins = std::vector<std::complex<double>>;

const float* cycleOf (const WaveTable& t, int table)
{
    return t.data + t.index[table];
}

struct MgCase
{
    int table;
    int harmonics; // H: the top harmonic kept, at half amplitude
};

// Table t of an mg set is table 1 with DC and harmonics below H whole,
// harmonic H halved and everything above removed.
TEST (MgHarmonics, tablesAreTableOneBandLimited)
{
    const MgCase cases[] = { { 2, 254 }, { 50, 158 }, { 85, 88 }, { 86, 85 }, { 127, 3 }, { 128, 1 } };
    // Rounding to six decimals leaves about 1e-5 in a bin of 512 samples.
    constexpr double tolerance = 2e-4;
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        const WaveTable t = waveTableFor (set);
        const Bins full = harmonicsOf (cycleOf (t, 1), 512);
        for (const auto& c : cases)
        {
            const Bins s = harmonicsOf (cycleOf (t, c.table), 512);
            ASSERT_GT (std::abs (full[(size_t) c.harmonics]), 0.01) << "set " << set << " table " << c.table;
            for (int k = 0; k <= 256; ++k)
            {
                const double gain = k < c.harmonics ? 1.0 : (k == c.harmonics ? 0.5 : 0.0);
                EXPECT_LT (std::abs (s[(size_t) k] - gain * full[(size_t) k]), tolerance)
                    << "set " << set << " table " << c.table << " harmonic " << k;
            }
        }
    }
}

// Prototype cycles of the juno sets: ramps (or the sub's pulse) shown in the
// listed sixteenths of 2048 samples.
std::vector<std::complex<double>> junoPrototype (int set)
{
    const std::vector<int> open[] = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
        { 1, 3, 5, 7, 9, 11, 13, 15 },
        { 5, 7, 13, 15 },
        { 9, 11, 13, 15 },
    };
    std::vector<std::complex<double>> p (2048);
    for (int sixteenth : open[set - junosaw1Set])
        for (int n = sixteenth * 128; n < (sixteenth + 1) * 128; ++n)
            p[(size_t) n] = set == junosub3Set ? 1.0 : (double) n;
    return p;
}

struct JunoCase
{
    int table;
    int harmonics; // H = min(1024, floor(22050 / pitch of note `table`))
};

double junoGain (int k, int h)
{
    if (k == 0 || k > h)
        return 0.0;
    if (k == 1024)
        return 1.0;
    return k >= h - 1 ? 0.5 : 1.0;
}

// Table t of a juno set is the prototype without DC, harmonics H - 1 and H
// halved (harmonic 1024 whole), nothing above H, scaled to a peak of 0.99.
TEST (JunoHarmonics, tablesAreThePrototypeBandLimited)
{
    const JunoCase cases[] = {
        { 0, 1024 }, { 16, 1024 }, { 17, 1010 }, { 60, 84 }, { 69, 50 }, { 100, 8 }, { 102, 7 }
    };
    for (int set = junosaw1Set; set < numWaveSets; ++set)
    {
        const WaveTable t = waveTableFor ((WaveSet) set);
        const Bins prototype = naiveDft (junoPrototype (set), 1024);
        for (const auto& c : cases)
        {
            const Bins s = harmonicsOf (cycleOf (t, c.table), 2048);
            // The table's scale, from its strongest whole harmonic.
            int reference = 1;
            for (int k = 1; k < c.harmonics - 1; ++k)
                if (std::abs (prototype[(size_t) k]) > std::abs (prototype[(size_t) reference]))
                    reference = k;
            const double scale = (s[(size_t) reference] / prototype[(size_t) reference]).real();
            ASSERT_GT (scale, 0.0);
            for (int k = 0; k <= 1024; ++k)
            {
                const std::complex<double> expected = scale * junoGain (k, c.harmonics) * prototype[(size_t) k];
                EXPECT_LT (std::abs (s[(size_t) k] - expected), 1e-4)
                    << "set " << set << " table " << c.table << " harmonic " << k;
            }
        }
    }
}

TEST (JunoHarmonics, edgeHarmonicsAreHalvedButHarmonic1024StaysWhole)
{
    // Table 0 keeps every harmonic: 1023 halved, 1024 whole.
    const WaveTable t = waveTableFor (junosaw1Set);
    const Bins s = harmonicsOf (cycleOf (t, 0), 2048);
    const Bins prototype = naiveDft (junoPrototype (junosaw1Set), 1024);
    const double scale = (s[1] / prototype[1]).real();
    EXPECT_NEAR (std::abs (s[1022]), scale * std::abs (prototype[1022]), 1e-4);
    EXPECT_NEAR (std::abs (s[1023]), 0.5 * scale * std::abs (prototype[1023]), 1e-4);
    EXPECT_NEAR (std::abs (s[1024]), scale * std::abs (prototype[1024]), 1e-4);
    EXPECT_GT (std::abs (s[1024]), 0.1);
}

TEST (JunoTables, everyTablePeaksAt099)
{
    for (int set = junosaw1Set; set < numWaveSets; ++set)
    {
        const WaveTable t = waveTableFor ((WaveSet) set);
        for (int table = 0; table < junoTableCount; ++table)
        {
            const float* c = cycleOf (t, table);
            float peak = 0.0f;
            for (int i = 0; i < 2048; ++i)
                peak = std::max (peak, std::fabs (c[i]));
            EXPECT_FLOAT_EQ (peak, 0.99f) << "set " << set << " table " << table;
        }
    }
}

// Table 127 (and 126) holds harmonic 1 alone: a sine of amplitude 0.99, so a
// sample and the one a quarter cycle on lie on a circle of radius 0.99. The
// scaling sets the largest sample, which may miss the crest by up to
// 1 - cos(pi / 2048), about 1.2e-6.
TEST (JunoTables, topTablesAreSinesOfAmplitude099)
{
    for (int set = junosaw1Set; set < numWaveSets; ++set)
    {
        const WaveTable t = waveTableFor ((WaveSet) set);
        for (int table : { 126, 127 })
        {
            const float* c = cycleOf (t, table);
            double sum = 0.0;
            for (int i = 0; i < 2048; ++i)
            {
                EXPECT_NEAR (std::hypot (c[i], c[(i + 512) % 2048]), 0.99, 2e-6)
                    << "set " << set << " table " << table << " sample " << i;
                sum += c[i];
            }
            EXPECT_NEAR (sum, 0.0, 1e-4);
        }
    }
}
} // namespace
