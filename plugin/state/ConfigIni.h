#pragma once

#include <cstddef>
#include <cstdint>

// Config.ini: the processor's optional settings file in the data folder.
//
// White-space separated items "key = value"; ";" where an item would start
// comments out the rest of the line. Keys and values are tokens of at most
// 79 bytes (a longer run is cut and the rest is the next token). A key must
// be followed by white space before "=": "Key=5" is one token and matches
// nothing. Values are integers with automatic base (parseInteger). Keys are
// compared exactly, case included; a later item wins.
struct ConfigIniSettings
{
    int32_t lockToPresetLengths = 0;
    int32_t emulationEngine = 4;
    int32_t programmingMode = 0;
};

// Reads the items of `size` bytes at `data` over `settings`, which keeps
// every value that the text does not set.
void parseConfigIni (const uint8_t* data, size_t size, ConfigIniSettings& settings);

// Reads dataDir + "Config.ini" over `settings`; a missing or unreadable file
// leaves them as they are.
void readConfigIni (const char* dataDir, ConfigIniSettings& settings);
