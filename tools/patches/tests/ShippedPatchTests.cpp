// The patches in data/Patches: written by make-patches through the system's
// own writer, loaded by the processor as they are, and sounding like their
// names.

#include "FactoryPatches.h"
#include "Listening.h"
#include "ScratchDataFolder.h"
#include "state/PatchFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const juce::File shippedPatches = juce::File (HALVORN_SOURCE_DIR).getChildFile ("data/Patches");

std::string fileText (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes.toString().toStdString();
}

std::set<std::string> patchFileNames (const juce::File& folder)
{
    std::set<std::string> names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.repatch"))
        names.insert (f.getFileName().toStdString());
    return names;
}

// A processor on an empty data folder, ready to play at 44.1 kHz.
struct Player
{
    ScratchDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();

    Player()
    {
        processor->setRateAndBufferSizeDetails (listening::sampleRate, 256);
        processor->prepareToPlay (listening::sampleRate, 256);
    }

    void load (const char* name)
    {
        processor->loadPatch (
            shippedPatches.getChildFile (juce::String (name) + ".repatch").getFullPathName().toRawUTF8());
    }
};

// How each patch should behave with one key held for 1.5 s.
struct Expectation
{
    const char* name;
    int note;        // played where the patch is meant to be played
    bool slowAttack; // takes more than 0.15 s to come within 6 dB of its loudest
    bool decays;     // has fallen 20 dB or more by the end of the hold
};

const Expectation expectations[] = {
    { "Hint", 60, false, false },
    { "Round Bass", 36, false, false },
    { "Warm Pad", 60, true, false },
    { "Glide Lead", 72, false, false },
    { "Synth Brass", 60, false, false },
    { "Pluck", 60, false, true },
    { "Drawbar Organ", 60, false, false },
    { "String Ensemble", 60, true, false },
    { "Minor 7th Chord", 60, false, false },
};
} // namespace

TEST (ShippedPatches, areExactlyWhatMakePatchesWrites)
{
    ScratchDataFolder scratch;
    ASSERT_TRUE (scratch.file ("Patches").createDirectory().wasOk());
    std::string error;
    const auto written = writeFactoryPatches (scratch.file ("Patches").getFullPathName().toStdString(), error);
    ASSERT_EQ (error, "");
    ASSERT_EQ (written.size(), factoryPatches().size());

    const auto made = patchFileNames (scratch.file ("Patches"));
    EXPECT_EQ (patchFileNames (shippedPatches), made) << "run make-patches on data/Patches";
    for (const auto& name : made)
        EXPECT_EQ (fileText (shippedPatches.getChildFile (name)),
                   fileText (scratch.file ("Patches").getChildFile (name)))
            << name << " differs from what make-patches writes";
}

TEST (ShippedPatches, holdEveryExpectation)
{
    std::set<std::string> expected;
    for (const auto& e : expectations)
        expected.insert (std::string (e.name) + ".repatch");
    EXPECT_EQ (patchFileNames (shippedPatches), expected);
}

// Loading takes every value: the processor then saves the same file again.
TEST (ShippedPatches, loadThroughTheProcessorAndSaveBackUnchanged)
{
    for (const auto& patch : factoryPatches())
    {
        Player player;
        player.load (patch.name);
        auto& engine = *player.processor->engine;
        EXPECT_STREQ (engine.patchName, patch.name);
        EXPECT_EQ (patchFileText (engine),
                   fileText (shippedPatches.getChildFile (juce::String (patch.name) + ".repatch")))
            << patch.name;
        EXPECT_EQ (player.processor->filterType, 1) << patch.name;
    }
}

TEST (ShippedPatches, soundAsTheirNamesSay)
{
    using namespace listening;
    for (const auto& e : expectations)
    {
        SCOPED_TRACE (e.name);
        Player player;
        player.load (e.name);
        const Take take = play (*player.processor, { e.note }, 1.5, 0.5);

        ASSERT_TRUE (allFinite (take));
        EXPECT_GT (peak (take), 0.05f);
        EXPECT_LT (peak (take), 0.6f);

        const auto attack = envelope (take, 0.0, 1.5, 6.0);
        if (e.slowAttack)
            EXPECT_GT (attack.reachedAt, 0.15);
        else
            EXPECT_LT (attack.reachedAt, 0.1);

        const double end = levelAt (take, 1.45);
        if (e.decays)
            EXPECT_LT (end, attack.loudest - 20.0);
        else
            EXPECT_GT (end, attack.loudest - 10.0);

        // The patch sounds where it is played: the key's own frequency is
        // louder than the octave below it (no sub-octave taking over) and
        // stands with the harmonics above it (no octave jump up, where it
        // would be missing).
        const double f = noteFrequency (e.note);
        const double at = e.decays ? 0.05 : 1.0;
        const double fundamental = partialLevel (take, at, f);
        double strongest = fundamental;
        for (int k = 2; k <= 4; ++k)
            strongest = std::max (strongest, partialLevel (take, at, f * k));
        EXPECT_GT (fundamental, partialLevel (take, at, f / 2.0));
        EXPECT_GT (fundamental, strongest - 12.0);
    }
}

TEST (ShippedPatches, eightKeysAtFullVelocityPeakBelowMinusOneDecibel)
{
    const std::vector<int> chord = { 0, 4, 7, 12, 16, 19, 24, 28 }; // triads stacked over two octaves
    const float minusOneDecibel = 0.891f;
    for (const auto& e : expectations)
    {
        Player player;
        player.load (e.name);
        std::vector<int> notes;
        for (int offset : chord)
            notes.push_back (e.note + offset);
        const auto take = listening::play (*player.processor, notes, 1.5, 0.5, 127);
        EXPECT_TRUE (listening::allFinite (take)) << e.name;
        EXPECT_LT (listening::peak (take), minusOneDecibel) << e.name;
        EXPECT_GT (listening::peak (take), minusOneDecibel / 8.0f) << e.name; // it plays
    }
}

// The level a player hears from one key: its loudest 100 ms at full velocity.
TEST (ShippedPatches, oneKeyOfAnyPatchIsWithinSixDecibelsOfTheLoudest)
{
    std::vector<double> levels;
    for (const auto& e : expectations)
    {
        Player player;
        player.load (e.name);
        levels.push_back (
            listening::loudestLevel (listening::play (*player.processor, { e.note }, 1.5, 0.5, 127), 0.1));
    }
    const double loudest = *std::max_element (levels.begin(), levels.end());
    for (size_t k = 0; k < levels.size(); ++k)
        EXPECT_GT (levels[k], loudest - 6.0) << expectations[k].name;
}

TEST (ShippedPatches, theChordPatchPlaysAMinorSeventhFromOneKey)
{
    Player player;
    player.load ("Minor 7th Chord");
    const auto& engine = *player.processor->engine;
    listening::play (*player.processor, { 57 }, 0.2, 0.0);

    const int minorSeventh[] = { 0, 3, 7, 10 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (engine.voices[i]->gate) << i;
        EXPECT_EQ ((int) engine.voices[i]->note, 57 + minorSeventh[i]) << i;
    }
    EXPECT_FALSE (engine.voices[4]->active);
}

// The processor's own start-up, on the shipped folder, plays Hint.
TEST (ShippedPatches, hintIsTheStartUpSound)
{
    const auto data = juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").getFullPathName().toStdString();
    const char* old = std::getenv ("HALVORN1X_DATA_DIR");
    const std::string saved = old != nullptr ? old : "";
    setenv ("HALVORN1X_DATA_DIR", data.c_str(), 1);
    PluginProcessor started;
    if (old != nullptr)
        setenv ("HALVORN1X_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv ("HALVORN1X_DATA_DIR");

    Player player;
    player.load ("Hint");
    EXPECT_STREQ (started.engine->patchName, "Hint");
    EXPECT_EQ (patchFileText (*started.engine), patchFileText (*player.processor->engine));
}
