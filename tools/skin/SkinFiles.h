#pragma once

#include "PanelLayout.h"
#include "SkinFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <string>
#include <vector>

// The whole skin: every image drawn, every file encoded.
struct Skin
{
    struct File
    {
        std::string path; // relative to the data folder
        juce::MemoryBlock bytes;
    };
    std::vector<File> files;                   // the description first, then the images
    std::map<std::string, juce::Image> images; // by the name the description gives them
    size_t decodedImageBytes = 0;              // what the editor holds after loading the description
    int imageLoads = 0;
};

// Draws the panel of panelSections() with `fonts` and encodes every file.
Skin makeSkin (const SkinFonts& fonts);

// Writes every file of `skin` under `dataFolder`, making the folders it
// needs. Returns the paths written; on a failure, `error` says what failed
// and the result stops there.
std::vector<std::string> writeSkin (const Skin& skin, const juce::File& dataFolder, std::string& error);
