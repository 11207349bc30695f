/*
 * Makes the random input for the stress runs. SoundPool writes patch files and keeps state blocks,
 * all made on a processor of its own. EditorActions and MessageActions each do one random action
 * on the playing processor per step() and count it. Each class builds its StressRandom from the
 * seed and its own second number (4, 2, 3), so the same seed gives the same actions.
 * MessageActions holds a reference to the SoundPool, so the pool must outlive it.
 */
#include "HostActions.h"

#include "state/PatchFile.h"
#include "tables/ParameterTable.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
int randomFilterType (StressRandom& random)
{
    // 2 bypasses the filter; only a saved state or a stray write gives it.
    return random.between (0, 9) == 0 ? 2 : random.between (0, 1);
}

void randomiseSettings (PluginProcessor& p, StressRandom& random)
{
    p.aftertouchEnabled = random.between (0, 1);
    p.retriggerDCO = random.between (0, 1);
    p.retriggerLFO = random.between (0, 1);
    p.filterType = randomFilterType (random);
    p.useMTS = random.between (0, 1);
    p.transmitSysex = random.between (0, 1);
    // Receiving sysex is on three times in four here, and four times in five in EditorActions.
    p.receiveSysex = random.between (0, 3) != 0 ? 1 : 0;
}
} // namespace

void randomiseSound (PluginProcessor& p, StressRandom& random)
{
    for (int i = 0; i < numParameters; ++i)
        p.setParameter (i, random.parameterValue());
    randomiseSettings (p, random);
    for (int c = 0; c < 128; ++c)
        p.midiCCMap[c] = random.chance (0.1) ? random.between (0, 59) : -1;
}

SoundPool::SoundPool (const juce::File& folder, uint64_t seed, int patches, int states)
{
    folder.createDirectory();
    // Patches come before states on the same random stream, so changing the patch count changes
    // every state block.
    StressRandom random (seed, 4);
    PluginProcessor source;
    for (int i = 0; i < patches; ++i)
    {
        randomiseSound (source, random);
        const auto path = folder.getChildFile ("Random " + juce::String (i) + ".repatch").getFullPathName();
        if (writePatchFile (*source.engine, path.toRawUTF8()))
            patchPaths.push_back (path.toStdString());
    }
    for (int i = 0; i < states; ++i)
    {
        randomiseSound (source, random);
        stateBlocks.emplace_back();
        source.getStateInformation (stateBlocks.back());
    }
}

void EditorActions::step()
{
    const int pick = random.between (0, 99);
    // Picks 0..79 (80 in 100) change a parameter; the other 20 are split over the switch below,
    // and 97..99 land in default.
    if (pick < 80)
    {
        processor.setParameter (random.between (0, numParameters - 1), random.parameterValue());
        ++parameterChanges;
        return;
    }

    ++otherChanges;
    switch (pick)
    {
        case 80:
        case 81:
            processor.filterType = randomFilterType (random);
            break;
        case 82:
            processor.aftertouchEnabled = random.between (0, 1);
            break;
        case 83:
            processor.retriggerDCO = random.between (0, 1);
            break;
        case 84:
            processor.retriggerLFO = random.between (0, 1);
            break;
        case 85:
            processor.useMTS = random.between (0, 1);
            break;
        case 86:
            processor.transmitSysex = random.between (0, 1);
            break;
        case 87:
            processor.receiveSysex = random.between (0, 4) != 0 ? 1 : 0;
            break;
        case 88:
        case 89:
            processor.midiLearnEnabled = random.between (0, 1);
            break;
        case 90:
        case 91:
        {
            // The map as a map file or the menu leaves it, out-of-range entries included.
            const int target = random.between (0, 9);
            processor.midiCCMap[random.between (0, 127)] =
                target < 3 ? -1 : (target < 9 ? random.between (0, 59) : random.between (60, 200));
            break;
        }
        case 92:
        case 93:
        case 94:
            // The whole 14-bit pitch bend range, 0..16383.
            processor.pitchBend = random.between (0, 16383);
            break;
        case 95:
        case 96:
            processor.modWheel = random.between (0, 127);
            break;
        default:
        {
            // The host and the editor read the text forms.
            const auto text = processor.getParameterText (random.between (0, numParameters - 1));
            (void) text;
            break;
        }
    }
}

void MessageActions::step()
{
    const int pick = random.between (0, 99);
    // With no patch files, picks 0..44 fall through to the state-restore branch.
    if (pick < 45 && ! sounds.patchPaths.empty())
    {
        processor.loadPatch (
            sounds.patchPaths[(size_t) random.between (0, (int) sounds.patchPaths.size() - 1)].c_str());
        ++patchLoads;
    }
    else if (pick < 80)
    {
        // When it has saved blocks, half the time it restores one of the processor's own. When the
        // chosen pool is empty, nothing happens and no restore is counted.
        const bool own = ! saved.empty() && random.chance (0.5);
        const auto& pool = own ? saved : sounds.stateBlocks;
        if (pool.empty())
            return;
        const auto& block = pool[(size_t) random.between (0, (int) pool.size() - 1)];
        processor.setStateInformation (block.getData(), (int) block.getSize());
        ++stateRestores;
    }
    else if (pick < 95)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // Keeps the eight newest saves and drops the oldest first.
        if (saved.size() >= 8)
            saved.erase (saved.begin());
        saved.push_back (std::move (block));
        ++stateSaves;
    }
    else
        processor.engine->InitPatch();
}
