/*
 * Reads key = value entries, setting skin from a quoted Skin value and reading past the integer of
 * each colour key.
 */
#include "SkinConfiguration.h"

#include "SkinConfigFile.h"

#include <cstring>

void parseSkinConfiguration (const uint8_t* data, size_t size, std::string& skin)
{
    constexpr size_t limit = 79;
    TokenScanner scanner (data, size);
    readKeyValueEntries (scanner, KeyValueSyntax { limit, TokenScanner::Overflow::drop, false },
                         [&] (const char* key, bool tooLong)
                         {
                             // An over-long key matches no name, so its entry is not read here.
                             if (tooLong)
                                 return;
                             if (std::strcmp (key, "Skin") == 0)
                             {
                                 std::string text;
                                 // The value is read into a temporary, so skin stays as it was
                                 // when the value is unquoted or over 79 bytes.
                                 if (config_value::readQuoted (scanner, text, limit))
                                     skin = text;
                             }
                             else if (config_value::isColourKey (key))
                             {
                                 int32_t ignored = 0;
                                 scanner.readInt (ignored);
                             }
                         });
}
