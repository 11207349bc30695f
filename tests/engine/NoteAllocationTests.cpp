/*
 * Tests for how AlphaJuno turns NoteOn and NoteOff into voice assignments in poly, mono legato,
 * sustain-pedal, chord mode and chord-memory modes. Each test builds an EngineFixture, whose
 * setModes and setPedal write the mode parameters or pedal state and then call beginSegment. The
 * engine reads the modes there, so this must happen before notes are sent. Results are read
 * straight from voice fields (note, gate, envStage, freq, glide, heldBySustain) and from the
 * engine's keyDown, chordNotes and params.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float polyOn = 1.0f, polyOff = 0.0f;

// Lists the note of each of the 16 voices, with −1 for inactive voices, so whole allocations can
// be compared in one expectation.
std::vector<int> soundingNotes (EngineFixture& f)
{
    std::vector<int> notes;
    for (int i = 0; i < 16; ++i)
        notes.push_back (f.voice (i).active ? (int) f.voice (i).note : -1);
    return notes;
}
} // namespace

// ---- poly

TEST (PolyAllocation, givesHeldKeysTheLowestFreeVoicesAndReusesAVoiceForItsNote)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    for (int note : { 60, 62, 64, 65 })
        f.engine->NoteOn (note, 100, 1);
    EXPECT_EQ (soundingNotes (f),
               (std::vector<int> { 60, 62, 64, 65, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }));

    // Re-striking D while it sounds, and after it has died, uses voice 1 again.
    f.engine->NoteOn (62, 90, 1);
    // Re-striking a sounding note takes its voice again instead of voice 4, the lowest free voice.
    // It does so even after that voice has gone inactive.
    EXPECT_EQ (soundingNotes (f)[1], 62);
    EXPECT_EQ (soundingNotes (f)[4], -1);
    f.voice (1).active = false;
    f.engine->NoteOn (62, 80, 1);
    EXPECT_TRUE (f.voice (1).active);
    EXPECT_FALSE (f.voice (4).active);
}

TEST (PolyAllocation, aFirstNoteZeroOnAFreshEngineTakesTheHighestVoice)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    // A first note 0 on a fresh engine lands on voice 15 rather than voice 0.
    f.engine->NoteOn (0, 100, 1);
    EXPECT_TRUE (f.voice (15).active);
    EXPECT_FALSE (f.voice (0).active);
}

TEST (PolyAllocation, stealsTheQuietestVoiceInItsSustainOrReleaseStage)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    for (int i = 0; i < 16; ++i)
        f.engine->NoteOn (40 + i, 100, 1);

    // All in attack or decay: the seventeenth note is dropped.
    for (int i = 0; i < 16; ++i)
        f.voice (i).envStage = 1 + i % 3;
    f.engine->NoteOn (80, 100, 1);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ ((int) f.voice (i).note, 40 + i);

    // Equal amplitudes: the lowest voice wins.
    for (int i = 0; i < 16; ++i)
        f.settle (i, 0.5);
    f.engine->NoteOn (81, 100, 1);
    EXPECT_EQ ((int) f.voice (0).note, 81);

    // Otherwise the smallest amplitude, in sustain or release.
    for (int i = 0; i < 16; ++i)
        f.settle (i, 0.5);
    // Voice 9 is in release at 0.2 and voice 4 is at 0.1 but still in decay. Only sustain and
    // release voices may be stolen, so voice 9 is taken.
    f.settle (9, 0.2);
    f.voice (9).envStage = 5;
    f.settle (4, 0.1);
    f.voice (4).envStage = 3; // still decaying: not a candidate
    f.engine->NoteOn (82, 100, 1);
    EXPECT_EQ ((int) f.voice (9).note, 82);
    EXPECT_EQ ((int) f.voice (4).note, 44);
}

TEST (PolyAllocation, aNoteOffReleasesEveryVoiceHoldingThatNote)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    f.engine->NoteOn (64, 100, 1);
    // Voice 5 is given note 60 by hand, so that a single NoteOff can be shown to release two
    // voices.
    f.voice (5).note = 60;
    f.voice (5).gate = true;
    f.engine->NoteOff (60, 0, 1);
    EXPECT_FALSE (f.voice (0).gate);
    EXPECT_FALSE (f.voice (5).gate);
    EXPECT_EQ (f.voice (0).envStage, 5);
    EXPECT_EQ (f.voice (0).gateLevel, 0.0);
    EXPECT_TRUE (f.voice (1).gate);
    // keyDown holds each key's velocity: it is cleared for the released key and stays 100 for the
    // key still held.
    EXPECT_EQ (f.engine->keyDown[60], 0);
    EXPECT_EQ (f.engine->keyDown[64], 100);
}

TEST (PolyAllocation, portaModesDecideHowTheChosenVoiceStarts)
{
    struct Case
    {
        float portaMode;
        bool glides;
        bool starts;
    };
    // Porta modes 0–2 start the voice, and 1 and 2 also glide. Mode 3 starts nothing, yet
    // heldBySustain is still cleared in every case.
    for (auto c : { Case { 0.0f, false, true }, Case { 1.0f, true, true }, Case { 2.0f, true, true },
                    Case { 3.0f, false, false } })
    {
        SCOPED_TRACE (c.portaMode);
        EngineFixture f;
        f.setModes (polyOn, c.portaMode);
        f.voice (0).heldBySustain = true;
        f.engine->NoteOn (69, 127, 1);
        auto& v = f.voice (0);
        EXPECT_EQ (v.active, c.starts);
        EXPECT_EQ (v.glide, c.glides);
        EXPECT_FALSE (v.heldBySustain);
        if (c.starts)
        {
            EXPECT_EQ (v.envStage, 0);
            EXPECT_EQ (v.velocity, 1.0);
            // A gliding voice gets the pitch as its target and keeps its old freq. The table pitch
            // is compared after rounding through float.
            EXPECT_EQ (c.glides ? v.targetFreq : v.freq, f.pitchOf (69));
        }
    }
}

// ---- mono

TEST (MonoLegato, portaModeZeroJumpsFirstThenGlidesAndRestarts)
{
    EngineFixture f;
    f.setModes (polyOff, 0.0f);
    auto& v = f.voice (0);

    f.engine->NoteOn (60, 100, 1);
    EXPECT_FALSE (v.glide);
    EXPECT_EQ (v.freq, f.pitchOf (60));
    EXPECT_EQ (v.velocity, 100.0 / 127.0);

    // The stage is forced to sustain so the test can see that the legato note resets it to 0.
    v.envStage = 4;
    f.engine->NoteOn (64, 50, 1);
    EXPECT_TRUE (v.glide);
    EXPECT_EQ (v.targetFreq, f.pitchOf (64));
    EXPECT_EQ (v.freq, f.pitchOf (60));
    EXPECT_EQ (v.envStage, 0);
    EXPECT_EQ (v.velocity, 100.0 / 127.0); // the first note's velocity carries over

    v.envStage = 4;
    // Releasing the newer key falls back to the held 60. Because the note changed, the envelope
    // restarts.
    f.engine->NoteOff (64, 0, 1);
    EXPECT_EQ (v.targetFreq, f.pitchOf (60));
    EXPECT_EQ ((int) v.note, 60);
    EXPECT_EQ (v.envStage, 0); // the note changed, so the envelope restarts

    f.engine->NoteOff (60, 0, 1);
    EXPECT_FALSE (v.gate);
    EXPECT_EQ (v.envStage, 5);
}

TEST (MonoLegato, portaModeOneAlwaysGlidesAndRestartsOnlyFromSilence)
{
    EngineFixture f;
    f.setModes (polyOff, 1.0f);
    auto& v = f.voice (0);
    // In mode 1 even the first note glides, from whatever freq the voice held before.
    const double before = v.freq;

    f.engine->NoteOn (60, 100, 1);
    EXPECT_TRUE (v.glide);
    EXPECT_EQ (v.freq, before);
    EXPECT_EQ (v.targetFreq, f.pitchOf (60));
    EXPECT_EQ (v.envStage, 0);

    v.envStage = 4;
    // A second key while one is held keeps the envelope stage and both the voice's and the
    // engine's first velocity.
    f.engine->NoteOn (67, 20, 1);
    EXPECT_EQ (v.targetFreq, f.pitchOf (67));
    EXPECT_EQ (v.envStage, 4);
    EXPECT_EQ (v.velocity, 100.0 / 127.0);
    EXPECT_EQ (f.engine->lastVelocity, 100.0);

    f.engine->NoteOff (67, 0, 1);
    EXPECT_EQ (v.targetFreq, f.pitchOf (60));
    EXPECT_EQ (v.envStage, 4);
}

TEST (MonoLegato, portaModeTwoJumpsEveryTime)
{
    EngineFixture f;
    f.setModes (polyOff, 2.0f);
    auto& v = f.voice (0);
    f.engine->NoteOn (60, 100, 1);
    // Mode 2 jumps straight to the pitch and takes the new velocity. Falling back uses the
    // velocity stored in keyDown for the held key.
    f.engine->NoteOn (72, 30, 1);
    EXPECT_FALSE (v.glide);
    EXPECT_EQ (v.freq, f.pitchOf (72));
    EXPECT_EQ (v.velocity, 30.0 / 127.0);
    f.engine->NoteOff (72, 0, 1);
    EXPECT_EQ (v.freq, f.pitchOf (60));
    EXPECT_EQ (v.velocity, 100.0 / 127.0); // the held key's own velocity
}

TEST (MonoLegato, otherPortaModesStartNothing)
{
    EngineFixture f;
    f.setModes (polyOff, 3.0f);
    f.voice (0).heldBySustain = true;
    // Mode 3 starts no voice and leaves heldBySustain alone, but keyDown still records the key.
    f.engine->NoteOn (60, 100, 1);
    EXPECT_FALSE (f.voice (0).active);
    EXPECT_TRUE (f.voice (0).heldBySustain);
    EXPECT_EQ (f.engine->keyDown[60], 100);
}

TEST (MonoLegato, releasingAKeyReturnsToTheNewestHeldKey)
{
    EngineFixture f;
    f.setModes (polyOff, 2.0f);
    for (int note : { 57, 60, 59 }) // A, C, B
        f.engine->NoteOn (note, 100, 1);
    // After A, C and B are played, releasing B returns to C, the most recent key still held, not
    // to the lowest.
    f.engine->NoteOff (59, 0, 1);
    EXPECT_EQ ((int) f.voice (0).note, 60);
}

TEST (MonoLegato, portaModeTwoReleasesAtOnceWithThePedalDown)
{
    EngineFixture f;
    f.setModes (polyOff, 2.0f);
    f.setPedal (true);
    f.engine->NoteOn (60, 100, 1);
    // In mode 2 the pedal does not hold the note: NoteOff releases it at once.
    f.engine->NoteOff (60, 0, 1);
    EXPECT_FALSE (f.voice (0).gate);
    EXPECT_EQ (f.voice (0).envStage, 5);
}

TEST (MonoLegato, thePedalHoldsAReleasedNoteUntilItComesUp)
{
    EngineFixture f;
    f.setModes (polyOff, 1.0f);
    f.setPedal (true);
    f.engine->NoteOn (60, 100, 1);
    // In mode 1 the pedal keeps the gate up and marks the voice. setPedal (false) runs
    // beginSegment, which releases it.
    f.engine->NoteOff (60, 0, 1);
    EXPECT_TRUE (f.voice (0).gate);
    EXPECT_TRUE (f.voice (0).heldBySustain);
    EXPECT_EQ (f.voice (0).envStage, 0);

    f.setPedal (false);
    EXPECT_FALSE (f.voice (0).gate);
    EXPECT_EQ (f.voice (0).envStage, 5);
}

// ---- sustain in poly

TEST (SustainPedal, holdsPolyVoicesAndReleasesThemWhenItComesUp)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    f.setPedal (true);
    f.engine->NoteOn (60, 100, 1);
    f.engine->NoteOn (64, 100, 1);
    f.engine->NoteOff (60, 0, 1);
    f.engine->NoteOff (64, 0, 1);
    EXPECT_TRUE (f.voice (0).heldBySustain);
    EXPECT_TRUE (f.voice (0).gate);

    // Striking the key again reuses its voice and clears the mark.
    f.engine->NoteOn (64, 100, 1);
    EXPECT_FALSE (f.voice (1).heldBySustain);

    f.setPedal (false);
    EXPECT_FALSE (f.voice (0).gate);
    EXPECT_EQ (f.voice (0).envStage, 5);
    EXPECT_TRUE (f.voice (1).gate); // still held by its key
}

TEST (SustainPedal, allNotesOffWithThePedalDownHoldsTheVoices)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    f.setPedal (true);
    // AllNotesOff with the pedal down marks voices as held instead of gating them off.
    f.engine->AllNotesOff();
    EXPECT_TRUE (f.voice (0).gate);
    EXPECT_TRUE (f.voice (0).heldBySustain);
    f.setPedal (false);
    EXPECT_FALSE (f.voice (0).gate);
}

// ---- chord mode and chord memory

TEST (ChordMode, playsTheKeyPlusEachOffsetOnTheFirstVoices)
{
    EngineFixture f;
    f.engine->chordCount = 3;
    const int offsets[] = { 0, 3, 7 };
    // The chord offsets are written straight into the engine. setModes with chord mode 1 then
    // makes polyMode chord.
    std::copy (offsets, offsets + 3, f.engine->chordNotes);
    f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ (f.engine->polyMode, AlphaJuno::chord);

    f.engine->NoteOn (60, 100, 1);
    // Key 60 plus offsets 0, 3 and 7 sounds on voices 0–2, and one NoteOff releases all three.
    EXPECT_EQ (soundingNotes (f),
               (std::vector<int> { 60, 63, 67, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (f.voice (i).freq, f.pitchOf (60 + offsets[i]));

    f.engine->NoteOff (60, 0, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (f.voice (i).gate) << i;
}

TEST (ChordMode, aChordOfNoNotesSoundsNothing)
{
    EngineFixture f;
    f.engine->chordCount = 0;
    f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    EXPECT_EQ (soundingNotes (f), std::vector<int> (16, -1));
}

TEST (ChordMode, notesAboveTheKeyboardSoundAtA440)
{
    EngineFixture f;
    f.engine->chordCount = 2;
    f.engine->chordNotes[0] = 0;
    f.engine->chordNotes[1] = 13;
    f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
    // 120 + 13 = 133 is past the keyboard: the voice stores note 133 but sounds at 440 Hz, and the
    // pedal still holds and releases it.
    f.engine->NoteOn (120, 100, 1);
    EXPECT_EQ (f.voice (1).freq, 440.0);
    EXPECT_EQ ((int) f.voice (1).note, 133);

    f.setPedal (true);
    f.engine->NoteOff (120, 0, 1);
    EXPECT_TRUE (f.voice (1).heldBySustain);
    f.setPedal (false);
    EXPECT_FALSE (f.voice (1).gate);
}

TEST (ChordMemory, recordsTheLowestHeldKeysAsOffsetsAndEndsWhenAllAreUp)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f, 1.0f, 1.0f);
    // While chord memory is on, notes play by Poly Mode rather than chord mode.
    EXPECT_EQ (f.engine->polyMode, AlphaJuno::poly); // recording plays by Poly Mode

    f.engine->NoteOn (64, 100, 1);
    EXPECT_EQ (f.engine->chordCount, 1);
    f.engine->NoteOn (60, 100, 1);
    EXPECT_EQ (f.engine->chordCount, 2);
    f.engine->NoteOn (67, 100, 1);
    EXPECT_EQ (f.engine->chordCount, 3);
    // Offsets are taken from the lowest held key: 60, 64 and 67 become 0, 4 and 7. The count goes
    // to params[48] and the offsets to params[49] onward.
    EXPECT_EQ (std::vector<int> (f.engine->chordNotes, f.engine->chordNotes + 3), (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (f.engine->params[48], 3.0f);
    EXPECT_EQ (f.engine->params[50], 4.0f);
    EXPECT_EQ (f.voice (0).params[50], 3.0f); // only the engine's array is written

    for (int note : { 64, 60 })
        f.engine->NoteOff (note, 0, 1);
    // The memory switch (46) stays on until the last key is up. It is then cleared in the engine
    // and in the voices' copies.
    EXPECT_EQ (f.engine->params[46], 1.0f);
    f.engine->NoteOff (67, 0, 1);
    EXPECT_EQ (f.engine->params[46], 0.0f);
    EXPECT_EQ (f.voice (3).params[46], 0.0f);

    // Chord Mode is on, so the next note plays the recorded chord.
    f.beginSegment();
    f.engine->NoteOn (50, 100, 1);
    EXPECT_EQ ((int) f.voice (0).note, 50);
    EXPECT_EQ ((int) f.voice (1).note, 54);
    EXPECT_EQ ((int) f.voice (2).note, 57);
}

TEST (ChordMemory, keepsOnlyTheLowestSixKeys)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f, 0.0f, 1.0f);
    // Sorted, the keys are 48, 50, 52, 55, 60, 65, 70 and 72. The lowest six give the offsets 0,
    // 2, 4, 7, 12 and 17 from 48.
    for (int note : { 72, 50, 55, 52, 70, 60, 65, 48 })
        f.engine->NoteOn (note, 100, 1);
    EXPECT_EQ (f.engine->chordCount, 6);
    EXPECT_EQ (std::vector<int> (f.engine->chordNotes, f.engine->chordNotes + 6),
               (std::vector<int> { 0, 2, 4, 7, 12, 17 }));
}

TEST (ChordMemory, recordsEvenWhenThePolyNoteIsDropped)
{
    EngineFixture f;
    // Porta mode 3 starts no voice, yet both keys are still recorded.
    f.setModes (polyOn, 3.0f, 0.0f, 1.0f);
    f.engine->NoteOn (60, 100, 1);
    f.engine->NoteOn (62, 100, 1);
    EXPECT_EQ (f.engine->chordCount, 2);
}

// ---- voice operations

TEST (VoiceStart, retriggerSwitchesResetThePhases)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    auto& v = f.voice (0);
    for (auto& osc : v.oscPhases)
        osc.phase = 0.3;
    v.lfoPhase = v.pwmPhase = 0.6;

    // With the retrigger switches off, a note start leaves the oscillator and LFO phases as they
    // were.
    f.engine->NoteOn (60, 100, 1);
    EXPECT_EQ (v.oscPhases[0].phase, 0.3);
    EXPECT_EQ (v.lfoPhase, 0.6);

    f.engine->NoteOff (60, 0, 1);
    f.state.retriggerDCO = 1;
    f.state.retriggerLFO = 1;
    f.beginSegment();
    f.engine->NoteOn (60, 100, 1);
    // Oscillators 0, 1, 4 and 5 restart at phase 0, while 2 is untouched. The LFO and PWM restart
    // at 0.25, and the delay ramp restarts at 0.
    for (int osc : { 0, 1, 4, 5 })
        EXPECT_EQ (v.oscPhases[osc].phase, 0.0) << osc;
    EXPECT_EQ (v.oscPhases[2].phase, 0.3);
    EXPECT_EQ (v.lfoPhase, 0.25);
    EXPECT_EQ (v.pwmPhase, 0.25);
    EXPECT_EQ (v.lfoDelayRamp, 0.0);
}

TEST (NotePitch, comesFromTheDividerTableOrTheTuningClient)
{
    EngineFixture f;
    f.setModes (polyOn, 0.0f);
    f.engine->NoteOn (69, 100, 1);
    // Note 69 comes from the divider table as 439.995605, stored through float.
    EXPECT_EQ (f.voice (0).freq, (double) (float) 439.995605);
    EXPECT_NEAR (f.voice (0).freq, 439.995605, 1e-4);

    // The voice's own switch copy decides; with no MTS-ESP library the
    // client answers 12-TET at A4 = 440 Hz.
    f.voice (1).useMTS = 1;
    f.engine->NoteOn (81, 100, 1);
    EXPECT_DOUBLE_EQ (f.voice (1).freq, 880.0);
}

TEST (NoteRange, notesBeyondTheKeyboardNeverIndexTheKeyTables)
{
    for (float polyMode : { 0.0f, 1.0f })
    {
        EngineFixture f;
        f.setModes (polyMode, 0.0f);
        // Out-of-range notes, including 133 and very large values, must leave all 128 keyDown
        // entries at zero.
        for (int note : { -1, 128, 133, 100000, -100000 })
        {
            f.engine->NoteOn (note, 100, 1);
            f.engine->NoteOff (note, 0, 0);
        }
        for (int k = 0; k < 128; ++k)
            ASSERT_EQ (f.engine->keyDown[k], 0);
    }
}

TEST (NoteRange, hugeChordOffsetsStayInRange)
{
    EngineFixture f;
    f.engine->setParameterEverywhere (48, 2.0f);
    // Offsets of ±3e9 are written as parameters, then UpdateChord rebuilds the chord from them.
    // Both voices sound at 440 Hz, and NoteOff still releases them.
    f.engine->setParameterEverywhere (49, 3.0e9f);
    f.engine->setParameterEverywhere (50, -3.0e9f);
    f.engine->UpdateChord();
    f.setModes (polyOn, 0.0f, 1.0f, 0.0f);
    f.engine->NoteOn (60, 100, 1);
    EXPECT_EQ (f.voice (0).freq, 440.0);
    EXPECT_EQ (f.voice (1).freq, 440.0);
    f.engine->NoteOff (60, 0, 1);
    EXPECT_FALSE (f.voice (0).gate);
}
