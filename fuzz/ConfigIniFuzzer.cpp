// The Config.ini reader over the input's bytes, and now and then the file
// wrapper on the input written to Config.ini in a scratch folder. The input
// is the file.

#include "ConfigIni.h"
#include "FuzzSupport.h"

namespace
{
bool contains (const uint8_t* data, size_t size, const char* key)
{
    const size_t length = std::strlen (key);
    for (size_t i = 0; i + length <= size; ++i)
        if (std::memcmp (data + i, key, length) == 0)
            return true;
    return false;
}

bool same (const ConfigIniSettings& a, const ConfigIniSettings& b)
{
    return a.lockToPresetLengths == b.lockToPresetLengths && a.emulationEngine == b.emulationEngine &&
           a.programmingMode == b.programmingMode;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Values no text gives by accident, so that a key the text lacks shows.
    const ConfigIniSettings start { -123456789, -123456789, -123456789 };
    ConfigIniSettings settings = start;
    parseConfigIni (data, size, settings);

    // A setting changes only through its key.
    if (! contains (data, size, "LockToPresetLengths"))
        FUZZ_CHECK (settings.lockToPresetLengths == start.lockToPresetLengths);
    if (! contains (data, size, "EmulationEngine"))
        FUZZ_CHECK (settings.emulationEngine == start.emulationEngine);
    if (! contains (data, size, "ProgrammingMode"))
        FUZZ_CHECK (settings.programmingMode == start.programmingMode);

    ConfigIniSettings again = start;
    parseConfigIni (data, size, again);
    FUZZ_CHECK (same (settings, again));

    // The file wrapper reads the same: one input in eight, chosen by its bytes.
    if (size > 0 && (data[0] & 7) == 0)
    {
        fuzz::writeScratchFile ("Config.ini", data, size);
        ConfigIniSettings fromFile = start;
        readConfigIni (fuzz::scratchFolder().c_str(), fromFile);
        FUZZ_CHECK (same (settings, fromFile));
    }
    return 0;
}
