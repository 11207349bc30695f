// Construction and teardown of the processor: standard output, the start-up
// values and the start-up patch.

#include "PatchTestSupport.h"
#include "tables/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
#if defined(__APPLE__)
const std::string versionText = "Version: Halvorn1x 1.5.2.2 MAC x86 64-bit ";
#else
const std::string versionText = "Version: Halvorn1x 1.5.2.2 LINUX x86 64-bit ";
#endif

std::string outputOfOneProcessor()
{
    std::fflush (stdout);
    testing::internal::CaptureStdout();
    {
        PluginProcessor p;
    }
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in (text);
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

// The filter numbers of the "JUNOVCF n" lines, in order.
std::vector<int> filterNumbers (const std::string& text)
{
    std::vector<int> numbers;
    for (const auto& line : linesOf (text))
        if (line.rfind ("JUNOVCF ", 0) == 0)
            numbers.push_back (std::stoi (line.substr (8)));
    return numbers;
}

std::string hintPatch()
{
    std::string text = fixtureText ("init.repatch");
    text = withValue (text, "vcffreq", "64");
    return withValue (text, "aftertouchenabled", "1");
}
} // namespace

TEST (Startup, standardOutputOfOneProcessor)
{
    ScratchDataFolder data;
    const auto out = outputOfOneProcessor();

    const auto lines = linesOf (out);
    ASSERT_EQ (lines.size(), 516u);
    EXPECT_EQ (lines[0], "");
    EXPECT_EQ (lines[1], "JuceDemoPluginAudioProcessor");
    const int first = std::stoi (lines[2].substr (8));
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ (lines[2 + (size_t) i], "JUNOVCF " + std::to_string (first + i));
    EXPECT_EQ (lines[514], "Halvorn1x::LoadPatch");
    EXPECT_EQ (lines[515], versionText);
    EXPECT_EQ (out.substr (out.size() - versionText.size() - 1), "\n" + versionText);
}

TEST (Startup, secondProcessorContinuesTheFilterNumbers)
{
    ScratchDataFolder data;
    const auto first = filterNumbers (outputOfOneProcessor());
    const auto second = filterNumbers (outputOfOneProcessor());

    ASSERT_EQ (first.size(), 512u);
    ASSERT_EQ (second.size(), 512u);
    EXPECT_EQ (second.front(), first.back() + 1);
    EXPECT_EQ (second.back(), second.front() + 511);
}

TEST (Startup, withoutPatchTheInitPatchAndThreeSetParameters)
{
    ScratchDataFolder data;
    PluginProcessor p;

    // Non-zero init values; every other parameter with a patch row is 0.
    const std::map<int, float> expected = {
        { 0, 2.0f / 3.0f }, { 5, 1.0f },         { 7, 0.2f },   { 14, 1.0f },
        { 16, 0.5f },       { 22, 1.0f / 3.0f }, { 38, 1.0f },  { 43, 100.0f / 127.0f },
        { 48, 3.0f },       { 49, 0.0f },        { 50, 3.0f },  { 51, 5.0f },
        { 52, 9.0f },       { 53, 11.0f },       { 54, 13.0f },
    };
    for (const auto& row : reparameters)
    {
        const auto it = expected.find (row.index);
        const float value = it != expected.end() ? it->second : 0.0f;
        EXPECT_FLOAT_EQ (p.engine->params[row.index], value) << row.name;
        for (int v = 0; v < AlphaJuno::usedVoices; ++v)
            EXPECT_EQ (p.engine->voices[v]->params[row.index], p.engine->params[row.index]) << row.name << v;
    }
    EXPECT_EQ (p.engine->params[9], 0.0f);
    EXPECT_EQ (p.engine->params[18], 0.0f);
    EXPECT_EQ (p.touchedParameter, 18);
    EXPECT_STREQ (p.engine->patchName, "Init Patch");
}

TEST (Startup, patchFromTheDataFolderReplacesTheStartValues)
{
    ScratchDataFolder data;
    data.write ("Patches/Hint.repatch", hintPatch());

    std::fflush (stdout);
    testing::internal::CaptureStdout();
    auto p = std::make_unique<PluginProcessor>();
    const auto out = testing::internal::GetCapturedStdout();

    EXPECT_NE (out.find ("\nHalvorn1x::LoadPatch\n"), std::string::npos);
    EXPECT_STREQ (p->engine->patchName, "Hint");
    EXPECT_EQ ((int) (p->engine->params[14] * 127.0f), 64);
    EXPECT_EQ (p->engine->params[16], 0.0f); // the init patch's, not the constructor's 0.5
    for (int v = 0; v < AlphaJuno::usedVoices; ++v)
    {
        EXPECT_EQ (p->engine->voices[v]->params[14], p->engine->params[14]) << v;
        EXPECT_EQ (p->engine->voices[v]->params[16], 0.0f) << v;
    }
    // The engine's own loader: the option flags and the host are left alone.
    EXPECT_EQ (p->engine->params[55], 1.0f);
    EXPECT_EQ (p->aftertouchEnabled, 0);
    EXPECT_EQ (p->touchedParameter, 18);
}

TEST (Startup, dataFolderNamedInAnyLetters)
{
    ScratchDataFolder data ("halvorn1x-Dätä Ørnen 音");
    data.write ("Patches/Hint.repatch", hintPatch());
    data.write ("Patches/Other.repatch", hintPatch());

    auto p = std::make_unique<PluginProcessor>();
    EXPECT_EQ (std::string (p->dataDir), data.path());
    EXPECT_STREQ (p->engine->patchName, "Hint");
    EXPECT_TRUE (p->patchesDir.getChildFile ("Other.repatch").existsAsFile());
    EXPECT_EQ (p->patchesDir.getFullPathName().toStdString(), data.path() + "Patches");
}

TEST (Startup, patchBesideTheWorkingDirectoryIsNotTheStartupPatch)
{
    ScratchDataFolder data;
    ScratchDataFolder elsewhere; // its own folder; the data folder is set again below
    elsewhere.write ("Patches/Hint.repatch", hintPatch());
    setenv ("HALVORN1X_DATA_DIR", data.path().c_str(), 1);
    const auto previous = juce::File::getCurrentWorkingDirectory();
    elsewhere.file ("").setAsCurrentWorkingDirectory();

    PluginProcessor p;
    previous.setAsCurrentWorkingDirectory();

    EXPECT_EQ (p.engine->params[14], 1.0f);
    EXPECT_STREQ (p.engine->patchName, "Init Patch");
}

TEST (Startup, tuningTableIsTheComputedChain)
{
    ScratchDataFolder data;
    PluginProcessor p;

    double expected = 8.175798915636872;
    for (int n = 0; n < 69; ++n)
        expected *= 1.059463094359;
    EXPECT_EQ (p.tuningTable[0], 8.175798915636872);
    EXPECT_EQ (p.tuningTable[69], expected);
    EXPECT_LT (p.tuningTable[69], 440.0);
    EXPECT_GT (p.tuningTable[69], 439.99);
    EXPECT_EQ (p.tuningMode, 0);
}
