// Rendering cost of the whole processor through processBlock at 48 kHz, held
// notes in their sustain, chorus on: ns per sample, ns per voice-sample and
// the real-time factor (seconds of audio per second of one core). Every block
// the benchmark renders must stay finite and bounded, or the run fails.
//
// Two builds on a busy machine: one pinned core, short repetitions, the
// fastest of each, the builds taking turns case by case, e.g.
//   taskset -c 7 build/bench/halvorn_bench --benchmark_filter='voices:9/block:64/path:2$'
//       --benchmark_min_time=0.01 --benchmark_repetitions=15
// (ms per 10 s of audio = ns_per_sample * 0.48).
//
// Instructions per block, repeatably: run one case under callgrind, counting
// only timedBlock, and divide the instructions by its calls:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedBlock*' \
//       build/bench/halvorn_bench --benchmark_filter='voices/filter:1/voices:4/block:64/path:2$'

#include "../tests/processor/ProcessorFixture.h"
#include "../tools/StdoutDiverted.h"
#include "RenderCheck.h"
#include "engine/VoicePack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

// Far above what sixteen held notes of the init patch reach (under 1):
// only a runaway sum gets there.
constexpr float bound = 8.0f;

// The processor as a host runs it: stereo out, no audio in, so that
// processBlock clears the buffer before the voices add onto it.
std::unique_ptr<PluginProcessor> processorHolding (int notes, int filterType, int blockSize)
{
    auto p = makeProcessor (sampleRate, blockSize);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->prepareToPlay (sampleRate, blockSize);

    p->filterType = filterType;
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p->setParameter (24, 1.0f); // chorus on
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int n = 0; n < notes; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * n, (juce::uint8) 100), 0);
    p->processBlock (buffer, midi);

    // Past the attack and decay, into the held sustain.
    for (int k = 0; k < 48000 / blockSize; ++k)
    {
        midi.clear();
        p->processBlock (buffer, midi);
    }
    return p;
}

// One timed block; apart, so that callgrind can count it alone.
__attribute__ ((noinline)) void timedBlock (PluginProcessor& p, juce::AudioBuffer<float>& buffer,
                                            juce::MidiBuffer& midi)
{
    p.processBlock (buffer, midi);
}

const voicepack::Path paths[] = { voicepack::Path::baseline, voicepack::Path::avx2, voicepack::Path::avx512 };

// Arguments: filter model, held notes (0: idle, voice 0 alone), block size,
// instruction-set path of the voice packs (0 SSE2, 1 AVX2, 2 AVX-512; a set
// the processor lacks gives way to a narrower one).
void voices (benchmark::State& state)
{
    const int filterType = (int) state.range (0);
    const int notes = (int) state.range (1);
    const int blockSize = (int) state.range (2);
    voicepack::usePath (paths[state.range (3)]);

    const StdoutDiverted quiet (true); // the processor's lines, from its construction to its "Version" text
    auto p = processorHolding (notes, filterType, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    bench::RenderCheck check (bound);
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        timedBlock (*p, buffer, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - begin).count();
        if (! check.take (buffer))
        {
            state.SkipWithError (check.problem().c_str());
            break;
        }
    }
    p.reset();
    voicepack::usePath (voicepack::Path::widest);

    const double samples = (double) blockSize * (double) state.iterations();
    const double rendered = notes > 0 ? notes : 1; // voice 0 runs even when idle
    state.counters["ns_per_sample"] = seconds * 1e9 / samples;
    state.counters["ns_per_voice_sample"] = seconds * 1e9 / (samples * rendered);
    state.counters["realtime_factor"] = samples / sampleRate / seconds;
}
} // namespace

BENCHMARK (voices)
    ->ArgNames ({ "filter", "voices", "block", "path" })
    ->ArgsProduct ({ { 1 }, { 0, 1, 2, 4, 8, 16 }, { 32, 512 }, { 0, 1, 2 } });
// Every count at the usual block size: the cost must not fall as voices are
// added on any path (the packs a count splits into decide it).
BENCHMARK (voices)
    ->ArgNames ({ "filter", "voices", "block", "path" })
    ->ArgsProduct ({ { 1 }, benchmark::CreateDenseRange (0, 16, 1), { 64 }, { 0, 1, 2 } });
BENCHMARK (voices)
    ->ArgNames ({ "filter", "voices", "block", "path" })
    ->ArgsProduct ({ { 0 }, { 16 }, { 64, 512 }, { 2 } });
