#pragma once

#include "state/KeyValueEntries.h"

#include <string>

#include <cstddef>

// The key = value text of "Gui.ini", the skin configuration and MIDI map
// files is read with readKeyValueEntries (state/KeyValueEntries.h).

// The value forms of these files, read from where the key left off.
namespace config_value
{
// One character; when it is a double quote, the text up to the next double
// quote or the end. False (the setting keeps its value) when the value is
// not quoted or is longer than `limit` bytes; the text is consumed anyway.
bool readQuoted (TokenScanner& scanner, std::string& value, size_t limit);

// The colour keys of older skins ("TextColorR" ... "UnlitColorA"): their
// integer value is read and has no effect.
bool isColourKey (const char* key);
} // namespace config_value
