// Rendering cost of the whole processor through processBlock at 48 kHz:
// ns per voice-sample and the real-time factor (seconds of audio per second
// of one core).

#include "../tests/processor/ProcessorFixture.h"
#include "engine/VoicePack.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;

std::unique_ptr<PluginProcessor> processorHolding (int notes, int filterType, int blockSize)
{
    auto p = makeProcessor (sampleRate, blockSize);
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

void render (benchmark::State& state, int voices)
{
    const int filterType = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    auto p = processorHolding (voices, filterType, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;

    const double samples = (double) blockSize * (double) state.iterations();
    const double rendered = voices > 0 ? voices : 1; // voice 0 runs even when idle
    state.counters["ns_per_voice_sample"] = elapsed.count() * 1e9 / (samples * rendered);
    state.counters["realtime_factor"] = samples / sampleRate / elapsed.count();
}

void sixteenVoices (benchmark::State& state)
{
    render (state, 16);
}

void oneVoice (benchmark::State& state)
{
    render (state, 1);
}

void idle (benchmark::State& state)
{
    render (state, 0);
}

// Sixteen voices with the voice packs held to one instruction set (0: the
// SSE2 baseline, 1: AVX2, 2: AVX-512); the cases above take the widest the
// processor has. A set the processor lacks gives way to a narrower one.
void sixteenVoicesOnPath (benchmark::State& state)
{
    static const voicepack::Path paths[] = { voicepack::Path::baseline, voicepack::Path::avx2,
                                             voicepack::Path::avx512 };
    voicepack::usePath (paths[state.range (2)]);
    render (state, 16);
    voicepack::usePath (voicepack::Path::widest);
}
} // namespace

// Arguments: filter model (the processor's filterType), block size.
BENCHMARK (sixteenVoices)->ArgNames ({ "filter", "block" })->ArgsProduct ({ { 0, 1 }, { 64, 512 } });
BENCHMARK (oneVoice)->ArgNames ({ "filter", "block" })->ArgsProduct ({ { 0, 1 }, { 64, 512 } });
BENCHMARK (idle)->ArgNames ({ "filter", "block" })->ArgsProduct ({ { 1 }, { 64, 512 } });
BENCHMARK (sixteenVoicesOnPath)
    ->ArgNames ({ "filter", "block", "path" })
    ->ArgsProduct ({ { 0, 1 }, { 64, 512 }, { 0, 1, 2 } });
