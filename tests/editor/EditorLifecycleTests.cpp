/*
 * Tests the plugin editor's startup, sizing, saved settings and fallbacks by writing skin files
 * and Gui.ini into a scratch data folder through EditorHarness, then opening a real editor on its
 * processor. Gui.ini is read on open and written back on close, so tests inspect it only after
 * close and rewrite it between closing and reopening. The process-wide skinDir and
 * backgroundFilename are checked right after opening. Other tests cover the notice shown when the
 * skin description is missing, the background patch folder scan, and settings paths that are
 * folders or pipes.
 */
#include "EditorHarness.h"

#include "GuiIni.h"
#include "MissingSkinNotice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace panel_test;

namespace
{
class EditorLifecycle : public ::testing::Test
{
protected:
    // Writes a one-frame 40 x 20 background and a four-frame knob, plus a description with a
    // comment line, an 800 x 400 background and a single kVCFFreq knob.
    void writeSkin()
    {
        harness.writeStrip ("Skin/panel.png", 1, 40, 20);
        harness.writeStrip ("Skin/knob.png", 4, 10, 10);
        harness.writeText ("Halv-2x.skn", "; a small skin\nBACKGROUND \"Skin/panel.png\", 0,0,800,400\n"
                                          "kVCFFreq \"Skin/knob.png\", 100,100,10,10,0\n");
    }

    // Reads Gui.ini back as text so it can be compared whole.
    std::string guiIni() { return harness.data.file ("Gui.ini").loadFileAsString().toStdString(); }

    EditorHarness harness;
};
} // namespace

// With no Gui.ini the scale defaults to 1.25. Closing writes exactly three lines, with the scale
// printed to six decimals.
TEST_F (EditorLifecycle, FirstRunWritesGuiIniWithTheFallbackSkin)
{
    writeSkin();
    harness.open();
    EXPECT_STREQ (skinDir, "Halv-2x.skn");
    harness.close();
    EXPECT_EQ (guiIni(), "Skin = \"Halv-2x.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.250000\n");
}

// The Gui.ini line mixes known and unknown keys on one line. Its Skin names Dark.cfg, whose own
// Skin names Darker.cfg, so the skin resolves to Darker.cfg while TextColorR and Unknown are not
// written back.
TEST_F (EditorLifecycle, GuiIniAndSkinConfigurationAreReadAndOnlyThreeLinesWrittenBack)
{
    writeSkin();
    harness.writeText ("Gui.ini", "; mine\nTextColorR = 5 Unknown Skin = \"Dark.cfg\" Background = \"wood.png\"\n"
                                  "SKIN_SCALE = 1.0\n");
    harness.writeText ("Dark.cfg", "Skin = \"Darker.cfg\"\n");
    auto& editor = harness.open();
    EXPECT_STREQ (skinDir, "Darker.cfg");
    EXPECT_STREQ (backgroundFilename, "wood.png");
    EXPECT_EQ (editor.skinScale, 1.0f);
    harness.close();
    EXPECT_EQ (guiIni(), "Skin = \"Darker.cfg\"\nBackground = \"wood.png\"\nSKIN_SCALE = 1.000000\n");

    // No configuration of that name: back to the description's name.
    harness.data.file ("Darker.cfg").deleteFile();
    harness.open();
    EXPECT_STREQ (skinDir, "Halv-2x.skn");
}

// The 800 x 400 panel scales to 1000 x 500 at 1.25 and 1200 x 600 at 1.5. The display scales the
// same way, for example 21 * 1.25 = 26.25 gives a top of 26, and its text width is its width minus
// its height: 292 - 16 = 276.
TEST_F (EditorLifecycle, OpensAtTheSkinSizeForEachScale)
{
    writeSkin();
    struct Case
    {
        const char* scale;
        int width, height;
        juce::Rectangle<int> display;
        int textWidth; // the display's text area, left of the menu mark
    };
    for (const auto& c :
         { Case { "1.0", 800, 400, { 316, 21, 292, 16 }, 276 }, Case { "1.25", 1000, 500, { 395, 26, 365, 20 }, 345 },
           Case { "1.5", 1200, 600, { 474, 31, 438, 24 }, 414 } })
    {
        // Closing first matters because close writes Gui.ini. Writing before it would be
        // overwritten by the previous run's settings.
        harness.close();
        harness.writeText ("Gui.ini", std::string ("SKIN_SCALE = ") + c.scale + "\n");
        auto& editor = harness.open();
        EXPECT_EQ (editor.getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor.getHeight(), c.height) << c.scale;
        EXPECT_EQ (editor.gui->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << c.scale;
        EXPECT_EQ (editor.patchDisplay->getBounds(), c.display) << c.scale;
        EXPECT_EQ ((float) c.display.getWidth() - editor.patchDisplay->rightInset, (float) c.textWidth) << c.scale;
        EXPECT_EQ (editor.patchDisplay->getParentComponent(), editor.gui);
        // The patch display is the gui's last child, so it is painted above every skin control.
        EXPECT_EQ (editor.gui->getChildComponent (editor.gui->getNumChildComponents() - 1), editor.patchDisplay);
        EXPECT_EQ (editor.patchDisplay->skinScale, editor.skinScale);
        EXPECT_EQ (harness.processor().uiWidth, c.width);
        EXPECT_EQ (harness.processor().uiHeight, c.height);
        // The resize corner is a 16-pixel square in the bottom-right corner. The editor may shrink
        // to 150 x 50 but never grow past its opening size.
        EXPECT_EQ (editor.resizer->getBounds(), juce::Rectangle<int> (c.width - 16, c.height - 16, 16, 16));
        EXPECT_EQ (editor.resizeLimits.getMaximumWidth(), c.width);
        EXPECT_EQ (editor.resizeLimits.getMaximumHeight(), c.height);
        EXPECT_EQ (editor.resizeLimits.getMinimumWidth(), 150);
        EXPECT_EQ (editor.resizeLimits.getMinimumHeight(), 50);
    }
}

TEST_F (EditorLifecycle, ChildrenHotSpotAndResizing)
{
    writeSkin();
    auto& editor = harness.open();
    // Bottom to top: the view, the hot spot, the resize corner.
    ASSERT_EQ (editor.getNumChildComponents(), 3 + 0);
    EXPECT_EQ (editor.getChildComponent (0), editor.gui);
    auto* hotSpot = editor.getChildComponent (1);
    EXPECT_EQ (hotSpot->getName(), "Menu");
    EXPECT_EQ (hotSpot->getBounds(), juce::Rectangle<int> (0, 0, 64, 64));
    EXPECT_EQ (editor.getChildComponent (2), editor.resizer.get());
    EXPECT_EQ (editor.ownedComponents.size(), 1u);
    EXPECT_EQ (editor.ownedImages.back()->isValid(), false);
    // It draws nothing over the panel.
    const auto painted = snapshot (editor);
    // The hot spot paints nothing, so a pixel inside it matches one outside it on the same row.
    EXPECT_EQ (painted.getPixelAt (10, 10), painted.getPixelAt (100, 10));

    // A smaller editor shows the panel's top-left part and tells the processor.
    editor.setSize (300, 200);
    EXPECT_EQ (harness.processor().uiWidth, 300);
    EXPECT_EQ (harness.processor().uiHeight, 200);
    EXPECT_EQ (editor.gui->getWidth(), 1000);
    EXPECT_EQ (editor.resizer->getBounds(), juce::Rectangle<int> (284, 184, 16, 16));
}

// stdout is flushed before capture so earlier output does not land in the captured text. The
// message must appear in stdout and be the whole of stderr.
TEST_F (EditorLifecycle, WithoutASkinTheEditorSaysWhatIsMissingAndWhere)
{
    std::fflush (stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto& editor = harness.open();
    std::fflush (stdout);
    const auto out = testing::internal::GetCapturedStdout();
    const auto err = testing::internal::GetCapturedStderr();

    const std::string path = harness.data.file ("Halv-2x.skn").getFullPathName().toStdString();
    const std::string line = "No skin description at " + path + ": the panel is empty\n";
    EXPECT_NE (out.find (line), std::string::npos) << out;
    EXPECT_EQ (err, line);
    EXPECT_EQ (editor.numWidgets, 0);

    // A small readable panel in place of the skin, over everything but the
    // resize corner.
    ASSERT_EQ (editor.ownedComponents.size(), 2u);
    auto* notice = dynamic_cast<MissingSkinNotice*> (editor.ownedComponents.back());
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getParentComponent(), &editor);
    EXPECT_EQ (editor.getIndexOfChildComponent (notice), editor.getNumChildComponents() - 2);
    EXPECT_EQ (notice->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (editor.gui->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (editor.getWidth(), MissingSkinNotice::width);
    EXPECT_GE (editor.getHeight(), 150);
    EXPECT_LE (editor.getHeight(), 400);
    EXPECT_EQ (harness.processor().uiWidth, editor.getWidth());
    EXPECT_LE (editor.resizeLimits.getMinimumWidth(), editor.resizeLimits.getMaximumWidth());
    EXPECT_EQ (editor.resizeLimits.getMaximumHeight(), editor.getHeight());

    const auto said = notice->text.removeCharacters ("\n");
    EXPECT_TRUE (said.contains ("The skin description was not found"));
    EXPECT_TRUE (said.contains (juce::String (path)));
    EXPECT_TRUE (said.contains ("scripts/run"));

    // Painted: light letters on the dark panel, within its margins (the
    // resize corner draws its own lines).
    const auto painted = snapshot (editor);
    const auto panel = painted.getPixelAt (2, 2);
    int letters = 0, outside = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt (x, y).getBrightness() > panel.getBrightness() + 0.3f &&
                ! editor.resizer->getBounds().contains (x, y))
            {
                const bool inText = juce::Rectangle<int> (editor.getLocalBounds())
                                        .reduced (MissingSkinNotice::margin - 2)
                                        .contains (x, y);
                (inText ? letters : outside) += 1;
            }
    EXPECT_LT (panel.getBrightness(), 0.2f);
    EXPECT_GT (letters, 2000);
    EXPECT_EQ (outside, 0);
}

// A directory name of 120 x characters makes the path too long for one line, so the notice grows
// taller to wrap it.
TEST_F (EditorLifecycle, ALongMissingPathIsWrappedWithinTheNotice)
{
    const auto deep = harness.data.file (std::string (120, 'x').c_str());
    deep.createDirectory();
    const std::string path = deep.getFullPathName().toStdString() + "/Halv-2x.skn";
    const MissingSkinNotice notice (path.c_str());
    const MissingSkinNotice shortOne ("/Halv-2x.skn");
    EXPECT_GT (notice.getHeight(), shortOne.getHeight());
    EXPECT_TRUE (notice.text.removeCharacters ("\n").contains (juce::String (path)));

    juce::Image painted (juce::Image::ARGB, notice.getWidth(), notice.getHeight(), true);
    juce::Graphics g (painted);
    const_cast<MissingSkinNotice&> (notice).paintEntireComponent (g, false);
    const float panel = painted.getPixelAt (2, 2).getBrightness();
    // The strip along the right margin must stay no brighter than the panel plus 0.1, so wrapped
    // text never runs into it.
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = notice.getWidth() - MissingSkinNotice::margin + 2; x < notice.getWidth(); ++x)
            ASSERT_LE (painted.getPixelAt (x, y).getBrightness(), panel + 0.1f) << x << ", " << y;
}

// A note-on at sample 0 of the first block must produce audible output within 20 blocks even with
// no skin. The editor's timer runs between blocks, as it would on the message thread.
TEST_F (EditorLifecycle, WithoutASkinTheProcessorStillPlays)
{
    auto& editor = harness.open();
    ASSERT_NE (editor.missingSkinDescription, "");
    auto& p = harness.processor();
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        audio.clear();
        p.processBlock (audio, midi);
        midi.clear();
        peak = std::max (peak, audio.getMagnitude (0, 0, 512));
        editor.timerCallback();
    }
    EXPECT_GT (peak, 0.001f);
}

// Only .repatch and .syx files are listed. A .txt file and a folder named like a patch are both
// excluded.
TEST_F (EditorLifecycle, PatchFolderListHoldsPatchesAndSysexFiles)
{
    writeSkin();
    harness.writeText ("Patches/Bass.repatch", "x");
    harness.writeText ("Patches/Tone.syx", "x");
    harness.writeText ("Patches/Notes.txt", "x");
    harness.data.file ("Patches/Folder.repatch").createDirectory();
    auto& editor = harness.open();
    EXPECT_EQ (editor.currentPatchFile, harness.processor().patchesDir);
    EXPECT_TRUE (editor.scannerThread.isThreadRunning());
    EXPECT_EQ (editor.scannerThread.getThreadName(), "Directory Scanner Thread");

    // Waits at most 500 x 10 ms = 5 s for the background scan to finish.
    for (int i = 0; i < 500 && editor.patchList.isStillLoading(); ++i)
        juce::Thread::sleep (10);
    juce::StringArray names;
    for (int i = 0; i < editor.patchList.getNumFiles(); ++i)
        names.add (editor.patchList.getFile (i).getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Bass.repatch", "Tone.syx" }));
}

// When Gui.ini and Gfx are folders, the defaults apply: the fallback skin and a scale of 1.25.
// Closing writes nothing into the Gui.ini folder.
TEST_F (EditorLifecycle, UnwritableGuiIniIsSkippedAndSettingsFilesNeedToBeFiles)
{
    writeSkin();
    // A folder named Gui.ini: nothing to read, nothing written, no hang.
    harness.data.file ("Gui.ini").createDirectory();
    harness.data.file ("Gfx").createDirectory();
    auto& editor = harness.open();
    EXPECT_STREQ (skinDir, "Halv-2x.skn");
    EXPECT_EQ (editor.skinScale, 1.25f);
    harness.close();
    EXPECT_TRUE (harness.data.file ("Gui.ini").isDirectory());
    EXPECT_EQ (harness.data.file ("Gui.ini").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// The fifos are created in place of Gui.ini, Gfx and the background. The gui still takes its
// 1000-pixel width from the description's 800 at 1.25, and the knob image still loads.
TEST_F (EditorLifecycle, PipesCountAsMissingFiles)
{
    // A pipe in place of any of the editor's files would block the message
    // thread at its opening; each counts as missing.
    harness.writeStrip ("Skin/knob.png", 4, 10, 10);
    harness.writeText ("Halv-2x.skn", "BACKGROUND \"Skin/panel.png\", 0,0,800,400\n"
                                      "kVCFFreq \"Skin/knob.png\", 100,100,10,10,0\n");
    for (const char* name : { "Gui.ini", "Gfx", "Skin/panel.png" })
        ASSERT_EQ (mkfifo (harness.data.file (name).getFullPathName().toRawUTF8(), 0644), 0) << name;
    auto& editor = harness.open();
    EXPECT_STREQ (skinDir, "Halv-2x.skn");
    EXPECT_EQ (editor.gui->getWidth(), 1000);
    EXPECT_FALSE (editor.gui->background->isValid());
    EXPECT_TRUE (harness.control ("kVCFFreq")->image->isValid());
    harness.close();

    // With the description itself a pipe, it counts as missing and no controls are made.
    harness.data.file ("Halv-2x.skn").deleteFile();
    ASSERT_EQ (mkfifo (harness.data.file ("Halv-2x.skn").getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (harness.open().numWidgets, 0);
}

// Counting every file named Gui.ini* in the folder checks that closing leaves only Gui.ini itself,
// holding the full three lines.
TEST_F (EditorLifecycle, GuiIniIsReplacedWholeNeverLeftCut)
{
    writeSkin();
    harness.writeText ("Gui.ini", "SKIN_SCALE = 1.5\n");
    harness.open();
    harness.close();
    // No temporary file is left beside it.
    EXPECT_EQ (
        harness.data.file ("Gui.ini").getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "Gui.ini*"),
        1);
    EXPECT_EQ (guiIni(), "Skin = \"Halv-2x.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.500000\n");
}
