#pragma once

#include "../engine/WaveTable.h"

#include <cmath>
#include <cstdint>

// The DCO's band-limited wavetable sets, computed once per process from their
// rules and shared read-only by every voice.
//   mg sets: saw and square cycles of 512 samples, chosen by period in samples.
//   juno sets: 2048-sample cycles of the gated ramps and the sub pulse, chosen
//   by frequency in Hz through junosaw1Map.
enum WaveSet
{
    mgsawSet = 0,
    mgsquSet,
    junosaw1Set,
    junosaw4Set,
    junosaw5Set,
    junosub3Set,
    numWaveSets
};

constexpr int mgMapSize = 22064;  // 22050 used
constexpr int mgTableCount = 132; // 129 used
constexpr int mgDataSize = 66048;
constexpr int junoMapSize = 22064; // 22050 used
constexpr int junoTableCount = 128;
constexpr int junoCycle = 2048;
constexpr int junoDataSize = junoTableCount * junoCycle;

// Descriptor of a set; the data behind it is built on first use (thread-safe).
WaveTable waveTableFor (WaveSet set);

// Table number by frequency in Hz, shared by every juno set.
const uint8_t* junosaw1Map();

// mg lookup: phase in cycles, period in samples (1 / increment).
inline float mgLookup (const WaveTable& t, double phase, double period)
{
    int p = period >= (double) t.mapCount ? t.mapCount - 1 : (period > 0.0 ? (int) period : 0);
    if (p > t.mapCount - 1)
        p = t.mapCount - 1;
    const int table = t.map[p];
    const int len = t.length[table];
    const float* cycle = t.data + t.index[table];
    const float u = (float) (phase - std::floor (phase));
    const float f = (float) len * u;
    int i = (int) f;
    const float w = f - (float) i;
    if (i >= len)
        i = len - 1;
    int next = i + 1;
    if (next >= len)
        next -= len;
    return cycle[i] * (1.0f - w) + w * cycle[next];
}

// juno lookup: phase in cycles, frequency in Hz (increment x sample rate).
inline float junoLookup (const WaveTable& t, const uint8_t* freqMap, double phase, double frequency)
{
    int k = frequency >= 22049.0 ? 22049 : (frequency > 0.0 ? (int) frequency : 0);
    int table = freqMap[k];
    if (table > 127)
        table = 127;
    const float* cycle = t.data + t.index[table];
    const float f = 2048.0f * (float) (phase - std::floor (phase));
    const int i = ((int) f) & (junoCycle - 1);
    const float w = f - (float) (int) f;
    return cycle[i] * (1.0f - w) + w * cycle[(i + 1) & (junoCycle - 1)];
}
