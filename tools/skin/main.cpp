// make-skin DATA-FOLDER [--preview FILE.png [--scale S]]: draws the front
// panel and writes its skin description "Halv-2x.skn" into DATA-FOLDER and
// its images into DATA-FOLDER/Skin, one line per file written. data/ holds
// its output: after changing the look, run
//   build/tools/skin/make-skin data
// With --preview it also writes the panel as the editor shows it at the
// scale S (1.25, the default size, unless given), for review.

#include "SkinFiles.h"
#include "SkinPreview.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main (int argc, char* argv[])
{
    std::string folder;
    std::string preview;
    float scale = 1.25f;
    bool usage = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc)
            preview = argv[++i];
        else if (arg == "--scale" && i + 1 < argc)
            scale = std::strtof (argv[++i], nullptr);
        else if (! arg.empty() && arg[0] != '-' && folder.empty())
            folder = arg;
        else
            usage = true;
    }
    if (usage || folder.empty() || ! (scale >= 0.5f && scale <= 3.0f))
    {
        std::fprintf (stderr, "Usage: make-skin DATA-FOLDER [--preview FILE.png [--scale S]]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SkinFonts fonts;
    std::string error;
    if (! loadSkinFonts (fonts, error))
    {
        std::fprintf (stderr, "make-skin: %s\n", error.c_str());
        return 1;
    }

    const auto skin = makeSkin (fonts);
    for (const auto& path : writeSkin (skin, juce::File::getCurrentWorkingDirectory().getChildFile (folder), error))
        std::printf ("%s\n", path.c_str());
    if (! error.empty())
    {
        std::fprintf (stderr, "make-skin: %s\n", error.c_str());
        return 1;
    }
    std::printf ("The editor decodes %d images: %zu bytes\n", skin.imageLoads, skin.decodedImageBytes);

    if (! preview.empty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (preview);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (renderPreview (skin, fonts, scale), png);
        if (! file.replaceWithData (png.getData(), png.getDataSize()))
        {
            std::fprintf (stderr, "make-skin: cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    return 0;
}
