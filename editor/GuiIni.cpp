/*
 * Reads and writes the editor's Gui.ini settings. parseGuiIni walks the key/value entries with a
 * TokenScanner and overwrites a GuiSettings field only when its value passes its check, so fields
 * the text leaves out keep whatever the caller put there. guiIniText always renders the same three
 * lines. readGuiIni and writeGuiIni append "Gui.ini" to the data folder path as given, adding no
 * separator, and wrap the parser and the text in whole-file reads and replacements.
 */
#include "GuiIni.h"

#include "skin/SkinConfigFile.h"
#include "state/AtomicFile.h"
#include "state/FileBytes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

char skinDir[1024] = "Halv-2x.skn";
char backgroundFilename[1024] = "";

namespace
{
// A key longer than this reaches the callback with tooLong set, because of Overflow::drop.
constexpr size_t keyLimit = 255;
constexpr size_t valueLimit = 79;

} // namespace

bool isUsableSkinScale (double scale)
{
    return std::isfinite (scale) && scale >= minimumSkinScale && scale <= maximumSkinScale;
}

void parseGuiIni (const uint8_t* data, size_t size, GuiSettings& settings)
{
    TokenScanner scanner (data, size);
    readKeyValueEntries (scanner, KeyValueSyntax { keyLimit, TokenScanner::Overflow::drop, false },
                         [&] (const char* key, bool tooLong)
                         {
                             // An over-long key changes nothing, even if its name would match.
                             if (tooLong)
                                 return;
                             std::string text;
                             if (std::strcmp (key, "Skin") == 0)
                             {
                                 if (config_value::readQuoted (scanner, text, valueLimit))
                                     settings.skin = text;
                             }
                             else if (std::strcmp (key, "Background") == 0)
                             {
                                 if (config_value::readQuoted (scanner, text, valueLimit))
                                     settings.background = text;
                             }
                             else if (std::strcmp (key, "SKIN_SCALE") == 0)
                             {
                                 double scale = 0.0;
                                 // A scale that fails to read or lies outside 0.25..4 is dropped:
                                 // 2.0 is taken, while 0 and 1e40 leave the previous scale.
                                 if (scanner.readFloat (scale) && isUsableSkinScale (scale))
                                     settings.skinScale = (float) scale;
                             }
                             else if (config_value::isColourKey (key))
                             {
                                 // The value is read only to consume it, so an older file's
                                 // colours have no effect.
                                 int32_t ignored = 0;
                                 scanner.readInt (ignored);
                             }
                         });
}

std::string guiIniText (const GuiSettings& settings)
{
    char scale[64];
    // %f gives six decimals, so 1.25 is written as "SKIN_SCALE = 1.250000".
    std::snprintf (scale, sizeof (scale), "SKIN_SCALE = %f\n", (double) settings.skinScale);
    // The skin and background are written inside quotes exactly as they stand.
    return "Skin = \"" + settings.skin + "\"\nBackground = \"" + settings.background + "\"\n" + scale;
}

void readGuiIni (const char* dataDir, GuiSettings& settings)
{
    std::vector<uint8_t> bytes;
    if (readFileBytes ((std::string (dataDir) + "Gui.ini").c_str(), bytes))
        parseGuiIni (bytes.data(), bytes.size(), settings);
}

bool writeGuiIni (const char* dataDir, const GuiSettings& settings)
{
    return replaceFileContents (std::string (dataDir) + "Gui.ini", guiIniText (settings));
}
