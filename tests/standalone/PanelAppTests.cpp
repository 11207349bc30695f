// The skinned panel in the real app on a virtual display, driven with the
// pointer and keys as a player drives it.

#include "../processor/ProcessorFixture.h"
#include "ChildProcess.h"
#include "XDisplay.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <csignal>

namespace
{
constexpr int startTimeoutMs = 60000;
constexpr int stopTimeoutMs = 30000;
constexpr int dialogTimeoutMs = 20000;

// The panel at the default scale 1.25: the skin is 1501 x 777 units.
constexpr int panelWidth = 1876, panelHeight = 971;

// A user with the shipped data folder installed.
class PanelSession
{
public:
    PanelSession()
        : root (juce::File::createTempFile ("halvorn1x-panel-app"))
    {
        root.getChildFile ("home/.config").createDirectory();
        juce::File (HALVORN_SOURCE_DIR).getChildFile ("data").copyDirectoryTo (data());
    }

    ~PanelSession()
    {
        if (app != nullptr)
            app->stop (SIGKILL, stopTimeoutMs);
        root.deleteRecursively();
    }

    juce::File data() const { return root.getChildFile ("data"); }
    juce::File file (const char* name) const { return root.getChildFile (name); }

    // Starts the app and waits for its window; the panel's top-left corner
    // on the screen goes to `panel`.
    bool start()
    {
        app = std::make_unique<ChildProcess> (
            HALVORN_APP, std::vector<std::string> {},
            std::map<std::string, std::string> { { "HOME", root.getChildFile ("home").getFullPathName().toStdString() },
                                                 { "HALVORN1X_DATA_DIR", data().getFullPathName().toStdString() },
                                                 { "ASAN_OPTIONS", "detect_leaks=0" } },
            file ("stderr.txt").getFullPathName().toStdString());
        if (! app->waitForOutput ("Halvorn1x::LoadPatch\n", startTimeoutMs))
            return false;
        const auto w = xdisplay::waitForWindow ("Halvorn1x", startTimeoutMs);
        if (! w)
            return false;
        window = *w;
        // The content sits at the bottom of the window, inside a border.
        const int border = (window.width - panelWidth) / 2;
        panelX = window.x + border;
        panelY = window.y + window.height - border - panelHeight;
        return true;
    }

    // A point of the panel in skin units, on the screen.
    void clickAt (double unitsX, double unitsY) const
    {
        xdisplay::click (panelX + (int) (unitsX * 1.25), panelY + (int) (unitsY * 1.25));
    }

    // Opens the patch menu from the display and picks its item `row` (0 is
    // the first), with the pointer; a click the app did not see is repeated.
    bool pickMenuItem (int row) const
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickAt (316 + 80, 21 + 8);
            const auto menu = xdisplay::waitForWindow ("menu", 5000);
            if (! menu)
                continue;
            juce::Thread::sleep (300);
            // Items of the default look-and-feel: 22 pixels high, below a 4-pixel margin.
            xdisplay::click (menu->x + 40, menu->y + 4 + 11 + 22 * row);
            if (xdisplay::waitUntilGone ("menu", 5000))
                return true;
        }
        return false;
    }

    // Types a file name into the open browser's "file:" box (which the
    // browser does not focus by itself) and confirms it with Return.
    static bool answerFileDialog (const std::string& title, const std::string& fileName)
    {
        const auto dialog = xdisplay::waitForWindow (title, dialogTimeoutMs);
        if (! dialog)
            return false;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            juce::Thread::sleep (500);
            // Focusing the box selects what it holds, so typing replaces it.
            xdisplay::click (dialog->x + dialog->width / 2, dialog->y + dialog->height - 63);
            xdisplay::type (fileName);
            xdisplay::key ("Return");
            if (xdisplay::waitUntilGone (title, 5000))
                return true;
        }
        return false;
    }

    // Picks a file of the browser's list (rows 22 pixels high, the first 94
    // pixels below the dialog's top) and confirms it with Return: the load
    // dialog takes several files, so its name box cannot be typed into.
    static bool chooseListedFile (const std::string& title, int row)
    {
        const auto dialog = xdisplay::waitForWindow (title, dialogTimeoutMs);
        if (! dialog)
            return false;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            juce::Thread::sleep (500);
            xdisplay::click (dialog->x + 150, dialog->y + 94 + 22 * row);
            xdisplay::key ("Return");
            if (xdisplay::waitUntilGone (title, 5000))
                return true;
        }
        return false;
    }

    // The patch name the app saved in its settings when it quit.
    std::string savedPatchName()
    {
        if (app->stop (SIGTERM, stopTimeoutMs) != 0)
            return "(the app did not quit cleanly)";
        auto xml = juce::parseXML (root.getChildFile ("home/.config/Halvorn1x.settings"));
        if (xml == nullptr)
            return "(no settings)";
        juce::MemoryBlock state;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));
        auto p = makeProcessor();
        p->setStateInformation (state.getData(), (int) state.getSize());
        return p->engine->patchName;
    }

    std::unique_ptr<ChildProcess> app;
    xdisplay::Geometry window;
    int panelX = 0, panelY = 0;

private:
    juce::File root;
};
} // namespace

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

    // Save Patch ...: under a new name, in the same folder.
    ASSERT_TRUE (session.pickMenuItem (1));
    ASSERT_TRUE (PanelSession::answerFileDialog ("Save Patch...", "My Bass.repatch"));
    const auto saved = session.data().getChildFile ("Patches/My Bass.repatch");
    for (int i = 0; i < 50 && ! saved.existsAsFile(); ++i)
        juce::Thread::sleep (100);
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (saved.loadFileAsString(), session.data().getChildFile ("Patches/Round Bass.repatch").loadFileAsString());

    EXPECT_EQ (session.savedPatchName(), "Round Bass");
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
