// Cost of one segment of held voices by the way they are rendered: one by one
// through the scalar voice, or in one pack of 2, 4 or 8 lanes (SSE2, AVX2,
// AVX-512) holding 1 to 8 of them. The block renderer's choice of pack width
// rests on these figures.

#include "../tools/StdoutDiverted.h"
#include "engine/AlphaJuno.h"
#include "engine/FastMath.h"
#include "engine/VoicePack.h"
#include "engine/VoiceSettings.h"
#include "tables/Wavetables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// An engine holding sixteen notes of the init patch in their sustain.
std::unique_ptr<AlphaJuno> engineHoldingNotes()
{
    std::unique_ptr<AlphaJuno> e;
    {
        const StdoutDiverted quiet (true); // a line per filter built
        e = std::make_unique<AlphaJuno> (nullptr);
    }
    e->InitPatch();
    AlphaJuno::PerformanceState state;
    state.sampleRate = sampleRate;
    e->setParameterEverywhere (38, 1.0f); // poly
    const int count = e->BeginSegment (state);
    for (int n = 0; n < 16; ++n)
        e->NoteOn (36 + 3 * n, 100, 1);
    std::vector<float> left (512), right (512);
    for (int k = 0; k < 100; ++k)
    {
        e->BeginSegment (state);
        e->RunSmoothers (512);
        e->RenderVoices (count, left.data(), right.data(), 0, 512);
    }
    return e;
}

using PackRoutine = void (*) (const voicepack::Job*, int);

struct Way
{
    int lanes; // 1: the scalar voice, one by one
    PackRoutine routine;
    bool (*available)();
};

bool always()
{
    return true;
}

const Way ways[] = {
    { 1, nullptr, always },
    { 2, voicepack::renderBaseline, always },
    { 4, voicepack::renderAvx2, voicepack::avx2Available },
    { 8, voicepack::renderAvx512, voicepack::avx512Available },
};

// One pack's job over voices [first, first + count) of the engine.
voicepack::Job packJob (AlphaJuno& e, VoiceSettings* settings, int first, int count, int length, float* left,
                        float* right)
{
    voicepack::Job job;
    for (int lane = 0; lane < voicepack::maxWidth; ++lane)
    {
        const int k = lane < count ? lane : 0;
        if (lane < count)
            settings[lane] = setUpSegment (*e.voices[first + lane]);
        job.voices[lane] = e.voices[first + k].get();
        job.settings[lane] = &settings[k];
    }
    job.count = count;
    job.vcfFreq = e.smoothedValues[1].get();
    job.junoMap = junosaw1Map();
    job.exp2Table = fastmath::exp2Table.values;
    job.left = left;
    job.right = right;
    job.length = length;
    return job;
}

// Arguments: way (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512), voices, packs side by
// side (1 or 2, the first full), segment length.
void segment (benchmark::State& state)
{
    const Way& way = ways[state.range (0)];
    const int voices = (int) state.range (1);
    const int packs = (int) state.range (2);
    const int length = (int) state.range (3);
    const bool fits = way.lanes == 1 ? packs == 1 : voices <= packs * way.lanes && voices > (packs - 1) * way.lanes;
    if (! way.available() || ! fits)
    {
        state.SkipWithError ("not on this processor, or not that many voices in that many packs");
        return;
    }

    auto e = engineHoldingNotes();
    std::vector<float> left ((size_t) length), right ((size_t) length);
    VoiceSettings settings[2][voicepack::maxWidth];
    for (auto _ : state)
    {
        e->RunSmoothers (length);
        for (int v = 0; v < voices; ++v)
            for (int s = 0; s < 5; ++s)
                e->voices[v]->smoothedInputs[s] = e->smoothedValues[s].get();
        if (way.lanes == 1)
        {
            for (int v = 0; v < voices; ++v)
                e->voices[v]->RenderSegment (left.data(), right.data(), 0, length);
        }
        else
        {
            const int inFirst = std::min (voices, way.lanes);
            const voicepack::Job jobs[2] = {
                packJob (*e, settings[0], 0, inFirst, length, left.data(), right.data()),
                packJob (*e, settings[1], inFirst, std::max (1, voices - inFirst), length, left.data(), right.data()),
            };
            way.routine (jobs, packs);
        }
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["ns_per_sample"] = benchmark::Counter ((double) length * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (segment)
    ->ArgNames ({ "way", "voices", "packs", "length" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16 }, { 1, 2 }, { 64 } });
