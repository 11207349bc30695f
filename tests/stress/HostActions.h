#pragma once

#include "PluginProcessor.h"
#include "StressRandom.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Sounds to load while the processor plays: patch files written by the
// system's own writer and state blocks from getStateInformation, each made
// from random parameters and settings on a processor of their own.
struct SoundPool
{
    // Writes `patches` files into `folder` and keeps `states` blocks.
    SoundPool (const juce::File& folder, uint64_t seed, int patches, int states);

    std::vector<std::string> patchPaths;
    std::vector<juce::MemoryBlock> stateBlocks;
};

// Random values for every parameter 0..59 and every option switch, as the
// editor, the patch menu and the host set them.
void randomiseSound (PluginProcessor& p, StressRandom& random);

// What the editor, the host and the patch menu's option items do while the
// processor plays, one action per call: parameter changes (all 60
// parameters, values 0..1), the option switches (filter type 0, 1 or 2), MIDI
// learn on and off, controller map entries, the on-screen wheels.
class EditorActions
{
public:
    EditorActions (PluginProcessor& p, uint64_t seed)
        : processor (p)
        , random (seed, 2)
    {
    }

    void step();

    long parameterChanges = 0;
    long otherChanges = 0;

private:
    PluginProcessor& processor;
    StressRandom random;
};

// What the message thread does besides: patch loads through loadPatch, state
// restores through setStateInformation, state saves through
// getStateInformation (kept to be restored later), and the patch menu's
// "Initialize Patch".
class MessageActions
{
public:
    MessageActions (PluginProcessor& p, const SoundPool& pool, uint64_t seed)
        : processor (p)
        , sounds (pool)
        , random (seed, 3)
    {
    }

    void step();

    long patchLoads = 0;
    long stateRestores = 0;
    long stateSaves = 0;

private:
    PluginProcessor& processor;
    const SoundPool& sounds;
    StressRandom random;
    std::vector<juce::MemoryBlock> saved; // recent blocks of the playing processor
};
