/*
 * Restores a stored block from the fixtures folder into a fresh processor and checks each field it
 * was written with. The file is read whole into a MemoryBlock and copied into Bytes for restore.
 * The stored values lie off the reader defaults, for example vcoMode 2 against a default of 1 and
 * filterType 0 against 1, so a field the reader skipped would show.
 */
#include "StateTestBlocks.h"

#include <gtest/gtest.h>

// A block written by version 1.5.0 with these values set: every later version
// reads it to the same state.
TEST (StateFixture, restoresABlockWrittenByVersion150)
{
    juce::MemoryBlock stored;
    ASSERT_TRUE (juce::File (HALVORN_FIXTURES_DIR "/state/halvorn1x-1.5.0.state").loadFileAsData (stored));
    const auto* b = static_cast<const uint8_t*> (stored.getData());
    const Bytes block (b, b + stored.getSize());

    auto p = makeProcessor();
    restore (*p, block);

    EXPECT_EQ (p->uiWidth, 1500);
    EXPECT_EQ (p->uiHeight, 800);
    EXPECT_EQ (p->vcfTrim, 0.25);
    EXPECT_EQ (p->vcaNoise, 0);
    EXPECT_EQ (p->vcoMode, 2);
    EXPECT_EQ (p->showSticker, 0);
    EXPECT_EQ (p->emulationEngine, 3);
    EXPECT_EQ (p->programmingMode, 1);
    EXPECT_EQ (p->tuningMode, 2);
    EXPECT_EQ (p->resoTrim, 0.75);
    EXPECT_EQ (p->gateTrim, 0.25);
    EXPECT_EQ (p->tuningTrim, 0.125);
    EXPECT_EQ (p->transmitSysex, 0);
    EXPECT_EQ (p->receiveSysex, 1);
    EXPECT_EQ (p->retriggerDCO, 1);
    EXPECT_EQ (p->retriggerLFO, 0);
    EXPECT_EQ (p->aftertouchEnabled, 1);
    EXPECT_EQ (p->filterType, 0);
    EXPECT_EQ (p->useMTS, 1);

    const auto& engine = *p->engine;
    EXPECT_EQ (engine.params[14], 0.375f);
    EXPECT_EQ (engine.params[15], 0.625f);
    EXPECT_EQ (engine.params[0], 1.0f / 3.0f);
    EXPECT_EQ (engine.params[38], 0.0f);
    EXPECT_EQ (engine.voices[15]->params[14], 0.375f);
    EXPECT_EQ (p->programValues[14], 0.375f);
    EXPECT_EQ (engine.chordCount, 2);
    EXPECT_EQ (engine.chordNotes[0], 4);
    EXPECT_EQ (engine.chordNotes[1], 9);
    EXPECT_STREQ (engine.patchName, "Fixture \xE2\x80\x93 Brass \xE2\x99\xAA");

    for (int i = 0; i < 128; ++i)
    {
        // Only CC 74, CC 1 and key 60 are mapped in the stored block; every other entry reads -1.
        EXPECT_EQ (p->midiCCMap[i], i == 74 ? 14 : i == 1 ? 45 : -1) << i;
        EXPECT_EQ (p->midiKeyMap[i], i == 60 ? 3 : -1) << i;
    }
    EXPECT_EQ (p->tuningTable[69], 432.0);
    // Note 69 must match exactly, while note 0 is compared with a tolerance of 1e-12.
    EXPECT_NEAR (p->tuningTable[0], 8.175798915636872, 1e-12);
}
