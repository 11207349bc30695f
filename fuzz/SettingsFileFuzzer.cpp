// The app's settings file: the check and reader over the input's bytes, the
// file the app writes back from what it read, and now and then the whole
// start-up load on the input written to a scratch file. The input is the
// file.

#include "FuzzSupport.h"
#include "state/FileBytes.h"
#include "state/SettingsFile.h"

namespace
{
juce::StringPairArray held (const SettingsValues& values)
{
    // The app's settings compare key names with case, as JUCE's do.
    juce::StringPairArray properties (false);
    for (const auto& [name, value] : values)
        properties.set (name, value);
    return properties;
}

std::string readBack (const std::string& text)
{
    SettingsValues values;
    FUZZ_CHECK (readSettingsText (reinterpret_cast<const uint8_t*> (text.data()), text.size(), values).empty());
    return settingsFileText (held (values));
}

std::string fileText (const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (! readRegularFile (path.c_str(), maxSettingsFileBytes, bytes).ok())
        return {};
    return std::string (bytes.begin(), bytes.end());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SettingsValues values;
    const auto problem = readSettingsText (data, size, values);
    if (! problem.empty())
        FUZZ_CHECK (values.empty());
    else
    {
        // What the app saves from what it read, the next start reads; and a
        // second save writes the same file.
        const auto saved = settingsFileText (held (values));
        const auto savedAgain = readBack (saved);
        FUZZ_CHECK (readBack (savedAgain) == savedAgain);
    }

    // The load at start-up: one input in eight, chosen by its bytes.
    if (size > 0 && (data[0] & 7) == 0)
    {
        const std::string path = fuzz::writeScratchFile ("Halvorn1x.settings", data, size);
        const auto load = loadSettingsFile (path);
        if (problem.empty())
        {
            FUZZ_CHECK (load.outcome == SettingsLoad::Outcome::loaded);
            FUZZ_CHECK (load.values == values);
            std::remove (path.c_str());
        }
        else
        {
            FUZZ_CHECK (load.outcome == SettingsLoad::Outcome::movedAside);
            FUZZ_CHECK (load.movedTo == path + ".broken");
            FUZZ_CHECK (fileText (load.movedTo) == std::string (reinterpret_cast<const char*> (data), size));
            FUZZ_CHECK (fileText (path).empty());
            std::remove (load.movedTo.c_str());
        }
    }
    return 0;
}
