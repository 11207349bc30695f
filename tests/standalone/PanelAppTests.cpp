// The skinned panel in the real app on a virtual display, driven with the
// pointer and keys as a player drives it.

#include "../processor/SpecialFiles.h"
#include "PanelSession.h"
#include "state/StateFile.h"

#include <gtest/gtest.h>

TEST (PanelApp, opensTheSkinnedPanelAtItsSize)
{
    PanelSession session;
    ASSERT_TRUE (session.start()) << session.app->output();
    EXPECT_GE (session.window.width, panelWidth);
    EXPECT_LT (session.window.width, panelWidth + 20);
    EXPECT_GE (session.window.height, panelHeight);
    EXPECT_LT (session.window.height, panelHeight + 60);

    // Not blank once painted: the panel has many colours, and the patch
    // display is light while the panel around it is dark.
    juce::Image shot;
    juce::SortedSet<juce::uint32> colours;
    for (int attempt = 0; attempt < 50 && colours.size() <= 200; ++attempt)
    {
        juce::Thread::sleep (200);
        shot = xdisplay::screenshot (session.file ("panel.png"));
        ASSERT_TRUE (shot.isValid());
        colours.clear();
        for (int y = session.panelY; y < session.panelY + panelHeight; y += 7)
            for (int x = session.panelX; x < session.panelX + panelWidth; x += 7)
                colours.add (shot.getPixelAt (x, y).getARGB());
    }
    EXPECT_GT (colours.size(), 200);
    const auto display =
        shot.getPixelAt (session.panelX + (int) (316 * 1.25) + 150, session.panelY + (int) (21 * 1.25) + 2);
    const auto panel = shot.getPixelAt (session.panelX + (int) (700 * 1.25), session.panelY + (int) (300 * 1.25));
    EXPECT_GT (display.getBrightness(), 0.7f);
    EXPECT_LT (panel.getBrightness(), 0.3f);
}

TEST (PanelApp, loadsSavesAndStepsPatchesFromThePanel)
{
    PanelSession session;
    ASSERT_TRUE (session.start()) << session.app->output();

    // Load Patch ...: the browser opens in the patch folder, listed by name.
    juce::StringArray names;
    for (const auto& f : session.data().getChildFile ("Patches").findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (true);
    ASSERT_TRUE (session.pickMenuItem (0));
    ASSERT_TRUE (PanelSession::chooseListedFile ("Load Patch...", names.indexOf ("Round Bass.repatch")));
    if (const char* keep = std::getenv ("HALVORN_KEEP_SCREENSHOT"))
    {
        juce::Thread::sleep (4000); // past the start-up text
        xdisplay::screenshot (juce::File (keep));
    }

    // Save Patch ...: under a new name typed without its extension, in the
    // same folder.
    ASSERT_TRUE (session.pickMenuItem (1));
    ASSERT_TRUE (PanelSession::answerFileDialog ("Save Patch...", "My Bass"));
    const auto saved = session.data().getChildFile ("Patches/My Bass.repatch");
    for (int i = 0; i < 50 && ! saved.existsAsFile(); ++i)
        juce::Thread::sleep (100);
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (saved.loadFileAsString(), session.data().getChildFile ("Patches/Round Bass.repatch").loadFileAsString());

    EXPECT_FALSE (session.data().getChildFile ("Patches/My Bass").exists());

    // The same name again: the completed file exists, so the app asks, as
    // JUCE's browser asks for a name typed whole. Cancel keeps the file,
    // Overwrite replaces it.
    for (const char* answer : { "Escape", "Return" })
    {
        saved.replaceWithText ("the player's file");
        ASSERT_TRUE (session.pickMenuItem (1));
        ASSERT_TRUE (PanelSession::answerFileDialog ("Save Patch...", "My Bass"));
        ASSERT_TRUE (xdisplay::waitForWindow ("File already exists", dialogTimeoutMs)) << answer;
        juce::Thread::sleep (300);
        if (std::string (answer) == "Escape")
            PanelSession::keepScreenshot ("overwrite-question");
        xdisplay::key (answer);
        ASSERT_TRUE (xdisplay::waitUntilGone ("File already exists", 5000)) << answer;
        juce::Thread::sleep (300);
        if (std::string (answer) == "Escape")
            EXPECT_EQ (saved.loadFileAsString(), "the player's file");
    }
    EXPECT_EQ (saved.loadFileAsString(), session.data().getChildFile ("Patches/Round Bass.repatch").loadFileAsString());

    // The saved patch is named after its file.
    EXPECT_EQ (session.savedPatchName(), "My Bass");
}

TEST (PanelApp, rockerStepsToTheNextPatch)
{
    PanelSession session;
    ASSERT_TRUE (session.start()) << session.app->output();
    juce::Thread::sleep (1000); // the folder list fills in the background
    // The rocker's lower half: from the first file to the second.
    session.clickAt (236 + 501 + 10, 5 + 4 + 30);
    juce::Thread::sleep (300);
    EXPECT_EQ (session.savedPatchName(), "Glide Lead");
}

// Options > "Save current state..." writes as the app's own files are
// written: a link at the chosen name stays a link to the file it names,
// nothing is left beside either, and "Load a saved state..." reads it back.
TEST (PanelApp, savesAndLoadsTheStateFromTheOptionsMenu)
{
    PanelSession session;
    const auto kept = session.file ("kept/My.state");
    kept.getParentDirectory().createDirectory();
    kept.replaceWithText ("the player's old state");
    const auto link = session.file ("My.state");
    ASSERT_TRUE (makeLink (kept.getFullPathName().toStdString(), link.getFullPathName().toStdString()));
    ASSERT_TRUE (session.start()) << session.app->output();
    juce::Thread::sleep (1000); // the folder list fills in the background
    const auto rocker = [&] { session.clickAt (236 + 501 + 10, 5 + 4 + 30); };
    rocker(); // to the second patch
    juce::Thread::sleep (300);

    ASSERT_TRUE (session.pickOption (PanelSession::Option::saveState));
    ASSERT_TRUE (PanelSession::answerFileDialog ("Save current state", link.getFullPathName().toStdString(), true));
    for (int i = 0; i < 50 && kept.loadFileAsString() == "the player's old state"; ++i)
        juce::Thread::sleep (100);

    EXPECT_TRUE (link.isSymbolicLink());
    auto p = makeProcessor();
    ASSERT_TRUE (restoreStateFile (*p, kept.getFullPathName().toRawUTF8()));
    EXPECT_STREQ (p->engine->patchName, "Glide Lead");
    EXPECT_EQ (kept.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    juce::StringArray beside;
    for (const auto& f : link.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        beside.add (f.getFileName());
    beside.sort (true);
    EXPECT_EQ (beside.joinIntoString (" "), "data home kept My.state stderr.txt");

    rocker(); // on to the third patch
    juce::Thread::sleep (300);
    ASSERT_TRUE (session.pickOption (PanelSession::Option::loadState));
    ASSERT_TRUE (PanelSession::answerFileDialog ("Load a saved state", link.getFullPathName().toStdString()));
    juce::Thread::sleep (500);
    EXPECT_EQ (session.savedPatchName(), "Glide Lead");
}
