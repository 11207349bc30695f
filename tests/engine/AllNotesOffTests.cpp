// All notes off (controllers 120 and 123, patch loading) and the pedal must
// end every voice, also one that no note-off of a key reaches any more: a
// chord voice beyond a chord count that has shrunk, a chord note above 127,
// a poly voice left behind by a switch to chord or mono mode.

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr float polyOn = 1.0f, polyOff = 0.0f;

struct OrphanCase
{
    const char* name;
    std::function<void (EngineFixture&)> play; // leaves keys held in some mode
};

void setChord (EngineFixture& f, std::initializer_list<int> offsets)
{
    f.engine->chordCount = (int) offsets.size();
    int k = 0;
    for (int o : offsets)
        f.engine->chordNotes[k++] = o;
}

const OrphanCase orphanCases[] = {
    { "chord voices beyond a chord count that shrank",
      [] (EngineFixture& f)
      {
          setChord (f, { 0, 3, 7, 10, 14, 17 });
          f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
          f.engine->NoteOn (60, 100, 1);
          setChord (f, { 0, 3 });
      } },
    { "a chord note above 127, then poly mode",
      [] (EngineFixture& f)
      {
          setChord (f, { 0, 13 });
          f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
          f.engine->NoteOn (120, 100, 1);
          f.setModes (polyOn, 0.0f);
      } },
    { "poly voices, then chord mode",
      [] (EngineFixture& f)
      {
          f.setModes (polyOn, 0.0f);
          for (int note : { 48, 52, 55, 59 })
              f.engine->NoteOn (note, 100, 1);
          setChord (f, { 0 });
          f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
      } },
    { "poly voices, then mono mode",
      [] (EngineFixture& f)
      {
          f.setModes (polyOn, 0.0f);
          for (int note : { 48, 52, 55, 59 })
              f.engine->NoteOn (note, 100, 1);
          f.setModes (polyOff, 0.0f);
      } },
};

std::string gatedVoices (EngineFixture& f)
{
    std::string gated;
    for (int i = 0; i < AlphaJuno::usedVoices; ++i)
        if (f.voice (i).gate)
            gated += " " + std::to_string (i);
    return gated;
}
} // namespace

TEST (AllNotesOff, releasesVoicesThatNoNoteOffOfAKeyReaches)
{
    for (const auto& c : orphanCases)
    {
        EngineFixture f;
        c.play (f);
        ASSERT_NE (gatedVoices (f), "") << c.name;

        f.engine->AllNotesOff();
        EXPECT_EQ (gatedVoices (f), "") << c.name;
        for (int i = 0; i < AlphaJuno::usedVoices; ++i)
            if (f.voice (i).active)
                EXPECT_EQ (f.voice (i).envStage, 5) << c.name << ", voice " << i;
    }
}

TEST (AllNotesOff, withThePedalDownHoldsThemAllUntilThePedalComesUp)
{
    for (const auto& c : orphanCases)
    {
        EngineFixture f;
        c.play (f);
        const std::string before = gatedVoices (f);

        f.setPedal (true);
        f.engine->AllNotesOff();
        EXPECT_EQ (gatedVoices (f), before) << c.name;
        for (int i = 0; i < AlphaJuno::usedVoices; ++i)
            if (f.voice (i).gate)
                EXPECT_TRUE (f.voice (i).heldBySustain) << c.name << ", voice " << i;

        f.setPedal (false);
        EXPECT_EQ (gatedVoices (f), "") << c.name;
    }
}

// With keys still down, the pedal coming up leaves the voices that return to
// them sounding, as before.
TEST (SustainPedal, stillReturnsAChordVoiceToAHeldKey)
{
    EngineFixture f;
    setChord (f, { 0, 4 });
    f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    f.setPedal (true);
    f.engine->NoteOn (64, 100, 1);
    f.engine->NoteOff (64, 0, 1);
    f.setPedal (false);
    EXPECT_TRUE (f.voice (0).gate);
    EXPECT_TRUE (f.voice (1).gate);
    EXPECT_EQ ((int) f.voice (0).note, 60);
    EXPECT_EQ ((int) f.voice (1).note, 64);
}

// A release written by the message thread while the voice renders may lose
// its envelope stage to the stage the render stores; the voice still ends.
TEST (LostRelease, aVoiceReleasedDuringItsRenderStillFadesOut)
{
    EngineFixture f;
    f.engine->setParameterEverywhere (22, 0.0f); // VCA follows the envelope
    f.engine->setParameterEverywhere (33, 0.5f); // which holds at L3
    f.setModes (polyOn, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    f.engine->NoteOn (64, 100, 1);
    std::vector<float> left (512), right (512);
    auto render = [&]
    {
        const int count = f.engine->BeginSegment (f.state);
        f.engine->RunSmoothers (512);
        f.engine->RenderVoices (count, left.data(), right.data(), 0, 512);
    };
    render();

    // What the race leaves: the released fields, but the sustain stage stored back.
    for (int i : { 0, 1 })
    {
        auto& v = f.voice (i);
        v.gate = false;
        v.gateLevel = 0.0;
        v.envStage = 4;
    }
    render();
    EXPECT_EQ (f.voice (0).envStage, 5);
    EXPECT_EQ (f.voice (1).envStage, 5);
    for (int block = 0; block < 400; ++block)
        render();
    EXPECT_FALSE (f.voice (0).active);
    EXPECT_FALSE (f.voice (1).active);
}
