// panel-picture: the real editor on a real processor, painted into a PNG
// file without a display, for the README.
//
//   panel-picture <data folder> <output.png> [scale]
//
// The data folder is copied to a scratch folder first: the editor writes
// Gui.ini when it closes.

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: panel-picture <data folder> <output.png> [scale]\n");
        return 2;
    }
    const juce::File source (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::String scale = argc > 3 ? argv[3] : "1.0";

    juce::ScopedJuceInitialiser_GUI gui;
    const auto scratch = juce::File::createTempFile ("halvorn1x-panel");
    if (! source.isDirectory() || ! source.copyDirectoryTo (scratch))
    {
        std::fprintf (stderr, "panel-picture: cannot copy %s\n", argv[1]);
        return 1;
    }
    scratch.getChildFile ("Gui.ini").replaceWithText ("SKIN_SCALE = " + scale + "\n");
    setenv ("HALVORN1X_DATA_DIR", scratch.getFullPathName().toRawUTF8(), 1);

    bool written = false;
    {
        PluginProcessor processor;
        auto editor = std::make_unique<PluginEditor> (processor);
        // Past the start-up text: the display shows the patch's name.
        for (int tick = 0; tick < 90; ++tick)
            editor->timerCallback();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        output.deleteFile();
        juce::FileOutputStream out (output);
        written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
        editor.reset();
    }
    scratch.deleteRecursively();
    if (! written)
    {
        std::fprintf (stderr, "panel-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
