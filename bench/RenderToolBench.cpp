// The offline renderer's handling of large MIDI input and output: each must
// grow linearly (or n log n) with the number of events. The reported
// complexity fit shows a step back to quadratic time at a glance.

#include "MidiInput.h"
#include "MidiOutput.h"

#include <benchmark/benchmark.h>

namespace
{
// Events at one instant, into one block.
void blockEventsAtOneInstant (benchmark::State& state)
{
    const auto count = (size_t) state.range (0);
    render::MidiInput input;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t noteOn[] = { 0x90, (uint8_t) (i % 128), 100 };
        input.add (0, noteOn, sizeof (noteOn));
    }
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        render::BlockEvents blocks (input);
        midi.clear();
        blocks.fill (0, 512, midi);
        benchmark::DoNotOptimize (midi.data.size());
    }
    state.SetComplexityN (state.range (0));
}
BENCHMARK (blockEventsAtOneInstant)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();

// A tempo change before every note: reading converts every note's time.
void midiFileWithATempoChangePerNote (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    juce::MidiMessageSequence tempo, notes;
    for (int i = 0; i < count; ++i)
    {
        auto change = juce::MidiMessage::tempoMetaEvent (400000 + (i % 7) * 10000);
        change.setTimeStamp (i);
        tempo.addEvent (change);
        auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
        note.setTimeStamp (i);
        notes.addEvent (note);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (tempo);
    file.addTrack (notes);
    juce::MemoryOutputStream bytes;
    file.writeTo (bytes, 1);

    for (auto _ : state)
    {
        render::MidiInput input;
        const auto error = render::readMidiInput (bytes.getData(), bytes.getDataSize(), 48000.0, input);
        benchmark::DoNotOptimize (error.length() + (int) input.events.size());
    }
    state.SetComplexityN (state.range (0));
}
BENCHMARK (midiFileWithATempoChangePerNote)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();

void hexDumpOfSentMessages (benchmark::State& state)
{
    const std::vector<uint8_t> message (10, 0x41);
    for (auto _ : state)
    {
        juce::MemoryOutputStream out;
        render::HexDumpWriter dump (out, 48000.0);
        for (int64_t i = 0; i < state.range (0); ++i)
            dump.add (i * 512, message.data(), message.size());
        dump.finish (state.range (0) * 512);
        benchmark::DoNotOptimize (out.getDataSize());
    }
    state.SetComplexityN (state.range (0));
}
BENCHMARK (hexDumpOfSentMessages)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity();
} // namespace
