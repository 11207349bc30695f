#pragma once

#include "PluginProcessor.h"
#include "ScratchDataFolder.h"
#include "tables/ParameterTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::string readText (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

inline std::string fixtureText (const char* name)
{
    return readText (std::string (HALVORN_FIXTURES_DIR) + "/patches/" + name);
}

// One Value element as the writer lays it out.
inline std::string valueElement (const std::string& key, const std::string& value)
{
    return "            <Value property=\"" + key + "\"  type=\"number\" >\n                " + value +
           "\n            </Value>\n";
}

// Replaces the value line of `key` in a file of the writer's layout.
inline std::string withValue (std::string text, const std::string& key, const std::string& value)
{
    const std::string head = "<Value property=\"" + key + "\"  type=\"number\" >\n                ";
    const size_t start = text.find (head);
    if (start == std::string::npos)
        return text;
    const size_t valueStart = start + head.size();
    const size_t valueEnd = text.find ('\n', valueStart);
    return text.replace (valueStart, valueEnd - valueStart, value);
}

// A processor on an empty data folder: the init patch with parameters 9, 16
// and 18 set by the constructor.
struct ScratchProcessor
{
    ScratchDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    AlphaJuno& engine = *processor->engine;
};

// Everything a patch load may change: the 60 parameters in the engine, in
// every voice and as the host reads them, the name, the chord, the option
// switches and the touched parameter.
struct LoadedSound
{
    explicit LoadedSound (PluginProcessor& p)
        : name (p.engine->patchName)
        , chordCount (p.engine->chordCount)
        , chordNotes (p.engine->chordNotes, p.engine->chordNotes + 6)
        , switches { p.aftertouchEnabled, p.retriggerDCO, p.retriggerLFO, p.filterType }
        , touchedParameter (p.touchedParameter)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int i = 0; i < numParameters; ++i)
        {
            engineValues.push_back (p.engine->params[i]);
            hostValues.push_back (p.getParameter (i));
            for (int v = 0; v < AlphaJuno::usedVoices; ++v)
                voiceValues.push_back (p.engine->voices[v]->params[i]);
        }
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    void expectSameAs (const LoadedSound& before) const
    {
        EXPECT_EQ (engineValues, before.engineValues);
        EXPECT_EQ (voiceValues, before.voiceValues);
        EXPECT_EQ (hostValues, before.hostValues);
        EXPECT_EQ (name, before.name);
        EXPECT_EQ (chordCount, before.chordCount);
        EXPECT_EQ (chordNotes, before.chordNotes);
        EXPECT_EQ (switches, before.switches);
        EXPECT_EQ (touchedParameter, before.touchedParameter);
    }

    std::vector<float> engineValues, voiceValues, hostValues;
    std::string name;
    int chordCount;
    std::vector<int> chordNotes;
    std::vector<int> switches;
    int touchedParameter;
};
