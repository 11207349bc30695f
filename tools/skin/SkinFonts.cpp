/*
 * Loads the two skin typefaces from font files in a fixed folder, regular first. The first failure
 * returns false, with `error` naming the file.
 */
#include "SkinFonts.h"

namespace
{
const char* const fontFolder = "/usr/share/fonts/truetype/dejavu/";

juce::Typeface::Ptr loadFace (const char* fileName, std::string& error)
{
    const auto file = juce::File (fontFolder).getChildFile (fileName);
    juce::MemoryBlock data;
    // An empty file counts as unreadable, just like a missing one.
    if (! file.loadFileAsData (data) || data.getSize() == 0)
    {
        error = "cannot read " + file.getFullPathName().toStdString() + " (package fonts-dejavu-core)";
        return nullptr;
    }
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

bool loadSkinFonts (SkinFonts& fonts, std::string& error)
{
    fonts.regular = loadFace ("DejaVuSans.ttf", error);
    if (fonts.regular == nullptr)
        return false;
    fonts.bold = loadFace ("DejaVuSans-Bold.ttf", error);
    return fonts.bold != nullptr;
}
