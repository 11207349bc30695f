/*
 * Reads the value forms shared by the configuration files: quoted text, and the colour keys that
 * older skins carry.
 */
#include "SkinConfigFile.h"

#include <cstring>

namespace config_value
{
bool readQuoted (TokenScanner& scanner, std::string& value, size_t limit)
{
    // The first character is consumed even when it is not a quote.
    if (scanner.get() != '"')
        return false;
    return scanner.readUntil ('"', value, limit);
}

bool isColourKey (const char* key)
{
    static const char* const colourKeys[] = { "TextColorR",  "TextColorG",  "TextColorB",  "TextColorA",
                                              "LitColorR",   "LitColorG",   "LitColorB",   "LitColorA",
                                              "UnlitColorR", "UnlitColorG", "UnlitColorB", "UnlitColorA" };
    for (const char* k : colourKeys)
        if (std::strcmp (key, k) == 0)
            return true;
    return false;
}
} // namespace config_value
