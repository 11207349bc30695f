/*
 * Parses Config.ini by passing the scanner to readKeyValueEntries, whose callback reads each key's
 * value token and stores its integer in the matching settings field. The KeyValueSyntax built here
 * sets the token size and the split on overflow. For the Skin item, the callback consumes the rest
 * of a quoted name so that it is not read as further items.
 */
#include "ConfigIni.h"

#include "FileBytes.h"
#include "KeyValueEntries.h"
#include "TokenScanner.h"

#include <cstring>
#include <string>

namespace
{
constexpr size_t tokenCapacity = 80; // 79 bytes and the NUL

// The skin name may be quoted and hold blanks and "=": everything up to the
// closing quote belongs to it. It is read and has no effect here.
void skipSkinName (TokenScanner& scanner, const char* value)
{
    if (value[0] == '"')
    {
        // A quoted name whose token holds no closing quote, for example one cut at 79 bytes, is
        // finished by skipping the input through the next quote.
        if (std::strchr (value + 1, '"') == nullptr)
            scanner.skipPast ('"');
        return;
    }
    if (scanner.get() == '"')
        scanner.skipPast ('"');
}
} // namespace

void parseConfigIni (const uint8_t* data, size_t size, ConfigIniSettings& settings)
{
    TokenScanner scanner (data, size);
    readKeyValueEntries (scanner, KeyValueSyntax { tokenCapacity - 1, TokenScanner::Overflow::split, true },
                         [&] (const char* key, bool)
                         {
                             char value[tokenCapacity];
                             // If the value token cannot be read, this item changes no setting.
                             if (! scanner.readToken (value, sizeof (value)))
                                 return;
                             const int32_t number = parseInteger (value);

                             if (std::strcmp (key, "LockToPresetLengths") == 0)
                                 settings.lockToPresetLengths = number;
                             else if (std::strcmp (key, "EmulationEngine") == 0)
                                 settings.emulationEngine = number;
                             else if (std::strcmp (key, "ProgrammingMode") == 0)
                                 settings.programmingMode = number;
                             else if (std::strcmp (key, "Skin") == 0)
                                 skipSkinName (scanner, value);
                         });
}

void readConfigIni (const char* dataDir, ConfigIniSettings& settings)
{
    std::vector<uint8_t> bytes;
    // dataDir is joined without a separator, so it must end with one.
    if (readFileBytes ((std::string (dataDir) + "Config.ini").c_str(), bytes))
        parseConfigIni (bytes.data(), bytes.size(), settings);
}
