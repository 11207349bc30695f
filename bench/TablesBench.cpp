#include "tables/Wavetables.h"

#include <benchmark/benchmark.h>

#include <memory>

// Start-up cost: every wavetable set built from its rules.
static void buildAllWaveSets (benchmark::State& state)
{
    auto storage = std::make_unique<WaveSetStorage>();
    for (auto _ : state)
    {
        computeWaveSets (*storage);
        benchmark::DoNotOptimize (storage.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (buildAllWaveSets)->Unit (benchmark::kMillisecond);

// One voice's worth of lookups per sample: an mg saw and a juno ramp, with the
// phase sweeping and the pitch gliding across the tables.
static void lookupSweep (benchmark::State& state)
{
    const WaveTable saw = waveTableFor (mgsawSet);
    const WaveTable ramp = waveTableFor (junosaw1Set);
    const uint8_t* freqMap = junosaw1Map();
    double phase = 0.0;
    double inc = 0.0001;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < 1024; ++i)
        {
            phase += inc;
            phase -= phase >= 1.0 ? 1.0 : 0.0;
            inc = inc < 0.4 ? inc * 1.001 : 0.0001;
            sum += mgLookup (saw, phase, 1.0 / inc) + junoLookup (ramp, freqMap, phase, inc * 44100.0);
        }
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 1024);
}
BENCHMARK (lookupSweep);
