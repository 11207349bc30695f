#pragma once

#include "../processor/ProcessorFixture.h"
#include "ChildProcess.h"
#include "XDisplay.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

constexpr int startTimeoutMs = 60000;
constexpr int stopTimeoutMs = 30000;
constexpr int dialogTimeoutMs = 20000;

// The panel at the default scale 1.25: the skin is 1501 x 777 units.
constexpr int panelWidth = 1876, panelHeight = 971;

// A user with the shipped data folder installed, running the app.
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

    // Starts the app and waits for its window, in which the panel opens at
    // `scale`; the panel's top-left corner on the screen goes to `panel`.
    bool start (float panelScale = 1.25f)
    {
        scale = panelScale;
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
        const int border = (window.width - width()) / 2;
        panelX = window.x + border;
        panelY = window.y + window.height - border - height();
        return true;
    }

    // The panel's size at its scale, as the editor scales the skin.
    int width() const { return (int) (1501.0f * scale); }
    int height() const { return (int) (777.0f * scale); }

    // A point of the panel in skin units, on the screen.
    int screenX (double unitsX) const { return panelX + (int) (unitsX * scale); }
    int screenY (double unitsY) const { return panelY + (int) (unitsY * scale); }

    void clickAt (double unitsX, double unitsY) const { xdisplay::click (screenX (unitsX), screenY (unitsY)); }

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

    // Opens the window's Options menu (its button sits at the left of the
    // title bar) and picks an item; a click the app did not see is repeated.
    enum class Option
    {
        saveState,
        loadState
    };
    bool pickOption (Option option) const
    {
        // Below a 4-pixel margin: "Audio/MIDI Settings..." (22 pixels), a
        // separator (10), "Save current state..." and "Load a saved state...".
        const int itemY = option == Option::saveState ? 4 + 22 + 10 + 11 : 4 + 22 + 10 + 22 + 11;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            xdisplay::click (window.x + 38, window.y + 12);
            const auto menu = xdisplay::waitForWindow ("menu", 5000);
            if (! menu)
                continue;
            juce::Thread::sleep (300);
            xdisplay::click (menu->x + 40, menu->y + itemY);
            if (xdisplay::waitUntilGone ("menu", 5000))
                return true;
        }
        return false;
    }

    // Types a file name into the open browser's "file:" box (which the
    // browser does not focus by itself) and confirms it with Return. A path
    // takes the browser to its folder first, leaving the name in the box, so
    // it takes a second Return. With confirmOverwrite, the browser's own
    // question about an existing file is answered "Overwrite".
    static bool answerFileDialog (const std::string& title, const std::string& fileName, bool confirmOverwrite = false)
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
            if (fileName.find ('/') != std::string::npos)
            {
                juce::Thread::sleep (300);
                xdisplay::key ("Return");
            }
            if (confirmOverwrite && xdisplay::waitForWindow ("File already exists", 5000))
            {
                juce::Thread::sleep (300);
                xdisplay::key ("Return");
            }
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

    // Quits the app as a session manager does and restores the state it
    // saved into a new processor; none when it did not quit cleanly or saved
    // nothing.
    std::unique_ptr<PluginProcessor> savedState()
    {
        if (app->stop (SIGTERM, stopTimeoutMs) != 0)
            return nullptr;
        auto xml = juce::parseXML (root.getChildFile ("home/.config/Halvorn1x.settings"));
        if (xml == nullptr)
            return nullptr;
        juce::MemoryBlock state;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));
        auto p = makeProcessor();
        p->setStateInformation (state.getData(), (int) state.getSize());
        return p;
    }

    // The patch name the app saved in its settings when it quit.
    std::string savedPatchName()
    {
        const auto p = savedState();
        return p != nullptr ? std::string (p->engine->patchName) : "(the app did not quit cleanly)";
    }

    // Keeps a screenshot where HALVORN_KEEP_SCREENSHOT says, named after `what`.
    static void keepScreenshot (const std::string& what)
    {
        if (const char* keep = std::getenv ("HALVORN_KEEP_SCREENSHOT"))
        {
            const juce::File kept (keep);
            xdisplay::screenshot (kept.getSiblingFile (kept.getFileNameWithoutExtension() + "-" + what + ".png"));
        }
    }

    std::unique_ptr<ChildProcess> app;
    xdisplay::Geometry window;
    float scale = 1.25f;
    int panelX = 0, panelY = 0;

private:
    juce::File root;
};
