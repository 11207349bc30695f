#pragma once

#include "PluginProcessor.h"
#include "ScratchDataFolder.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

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
