// Sounds whose stored values lie far outside their parameters' range, as a
// damaged state block or patch file may hold them: the values are kept as
// read, and the voices still play finite audio.

#include "ScratchDataFolder.h"
#include "StateTestBlocks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// A chord over the whole keyboard at full velocity, 40 blocks of 512
// samples; false at the first sample that is not finite.
bool playsFiniteAudio (PluginProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (const int note : { 0, 36, 60, 67, 127 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        buffer.clear();
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    return true;
}

struct OutOfRange
{
    int parameter;
    const char* value; // as the block's text holds it
};
} // namespace

// Each of these once left a filter unstable or a rate infinite.
TEST (OutOfRangeSound, stateBlockValuesFarOutsideTheirRangePlayFiniteAudio)
{
    const OutOfRange cases[] = {
        { 15, "-1.0" },                  // VCF Reso: powf of a negative number
        { 15, "127.0" },                 // VCF Reso: the Alpha Juno model runs away
        { 19, "1000.0" },                // VCF Keyb: the key follow overflows
        { 35, "42.0" },                  // ENV Keyb: the envelope rates overflow
        { 21, "3.4028234663852886e38" }, // VCA Level: the drive overflows
        { 58, "3.4028234663852886e38" }, // Filter Mod
    };
    for (const auto& c : cases)
    {
        for (const int filterType : { 0, 1 })
        {
            // The processor's own block with the one value replaced.
            auto p = makeProcessor();
            p->filterType = filterType;
            const std::regex value ("Parameter" + std::to_string (c.parameter) + "=\"[^\"]*\"");
            const std::string text = std::regex_replace (
                textOf (stateOf (*p)), value, "Parameter" + std::to_string (c.parameter) + "=\"" + c.value + "\"");
            restore (*p, blockOf (text));
            ASSERT_EQ (p->engine->params[c.parameter], (float) std::atof (c.value)) << c.parameter;

            EXPECT_TRUE (playsFiniteAudio (*p)) << c.parameter << " = " << c.value << ", filter type " << filterType;
        }
    }
}

// Patch files, some found by the patch fuzzer: a chord note thousands of
// semitones up overflowed the envelope's key follow; a loud sub oscillator
// through a huge master volume overflowed the output.
TEST (OutOfRangeSound, patchFileValuesFarOutsideTheirRangePlayFiniteAudio)
{
    using Rows = std::vector<std::pair<const char*, const char*>>;
    const Rows files[] = {
        { { "vcfreso", "-100" } },
        { { "vcfkeyfollow", "127000" } },
        { { "envkeyfollow", "5334" } },
        { { "chordnote1", "444444" }, { "envkeyfollow", "81" }, { "chordmode", "5" }, { "vcaenv", "0" } },
        { { "dcosublevel", "32" }, { "volume", "1e40" } },
    };
    ScratchDataFolder folder;
    for (const auto& rows : files)
    {
        std::string text, description;
        for (const auto& [key, value] : rows)
        {
            text += std::string ("<Value property=\"") + key + "\"  type=\"number\" >\n" + value + "\n</Value>\n";
            description += std::string (key) + " " + value + "; ";
        }
        auto p = makeProcessor();
        p->engine->LoadPatch (folder.write ("Patches/Odd.repatch", text).c_str());
        EXPECT_TRUE (playsFiniteAudio (*p)) << description;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
