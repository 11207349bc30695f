/*
 * Feeds hand-written XML documents through blockOf and restore into a fresh processor for each
 * test, and checks how the reader treats each part of a block. The parts covered are absent root
 * attributes, the case of names, number parsing, the three table children and the older midicc
 * form, the engine child's parameters and name, and non-finite values. document wraps the inner
 * children in the declaration and root tag the writer uses, with optional root attributes. Before
 * reading, tests often move fields off their defaults, with fillMaps or by direct assignment, so a
 * kept value can be told from a reset one.
 */
#include "StateTestBlocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// rootAttributes must begin with a space, since it is appended straight after the tag name.
std::string document (const std::string& inner, const std::string& rootAttributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS" + rootAttributes + ">" + inner +
           "</MYPLUGINSETTINGS>";
}

class StateReader : public ::testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> p = makeProcessor();

    // Each read goes through the binary wrapper, not just the XML text.
    void read (const std::string& xml) { restore (*p, blockOf (xml)); }

    // Sets all 128 entries of both maps and of the tuning table, so a table the reader leaves
    // alone keeps these marker values.
    void fillMaps (int ccValue, int keyValue, double note)
    {
        for (int i = 0; i < 128; ++i)
        {
            p->midiCCMap[i] = ccValue;
            p->midiKeyMap[i] = keyValue;
            p->tuningTable[i] = note;
        }
    }
};
} // namespace

TEST_F (StateReader, givesAbsentRootAttributesTheirReaderDefaults)
{
    p->uiWidth = 1000;
    p->uiHeight = 500;
    for (float& v : p->programValues)
        v = 0.33f;
    for (auto* field :
         { &p->midiMode,          &p->syncMode,          &p->midiOutput,      &p->useVibrato,      &p->vcaClicks,
           &p->vcaNoise,          &p->defectSlide,       &p->defectAccent,    &p->oversampling,    &p->vcoMode,
           &p->outputClipping,    &p->patternLock,       &p->patternKnob,     &p->showSticker,     &p->vcoPhaseReset,
           &p->improvedEmulation, &p->tuningMode,        &p->emulationEngine, &p->programmingMode, &p->retriggerDCO,
           &p->retriggerLFO,      &p->aftertouchEnabled, &p->filterType,      &p->useMTS })
        *field = 7;
    p->resoTrim = p->gateTrim = p->tuningTrim = p->vcfTrim = 0.9;
    p->setParameter (14, 0.25f);
    std::strcpy (p->engine->patchName, "Kept");
    fillMaps (3, 4, 5.0);

    // A root with no attributes and no children, so every root attribute is absent.
    read ("<MYPLUGINSETTINGS/>");

    // uiWidth and uiHeight keep their old values when absent, unlike the other root attributes.
    EXPECT_EQ (p->uiWidth, 1000);
    EXPECT_EQ (p->uiHeight, 500);
    const struct
    {
        int entry;
        float value;
    } programDefaults[] = { { 0, 0.5f },  { 1, 0.0f },  { 2, 0.0f },   { 3, 0.0f },   { 4, 0.0f },   { 5, 0.0f },
                            { 6, 0.5f },  { 7, 0.0f },  { 8, 0.0f },   { 9, 0.0f },   { 10, 0.5f },  { 16, 0.5f },
                            { 17, 0.5f }, { 18, 0.0f }, { 11, 0.33f }, { 15, 0.33f }, { 19, 0.33f }, { 255, 0.33f } };
    // Entries 11, 15, 19 and 255 are not carried and keep 0.33, showing that the reader only sets
    // the carried entries.
    for (const auto& d : programDefaults)
        EXPECT_EQ (p->programValues[d.entry], d.value) << d.entry;

    const std::pair<int32_t*, int> intDefaults[] = {
        { &p->midiMode, 0 },     { &p->syncMode, 0 },        { &p->midiOutput, 0 },      { &p->useVibrato, 0 },
        { &p->vcaClicks, 1 },    { &p->vcaNoise, 1 },        { &p->defectSlide, 0 },     { &p->defectAccent, 0 },
        { &p->oversampling, 0 }, { &p->vcoMode, 1 },         { &p->outputClipping, 0 },  { &p->patternLock, 0 },
        { &p->patternKnob, 0 },  { &p->showSticker, 1 },     { &p->vcoPhaseReset, 0 },   { &p->improvedEmulation, 1 },
        { &p->tuningMode, 0 },   { &p->emulationEngine, 4 }, { &p->programmingMode, 0 }, { &p->transmitSysex, 0 },
        { &p->receiveSysex, 0 }, { &p->retriggerDCO, 0 },    { &p->retriggerLFO, 0 },    { &p->aftertouchEnabled, 0 },
        { &p->filterType, 1 },   { &p->useMTS, 0 },
    };
    for (const auto& d : intDefaults)
        EXPECT_EQ (*d.first, d.second) << (d.first - &p->midiMode);
    for (double trim : { p->resoTrim, p->gateTrim, p->tuningTrim, p->vcfTrim })
        EXPECT_EQ (trim, 0.5);

    // Without children the sound, the name and the tables stay.
    EXPECT_EQ (p->engine->params[14], 0.25f);
    EXPECT_STREQ (p->engine->patchName, "Kept");
    EXPECT_EQ (p->midiCCMap[9], 3);
    EXPECT_EQ (p->midiKeyMap[9], 4);
    EXPECT_EQ (p->tuningTable[9], 5.0);
}

TEST_F (StateReader, switchesSysexOffWhenTheBlockDoesNotMentionIt)
{
    // A fresh processor starts with SysEx on in both directions; a block without the two
    // attributes turns both off instead of leaving them as they were.
    ASSERT_EQ (p->transmitSysex, 1);
    ASSERT_EQ (p->receiveSysex, 1);
    read (document ("", " filterType=\"0\""));
    EXPECT_EQ (p->transmitSysex, 0);
    EXPECT_EQ (p->receiveSysex, 0);
    EXPECT_EQ (p->filterType, 0);
}

TEST_F (StateReader, matchesTheRootTagInAnyCaseButAttributeNamesExactly)
{
    read ("<mypluginsettings uiWidth=\"500\" uiHeight=\"400\" transmitSysex=\"1\"/>");
    EXPECT_EQ (p->uiWidth, 500);
    EXPECT_EQ (p->uiHeight, 400);
    EXPECT_EQ (p->transmitSysex, 1);

    // Attribute names in the wrong case count as absent: width and height keep 500 and 400, while
    // transmitSysex falls back to its default 0.
    read ("<MyPluginSettings uiwidth=\"640\" UIHEIGHT=\"480\" TransmitSysex=\"1\"/>");
    EXPECT_EQ (p->uiWidth, 500);
    EXPECT_EQ (p->uiHeight, 400);
    EXPECT_EQ (p->transmitSysex, 0);
}

TEST_F (StateReader, readsIntegersAsJuceDoes)
{
    // Leading spaces are skipped and reading stops at the first non-digit, so "3.9" gives 3 and
    // "abc" gives 0; 99999999999 wraps modulo 2^32 to 1215752191.
    const std::pair<const char*, int> cases[] = {
        { "12", 12 },
        { " 12abc", 12 },
        { "abc", 0 },
        { "-7", -7 },
        { "3.9", 3 },
        { "", 0 },
        { "-2147483648", INT_MIN },
        { "2147483647", INT_MAX },
        { "99999999999", 1215752191 },
    };
    for (const auto& c : cases)
    {
        // The same text goes into a CC entry and into uiWidth, so both integer paths are checked
        // against one expected value.
        read (document ("<MidiCCMap cc7=\"" + std::string (c.first) + "\"/>",
                        std::string (" uiWidth=\"") + c.first + "\""));
        EXPECT_EQ (p->midiCCMap[7], c.second) << c.first;
        EXPECT_EQ (p->uiWidth, c.second) << c.first;
    }
}

// An exponent too long for an int: JUCE's own reader overflows on it.
TEST_F (StateReader, readsRealsAsJuceDoesWhateverTheExponentsLength)
{
    // Exponents far beyond int range saturate to infinity or zero instead of wrapping; the leading
    // zeros of e0000000000000000002 are skipped, so 2.5 times 10 squared gives 250.
    const std::pair<const char*, double> cases[] = {
        { "2.5", 2.5 },
        { " 2.5e3x", 2500.0 },
        { "2.5e0000000000000000002", 250.0 },
        { "1e8095989370", HUGE_VAL },
        { "-1e99999999999999999999", -HUGE_VAL },
        { "1e-8095989370", 0.0 },
        { "1e+2147483647", HUGE_VAL },
        { "123456789012345678901234567890e2147483647", HUGE_VAL },
        { "abc", 0.0 },
    };
    for (const auto& c : cases)
    {
        read (document (std::string ("<TuningTable note5=\"") + c.first + "\"/>",
                        std::string (" ResoTrim=\"") + c.first + "\""));
        EXPECT_EQ (p->tuningTable[5], c.second) << c.first;
        EXPECT_EQ (p->resoTrim, c.second) << c.first;
    }
}

TEST_F (StateReader, fillsTablesFromTheirChildrenWithMinusOneForAbsentEntries)
{
    fillMaps (3, 4, 5.0);
    // A child that is present replaces its whole table, with -1 for each entry it lacks; tables
    // without a child keep their values.
    read (document ("<MidiCCMap cc7=\"12\"/>"));
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (p->midiCCMap[i], i == 7 ? 12 : -1) << i;
    EXPECT_EQ (p->midiKeyMap[0], 4);
    EXPECT_EQ (p->tuningTable[0], 5.0);

    // The child tag matches in any case, as midikeymap shows, and absent tuning entries become
    // -1.0.
    read (document ("<midikeymap key60=\"3\"/><TuningTable note69=\"440.5\"/>"));
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (p->midiKeyMap[i], i == 60 ? 3 : -1) << i;
        EXPECT_EQ (p->tuningTable[i], i == 69 ? 440.5 : -1.0) << i;
    }
}

TEST_F (StateReader, readsTheOldControllerMapEntryByEntry)
{
    fillMaps (3, 4, 5.0);
    // In the old form each midiccN child with a controller attribute sets entry N and one without
    // it sets -1; midicc200 is out of range and ignored; the repeated midicc7 does not override
    // the first, so entry 7 ends at 12; unmentioned entries keep 3.
    read (document ("<midicc><midicc7 controller=\"12\"/><MIDICC9 controller=\"30\"/><midicc10/>"
                    "<midicc200 controller=\"1\"/><midicc7 controller=\"99\"/></midicc>"));
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (p->midiCCMap[i], i == 7 ? 12 : i == 9 ? 30 : i == 10 ? -1 : 3) << i;
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (p->midiKeyMap[i], 4);

    // The new form follows and wins.
    read (document ("<MIDICC><midicc7 controller=\"12\"/><midicc8 controller=\"13\"/></MIDICC><MidiCCMap cc8=\"5\"/>"));
    // The MidiCCMap child resets every entry, wiping the old form's 7, and then sets 8 to 5.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (p->midiCCMap[i], i == 8 ? 5 : -1) << i;
}

TEST_F (StateReader, readsUpTo128ParametersWithHostDefaultsForAbsentOnes)
{
    // A count of 200 is capped at 128: Parameter128 is ignored and programValues[128] stays 0.
    read (document ("<Halvorn1x NumberOfParameters=\"200\" Parameter3=\"0.25\" Parameter100=\"0.5\" "
                    "Parameter127=\"0.75\" Parameter128=\"0.9\"/>"));
    const auto& engine = *p->engine;
    for (int i = 0; i < 128; ++i)
    {
        // Absent parameters take host defaults: defaultValues for the first 60, 1.0 for 73 to 83
        // and 0.0 elsewhere.
        float expected = i >= 73 && i <= 83 ? 1.0f : 0.0f;
        if (i < 60)
            expected = p->defaultValues[i];
        if (i == 3)
            expected = 0.25f;
        if (i == 100)
            expected = 0.5f;
        if (i == 127)
            expected = 0.75f;
        EXPECT_EQ (engine.params[i], expected) << i;
        EXPECT_EQ (engine.voices[0]->params[i], expected) << i;
        EXPECT_EQ (engine.voices[15]->params[i], expected) << i;
        EXPECT_EQ (p->programValues[i], expected) << i;
    }
    EXPECT_EQ (engine.params[54], 1.0f);
    EXPECT_EQ (p->programValues[128], 0.0f);
    EXPECT_STREQ (engine.patchName, "Init Patch");
    EXPECT_EQ (engine.chordCount, 0); // the host default of 48, 0.5, held raw
}

TEST_F (StateReader, recomputesTheChordAndNameWithoutAParameterCount)
{
    auto& engine = *p->engine;
    // A missing or negative count reads no parameters, yet the chord is recomputed from the stored
    // 48 and the name resets to Init Patch.
    for (const char* child : { "<Halvorn1x/>", "<halvorn1x NumberOfParameters=\"-3\" Parameter0=\"0.1\"/>" })
    {
        engine.params[48] = 5.0f; // set without a chord recompute
        engine.params[0] = 0.9f;
        std::strcpy (engine.patchName, "Kept");
        read (document (child));
        EXPECT_EQ (engine.chordCount, 5) << child;
        EXPECT_EQ (engine.params[0], 0.9f) << child;
        EXPECT_STREQ (engine.patchName, "Init Patch") << child;
    }

    // The first engine child counts.
    read (document ("<Halvorn1x NumberOfParameters=\"1\" Parameter0=\"0.1\" PatchName=\"First\"/>"
                    "<Halvorn1x NumberOfParameters=\"1\" Parameter0=\"0.2\" PatchName=\"Second\"/>"));
    EXPECT_EQ (engine.params[0], 0.1f);
    EXPECT_STREQ (engine.patchName, "First");
}

TEST_F (StateReader, cutsALongPatchNameWithoutSplittingACharacter)
{
    auto repeat = [] (const std::string& s, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };
    // Characters of two, three and four bytes in UTF-8.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", keys = "\xF0\x9F\x8E\xB9";
    // The name is cut to 255 bytes and then back to the last whole character: 150 two-byte
    // characters give 254 bytes, 75 four-byte ones give 252, and 254 c's followed by a two-byte
    // character give 254.
    const std::pair<std::string, size_t> cases[] = {
        { repeat ("a", 300), 255 },  { repeat (e, 150), 254 },           { "a" + repeat (e, 150), 255 },
        { repeat (euro, 100), 255 }, { "ab" + repeat (euro, 100), 254 }, { repeat (keys, 75), 252 },
        { repeat ("b", 255), 255 },  { repeat ("c", 254) + e, 254 },
    };
    for (const auto& c : cases)
    {
        read (document ("<Halvorn1x PatchName=\"" + c.first + "\"/>"));
        EXPECT_EQ (std::string (p->engine->patchName), c.first.substr (0, c.second)) << c.first.size();
    }
}

// A parameter that is not a finite float reads as absent, so the voices never
// meet it; the carried values that nothing plays are stored as read. Nothing
// that follows fails: rendering, transmitting, writing the block again.
TEST_F (StateReader, takesNonFiniteParametersAsAbsent)
{
    read (document ("<Halvorn1x NumberOfParameters=\"60\" Parameter14=\"nan\" Parameter15=\"inf\" "
                    "Parameter0=\"1e300\" Parameter21=\"-inf\" Parameter48=\"inf\" Parameter49=\"-inf\" "
                    "Parameter50=\"nan\" Parameter38=\"1.0\" Parameter47=\"1.0\" Parameter43=\"0.5\"/>"
                    "<TuningTable note60=\"nan\"/>",
                    " Tuning=\"nan\" ResoTrim=\"inf\""));
    const auto& engine = *p->engine;
    // Each non-finite value, and 1e300, which lies beyond float range, falls back to its default
    // on the engine and on the voices.
    for (int i : { 14, 15, 0, 21, 48, 49, 50 })
    {
        EXPECT_EQ (engine.params[i], p->defaultValues[i]) << i;
        EXPECT_EQ (engine.voices[15]->params[i], p->defaultValues[i]) << i;
    }
    EXPECT_EQ (engine.params[43], 0.5f);
    // The tuning entry and the trim are stored as read, nan and inf included.
    EXPECT_TRUE (std::isnan (p->tuningTable[60]));
    EXPECT_TRUE (std::isinf (p->resoTrim));

    // Chord mode and poly mode, with SysEx going out: the sound stays finite.
    p->transmitSysex = 1;
    juce::AudioBuffer<float> audio (2, 256);
    for (int round = 0; round < 2; ++round)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
        audio.clear();
        p->processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < audio.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (audio.getSample (ch, n))) << round << " " << ch << " " << n;
        // After the first round parameter 47 goes to 0, so the second round plays the other of the
        // two modes.
        if (round == 0)
            p->setParameter (47, 0.0f);
    }

    const auto block = stateOf (*p);
    // The block carries no nan for parameter 14, and a second processor reads that parameter as
    // its default.
    EXPECT_EQ (textOf (block).find ("Parameter14=\"nan\""), std::string::npos);
    auto again = makeProcessor();
    restore (*again, block);
    EXPECT_EQ (again->engine->params[14], p->defaultValues[14]);
    EXPECT_TRUE (std::isnan (again->tuningTable[60]));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
