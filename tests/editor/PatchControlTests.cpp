/*
 * Drives the editor's patch controls through simulated mouse presses and checks what each one
 * does. The fixture writes the patch panel, opens the editor with scripted dialogs and waits for
 * the file list's background scan. The tests check the loaded patch, the list index, the display's
 * text and hold, and the dialogs or menus requested. Patches differ only in filter frequency, so
 * each patch can be identified by the value that gets loaded.
 */
#include "../processor/PatchTestSupport.h"
#include "EditorHarness.h"
#include "HostListener.h"
#include "NoPatchFiles.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace panel_test;

namespace
{
class PatchControls : public ::testing::Test
{
protected:
    PatchControls() { harness.writePatchPanel(); }

    PluginEditor& open()
    {
        auto& editor = harness.open();
        editor.dialogs = &dialogs;
        // Waits up to 500 × 10 ms while the scan runs, and always sleeps at least twice, so a scan
        // that has not yet reported loading is still given time.
        for (int i = 0; i < 500 && (editor.patchList.isStillLoading() || i < 2); ++i)
            juce::Thread::sleep (10);
        return editor;
    }

    // The list read again, until it holds the folder's files.
    static void rescan (PluginEditor& editor)
    {
        editor.patchList.refresh();
        // Also waits while the list is empty, since refresh can return before the scan starts; a
        // folder that stays empty waits the full five seconds.
        for (int i = 0; i < 500 && (editor.patchList.isStillLoading() || editor.patchList.getNumFiles() == 0); ++i)
            juce::Thread::sleep (10);
    }

    void writePatch (const char* name, int freq)
    {
        harness.writeText ((std::string ("Patches/") + name).c_str(),
                           withValue (fixtureText ("init.repatch"), "vcffreq", std::to_string (freq)));
    }

    // Presses the rocker's upper (-1) or lower (+1) half and lets go.
    void rock (int direction)
    {
        auto& rocker = *harness.control ("kWidgetPatchUpDown");
        // For this rocker, y 2 lies in its upper half and y 18 in its lower half.
        const int y = direction < 0 ? 2 : 18;
        rocker.mouseDown (mouseAt (rocker, 5, y));
        rocker.mouseUp (mouseAt (rocker, 5, y));
    }

    // Parameter 14 is scaled back to the 0..127 range used by writePatch: a stored 20/127 gives
    // 20.
    int loadedFreq() { return (int) std::lround (harness.processor().engine->params[14] * 127.0f); }

    EditorHarness harness;
    ScriptedDialogs dialogs;
};
} // namespace

TEST_F (PatchControls, RockerStepsThroughTheFolderWithoutWrapping)
{
    writePatch ("A.repatch", 10);
    writePatch ("B.repatch", 20);
    writePatch ("C.repatch", 30);
    auto& editor = open();
    ASSERT_EQ (editor.patchList.getNumFiles(), 3);
    // Maps a list position to the frequency written for that file, so the test does not depend on
    // the list's sort order.
    auto freqOf = [&] (int index)
    {
        return editor.patchList.getFile (index).getFileNameWithoutExtension() == "A"   ? 10
               : editor.patchList.getFile (index).getFileNameWithoutExtension() == "B" ? 20
                                                                                       : 30;
    };

    // Up at the first file loads it again.
    rock (-1);
    EXPECT_EQ (editor.currentPatchIndex, 0);
    EXPECT_EQ (loadedFreq(), freqOf (0));
    rock (+1);
    rock (+1);
    EXPECT_EQ (editor.currentPatchIndex, 2);
    EXPECT_EQ (loadedFreq(), freqOf (2));
    EXPECT_EQ (editor.currentPatchFile, editor.patchList.getFile (2));
    rock (+1); // the last file again
    EXPECT_EQ (editor.currentPatchIndex, 2);

    // Past the end (files removed meanwhile): next loads the last.
    editor.currentPatchIndex = 7;
    rock (+1);
    EXPECT_EQ (editor.currentPatchIndex, 2);

    // The display keeps its text for a tick, then names the new patch.
    EXPECT_EQ (editor.displayMode, 100);
    // Zeroing the hold ends the held message at once, so only the one-tick delay remains before
    // the name appears.
    editor.displayTicks = 0;
    editor.timerCallback();
    editor.timerCallback();
    EXPECT_TRUE (editor.patchDisplay->text.startsWith (editor.patchList.getFile (2).getFileNameWithoutExtension()));
}

TEST_F (PatchControls, RestAndReleaseDoNothingAndShowNoMessage)
{
    writePatch ("A.repatch", 10);
    auto& editor = open();
    auto& rocker = *harness.control ("kWidgetPatchUpDown");
    editor.showHeldMessage ("kept", 5);
    rocker.setValue (2.0, juce::dontSendNotification);
    // Moving the rocker from its pressed value back to rest with notification imitates a release;
    // it must leave the held message and its five ticks alone.
    rocker.setValue (1.0, juce::sendNotificationSync); // back at rest
    EXPECT_EQ (editor.patchDisplay->text, "kept");
    EXPECT_EQ (editor.displayTicks, 5);
    // The current file is still the patches folder, which is its value before any load.
    EXPECT_EQ (editor.currentPatchFile, harness.processor().patchesDir);

    // Releasing the open button opens nothing; the hold keeps running.
    auto& openButton = *harness.control ("kWidgetPatchOpen");
    openButton.setValue (1.0, juce::dontSendNotification);
    openButton.setValue (0.0, juce::sendNotificationSync);
    EXPECT_TRUE (dialogs.fileQuestions.empty());
    EXPECT_EQ (editor.patchDisplay->text, "kept");
}

TEST_F (PatchControls, EmptyFolderAndSysexEntries)
{
    auto& editor = open();
    // With no files, down leaves no index and no file, and up settles on index 0.
    rock (+1);
    EXPECT_EQ (editor.currentPatchIndex, -1);
    EXPECT_EQ (editor.currentPatchFile, juce::File());
    rock (-1);
    EXPECT_EQ (editor.currentPatchIndex, 0);

    // The upper-case .SYX extension is still listed, but its content is not a tone, so the display
    // reports the refusal.
    harness.writeText ("Patches/Broken.SYX", "no tone here");
    rescan (editor);
    rock (-1);
    EXPECT_EQ (editor.patchDisplay->text, "Not an Alpha Juno .syx");
}

TEST_F (PatchControls, TheRockerLeavesTheSoundOnAFileThatHoldsNoPatch)
{
    auto& editor = open();
    auto& p = harness.processor();
    no_patch::loadSynthBrass (harness);
    const auto files = no_patch::writeFiles (harness, "Patches", ".repatch");
    rescan (editor);
    ASSERT_EQ (editor.patchList.getNumFiles(), (int) files.size());
    HostListener host;
    p.addListener (&host);

    for (int i = 0; i < (int) files.size(); ++i)
    {
        SCOPED_TRACE (i);
        // A held message is set first, so the refusal must replace it and restart the hold.
        editor.showHeldMessage ("before", 3);
        const LoadedSound before (p);
        host.changes.clear();

        // The first file is reached by pressing up, as up from the start loads the first entry;
        // each later file is reached by stepping down once.
        const auto printed = no_patch::printedBy ([&] { rock (i == 0 ? -1 : +1); });

        LoadedSound (p).expectSameAs (before);
        EXPECT_TRUE (host.changes.empty());
        // The index still moves onto the refused file, so the next press steps past it.
        EXPECT_EQ (editor.currentPatchIndex, i);
        no_patch::expectRefused (editor, printed, editor.patchList.getFile (i));
    }
    p.removeListener (&host);
}

TEST_F (PatchControls, ButtonsAndDisplayOpenTheirDialogsAndMenu)
{
    auto& editor = open();
    auto& openButton = *harness.control ("kWidgetPatchOpen");
    openButton.mouseDown (mouseAt (openButton, 2, 2));
    openButton.mouseUp (mouseAt (openButton, 2, 2));
    auto& saveButton = *harness.control ("kWidgetPatchSave");
    saveButton.mouseDown (mouseAt (saveButton, 2, 2));
    // Both questions are asked, in order; the save button asks on its press alone.
    ASSERT_EQ (dialogs.fileQuestions.size(), 2u);
    EXPECT_EQ (dialogs.fileQuestions[0].title, "Load Patch...");
    EXPECT_EQ (dialogs.fileQuestions[1].title, "Save Patch...");
    EXPECT_TRUE (dialogs.menus.empty());

    // A press on the display opens the menu; its release does nothing.
    auto& display = *editor.patchDisplay;
    display.mouseDown (mouseAt (display, 5, 5));
    display.mouseUp (mouseAt (display, 5, 5));
    // Neither the release nor the exit adds a menu, so exactly one is counted.
    display.mouseExit (mouseAt (display, 500, 5));
    EXPECT_EQ (dialogs.menus.size(), 1u);
}
