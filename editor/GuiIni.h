#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "Gui.ini" in the data folder: the editor's settings, read when an editor
// opens and written whole when it closes.
//
//   Skin = "Halv-2x.skn"       the skin configuration file
//   Background = ""            kept only to be written back
//   SKIN_SCALE = 1.250000      the panel's scale
//
// The colour keys of older files are read and ignored; other keys are
// skipped.

// Process-wide, shared by every editor: the skin configuration's file name
// (relative to the data folder) and the Background value.
extern char skinDir[1024];
extern char backgroundFilename[1024];

// The scales a file may set; anything else (nan, inf, 0, 1e40) leaves the
// scale as it was, so a bad file cannot break every later editor.
constexpr float minimumSkinScale = 0.25f;
constexpr float maximumSkinScale = 4.0f;
bool isUsableSkinScale (double scale);

struct GuiSettings
{
    std::string skin;
    std::string background;
    float skinScale = 1.25f;
};

// Reads the entries of `size` bytes at `data` over `settings`, which keeps
// whatever the text does not set. Keys up to 255 bytes, quoted values up to
// 79; longer ones are consumed whole and change nothing.
void parseGuiIni (const uint8_t* data, size_t size, GuiSettings& settings);

// The file's text: always the three lines above.
std::string guiIniText (const GuiSettings& settings);

// dataDir + "Gui.ini" over `settings`; a missing or unreadable file changes
// nothing.
void readGuiIni (const char* dataDir, GuiSettings& settings);

// Replaces dataDir + "Gui.ini" through a temporary file, so a crash or a full
// disk never leaves it cut off. False when it could not be written.
bool writeGuiIni (const char* dataDir, const GuiSettings& settings);
