#pragma once

#include "../processor/ScratchDataFolder.h"
#include "PanelTestSupport.h"

#include "GuiIni.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <memory>
#include <string>

// A real processor and editor on a scratch data folder that the test fills
// with skin files.
class EditorHarness
{
public:
    // The editor's process-wide settings as a fresh process starts them.
    EditorHarness()
    {
        std::snprintf (skinDir, sizeof (skinDir), "Halv-2x.skn");
        backgroundFilename[0] = '\0';
    }

    ~EditorHarness() { close(); }

    ScratchDataFolder data;

    void writeText (const char* relative, const std::string& text) { data.write (relative, text); }

    // Writes a PNG file of `image` below the data folder.
    void writeImage (const char* relative, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        data.write (relative, std::string (static_cast<const char*> (out.getData()), out.getDataSize()));
    }

    // A strip of `frames` flat frames named by colour (panel_test::frameColour).
    void writeStrip (const char* relative, int frames, int width, int frameHeight)
    {
        writeImage (relative, panel_test::makeStrip (frames, width, frameHeight));
    }

    // A small panel of the patch controls only, at the scale 1.0, and an
    // empty patch folder.
    void writePatchPanel()
    {
        writeStrip ("Skin/button.png", 2, 20, 10);
        writeStrip ("Skin/rocker.png", 3, 10, 20);
        writeText ("Halv-2x.skn", "BACKGROUND \"Skin/button.png\", 0,0,600,200\n"
                                  "kWidgetPatchOpen \"Skin/button.png\", 100,100,20,10,6\n"
                                  "kWidgetPatchSave \"Skin/button.png\", 130,100,20,10,6\n"
                                  "kWidgetPatchUpDown \"Skin/rocker.png\", 160,100,10,20,3\n");
        writeText ("Gui.ini", "SKIN_SCALE = 1.0\n");
        data.file ("Patches").createDirectory();
    }

    PluginProcessor& processor()
    {
        if (theProcessor == nullptr)
            theProcessor = std::make_unique<PluginProcessor>();
        return *theProcessor;
    }

    PluginEditor& open()
    {
        close();
        theEditor = std::make_unique<PluginEditor> (processor());
        return *theEditor;
    }

    void close() { theEditor.reset(); }

    PluginEditor& editor() { return *theEditor; }

    // The control the skin made for `token`.
    CBitmapSlider* control (const juce::String& token)
    {
        for (int i = 0; i < theEditor->numWidgets; ++i)
            if (theEditor->widgets[i]->getName() == token)
                return theEditor->widgets[i];
        return nullptr;
    }

private:
    std::unique_ptr<PluginProcessor> theProcessor;
    std::unique_ptr<PluginEditor> theEditor;
};
