// The note state a patch load, a state restore or a chord change from the
// message thread touches (the voices' note fields, the key tables, the
// chord, the patch name) is handed over: while blocks run, the audio thread
// carries the change out at its next segment start, and the message thread
// never writes those fields itself; with no block running it happens at once.

#include "PatchTestSupport.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class NoteHandover : public ::testing::Test
{
protected:
    ScratchDataFolder data;
    std::unique_ptr<PluginProcessor> p = makeProcessor (44100.0, 64);
    AlphaJuno& engine = *p->engine;
    juce::AudioBuffer<float> buffer { 2, 64 };

    void block (std::initializer_list<juce::MidiMessage> events = {})
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
            midi.addEvent (e, 0);
        buffer.clear();
        p->processBlock (buffer, midi);
    }

    int gatedVoices() const
    {
        int gated = 0;
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
            gated += engine.voices[v]->gate ? 1 : 0;
        return gated;
    }

    int keysDown() const
    {
        int down = 0;
        for (int k = 0; k < 128; ++k)
            down += engine.keyDown[k] != 0 ? 1 : 0;
        return down;
    }

    std::string shownName()
    {
        char name[256];
        engine.CopyPatchName (name);
        return name;
    }

    std::string patch (const char* name) { return data.write (name, fixtureText ("init.repatch")); }
};
} // namespace

TEST_F (NoteHandover, aLoadWhileBlocksRunLeavesTheNotesToTheAudioThread)
{
    p->setParameter (38, 1.0f); // poly
    block (
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    ASSERT_EQ (gatedVoices(), 2);
    const auto path = patch ("Soft Keys.repatch");

    p->loadPatch (path.c_str());

    // Nothing of the note state changed on this thread...
    EXPECT_EQ (gatedVoices(), 2);
    EXPECT_EQ (keysDown(), 2);
    EXPECT_STREQ (engine.patchName, "Init Patch");
    // ...but the panel already shows the new name.
    EXPECT_EQ (shownName(), "Soft Keys");

    // The next segment start releases the old notes first, then the block's
    // own note-on plays.
    block ({ juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100) });
    EXPECT_EQ (gatedVoices(), 1);
    EXPECT_EQ (keysDown(), 1);
    EXPECT_EQ (engine.voices[0]->envStage, 5);
    EXPECT_STREQ (engine.patchName, "Soft Keys");
    EXPECT_EQ (shownName(), "Soft Keys");
}

TEST_F (NoteHandover, withoutBlocksTheLoadActsAtOnce)
{
    // Before the first block, and again once the host stopped.
    for (const bool stopped : { false, true })
    {
        SCOPED_TRACE (stopped ? "after releaseResources" : "before the first block");
        if (stopped)
        {
            block();
            p->releaseResources();
        }
        engine.NoteOn (60, 100, 1);
        ASSERT_EQ (gatedVoices(), 1);

        p->loadPatch (patch ("Now.repatch").c_str());
        EXPECT_EQ (gatedVoices(), 0);
        EXPECT_EQ (keysDown(), 0);
        EXPECT_STREQ (engine.patchName, "Now");
    }
}

// The host and the editor set the chord on the message thread: the audio
// thread sees it whole at its next segment start, never a count of one chord
// with the notes of another.
TEST_F (NoteHandover, aChordFromTheMessageThreadArrivesWhole)
{
    block();
    p->setParameter (48, 1.0f);          // six notes...
    p->setParameter (50, 5.0f / 127.0f); // ...the second 5 above the root
    EXPECT_EQ (engine.chordCount, 3);
    EXPECT_EQ (engine.chordNotes[1], 3);
    const auto shown = engine.CurrentChord();
    EXPECT_EQ (shown.count, 6);
    EXPECT_EQ (shown.notes[1], 5);

    block();
    EXPECT_EQ (engine.chordCount, 6);
    EXPECT_EQ (engine.chordNotes[1], 5);

    // A state restore hands its chord over the same way.
    auto other = makeProcessor();
    other->setParameter (48, 2.0f / 6.0f);
    juce::MemoryBlock state;
    other->getStateInformation (state);
    p->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (engine.chordCount, 6);
    EXPECT_EQ (engine.CurrentChord().count, 2);
    block();
    EXPECT_EQ (engine.chordCount, 2);
}

// The audio thread's own chord changes (a learned controller, chord memory)
// reach the message thread's view, and what the message thread hands over
// later still wins.
TEST_F (NoteHandover, theViewFollowsBothThreadsInOrder)
{
    p->midiCCMap[20] = 48;
    block ({ juce::MidiMessage::controllerEvent (1, 20, 127) });
    EXPECT_EQ (engine.chordCount, 6);
    EXPECT_EQ (engine.CurrentChord().count, 6);

    p->setParameter (48, 1.0f / 6.0f);
    EXPECT_EQ (engine.CurrentChord().count, 1);
    block();
    EXPECT_EQ (engine.CurrentChord().count, 1);

    // Chord memory records on the audio thread.
    p->setParameter (46, 1.0f);
    block (
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 63, (juce::uint8) 100) });
    const auto recorded = engine.CurrentChord();
    EXPECT_EQ (recorded.count, 2);
    EXPECT_EQ (recorded.notes[1], 3);
}

// A name received by SysEx on the audio thread shows; a later load's wins.
TEST_F (NoteHandover, theNameFollowsBothThreadsInOrder)
{
    // An all-parameters message with a 10-character name ("Brass Lead").
    std::vector<uint8_t> apr = { 0xF0, 0x41, 0x35, 0x00, 0x23, 0x20, 0x01 };
    apr.insert (apr.end(), 36, 0x10);
    for (const char c : std::string ("Brass Lead"))
        apr.push_back ((uint8_t) (c == ' ' ? 62 : (c >= 'a' ? c - 'a' + 26 : c - 'A')));
    apr.push_back (0xF7);
    block ({ juce::MidiMessage (apr.data(), (int) apr.size()) });
    ASSERT_STREQ (engine.patchName, "Brass Lead");
    EXPECT_EQ (shownName(), "Brass Lead");

    p->loadPatch (patch ("Later.repatch").c_str());
    EXPECT_EQ (shownName(), "Later");
    block();
    EXPECT_EQ (shownName(), "Later");

    juce::MemoryBlock state;
    p->getStateInformation (state);
    auto restored = makeProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_STREQ (restored->engine->patchName, "Later");
}
