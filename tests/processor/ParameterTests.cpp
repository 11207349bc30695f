/*
 * Checks the processor's 60 legacy parameters as a host sees them through
 * LegacyAudioParametersWrapper: names, identifiers, host defaults and text forms. It also checks
 * how setParameter stores values, both in the engine's params and in the first sixteen voices'
 * params. Chord count and chord notes are stored raw, scaled by 6 and 127 from the host's 0..1,
 * and read back scaled down again. InitPatch tests fill every slot with a marker value, then check
 * which slots it resets and which it leaves alone.
 */
#include "HostParameters.h"
#include "ProcessorFixture.h"

#include "tables/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <set>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// One row per host parameter. Slots 39 to 42 have an empty identifier and name. hostDefault is the
// normalised default the wrapper reports.
struct ParameterCase
{
    int index;
    const char* identifier;
    const char* name;
    float hostDefault;
};

// Every parameter: identifier, name and host default.
const ParameterCase parameterCases[] = {
    { 0, "kDCORange", "DCO Range", 0.5f },
    { 1, "kDCOLfo", "DCO LFO", 0.0f },
    { 2, "kDCOEnv", "DCO Env", 0.0f },
    { 3, "kDCOEnvType", "DCO Env Type", 0.0f },
    { 4, "kDCOAftr", "DCO After", 0.0f },
    { 5, "kBenderRange", "Bender Range", 0.0f },
    { 6, "kDCOPulse", "DCO Pulse", 0.75f },
    { 7, "kDCOSawtooth", "DCO Saw", 0.0f },
    { 8, "kDCOSub", "DCO Sub", 0.0f },
    { 9, "kDCOSubLevel", "DCO Sub Level", 0.0f },
    { 10, "kDCONoiseLevel", "DCO Noise Level", 0.0f },
    { 11, "kDCOPWM", "DCO PWM", 0.0f },
    { 12, "kDCOPWMRate", "DCO PWM Rate", 0.0f },
    { 13, "kVCFHPF", "VCF HPF", 0.0f },
    { 14, "kVCFFreq", "VCF Freq", 0.0f },
    { 15, "kVCFReso", "VCF Reso", 0.0f },
    { 16, "kVCFEnv", "VCF Env", 0.5f },
    { 17, "kVCFEnvType", "VCF Env Type", 0.5f },
    { 18, "kVCFLfo", "VCF LFO", 0.0f },
    { 19, "kVCFKeyb", "VCF Keyb", 0.75f },
    { 20, "kVCFAftr", "VCF After", 0.5f },
    { 21, "kVCALevel", "VCA Level", 0.75f },
    { 22, "kVCAEnvType", "VCA Env type", 0.5f },
    { 23, "kVCAAftr", "VCA After", 0.5f },
    { 24, "kChorusEnabled", "Chorus Enabled", 0.5f },
    { 25, "kChorusRate", "Chorus Rate", 0.75f },
    { 26, "kLFORate", "LFO Rate", 0.5f },
    { 27, "kLFODelay", "LFO Delay", 0.5f },
    { 28, "kENVT1", "ENV T1", 0.5f },
    { 29, "kENVL1", "ENV L1", 0.75f },
    { 30, "kENVT2", "ENV T2", 0.5f },
    { 31, "kENVL2", "ENV L2", 0.5f },
    { 32, "kENVT3", "ENV T3", 0.75f },
    { 33, "kENVL3", "ENV L3", 0.5f },
    { 34, "kENVT4", "ENV T4", 0.5f },
    { 35, "kENVKeyb", "ENV Keyb", 0.75f },
    { 36, "kPortamentoTime", "Porta Time", 0.5f },
    { 37, "kPortamentoMode", "Porta Mode", 0.5f },
    { 38, "kPolyMode", "Poly Mode", 0.75f },
    { 39, "", "", 0.75f },
    { 40, "", "", 0.75f },
    { 41, "", "", 0.5f },
    { 42, "", "", 0.75f },
    { 43, "kMasterVolume", "Master Volume", 0.5f },
    { 44, "kWheelPitch", "Pitch Wheel", 0.5f },
    { 45, "kWheelModulation", "Pitch Mod", 0.75f },
    { 46, "kChordMemory", "Chord Memory", 0.5f },
    { 47, "kChordMode", "Chord Mode", 0.75f },
    { 48, "kParameterChordCount", "Chord Count", 0.5f },
    { 49, "kParameterChordNote0", "Chord Note 0", 0.0f },
    { 50, "kParameterChordNote1", "Chord Note 1", 0.0f },
    { 51, "kParameterChordNote2", "Chord Note 2", 0.0f },
    { 52, "kParameterChordNote3", "Chord Note 3", 0.0f },
    { 53, "kParameterChordNote4", "Chord Note 4", 0.0f },
    { 54, "kParameterChordNote5", "Chord Note 5", 1.0f },
    { 55, "kParameterAftertouchEnabled", "Aftertouch", 0.5f },
    { 56, "kParameterRetrigDCO", "Retrig DCO", 0.0f },
    { 57, "kParameterRetrigLFO", "Retrig LFO", 0.5f },
    { 58, "kVCFFilterModulation", "Filter Mod", 1.0f },
    { 59, "kParameterFilterType", "Filter Type", 0.0f },
};

// Each test gets a fresh processor and the wrapper a host would build around it. Tests read names,
// defaults and text forms through that wrapper.
class HostView : public ::testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> processor = makeProcessor();
    juce::LegacyAudioParametersWrapper host { *processor, false };

    // Sets the value through the processor's own setParameter, then reads the wrapper's text for
    // the same index. The result is the text a host would display for the value just stored.
    juce::String textAfterSetting (int index, float value)
    {
        processor->setParameter (index, value);
        return host.getParamForIndex (index)->getCurrentValueAsText();
    }
};
} // namespace

TEST_F (HostView, offersSixtyParametersWithTheirNamesIdentifiersAndDefaults)
{
    // The processor and the wrapper must agree on 60, so that the loop below reaches every index.
    ASSERT_EQ (processor->getNumParameters(), 60);
    ASSERT_EQ (host.getNumParameters(), 60);

    for (const auto& c : parameterCases)
    {
        SCOPED_TRACE (c.index);
        auto* parameter = host.getParamForIndex (c.index);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), c.name);
        EXPECT_EQ (processor->getParameterID (c.index), c.identifier);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), c.hostDefault);
    }
}

TEST_F (HostView, numbersOutsideTheTableHaveNoNameAndAnswerZero)
{
    // Covers -1 and indices from 60 upward. Each gives an empty name and identifier, the value 0,
    // and "  0", the same three-wide padded text a zero on a x127 parameter shows.
    for (int index : { -1, 60, 61, 127, 500 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor->getParameterName (index), "");
        EXPECT_EQ (processor->getParameterID (index), "");
        EXPECT_EQ (processor->getParameter (index), 0.0f);
        EXPECT_EQ (processor->getParameterText (index), "  0");
    }
}

TEST_F (HostView, defaultsBeyondTheTableComeFromTheCarriedBlock)
{
    struct Case
    {
        int index;
        float expected;
    };
    // Indices from 60 up still answer a default from the carried block: 73 and 83 give 1.0, while
    // 60, 72, 84, 116 and 117 give 0.0. Only 200 and -1 fall outside, and both give 0.0. Index 54
    // gives 1.0, matching its table row.
    for (auto c : { Case { 54, 1.0f }, Case { 60, 0.0f }, Case { 72, 0.0f }, Case { 73, 1.0f }, Case { 83, 1.0f },
                    Case { 84, 0.0f }, Case { 116, 0.0f }, Case { 117, 0.0f }, Case { 200, 0.0f }, Case { -1, 0.0f } })
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (processor->getParameterDefaultValue (c.index), c.expected);
    }
    // The host default of VCF Freq differs from the init patch's 1.0.
    EXPECT_EQ (processor->getParameterDefaultValue (14), 0.0f);
}

TEST_F (HostView, textFormsFollowEachParameterKind)
{
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // List parameters pick the choice by scaling and clamping. For index 0, with four choices: 0.5
    // × 3 = 1.5 gives 8'; 2/3 × 3 = 2 gives 16'; 0.99 still gives 16'; only 1.0 reaches 32';
    // 128/127 and -0.5 clamp to 32' and 4'. Numeric forms truncate and pad. On a x15 parameter,
    // 0.5 becomes " 7". On a x127 parameter, 0.5 becomes " 63", while 128/127 prints "128"
    // unclamped. On/off parameters read On for any value above zero.
    const Case cases[] = {
        // Lists clamp their choice to the list.
        { 0, 0.0f, "4'" },
        { 0, 0.5f, "8'" },
        { 0, 2.0f / 3.0f, "16'" },
        { 0, 0.99f, "16'" },
        { 0, 1.0f, "32'" },
        { 0, 128.0f / 127.0f, "32'" },
        { 0, -0.5f, "4'" },
        { 3, 1.0f, "-Dyn.Env" },
        { 6, 1.0f, "3(PWM)" },
        { 7, 0.2f, "1" },
        { 7, 0.6f, "3(PWM)" },
        { 8, 1.0f, "5" },
        { 9, 0.5f, "1" },
        { 10, 1.0f, "3" },
        { 13, 0.7f, "2" },
        { 17, 1.0f, "Dyn" },
        { 22, 1.0f / 3.0f, "Gate" },
        { 22, 1.0f, "Dyn.Gate" },
        // x15, x12
        { 4, 1.0f, "15" },
        { 19, 0.5f, " 7" },
        { 35, 0.0f, " 0" },
        { 5, 1.0f, "12" },
        { 5, 0.5f, " 6" },
        // on / off
        { 24, 0.0f, "Off" },
        { 24, 0.01f, "On" },
        { 38, 1.0f, "On" },
        { 46, -1.0f, "Off" },
        // x127, including the nameless slots and 55..59
        { 14, 1.0f, "127" },
        { 14, 128.0f / 127.0f, "128" },
        { 14, 0.5f, " 63" },
        { 40, 0.75f, " 95" },
        { 43, 100.0f / 127.0f, "100" },
        { 59, 1.0f, "127" },
        { 55, 0.0f, "  0" },
    };
    for (const auto& c : cases)
    {
        // Labels each case with its index and value, so a failing row can be found in the output.
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.value));
        EXPECT_EQ (textAfterSetting (c.index, c.value), c.text);
    }
}

TEST_F (HostView, valuesAreStoredUncheckedAndTextsStayDefined)
{
    // The value is stored unchecked. Its text form stays defined: 1e30 shows as 2147483647, the
    // largest int, and NaN on a list parameter shows the first choice.
    processor->setParameter (14, 1.0e30f);
    EXPECT_EQ (processor->engine->params[14], 1.0e30f);
    EXPECT_EQ (processor->getParameterText (14), "2147483647");
    processor->setParameter (0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (processor->getParameterText (0), "4'");
}

TEST_F (HostView, chordParametersAreHeldRawAndOfferedScaled)
{
    auto& engine = *processor->engine;

    // Chord count is held as host value × 6. So 1.0 is stored as 6.0, getParameter divides back to
    // 1.0, and the text shows "  6".
    processor->setParameter (48, 1.0f);
    EXPECT_EQ (engine.params[48], 6.0f);
    EXPECT_EQ (engine.chordCount, 6);
    EXPECT_EQ (processor->getParameter (48), 1.0f);
    EXPECT_EQ (processor->getParameterText (48), "  6");

    processor->setParameter (48, 0.5f);
    EXPECT_EQ (engine.chordCount, 3);

    // Chord notes are held as host value × 127, so 3/127 gives note 3. Voice 7 holds the same raw
    // value as the engine.
    processor->setParameter (50, 3.0f / 127.0f);
    EXPECT_EQ (engine.chordNotes[1], 3);
    EXPECT_EQ (engine.voices[7]->params[50], engine.params[50]);

    // A host value k / steps always comes back as k.
    for (int k = 0; k <= 127; ++k)
    {
        // Every step k/127 must come back exactly as k. ASSERT stops at the first step that does
        // not.
        processor->setParameter (54, (float) k / 127.0f);
        ASSERT_EQ (engine.chordNotes[5], k);
    }
    for (int k = 0; k <= 6; ++k)
    {
        processor->setParameter (48, (float) k / 6.0f);
        ASSERT_EQ (engine.chordCount, k);
    }
}

TEST_F (HostView, chordCountIsCappedAtSix)
{
    // The raw value is stored unclamped (2.0 × 6 = 12.0), but chordCount never goes above 6.
    processor->setParameter (48, 2.0f);
    EXPECT_EQ (processor->engine->params[48], 12.0f);
    EXPECT_EQ (processor->engine->chordCount, 6);
}

TEST_F (HostView, everySetRecordsTheTouchedParameter)
{
    auto& engine = *processor->engine;
    // Index 70 has no host parameter but lies inside the params arrays. It is stored in the engine
    // and in the voices, and it is recorded as touched.
    processor->setParameter (70, 0.25f);
    EXPECT_EQ (processor->touchedParameter, 70);
    EXPECT_EQ (engine.params[70], 0.25f);
    EXPECT_EQ (engine.voices[15]->params[70], 0.25f);

    // Beyond the parameter array nothing is stored, but the number is recorded.
    processor->setParameter (200, 0.25f);
    EXPECT_EQ (processor->touchedParameter, 200);
    processor->setParameter (-3, 0.25f);
    EXPECT_EQ (processor->touchedParameter, -3);
}

TEST_F (HostView, setParameterWritesTheEngineAndTheSixteenVoicesOnly)
{
    auto& engine = *processor->engine;
    // Only voices 0 to 15 receive the value; voices 16 to 127 keep 0.
    processor->setParameter (26, 0.3f);
    EXPECT_EQ (engine.params[26], 0.3f);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ (engine.voices[v]->params[26], 0.3f) << v;
    for (int v = 16; v < 128; ++v)
        EXPECT_EQ (engine.voices[v]->params[26], 0.0f) << v;
}

TEST (InitPatch, setsTheRowDefaultsAndLeavesTheRest)
{
    auto processor = makeProcessor();
    auto& engine = *processor->engine;
    // Every slot gets the marker 0.123, so the test can see which slots InitPatch resets.
    for (int i = 0; i < 128; ++i)
        processor->setParameter (i, 0.123f);
    std::strcpy (engine.patchName, "Something");

    engine.InitPatch();

    // Non-zero values; the chord rows keep their raw defaults.
    std::map<int, float> expected = {
        { 0, 2.0f / 3.0f },      { 5, 1.0f },   { 7, 0.2f },  { 14, 1.0f }, { 22, 1.0f / 3.0f }, { 38, 1.0f },
        { 43, 100.0f / 127.0f }, { 48, 3.0f },  { 49, 0.0f }, { 50, 3.0f }, { 51, 5.0f },        { 52, 9.0f },
        { 53, 11.0f },           { 54, 13.0f },
    };
    // Slots with no init-patch row, together with all slots from 60 up, must keep the marker.
    // Every other slot must be its expected value, or 0.
    const std::set<int> withoutRow = { 39, 40, 41, 42, 44, 45, 58 };

    for (int i = 0; i < 128; ++i)
    {
        SCOPED_TRACE (i);
        float want = 0.0f;
        if (expected.count (i) != 0)
            want = expected[i];
        else if (withoutRow.count (i) != 0 || i >= 60)
            want = 0.123f;
        EXPECT_FLOAT_EQ (engine.params[i], want);
        // For the 60 host parameters, voices 0 to 15 must mirror the engine after InitPatch.
        if (i < 60)
            for (int v = 0; v < 16; ++v)
                ASSERT_EQ (engine.voices[v]->params[i], engine.params[i]) << "voice " << v;
    }
    EXPECT_STREQ (engine.patchName, "Init Patch");
    // Master volume, stored as 100/127, prints as "100".
    EXPECT_EQ (processor->getParameterText (43), "100");
    // The init patch does not recompute the chord.
    EXPECT_EQ (engine.chordCount, 0);
}

TEST (InitPatch, aChordRecomputeAfterItKeepsASoundingChord)
{
    auto processor = makeProcessor();
    auto& engine = *processor->engine;
    engine.InitPatch();
    // Recomputing the chord from the raw rows gives count 3 and notes 0, 3, 5, 9, 11, 13.
    // Parameter 48 then reads 3 / 6 = 0.5 and prints as "  3".
    engine.UpdateChord();
    EXPECT_EQ (engine.chordCount, 3);
    EXPECT_EQ (std::vector<int> (engine.chordNotes, engine.chordNotes + 6), (std::vector<int> { 0, 3, 5, 9, 11, 13 }));
    EXPECT_FLOAT_EQ (processor->getParameter (48), 0.5f);
    EXPECT_EQ (processor->getParameterText (48), "  3");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
