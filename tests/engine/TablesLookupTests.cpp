/*
 * Tests the sample lookups mgLookup and junoLookup on the shared wavetable sets. mgLookup picks a
 * table from a period through the set's map, then reads it at a phase with linear interpolation
 * that wraps at that table's own length. junoLookup does the same from a frequency, through a map
 * of note numbers onto 2048-sample tables. Phases outside one cycle, out-of-range table numbers
 * and non-finite or extreme inputs are covered. The last of these is checked against exact-size
 * copies, so that any read past a table is caught.
 */
#include "tables/Wavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Start of a table inside the set's single data block, found through its index entry.
const float* cycleOf (const WaveTable& t, int table)
{
    return t.data + t.index[table];
}

struct PeriodCase
{
    double period;
    int table;
};

// The period picks the table: truncated, limited to 0..22049, then mapped.
TEST (MgLookup, periodPicksTheTable)
{
    // Periods straddle the truncation edges (3.99 against 4.0, 510.99 against 511.0). Negative,
    // NaN and tiny periods all land on table 128, and huge and infinite ones on table 0.
    const PeriodCase cases[] = {
        { 0.0, 128 },  { 3.99, 128 }, { 4.0, 127 }, { 100.7, 103 },  { 507.9, 2 }, { 508.0, 1 },
        { 510.99, 1 }, { 511.0, 0 },  { 600.0, 0 }, { 22049.5, 0 },  { 1e12, 0 },  { inf, 0 },
        { -3.0, 128 }, { -inf, 128 }, { nan, 128 }, { 1e-300, 128 },
    };
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        const WaveTable t = waveTableFor (set);
        for (const auto& c : cases)
        {
            const int len = t.length[c.table];
            const float* cycle = cycleOf (t, c.table);
            for (int i = 0; i < len; ++i)
            {
                // A quarter of the way from sample i to i + 1, so the expected value weights them
                // 0.75 and 0.25. The last sample blends with sample 0 of the same table.
                const double phase = (i + 0.25) / len;
                const float expected = 0.75f * cycle[i] + 0.25f * cycle[(i + 1) % len];
                ASSERT_NEAR (mgLookup (t, phase, c.period), expected, 1e-5)
                    << "set " << set << " period " << c.period << " sample " << i;
            }
        }
    }
}

struct PointCase
{
    WaveSet set;
    double period;
    double phase;
    float expected;
};

// Saw tables 0 and 1 step 0.001953 per sample, table 0 ending on -0.005859 at
// sample 510 and table 1 at sample 511; the square's table 0 starts and ends
// on -0.5, while the sample after it (table 1's first) is 0.
TEST (MgLookup, interpolatesAndWrapsAtTheTableLength)
{
    // Period 600 reads the 511-sample table 0 and period 510 the 512-sample table 1. Each phase,
    // times that length, lands a chosen fraction past a known sample. The expected values are
    // built from the sample values listed above.
    const PointCase cases[] = {
        { mgsawSet, 510.0, 2.25 / 512, 0.75f * 0.001953f + 0.25f * 0.003906f }, // table 1, samples 2 and 3
        { mgsawSet, 600.0, 1.5 / 511, 0.5f * 0.001953f + 0.5f * 0.003906f },    // table 0, samples 1 and 2
        { mgsawSet, 600.0, 256.0 / 511, 0.5f },
        { mgsawSet, 600.0, 510.5 / 511, 0.5f * -0.005859f }, // table 0 wraps after 511
        { mgsquSet, 600.0, 510.5 / 511, -0.5f },
        { mgsawSet, 510.0, 511.5 / 512, 0.5f * -0.005859f }, // table 1 wraps after 512
        { mgsquSet, 510.0, 511.5 / 512, 0.5f * -0.5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (mgLookup (waveTableFor (c.set), c.phase, c.period), c.expected, 1e-6)
            << "set " << c.set << " period " << c.period << " phase " << c.phase;
}

struct PhaseCase
{
    double phase;
    double same; // a phase in 0..1 that must give the same sample
};

// Each pair differs by whole cycles, or the phase has no fraction left (1e300, the infinities), or
// it rounds to a whole cycle (-1e-20, whose fraction is within rounding of 1). NaN is expected to
// read like phase 0.
const PhaseCase phaseCases[] = {
    { -0.25, 0.75 }, { 3.25, 0.25 }, { 1e6 + 0.125, 0.125 }, { -7.5, 0.5 }, { 1.0, 0.0 }, { 1.0 - 1e-12, 0.0 },
    { -1e-20, 0.0 }, { 1e300, 0.0 }, { inf, 0.0 },           { -inf, 0.0 }, { nan, 0.0 },
};

// Any phase reads the cycle at its fraction; one that rounds up to a whole
// cycle, or has no fraction, reads the first sample.
TEST (MgLookup, phaseOutsideOneCycleReadsItsFraction)
{
    const WaveTable saw = waveTableFor (mgsawSet);
    for (const double period : { 2.0, 100.0, 509.0, 600.0 })
        for (const auto& c : phaseCases)
            EXPECT_EQ (mgLookup (saw, c.phase, period), mgLookup (saw, c.same, period))
                << "period " << period << " phase " << c.phase;
}

TEST (JunoLookup, phaseOutsideOneCycleReadsItsFraction)
{
    const WaveTable ramp = waveTableFor (junosaw1Set);
    for (const double frequency : { 50.0, 440.0, 8000.0 })
        for (const auto& c : phaseCases)
            EXPECT_EQ (junoLookup (ramp, junosaw1Map(), c.phase, frequency),
                       junoLookup (ramp, junosaw1Map(), c.same, frequency))
                << "frequency " << frequency << " phase " << c.phase;
}

struct FrequencyCase
{
    double frequency;
    int table;
};

// The frequency picks the table through junosaw1Map, its index clamped to
// 0..22049.
TEST (JunoLookup, frequencyPicksTheTable)
{
    // 440 and 439.9 both read note 69, 879.5 truncates to 879 and reads note 81, and 8.9 reads
    // note 1. Zero, negative and NaN frequencies read table 0, and anything from 22049 up reads
    // table 127.
    const FrequencyCase cases[] = {
        { 0.0, 0 },    { -5.0, 0 },   { nan, 0 },       { -inf, 0 },      { 7.9, 0 },    { 8.9, 1 },   { 439.9, 69 },
        { 440.0, 69 }, { 879.5, 81 }, { 22049.0, 127 }, { 30000.0, 127 }, { 1e12, 127 }, { inf, 127 },
    };
    for (int set = junosaw1Set; set < numWaveSets; ++set)
    {
        const WaveTable t = waveTableFor ((WaveSet) set);
        for (const auto& c : cases)
        {
            const float* cycle = cycleOf (t, c.table);
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ (junoLookup (t, junosaw1Map(), i / 2048.0, c.frequency), cycle[i])
                    << "set " << set << " frequency " << c.frequency << " sample " << i;
        }
    }
}

TEST (JunoLookup, interpolatesAndWrapsAt2048)
{
    const WaveTable t = waveTableFor (junosaw4Set);
    const float* cycle = cycleOf (t, 69);
    EXPECT_FLOAT_EQ (junoLookup (t, junosaw1Map(), 1024.25 / 2048, 440.0), 0.75f * cycle[1024] + 0.25f * cycle[1025]);
    // Phase 2047.5 / 2048 blends the last sample half and half with sample 0, so each 2048-sample
    // table wraps onto itself.
    EXPECT_FLOAT_EQ (junoLookup (t, junosaw1Map(), 2047.5 / 2048, 440.0), 0.5f * cycle[2047] + 0.5f * cycle[0]);
}

TEST (JunoLookup, tableNumbersAbove127ReadTable127)
{
    const WaveTable t = waveTableFor (junosub3Set);
    // Every entry is 255, so each lookup asks for a table number past the last one and must be
    // limited to table 127.
    const std::vector<uint8_t> wideMap (22050, 255);
    for (int i = 0; i < 2048; i += 64)
        EXPECT_EQ (junoLookup (t, wideMap.data(), i / 2048.0, 1000.0), cycleOf (t, 127)[i]);
}

// Copies of the sets in buffers of exactly their used size, so that a read
// past any table is caught by the address sanitizer, not hidden in the
// neighbouring arrays.
struct ExactCopy
{
    std::vector<uint8_t> map;
    std::vector<int32_t> length;
    std::vector<int32_t> index;
    std::vector<float> data;
    WaveTable table;

    // maps, tables and samples are the element counts to copy. table keeps every other field of
    // the shared set, while its four pointers are moved onto the copies.
    ExactCopy (WaveSet set, int maps, int tables, int samples)
    {
        const WaveTable shared = waveTableFor (set);
        map.assign (shared.map, shared.map + maps);
        length.assign (shared.length, shared.length + tables);
        index.assign (shared.index, shared.index + tables);
        data.assign (shared.data, shared.data + samples);
        table = shared;
        table.map = map.data();
        table.length = length.data();
        table.index = index.data();
        table.data = data.data();
    }
};

// Values sit at the edges of truncation, wrapping and clamping: just below and at 1, 4, 511 and
// 22050, plus signed zeros, tiny values and values too large to keep a fraction. Infinities and
// NaN are included too. Each one is tried both as phase and as period or frequency.
const double awkward[] = {
    0.0,  -0.0, 1e-300,  -1e-300,   0.5,     0.9999999999, 1.0 - 1e-17, 1.0,    3.999999, 4.0,  510.9999999, 511.0,
    -1.0, -0.3, 22049.0, 22049.999, 22050.0, 1e15 + 0.5,   1e300,       -1e300, inf,      -inf, nan,
};

TEST (Lookups, awkwardInputsStayInsideTheTables)
{
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        // The mg copy holds 129 tables and stops one sample short of mgDataSize, so a lookup
        // reading the final shared sample is caught.
        const ExactCopy copy (set, 22050, 129, mgDataSize - 1);
        for (const double phase : awkward)
            for (const double period : awkward)
            {
                const float v = mgLookup (copy.table, phase, period);
                // mg samples checked elsewhere stay within 0.5, and an interpolated value lies
                // between its two samples, so 0.6 leaves room only for rounding.
                EXPECT_TRUE (std::isfinite (v) && std::fabs (v) <= 0.6f) << "phase " << phase << " period " << period;
            }
    }
    for (int set = junosaw1Set; set < numWaveSets; ++set)
    {
        const ExactCopy copy ((WaveSet) set, 22050, 128, junoDataSize);
        for (const double phase : awkward)
            for (const double frequency : awkward)
            {
                const float v = junoLookup (copy.table, copy.map.data(), phase, frequency);
                // Juno tables peak at 0.99, and a blend of two samples cannot exceed the larger of
                // them.
                EXPECT_TRUE (std::isfinite (v) && std::fabs (v) <= 0.99f)
                    << "phase " << phase << " frequency " << frequency;
            }
    }
}
} // namespace
