// data/Config.ini: comments and the three keys at their defaults, in the
// exact syntax the reader takes.

#include "state/ConfigIni.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{
std::string shippedConfig()
{
    juce::MemoryBlock bytes;
    juce::File (HALVORN_SOURCE_DIR).getChildFile ("data/Config.ini").loadFileAsData (bytes);
    return bytes.toString().toStdString();
}
} // namespace

TEST (ShippedConfig, setsEachKeyToItsDefault)
{
    const auto text = shippedConfig();
    ASSERT_FALSE (text.empty());

    // Start from other values: each default must come from the file itself.
    ConfigIniSettings settings { 7, 7, 7 };
    parseConfigIni (reinterpret_cast<const uint8_t*> (text.data()), text.size(), settings);
    EXPECT_EQ (settings.lockToPresetLengths, 0);
    EXPECT_EQ (settings.emulationEngine, 4);
    EXPECT_EQ (settings.programmingMode, 0);
}

// A key glued to its "=" would silently match nothing, so every line is a
// comment, empty, or "Key = number".
TEST (ShippedConfig, holdsOnlyCommentsAndKeyBlankEqualsBlankValueLines)
{
    const std::regex setting ("[A-Za-z]+ = -?[0-9]+");
    std::istringstream lines (shippedConfig());
    std::string line;
    int settings = 0;
    while (std::getline (lines, line))
    {
        EXPECT_EQ (line.find ('\r'), std::string::npos) << line;
        if (line.empty() || line[0] == ';')
            continue;
        EXPECT_TRUE (std::regex_match (line, setting)) << line;
        ++settings;
    }
    EXPECT_EQ (settings, 3);
}
