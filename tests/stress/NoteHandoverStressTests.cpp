// Patch loads on one thread while another plays notes through processBlock:
// the note state stays whole on both sides. (Under ThreadSanitizer, see
// scripts/tsan, this test also shows that no two threads write the note
// state at once.)

#include "../processor/ProcessorFixture.h"
#include "../processor/ScratchDataFolder.h"
#include "StressRandom.h"
#include "VoiceChecks.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
struct TestPatch
{
    const char* name;
    float polyMode, chordMode, portaMode; // parameters 38, 47, 37
    std::vector<int> chord;               // offsets; their count is the chord count
};

// Every mode and porta mode, and chords of different sizes, so that a chord
// made of two would show.
const TestPatch patches[] = {
    { "Poly Pad", 1.0f, 0.0f, 0.0f, { 0, 7 } },
    { "Mono Lead", 0.0f, 0.0f, 1.0f, { 0, 4, 7, 11 } },
    { "Chord Stab", 1.0f, 1.0f, 0.0f, { 0, 3, 7 } },
    { "Glide Chord", 0.0f, 1.0f, 1.0f, { 0, 2, 4, 5, 7, 9 } },
};

std::vector<int> chordOf (const AlphaJuno& engine)
{
    return std::vector<int> (engine.chordNotes, engine.chordNotes + engine.chordCount);
}

void writePatches (const ScratchDataFolder& data, std::vector<std::string>& paths)
{
    auto source = makeProcessor();
    for (const auto& patch : patches)
    {
        source->setParameter (38, patch.polyMode);
        source->setParameter (47, patch.chordMode);
        source->setParameter (37, patch.portaMode);
        source->setParameter (48, (float) patch.chord.size() / 6.0f);
        for (int k = 0; k < 6; ++k)
            source->setParameter (49 + k,
                                  k < (int) patch.chord.size() ? (float) patch.chord[(size_t) k] / 127.0f : 0.0f);
        paths.push_back (data.path() + patch.name + ".repatch");
        ASSERT_TRUE (writePatchFile (*source->engine, paths.back().c_str()));
    }
}

// Notes on and off on all channels, now and then the pedal: what a player
// does while someone steps through patches.
void addPlaying (juce::MidiBuffer& midi, StressRandom& random, int blockSize)
{
    for (int i = random.between (0, 6); i > 0; --i)
    {
        const int position = random.between (0, blockSize - 1);
        const int note = random.between (36, 84);
        const int pick = random.between (0, 19);
        if (pick < 9)
            midi.addEvent (juce::MidiMessage::noteOn (1 + random.between (0, 15), note, (juce::uint8) 100), position);
        else if (pick < 18)
            midi.addEvent (juce::MidiMessage::noteOff (1 + random.between (0, 15), note), position);
        else
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.chance (0.5) ? 127 : 0), position);
    }
}
} // namespace

TEST (NoteHandoverStress, patchLoadsWhileNotesPlayLeaveTheNoteStateWhole)
{
    ScratchDataFolder data;
    std::vector<std::string> paths;
    writePatches (data, paths);
    std::set<std::vector<int>> chords;
    std::set<std::string> names = { "Init Patch" };
    for (const auto& patch : patches)
    {
        chords.insert (patch.chord);
        names.insert (patch.name);
    }

    constexpr int blockSize = 64;
    auto p = makeProcessor (48000.0, blockSize);
    chords.insert (chordOf (*p->engine));

    std::atomic<bool> loading { true };
    std::string audioFailure;
    long blocks = 0;
    std::thread audio (
        [&]
        {
            StressRandom random (20240611);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            while (loading)
            {
                midi.clear();
                addPlaying (midi, random, blockSize);
                buffer.clear();
                p->processBlock (buffer, midi);
                ++blocks;
                if (! audioFailure.empty())
                    continue;
                if (const auto problem = voiceFieldsProblem (*p->engine); ! problem.empty())
                    audioFailure = "after block " + std::to_string (blocks) + ": " + problem;
                else if (chords.count (chordOf (*p->engine)) == 0)
                    audioFailure = "after block " + std::to_string (blocks) + ": a chord of no patch";
            }
        });

    int unknownNames = 0, unknownChords = 0;
    for (int i = 0; i < 1000; ++i)
    {
        p->loadPatch (paths[(size_t) i % paths.size()].c_str());
        char name[256];
        p->engine->CopyPatchName (name);
        unknownNames += names.count (name) == 0 ? 1 : 0;
        const auto chord = p->engine->CurrentChord();
        unknownChords += chords.count (std::vector<int> (chord.notes, chord.notes + chord.count)) == 0 ? 1 : 0;
    }
    loading = false;
    audio.join();

    EXPECT_EQ (audioFailure, "");
    EXPECT_EQ (unknownNames, 0);
    EXPECT_EQ (unknownChords, 0);
    EXPECT_GT (blocks, 0);

    // All notes off with the pedal up leaves nothing held, and the last
    // load's chord and name are the engine's.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 1);
    p->processBlock (buffer, midi);
    EXPECT_EQ (notesOffProblem (*p->engine), "");
    EXPECT_EQ (chordOf (*p->engine), patches[3].chord);
    EXPECT_STREQ (p->engine->patchName, patches[3].name);
}
