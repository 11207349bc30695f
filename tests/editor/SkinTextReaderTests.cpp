#include "GuiIni.h"
#include "skin/SkinConfiguration.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
GuiSettings readGui (const std::string& text, GuiSettings start = { "Gfx", "", 1.25f })
{
    parseGuiIni (reinterpret_cast<const uint8_t*> (text.data()), text.size(), start);
    return start;
}

std::string readSkinConfiguration (const std::string& text)
{
    std::string skin = "unchanged";
    parseSkinConfiguration (reinterpret_cast<const uint8_t*> (text.data()), text.size(), skin);
    return skin;
}
} // namespace

TEST (GuiIniReader, KeysValuesAndWhatIsSkipped)
{
    struct Case
    {
        const char* text;
        const char* skin;
        const char* background;
        float scale;
    };
    const std::string longKeyEndingInSkin = std::string (255, 'A') + "Skin = \"cut\"";
    const std::string longValue = "Skin = \"" + std::string (80, 'v') + "\" Background = \"after\"";
    const Case cases[] = {
        { "Skin = \"Dark Panel.cfg\"\nBackground = \"bg.png\"\nSKIN_SCALE = 1.500000\n", "Dark Panel.cfg", "bg.png",
          1.5f },
        // Comments, colour keys and a key of no meaning do not hide what follows.
        { "; settings\nTextColorR = 12 LitColorA = 255 Whatever Skin = \"s\"\nSKIN_SCALE = 1.0", "s", "", 1.0f },
        // A key against its equals sign is another key; its value is read as a key.
        { "Skin= \"glued\" SKIN_SCALE=1.5", "Gfx", "", 1.25f },
        { "Skin = unquoted", "Gfx", "", 1.25f },
        { "Skin = \"multi\nline\"", "multi\nline", "", 1.25f },
        { "Skin = \"to the end", "to the end", "", 1.25f },
        { "skin = \"case\"", "Gfx", "", 1.25f },
        // A comment ends at a line feed only.
        { "; one\rSkin = \"hidden\"", "Gfx", "", 1.25f },
        // Over-long keys and values are consumed whole and change nothing.
        { longKeyEndingInSkin.c_str(), "Gfx", "", 1.25f },
        { longValue.c_str(), "Gfx", "after", 1.25f },
        // Scales the panel cannot use leave the scale as it was.
        { "SKIN_SCALE = nan", "Gfx", "", 1.25f },
        { "SKIN_SCALE = inf", "Gfx", "", 1.25f },
        { "SKIN_SCALE = 0", "Gfx", "", 1.25f },
        { "SKIN_SCALE = -1.5", "Gfx", "", 1.25f },
        { "SKIN_SCALE = 1e40", "Gfx", "", 1.25f },
        { "SKIN_SCALE = 0.2", "Gfx", "", 1.25f },
        { "SKIN_SCALE = 0.25", "Gfx", "", 0.25f },
        { "SKIN_SCALE = 4", "Gfx", "", 4.0f },
        { "SKIN_SCALE = 1.3 Skin = \"x\"", "x", "", 1.3f },
    };
    for (const auto& c : cases)
    {
        const auto settings = readGui (c.text);
        EXPECT_EQ (settings.skin, c.skin) << c.text;
        EXPECT_EQ (settings.background, c.background) << c.text;
        EXPECT_EQ (settings.skinScale, c.scale) << c.text;
    }
}

TEST (GuiIniWriter, AlwaysTheThreeLines)
{
    EXPECT_EQ (guiIniText ({ "Halv-2x.skn", "", 1.25f }),
               "Skin = \"Halv-2x.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.250000\n");
    // What is written reads back the same.
    const GuiSettings written { "My Skin.cfg", "wood.png", 1.5f };
    const auto read = readGui (guiIniText (written));
    EXPECT_EQ (read.skin, written.skin);
    EXPECT_EQ (read.background, written.background);
    EXPECT_EQ (read.skinScale, written.skinScale);
}

TEST (SkinConfigurationReader, SkinEntryOnly)
{
    struct Case
    {
        std::string text;
        std::string skin;
    };
    const Case cases[] = {
        { "Skin = \"Other.skn\"", "Other.skn" },
        { "Skin=\"Other.skn\"", "unchanged" },
        { "TextColorR = 10 UnlitColorB = 3 Skin = \"After colours\"", "After colours" },
        // The description itself, read with this loop, sets nothing.
        { "; skin\nBACKGROUND \"Skin/panel.png\", 0,0,1501,777\nkVCFFreq \"Skin/knob.png\", 1,2,3,4,0\n", "unchanged" },
        // Background and SKIN_SCALE belong to Gui.ini only.
        { "Background = \"x\" SKIN_SCALE = 2 Skin = \"s\"", "s" },
        // Keys and values here hold 79 bytes.
        { std::string (75, 'K') + "Skin = \"cut\"", "unchanged" },
        { "Skin = \"" + std::string (79, 'v') + "\"", std::string (79, 'v') },
        { "Skin = \"" + std::string (80, 'v') + "\"", "unchanged" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readSkinConfiguration (c.text), c.skin) << c.text;
}
