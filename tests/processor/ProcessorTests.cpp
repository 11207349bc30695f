/*
 * Checks what a processor built through makeProcessor holds before any audio runs: its start
 * values, the state of its voices, its tuning table, its answers to host queries, its buses and
 * its editor. Each test builds its own processor at the fixture's default 44100 Hz and 512-sample
 * blocks. The fixture points the data folder at a scratch location, so no user file changes the
 * values expected here.
 */
#include "ProcessorFixture.h"

#include "PluginEditor.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (Construction, leavesTheStartValues)
{
    auto p = makeProcessor();
    const auto& engine = *p->engine;

    EXPECT_EQ (p->touchedParameter, 18);
    EXPECT_EQ (p->uiWidth, 1876);
    EXPECT_EQ (p->uiHeight, 971);
    // All 128 CC and key slots start unmapped at -1. ASSERT stops at the first wrong slot, and the
    // streamed index names it.
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (p->midiCCMap[i], -1) << i;
        ASSERT_EQ (p->midiKeyMap[i], -1) << i;
    }
    // 8192 is the centre of MIDI's 14-bit bend range 0..16383, so a new processor starts unbent.
    EXPECT_EQ (p->pitchBend, 8192);
    EXPECT_EQ (p->modWheel, 0);
    EXPECT_EQ (p->transmitSysex, 1);
    EXPECT_EQ (p->receiveSysex, 1);
    EXPECT_EQ (p->filterType, 1);
    EXPECT_EQ (p->useMTS, 0);
    EXPECT_EQ (p->midiLearnEnabled, 0);
    EXPECT_EQ (p->emulationEngine, 4);
    EXPECT_EQ (p->vcaClicks, 1);
    EXPECT_EQ (p->showSticker, 1);
    EXPECT_EQ (p->resoTrim, 0.5);
    // The engine and its voices share the processor's one tuning client rather than each holding
    // its own.
    EXPECT_NE (p->mtsClient, nullptr);
    EXPECT_EQ (engine.mtsClient, p->mtsClient);
    EXPECT_EQ (engine.voices[3]->mtsClient, p->mtsClient);

    // Indices 0 to 116 inclusive, 117 values, must match the defaults exactly.
    for (int i = 0; i <= 116; ++i)
        ASSERT_EQ (p->programValues[i], p->defaultValues[i]) << i;

    // The three parameters the constructor sets after the init patch.
    for (const float* params :
         std::vector<const float*> { engine.params, engine.voices[0]->params, engine.voices[15]->params })
    {
        EXPECT_EQ (params[9], 0.0f);
        EXPECT_EQ (params[16], 0.5f);
        EXPECT_EQ (params[18], 0.0f);
        // 2/3 is not exact in float, so this compares within a few units in the last place.
        EXPECT_FLOAT_EQ (params[0], 2.0f / 3.0f);
    }
    EXPECT_STREQ (engine.patchName, "Init Patch");
    EXPECT_EQ (engine.chordCount, 3);
    // Only the first chordCount (3) slots hold the chord 0, 3, 7; the other three stay zero.
    EXPECT_EQ (std::vector<int> (engine.chordNotes, engine.chordNotes + 6), (std::vector<int> { 0, 3, 7, 0, 0, 0 }));
}

TEST (Construction, leavesEveryVoiceIdle)
{
    auto p = makeProcessor();
    for (int v = 0; v < 16; ++v)
    {
        const auto& voice = *p->engine->voices[v];
        EXPECT_FALSE (voice.active) << v;
        EXPECT_FALSE (voice.gate) << v;
        EXPECT_EQ (voice.envStage, 5) << v;
    }
}

TEST (Construction, leavesVoicesBeyondSixteenAsBuilt)
{
    auto p = makeProcessor();
    for (int v = 16; v < 128; ++v)
    {
        const auto& voice = *p->engine->voices[v];
        for (int i = 0; i < 128; ++i)
        {
            const float expected = i == 15 ? 0.5f : (i == 40 ? 1.0f : 0.0f);
            ASSERT_EQ (voice.params[i], expected) << "voice " << v << " parameter " << i;
        }
        ASSERT_EQ (voice.noiseSeed, 132151223u);
        ASSERT_EQ (voice.freq, 110.0);
        ASSERT_EQ (voice.targetNote, 32.0);
    }
}

// ASSERT_EQ compares exactly, so the table must be built by this same chain of multiplications
// from note 0, in the same order.
TEST (Construction, buildsTheTuningTableByRepeatedMultiplication)
{
    auto p = makeProcessor();
    double expected = 8.175798915636872;
    for (int n = 0; n < 128; ++n)
    {
        ASSERT_EQ (p->tuningTable[n], expected) << n;
        expected *= 1.059463094359;
    }
    // Rounding in the multiplier leaves note 69, after 69 multiplications, just below 440: between
    // 439.99 and 440.
    EXPECT_LT (p->tuningTable[69], 440.0);
    EXPECT_GT (p->tuningTable[69], 439.99);
}

// Five build-and-destroy cycles catch faults in teardown, and in the fixture's data-folder setup,
// which runs only on the first call.
TEST (Construction, buildsAndDestroysRepeatedly)
{
    for (int i = 0; i < 5; ++i)
    {
        auto p = makeProcessor();
        EXPECT_NE (p->engine, nullptr);
    }
}

TEST (HostInterface, answersChannelAndProgramQueries)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Halvorn1x");
    EXPECT_EQ (p->getOutputChannelName (0), "1");
    EXPECT_EQ (p->getOutputChannelName (1), "2");
    EXPECT_EQ (p->getInputChannelName (4), "5");
    // Channel names are the index plus one as text, with no range check: -3 gives "-2".
    EXPECT_EQ (p->getInputChannelName (-3), "-2");
    EXPECT_TRUE (p->isOutputChannelStereoPair (0));
    EXPECT_FALSE (p->isOutputChannelStereoPair (1));
    EXPECT_TRUE (p->isInputChannelStereoPair (1));
    EXPECT_TRUE (p->isInputChannelStereoPair (7));
    EXPECT_FALSE (p->silenceInProducesSilenceOut());

    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getProgramName (5), "Default");
    // With a single program, asking for program 3 leaves the current program at 0.
    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 0);

    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
}

TEST (HostInterface, declaresAStereoInputAndOutputBus)
{
    auto p = makeProcessor();
    ASSERT_EQ (p->getBusCount (true), 1);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    // Both buses are stereo by default, yet neither is enabled until a host enables it.
    EXPECT_FALSE (p->getBus (true, 0)->isEnabledByDefault());
    EXPECT_FALSE (p->getBus (false, 0)->isEnabledByDefault());
}

TEST (HostInterface, createsTheSkinnedEditor)
{
    // Building editor components needs JUCE's GUI subsystem for the length of the test.
    juce::ScopedJuceInitialiser_GUI gui;
    auto p = makeProcessor();
    EXPECT_TRUE (p->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_NE (dynamic_cast<PluginEditor*> (editor.get()), nullptr);
    EXPECT_EQ (&editor->processor, p.get());
    // The editor holds a reference to the processor, so it is destroyed while the processor still
    // exists.
    editor.reset();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
