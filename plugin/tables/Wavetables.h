#pragma once

#include "WaveTable.h"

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
constexpr int numJunoSets = 4;

// Everything the sets hold. About 4.6 MB: keep it on the heap.
struct WaveSetStorage
{
    uint8_t mgMap[mgMapSize]; // shared by both mg sets
    int32_t mgLength[mgTableCount];
    int32_t mgIndex[mgTableCount];
    float mgsaw[mgDataSize];
    float mgsqu[mgDataSize];
    uint8_t junoMap[junoMapSize]; // junosaw1Map, shared by every juno set
    int32_t junoLength[junoTableCount];
    int32_t junoIndex[junoTableCount];
    float juno[numJunoSets][junoDataSize]; // junosaw1, junosaw4, junosaw5, junosub3
};

// Fills every entry of the storage from the sets' rules. Reentrant: the
// shared sets are built with it on first use, and it may run anywhere else
// at the same time.
void computeWaveSets (WaveSetStorage& out);

// Descriptor of a set; the data behind it is built on first use (thread-safe).
WaveTable waveTableFor (WaveSet set);

// Table number by frequency in Hz, shared by every juno set.
const uint8_t* junosaw1Map();

// Fraction of a phase in cycles, 0 <= u < 1, in single precision. A fraction
// that rounds up to 1 and a phase without one (NaN, infinite) read the start
// of the cycle, so that no index leaves its table.
inline float cycleFraction (double phase)
{
    const float u = (float) (phase - std::floor (phase));
    return u < 1.0f ? u : 0.0f;
}

// mg lookup: phase in cycles, period in samples (1 / increment).
inline float mgLookup (const WaveTable& t, double phase, double period)
{
    const int last = t.mapCount - 1;
    const int p = period >= (double) last ? last : (period > 0.0 ? (int) period : 0);
    const int table = t.map[p];
    const int len = t.length[table];
    const float* cycle = t.data + t.index[table];
    const float f = (float) len * cycleFraction (phase);
    int i = (int) f;
    const float w = f - (float) i;
    if (i >= len)
        i -= len;
    const int next = i + 1 < len ? i + 1 : 0;
    return cycle[i] * (1.0f - w) + w * cycle[next];
}

// juno lookup: phase in cycles, frequency in Hz (increment x sample rate).
inline float junoLookup (const WaveTable& t, const uint8_t* freqMap, double phase, double frequency)
{
    constexpr int lastFrequency = 22049;
    const int k = frequency >= (double) lastFrequency ? lastFrequency : (frequency > 0.0 ? (int) frequency : 0);
    const int table = freqMap[k] < junoTableCount ? freqMap[k] : junoTableCount - 1;
    const float* cycle = t.data + t.index[table];
    const float f = (float) junoCycle * cycleFraction (phase);
    const int whole = (int) f;
    const float w = f - (float) whole;
    const int i = whole & (junoCycle - 1);
    return cycle[i] * (1.0f - w) + w * cycle[(i + 1) & (junoCycle - 1)];
}
