/*
 * Checks the note and envelope tables and the layout and content of the shared wavetable sets.
 * junodcofreq gives each note's pitch as 4000000 divided by a whole number, junoenvtime gives
 * seconds for a setting of 0..127, and both read the nearest end outside that range. The maps turn
 * a period (mg sets) or a frequency (juno sets) into a table number. The layout rows pin where
 * each table starts and how long it is. The last test builds two storages on separate threads and
 * compares them with the shared sets.
 */
#include "tables/NoteTables.h"
#include "tables/Wavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
struct NoteRow
{
    int note;
    double hz;
};

TEST (NoteTables, dividerFrequenciesMatchTheTellingRows)
{
    const NoteRow rows[] = { { 0, 8.1758 }, { 60, 261.626007 }, { 69, 439.995605 }, { 127, 12539.18457 } };
    for (const auto& r : rows)
        EXPECT_NEAR (junodcofreq[r.note], r.hz, r.hz * 9e-6) << "note " << r.note;
}

TEST (NoteTables, everyNoteSitsOnTheNearestWholeDividerOfTheClock)
{
    for (int n = 0; n < 128; ++n)
    {
        // Being within 1e-6 of a whole number and within 0.5 of the equal-tempered divider means
        // each note uses the nearest whole divider. Example: note 69 gives 4000000 / 439.995605,
        // about 9091.0, where 440 Hz would need about 9090.9.
        const double divider = 4000000.0 / junodcofreq[n];
        EXPECT_NEAR (divider, std::round (divider), 1e-6) << "note " << n;
        const double equalTempered = 440.0 * std::pow (2.0, (n - 69) / 12.0);
        EXPECT_LE (std::fabs (divider - 4000000.0 / equalTempered), 0.5) << "note " << n;
    }
}

struct EnvelopeRow
{
    int setting;
    double seconds;
};

TEST (NoteTables, envelopeTimesAtBreakpointsAndBetween)
{
    // Setting 8 lies midway between 0 and 16, so its time is about half of 0.01505669.
    const EnvelopeRow rows[] = {
        { 0, 0.0 },
        { 16, 0.01505669 },
        { 32, 0.03945578 },
        { 50, 0.14129252 },
        { 64, 0.36972789 },
        { 80, 1.11891156 },
        { 90, 2.26181406 },
        { 100, 4.43911565 },
        { 110, 8.87292517 },
        { 127, 33.32564626 },
        // between breakpoints: straight lines in samples, then eight decimals
        { 8, 0.00752834 },
        { 40, 0.08471655 },
        { 57, 0.25551020 },
        { 120, 23.25687875 },
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ (junoenvtime[r.setting], r.seconds) << "setting " << r.setting;
}

TEST (NoteTables, envelopeTimesRiseWithTheSetting)
{
    for (int i = 1; i < 128; ++i)
        EXPECT_GT (junoenvtime[i], junoenvtime[i - 1]) << "setting " << i;
}

TEST (NoteTables, indicesOutsideTheTableReadTheNearestEnd)
{
    // Indices -1 and 200 must read as 0 and 127, so both tables clamp their index.
    EXPECT_EQ (junodcofreq[-1], junodcofreq[0]);
    EXPECT_EQ (junodcofreq[200], junodcofreq[127]);
    EXPECT_EQ (junoenvtime[128], junoenvtime[127]);
}

struct MapRow
{
    int index;
    int table;
};

TEST (WaveTableMaps, mgMapByPeriod)
{
    // Period 3 still maps to table 128 and 4 to table 127. Entry 22063, beyond mapCount, holds
    // table 0.
    const MapRow rows[] = {
        { 0, 128 }, { 3, 128 }, { 4, 127 }, { 100, 103 }, { 507, 2 },   { 508, 1 },
        { 510, 1 }, { 511, 0 }, { 512, 0 }, { 22049, 0 }, { 22063, 0 },
    };
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        const WaveTable t = waveTableFor (set);
        EXPECT_EQ (t.mapCount, 22050);
        for (const auto& r : rows)
            EXPECT_EQ (t.map[r.index], r.table) << "set " << set << " period " << r.index;
    }
}

TEST (WaveTableMaps, junoMapByFrequency)
{
    const uint8_t* map = junosaw1Map();
    const MapRow rows[] = {
        { 0, 0 },    { 7, 0 },       { 8, 1 },       { 439, 69 },    { 438, 68 },  { 879, 81 },
        { 878, 80 }, { 12542, 126 }, { 12543, 127 }, { 22049, 127 }, { 22050, 0 }, { 22063, 0 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (map[r.index], r.table) << "frequency " << r.index;
    for (int s = junosaw1Set; s < numWaveSets; ++s)
        EXPECT_EQ (waveTableFor ((WaveSet) s).map, map);
}

TEST (WaveTableMaps, junoMapHoldsTheHighestNoteAtOrBelowFPlusOne)
{
    const uint8_t* map = junosaw1Map();
    for (int f = 0; f < 22050; ++f)
    {
        // Example: f = 879 gives 880 / 440, one octave up, so note 81. f = 7 gives 8 Hz, below
        // note 0, and the clamp turns -1 into 0.
        const double note = std::floor (12.0 * std::log2 ((f + 1) / 440.0) + 69.0);
        EXPECT_EQ (map[f], (int) std::clamp (note, 0.0, 127.0)) << "frequency " << f;
    }
}

struct LayoutRow
{
    int table;
    int index;
    int length;
};

TEST (WaveTableLayout, mgTablesFollowEachOther)
{
    // Table 0 holds 511 samples from position 0, and every later table holds 512 right after it.
    // Table 128 therefore starts at 511 + 127 * 512 = 65535. Tables 129 to 131 read as index 0 and
    // length 0.
    const LayoutRow rows[] = {
        { 0, 0, 511 }, { 1, 511, 512 }, { 2, 1023, 512 }, { 128, 65535, 512 },
        { 129, 0, 0 }, { 130, 0, 0 },   { 131, 0, 0 },
    };
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        const WaveTable t = waveTableFor (set);
        for (const auto& r : rows)
        {
            EXPECT_EQ (t.index[r.table], r.index) << "set " << set << " table " << r.table;
            EXPECT_EQ (t.length[r.table], r.length) << "set " << set << " table " << r.table;
        }
        // The final sample of the data block must be 0.
        EXPECT_EQ (t.data[mgDataSize - 1], 0.0f);
    }
}

TEST (WaveTableLayout, junoTablesAre2048SamplesApart)
{
    for (int s = junosaw1Set; s < numWaveSets; ++s)
    {
        const WaveTable t = waveTableFor ((WaveSet) s);
        for (int table = 0; table < junoTableCount; ++table)
        {
            EXPECT_EQ (t.index[table], 2048 * table);
            EXPECT_EQ (t.length[table], 2048);
        }
    }
}

struct SampleRow
{
    WaveSet set;
    int position; // in the set's data
    float value;
};

TEST (MgTables, plainCyclesHoldTheirSamples)
{
    const SampleRow rows[] = {
        // table 0, 511 samples from position 0
        { mgsawSet, 0, 0.0f },
        { mgsawSet, 1, 0.001953f },
        { mgsawSet, 3, 0.005859f },
        { mgsawSet, 256, 0.5f },
        { mgsawSet, 257, -0.5f },
        { mgsawSet, 258, -0.498047f },
        { mgsawSet, 510, -0.005859f },
        { mgsquSet, 0, -0.5f },
        { mgsquSet, 1, 0.5f },
        { mgsquSet, 256, 0.5f },
        { mgsquSet, 257, -0.5f },
        { mgsquSet, 510, -0.5f },
        // table 1: a 0, then table 0
        { mgsawSet, 511, 0.0f },
        { mgsawSet, 512, 0.0f },
        { mgsawSet, 513, 0.001953f },
        { mgsawSet, 511 + 257, 0.5f },
        { mgsawSet, 511 + 258, -0.5f },
        { mgsawSet, 511 + 511, -0.005859f },
        { mgsquSet, 511, 0.0f },
        { mgsquSet, 512, -0.5f },
        { mgsquSet, 513, 0.5f },
        { mgsquSet, 511 + 258, -0.5f },
    };
    for (const auto& r : rows)
        EXPECT_EQ (waveTableFor (r.set).data[r.position], r.value) << "set " << r.set << " position " << r.position;
}

TEST (MgTables, everySampleHasSixDecimals)
{
    for (const WaveSet set : { mgsawSet, mgsquSet })
    {
        const WaveTable t = waveTableFor (set);
        for (int i = 0; i < mgDataSize; ++i)
        {
            // Scaled by 1e6, each sample must be within 0.05 of a whole number, so every stored
            // float is a six-decimal value up to float rounding.
            const double micro = (double) t.data[i] * 1e6;
            ASSERT_NEAR (micro, std::round (micro), 0.05) << "set " << set << " position " << i;
        }
    }
}

TEST (WaveSetBuild, sharedSetsEqualSetsBuiltAtTheSameTimeElsewhere)
{
    auto a = std::make_unique<WaveSetStorage>();
    auto b = std::make_unique<WaveSetStorage>();
    // The two builds run at the same time on separate storages, and each must still equal the
    // shared sets.
    std::thread first ([&] { computeWaveSets (*a); });
    std::thread second ([&] { computeWaveSets (*b); });
    first.join();
    second.join();

    for (const WaveSetStorage* s : { a.get(), b.get() })
    {
        for (int set = 0; set < numWaveSets; ++set)
        {
            const WaveTable shared = waveTableFor ((WaveSet) set);
            const bool mg = set < junosaw1Set;
            // Sets below junosaw1Set are the two mg sets, kept as mgsaw and mgsqu. The rest index
            // juno counting from junosaw1Set.
            const float* data = mg ? (set == mgsawSet ? s->mgsaw : s->mgsqu) : s->juno[set - junosaw1Set];
            const int count = mg ? mgDataSize : junoDataSize;
            EXPECT_TRUE (std::equal (data, data + count, shared.data)) << "set " << set;
            // 22064 map entries are compared, more than the 22050 of mapCount, so the map's tail
            // must match too.
            EXPECT_TRUE (std::equal (shared.map, shared.map + 22064, mg ? s->mgMap : s->junoMap)) << "set " << set;
        }
    }
}
} // namespace
