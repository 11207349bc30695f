/*
 * Checks the text the editor's patch display shows. The first tests cover the arrow strings for
 * delta counts, the patch line with its chord, the byte limit on long texts and the MIDI learn
 * line. The rest cover the timer's choice between the start-up text, held parameter messages,
 * delta steps, MIDI learn and the patch line. The StateMachine fixture opens the editor on an
 * empty skin description. Each tick() runs one timer callback and returns what the display then
 * shows, so tests set processor fields such as deltaCounters or midiLearnEnabled between ticks.
 */
#include "EditorHarness.h"

#include "StatusText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (StatusText, DeltaArrows)
{
    struct Case
    {
        int delta;
        const char* text;
    };
    // Magnitudes up to 8 show *, 9 to 16 one arrow, 17 to 24 two and 25 or more three. Right
    // arrows are padded to three characters and left ones are not, and INT32_MIN still gives
    // three.
    for (const auto& c :
         { Case { 0, "*" }, Case { 8, "*" }, Case { 9, ">  " }, Case { 16, ">  " }, Case { 17, ">> " },
           Case { 24, ">> " }, Case { 25, ">>>" }, Case { 1000, ">>>" }, Case { -8, "*" }, Case { -9, "<" },
           Case { -16, "<" }, Case { -17, "<<" }, Case { -24, "<<" }, Case { -25, "<<<" }, Case { INT32_MIN, "<<<" } })
        EXPECT_EQ (PluginEditor::deltaToString (c.delta), c.text) << c.delta;
}

TEST (StatusText, PatchLineWithItsChord)
{
    const int32_t notes[6] = { 0, 3, 7, 10, 14, 17 };
    // A count of 3 lists the first three notes, each followed by a space. Zero or less drops the
    // chord, and 9 lists only the six notes held.
    EXPECT_EQ (patchLine ("Init Patch", 3, notes), "Init Patch (Chord 0 3 7 )");
    EXPECT_EQ (patchLine ("Init Patch", 0, notes), "Init Patch");
    EXPECT_EQ (patchLine ("Init Patch", -2, notes), "Init Patch");
    EXPECT_EQ (patchLine ("Pad", 6, notes), "Pad (Chord 0 3 7 10 14 17 )");
    EXPECT_EQ (patchLine ("Pad", 9, notes), "Pad (Chord 0 3 7 10 14 17 )");
    // A name that is not UTF-8 still shows, with its bad bytes marked.
    EXPECT_EQ (patchLine ("Caf\xE9", 0, notes), "Caf?");
}

TEST (StatusText, LongTextsAreCutOnACharacter)
{
    // 254 ASCII letters and a two-byte letter would end at byte 256.
    const juce::String text = juce::String::repeatedString ("a", 254) + juce::String::fromUTF8 ("\xC3\xA4"
                                                                                                "b");
    const auto cut = cutToDisplayBytes (text);
    // Cutting at 255 bytes would split the ä, so the cut stops before it at 254 bytes; a text of
    // exactly 255 bytes is kept whole.
    EXPECT_EQ (std::strlen (cut.toRawUTF8()), 254u);
    EXPECT_EQ (cutToDisplayBytes ("short"), "short");
    const juce::String exactly = juce::String::repeatedString ("x", 255);
    EXPECT_EQ (cutToDisplayBytes (exactly), exactly);
}

TEST (StatusText, MidiLearnLine)
{
    int32_t map[128];
    std::fill (std::begin (map), std::end (map), -1);
    // A touched parameter of -1 means none, and with no CC mapped to parameter 14 the line says
    // N/A.
    EXPECT_EQ (midiLearnLine (-1, map, "", 0), "Touch a parameter");
    EXPECT_EQ (midiLearnLine (14, map, "VCF Freq", 0), "Midi Learn: N/A -> VCF Freq");
    map[74] = 14;
    EXPECT_EQ (midiLearnLine (14, map, "VCF Freq", 0), "Midi Learn: CC #74 -> VCF Freq");
    map[7] = 14;
    // With CC 7 and CC 74 both mapped to 14, the 7 shows, padded to a width of two.
    EXPECT_EQ (midiLearnLine (14, map, "VCF Freq", 2), "Midi Learn: CC # 7 -> VCF Freq");
    // The colon shows for 3 ticks of every 8.
    for (int tick = 0; tick < 16; ++tick)
        EXPECT_EQ (midiLearnLine (14, map, "VCF Freq", tick),
                   tick % 8 < 3 ? "Midi Learn: CC # 7 -> VCF Freq" : "Midi Learn  CC # 7 -> VCF Freq")
            << tick;
}

namespace
{
class StateMachine : public ::testing::Test
{
protected:
    StateMachine()
    {
        harness.writeText ("Halv-2x.skn", "");
        editor = &harness.open();
        p = &harness.processor();
    }

    juce::String tick()
    {
        editor->timerCallback();
        return editor->patchDisplay->text;
    }

    EditorHarness harness;
    PluginEditor* editor = nullptr;
    PluginProcessor* p = nullptr;
};
} // namespace

TEST_F (StateMachine, VersionTextForEightyTicksThenThePatchLine)
{
    // The constructor's own tick has moved the state on; nothing shown yet.
    EXPECT_EQ (editor->displayMode, 11);
    EXPECT_EQ (editor->patchDisplay->text, "");
    for (int i = 1; i <= 80; ++i)
        ASSERT_EQ (tick(), "Halvorn 1.5.2.2 LINUX x86 64-bit ") << i;
    EXPECT_EQ (tick(), "Init Patch (Chord 0 3 7 )");
    EXPECT_EQ (editor->displayMode, 0);
    EXPECT_EQ (editor->tickCount, 82);
}

TEST_F (StateMachine, HeldMessagesRunOutIntoTheStatusLine)
{
    // Mode 0 skips the start-up text.
    editor->displayMode = 0;
    p->setParameter (14, 0.5f);
    // A press on the hot spot re-shows the touched parameter for 50 ticks.
    auto& hotSpot = *static_cast<juce::Slider*> (editor->getChildComponent (1));
    hotSpot.mouseDown (panel_test::mouseAt (hotSpot, 1, 1));
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ (tick(), "VCF Freq:  63") << i;
    EXPECT_EQ (tick(), "Init Patch (Chord 0 3 7 )");
}

TEST_F (StateMachine, DeltaStepsHoldForTenTicks)
{
    for (int i = 0; i < 81; ++i)
        tick();
    ASSERT_EQ (editor->displayMode, 0);

    // A delta of 9 shows one arrow on its first tick and holds for 9 more, 10 in all, and
    // deltaCountersShown records the value taken.
    p->deltaCounters[1] = 9;
    EXPECT_EQ (tick(), "BRILLIANCE >  ");
    for (int i = 1; i <= 9; ++i)
        ASSERT_EQ (tick(), "BRILLIANCE >  ") << i;
    EXPECT_EQ (tick(), "Init Patch (Chord 0 3 7 )");
    EXPECT_EQ (p->deltaCountersShown[1], 9);

    // Two rows at once: the later row's message shows and both are taken.
    p->deltaCounters[0] = -17;
    p->deltaCounters[3] = 25;
    EXPECT_EQ (tick(), "MOD RATE >>>");
    EXPECT_EQ (p->deltaCountersShown[0], -17);
    EXPECT_EQ (p->deltaCountersShown[3], 25);

    // A delta step replaces a longer hold.
    editor->showHeldMessage ("VCF Freq:  63", 50);
    p->deltaCounters[2] = -25;
    EXPECT_EQ (tick(), "MOD DEPTH <<<");
    // After the tick that showed it, 9 of the delta's 10 ticks remain, not 49 of the held
    // message's 50.
    EXPECT_EQ (editor->displayTicks, 9);
}

TEST_F (StateMachine, DeltaStepDuringTheStartUpTextEndsIt)
{
    // This puts the display one tick into the version text.
    tick();
    p->deltaCounters[0] = 1;
    EXPECT_EQ (tick(), "ENV TIME *");
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_EQ (tick(), "Init Patch (Chord 0 3 7 )");
}

TEST_F (StateMachine, MidiLearnTextBlinksAndIsPrintedEveryTick)
{
    editor->displayMode = 0;
    p->midiLearnEnabled = 1;
    p->touchedParameter = 14;
    p->midiCCMap[74] = 14;

    // Flushing before the capture keeps earlier output out of it, and flushing after it makes sure
    // the ticks' printed lines reach the capture.
    std::fflush (stdout);
    testing::internal::CaptureStdout();
    std::vector<juce::String> shown;
    for (int i = 0; i < 8; ++i)
        shown.push_back (tick());
    std::fflush (stdout);
    const auto out = testing::internal::GetCapturedStdout();

    for (int i = 0; i < 8; ++i)
    {
        // tickCount advances once per tick, so the i-th of the last eight ticks is tickCount - 8 +
        // i.
        const int tickCount = editor->tickCount - 8 + i;
        EXPECT_EQ (shown[(size_t) i],
                   tickCount % 8 < 3 ? "Midi Learn: CC #74 -> VCF Freq" : "Midi Learn  CC #74 -> VCF Freq");
    }
    size_t lines = 0;
    for (size_t at = out.find ("touchedParameter = 14\n"); at != std::string::npos;
         at = out.find ("touchedParameter = 14\n", at + 1))
        ++lines;
    // The touched parameter is printed once for each tick.
    EXPECT_EQ (lines, 8u);

    // Switched off during a hold: the hold runs out first.
    editor->showHeldMessage ("held", 3);
    p->midiLearnEnabled = 0;
    EXPECT_EQ (tick(), "held");
    EXPECT_EQ (tick(), "held");
    EXPECT_EQ (tick(), "held");
    // After three held ticks, the display returns to the patch line.
    EXPECT_EQ (tick(), "Init Patch (Chord 0 3 7 )");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
