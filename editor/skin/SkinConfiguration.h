#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The skin configuration: key = value entries in the data folder, named by
// "Gui.ini". Only Skin = "<file>" has an effect; the colour keys are read and
// ignored. Keys and quoted values up to 79 bytes; longer ones change nothing.
// `skin` keeps its value unless the text sets it.
void parseSkinConfiguration (const uint8_t* data, size_t size, std::string& skin);
