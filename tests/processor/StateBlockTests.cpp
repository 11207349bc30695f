/*
 * Checks the block the processor writes for its host, and the round trip of that block through a
 * second processor. The writer tests look at the raw wrapper (four magic bytes, a little-endian
 * length, the XML text and a trailing zero) and then at the text itself. The order test parses the
 * block back with xmlOf and compares attribute and child names with rootAttributes and fixed child
 * lists. setEveryField moves each carried field off its start value, so a restored value can be
 * told from a default. Each round trip ends by writing the restored state again and comparing it
 * with what was read.
 */
#include "StateTestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>

// Turns off deprecation warnings until the matching end macro at the bottom of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Root attributes in the order the block carries them.
const char* const rootAttributes[] = {
    "uiWidth",
    "uiHeight",
    "Tuning",
    "Cutoff",
    "Resonance",
    "Envmod",
    "Decay",
    "Accent",
    "Volume",
    "Waveform",
    "Highpass",
    "Drive",
    "Pattern",
    "MidiMode",
    "SyncMode",
    "MidiOutput",
    "UseVibrato",
    "VCAClicks",
    "VCANoise",
    "DefectSlide",
    "DefectAccent",
    "Oversampling",
    "VCOMode",
    "OutputClipping",
    "PatternLock",
    "PatternKnob",
    "ShowSticker",
    "VCOPhaseReset",
    "ImprovedEmulation",
    "ResoTrim",
    "VCFTrim",
    "GateTrim",
    "TuningTrim",
    "TuningMode",
    "BassBoost",
    "TrebleBoost",
    "EmulationEngine",
    "ProgrammingMode",
    "transmitSysex",
    "receiveSysex",
    "retriggerDCO",
    "retriggerLFO",
    "aftertouchEnabled",
    "filterType",
    "useMTS",
};

// Gives every field the block carries a value other than its start value.
void setEveryField (PluginProcessor& p)
{
    // Each value differs from the constructor's, which the writer test shows as uiWidth 1876 and
    // uiHeight 971.
    p.uiWidth = 1400;
    p.uiHeight = 720;
    // Only these programValues entries are carried as root attributes, so entries 11 to 15 are
    // left alone; the reader test shows entries 11 and 15 keeping their old value.
    const int carried[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18 };
    for (int i : carried)
        p.programValues[i] = 0.01f * (float) (i + 3);
    int next = 2;
    // Each integer option gets a distinct value counting up from 2 (midiMode 2, syncMode 3, up to
    // programmingMode 20), so a value read into the wrong field would show.
    for (auto* field : { &p.midiMode, &p.syncMode, &p.midiOutput, &p.useVibrato, &p.vcaClicks, &p.vcaNoise,
                         &p.defectSlide, &p.defectAccent, &p.oversampling, &p.vcoMode, &p.outputClipping,
                         &p.patternLock, &p.patternKnob, &p.showSticker, &p.vcoPhaseReset, &p.improvedEmulation,
                         &p.tuningMode, &p.emulationEngine, &p.programmingMode })
        *field = next++;
    p.resoTrim = 0.125;
    p.gateTrim = 0.875;
    p.tuningTrim = 0.0625;
    p.vcfTrim = 0.3; // not written: VCFTrim comes from programValues entry 17
    p.transmitSysex = 0;
    p.receiveSysex = 0;
    p.retriggerDCO = 1;
    p.retriggerLFO = 1;
    p.aftertouchEnabled = 1;
    p.filterType = 0;
    p.useMTS = 1;

    // Parameter i gets 0.013 times (i + 1): 0.013 for parameter 0, 0.78 for parameter 59.
    for (int i = 0; i < 60; ++i)
        p.setParameter (i, 0.013f * (float) (i + 1));
    // A UTF-8 name with two-byte and three-byte characters.
    std::strcpy (p.engine->patchName, "Sa\xC3\xB1o \xE2\x80\x93 \xE9\x9F\xB3\xE8\x89\xB2");
    for (int i = 0; i < 128; ++i)
    {
        // (i * 7) % 61 - 1 runs from -1 to 59, so the map holds the -1 that marks an absent entry
        // as well as real entries; the key map likewise runs from -1 to 57.
        p.midiCCMap[i] = (i * 7) % 61 - 1;
        p.midiKeyMap[i] = (i * 5) % 59 - 1;
        p.tuningTable[i] = 440.0 + i * 0.5;
    }
}
} // namespace

TEST (StateWriter, writesJucesBinaryXmlWrapper)
{
    auto p = makeProcessor();
    const auto block = stateOf (*p);
    ASSERT_GT (block.size(), 9u);
    // The length n in bytes 4 to 7 counts only the text: the 8-byte header and the trailing zero
    // are left out, hence size minus 9.
    EXPECT_EQ (Bytes (block.begin(), block.begin() + 4), (Bytes { 0x56, 0x43, 0x32, 0x21 }));
    const uint32_t n = block[4] | block[5] << 8 | block[6] << 16 | (uint32_t) block[7] << 24;
    EXPECT_EQ (n, block.size() - 9);
    EXPECT_EQ (block.back(), 0);

    // The block replaces what the host's memory block held.
    juce::MemoryBlock reused (100000, true);
    // Writing into a 100000-byte block must leave it the size of the state, with no old bytes kept
    // or appended.
    p->getStateInformation (reused);
    EXPECT_EQ (reused.getSize(), block.size());

    const auto text = textOf (block);
    // rfind from position 0 is a prefix test: the declaration, one space, then the root with the
    // constructor's width, height and first values.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS uiWidth=\"1876\" "
                           "uiHeight=\"971\" Tuning=\"0.5\" Cutoff=\"0.0\"",
                           0),
               0u);
    // The whole document sits on a single line.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // Spot checks across the root, the engine child, both maps and the tuning table, including the
    // points where one element ends and the next begins.
    for (const char* written :
         { "Volume=\"0.75\"", "Drive=\"0.0\"", "VCFTrim=\"0.5\"", "EmulationEngine=\"4\"", "transmitSysex=\"1\"",
           "useMTS=\"0\"><Halvorn1x NumberOfParameters=\"60\" ", "Parameter14=\"1.0\"", "Parameter48=\"3.0\"",
           "Parameter50=\"3.0\"", "Parameter59=\"0.0\" PatchName=\"Init Patch\"/><MidiCCMap cc0=\"-1\"",
           "note0=\"8.175798915636872\"", "note127=\"12543.8539509615\"/></MYPLUGINSETTINGS>" })
        EXPECT_NE (text.find (written), std::string::npos) << written;
}

TEST (StateWriter, writesTheAttributesAndChildrenInOrder)
{
    auto p = makeProcessor();
    const auto xml = xmlOf (stateOf (*p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MYPLUGINSETTINGS");
    // 45 root attributes, matching rootAttributes one for one.
    ASSERT_EQ (xml->getNumAttributes(), 45);
    for (int a = 0; a < 45; ++a)
        EXPECT_EQ (xml->getAttributeName (a), rootAttributes[a]) << a;

    ASSERT_EQ (xml->getNumChildElements(), 4);
    const char* const children[] = { "Halvorn1x", "MidiCCMap", "MidiKeyMap", "TuningTable" };
    const char* const prefixes[] = { "Parameter", "cc", "key", "note" };
    for (int c = 0; c < 4; ++c)
    {
        const auto* child = xml->getChildElement (c);
        EXPECT_EQ (child->getTagName(), children[c]);
        // The engine child starts with NumberOfParameters, so its Parameter names begin at index 1
        // and it holds two extra attributes; the other three children hold exactly 128 entries
        // from index 0.
        const int first = c == 0 ? 1 : 0;
        const int count = c == 0 ? 60 : 128;
        ASSERT_EQ (child->getNumAttributes(), count + (c == 0 ? 2 : 0));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (child->getAttributeName (first + i), prefixes[c] + juce::String (i));
    }
    EXPECT_EQ (xml->getChildElement (0)->getAttributeName (0), "NumberOfParameters");
    // PatchName follows the 60 parameters, at index 61.
    EXPECT_EQ (xml->getChildElement (0)->getAttributeName (61), "PatchName");
}

TEST (StateRoundTrip, carriesEveryFieldToAnotherProcessor)
{
    auto source = makeProcessor();
    setEveryField (*source);
    auto target = makeProcessor();
    restore (*target, stateOf (*source));

    EXPECT_EQ (target->uiWidth, 1400);
    EXPECT_EQ (target->uiHeight, 720);
    for (auto field :
         { &PluginProcessor::midiMode,          &PluginProcessor::syncMode,       &PluginProcessor::midiOutput,
           &PluginProcessor::useVibrato,        &PluginProcessor::vcaClicks,      &PluginProcessor::vcaNoise,
           &PluginProcessor::defectSlide,       &PluginProcessor::defectAccent,   &PluginProcessor::oversampling,
           &PluginProcessor::vcoMode,           &PluginProcessor::outputClipping, &PluginProcessor::patternLock,
           &PluginProcessor::patternKnob,       &PluginProcessor::showSticker,    &PluginProcessor::vcoPhaseReset,
           &PluginProcessor::improvedEmulation, &PluginProcessor::tuningMode,     &PluginProcessor::emulationEngine,
           &PluginProcessor::programmingMode,   &PluginProcessor::transmitSysex,  &PluginProcessor::receiveSysex,
           &PluginProcessor::retriggerDCO,      &PluginProcessor::retriggerLFO,   &PluginProcessor::aftertouchEnabled,
           &PluginProcessor::filterType,        &PluginProcessor::useMTS })
        EXPECT_EQ ((*target).*field, (*source).*field);
    EXPECT_EQ (target->resoTrim, 0.125);
    EXPECT_EQ (target->gateTrim, 0.875);
    EXPECT_EQ (target->tuningTrim, 0.0625);
    // Read through the double vcfTrim, at the precision JUCE writes doubles.
    EXPECT_EQ ((float) target->vcfTrim, source->programValues[17]);

    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ (target->engine->params[i], source->engine->params[i]) << i;
        EXPECT_EQ (target->engine->voices[0]->params[i], source->engine->params[i]) << i;
        EXPECT_EQ (target->engine->voices[15]->params[i], source->engine->params[i]) << i;
        // The parameters read go into programValues too, after the root attributes.
        EXPECT_EQ (target->programValues[i], source->engine->params[i]) << i;
    }
    EXPECT_EQ (target->engine->chordCount, source->engine->chordCount);
    EXPECT_STREQ (target->engine->patchName, source->engine->patchName);
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (target->midiCCMap[i], source->midiCCMap[i]) << i;
        EXPECT_EQ (target->midiKeyMap[i], source->midiKeyMap[i]) << i;
        EXPECT_DOUBLE_EQ (target->tuningTable[i], source->tuningTable[i]) << i;
    }

    // A restored processor writes back the block it read.
    const auto once = stateOf (*target);
    auto third = makeProcessor();
    restore (*third, once);
    EXPECT_EQ (stateOf (*third), once);
}

TEST (StateRoundTrip, keepsAPatchNameByteForByte)
{
    // Names with multi-byte UTF-8 (a four-byte character among them), the XML special characters
    // and a tab, plain ASCII, and the empty name.
    const char* const names[] = {
        "Init Patch",
        "Br\xC3\xA4ss \xE2\x80\x93 \xE6\x9F\x94\xE3\x82\x89\xE3\x81\x8B \xF0\x9F\x8E\xB9",
        "<&\"'> tab\there",
        "ABC 01-abc",
        "",
    };
    for (const char* name : names)
    {
        auto p = makeProcessor();
        std::strcpy (p->engine->patchName, name);
        // Three hops through fresh processors, so any escaping or trimming that changed the name
        // would build up.
        for (int round = 0; round < 3; ++round)
        {
            auto next = makeProcessor();
            restore (*next, stateOf (*p));
            p = std::move (next);
            EXPECT_STREQ (p->engine->patchName, name) << round;
        }
    }
}

TEST (StateRoundTrip, keepsTheChordParametersRaw)
{
    auto p = makeProcessor();
    // Without a patch load the block holds the init patch's raw count, 3 here.
    auto q = makeProcessor();
    q->engine->chordCount = 0;
    restore (*q, stateOf (*p));
    EXPECT_EQ (q->engine->chordCount, 3);
    EXPECT_EQ (q->engine->chordNotes[1], 3);

    // setParameter takes normalised values, but the block holds the raw ones: 1.0 on 48 is written
    // as 6.0 and 7/127 on 49 as 7.0.
    p->setParameter (48, 1.0f);
    p->setParameter (49, 7.0f / 127.0f);
    const auto block = stateOf (*p);
    EXPECT_NE (textOf (block).find ("Parameter48=\"6.0\" Parameter49=\"7.0\""), std::string::npos);
    restore (*q, block);
    // After the restore chordCount follows the raw 6, and chordNotes[0] and params[49] hold the
    // raw 7.
    EXPECT_EQ (q->engine->chordCount, 6);
    EXPECT_EQ (q->engine->chordNotes[0], 7);
    EXPECT_EQ (q->engine->params[49], 7.0f);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
