#include "../processor/ProcessorFixture.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
// Renders one block with the given events and counts the allocations the
// audio thread made.
long allocationsOfBlock (PluginProcessor& p, juce::MidiBuffer& midi, int numSamples, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    AllocationScope scope;
    p.processBlock (buffer, midi);
    return scope.count();
}
} // namespace

// Keeps the compiler from eliding the allocations under test.
void* volatile escape = nullptr;

TEST (AllocationCounter, seesAllocations)
{
    AllocationScope scope;
    auto* block = new int[16];
    escape = block;
    delete[] block;
    void* raw = std::malloc (32);
    escape = raw;
    std::free (raw);
    EXPECT_EQ (scope.count(), AllocationScope::countsMalloc() ? 2 : 1);
}

TEST (AudioThread, notesAndControllersDoNotAllocate)
{
    auto p = makeProcessor();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 17);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 30);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 40);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    EXPECT_EQ (allocationsOfBlock (*p, midi, 512), 0);
}
