#pragma once

#include <juce_graphics/juce_graphics.h>

// The two faces every skin image is drawn with, read from their files so
// that no font lookup of the machine can change a pixel.
struct SkinFonts
{
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;

    juce::Font plain (float height) const { return juce::Font (regular).withHeight (height); }
    juce::Font strong (float height) const { return juce::Font (bold).withHeight (height); }
};

// Loads DejaVu Sans and DejaVu Sans Bold; false, with `error` set, when a
// file cannot be read.
bool loadSkinFonts (SkinFonts& fonts, std::string& error);
