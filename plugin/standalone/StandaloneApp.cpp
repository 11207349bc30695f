// The standalone application: JUCE's standalone plug-in window around the
// processor, plus
// - a clean shutdown on SIGTERM and SIGHUP, so that a session manager or a
//   `kill` saves the state and tears the processor down like the window's
//   close button does;
// - the settings file read and written by the app itself (state/SettingsFile.h):
//   a broken file is moved aside with one line on standard error, a file the
//   app could not read is never written over, and a failed save says why;
// - a saved state loaded from a regular file only, and saved as the system's
//   own files are;
// - the editor told the room its window has on screen, so that a panel
//   larger than the display the window stands on opens smaller.

#include "ScreenRoom.h"
#include "state/SettingsFile.h"
#include "state/StateFile.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// Needs the module headers above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace
{
std::atomic<bool> terminationRequested { false };

extern "C" void requestTermination (int)
{
    terminationRequested.store (true);
}

// SA_RESTART: a read or write the signal interrupts goes on rather than
// failing half done.
void installTerminationHandlers()
{
    struct sigaction action = {};
    action.sa_handler = requestTermination;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGHUP, &action, nullptr);
}

std::string settingsPath (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#endif
    return options.getDefaultFile().getFullPathName().toStdString();
}

void printLine (const std::string& line)
{
    if (! line.empty())
        std::fprintf (stderr, "%s\n", line.c_str());
}

// The settings the shell reads and writes, kept in memory; the app saves
// them when they changed.
class Settings : public juce::PropertySet
{
public:
    explicit Settings (std::string filePath)
        : path (std::move (filePath))
    {
        removeSettingsLeftovers (path);
        const auto load = loadSettingsFile (path);
        printLine (load.message (path));
        writable = load.mayBeWritten();
        for (const auto& [name, value] : load.values)
            getAllProperties().set (name, value);
    }

    // Saves when something changed; a failure is reported once until a
    // save succeeds or fails for another reason.
    void saveIfChanged()
    {
        if (! changed || ! writable)
            return;
        const auto written = saveSettingsFile (path, getAllProperties());
        if (written.ok())
        {
            changed = false;
            lastFailure.clear();
            return;
        }
        if (written.reason != lastFailure)
            printLine ("Halvorn1x: cannot save the settings to " + path + ": " + written.reason);
        lastFailure = written.reason;
    }

    void propertyChanged() override { changed = true; }

private:
    const std::string path;
    bool writable = true;
    bool changed = false;
    std::string lastFailure;
};

// The displays as the desktop lists them, and the title bar and border that
// JUCE's standalone window draws around the editor, as a window of its kind
// does.
ScreenRoom desktopRoom()
{
    ScreenRoom room;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        room.displays.push_back ({ display.totalArea, display.userArea, display.isMain });
    juce::DocumentWindow likeOurs ({}, juce::Colours::black,
                                   juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    room.frame = likeOurs.getContentComponentBorder();
    return room;
}

// The room of the window: where it opens, at the position it restores
// (windowX, windowY) if any, or where it stands once it is open.
ScreenRoom windowRoom (const juce::PropertySet& settings, const juce::Component* openWindow)
{
    auto room = desktopRoom();
    constexpr int unset = -100; // the window's own mark for "no position stored"
    const int x = settings.getIntValue ("windowX", unset), y = settings.getIntValue ("windowY", unset);
    if (x != unset && y != unset)
        room.storedPosition = juce::Point<int> (x, y);
    if (openWindow != nullptr)
        room.openWindow = openWindow->getScreenBounds();
    return room;
}

// JUCE's window with its "Options" menu, but "Load a saved state..." reads
// the file as every input is read: a regular file, within a limit (JUCE's
// own item read a pipe or device without end), "Save current state..."
// writes it as the system's own files are written (JUCE's own left a named
// temporary file beside it, and did not sync it), and "Reset to default
// state" keeps the window on the display its panel is built for.
class Window : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

private:
    enum
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetItem
    };

    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem (saveStateItem, TRANS ("Save current state..."));
        m.addItem (loadStateItem, TRANS ("Load a saved state..."));
        m.addSeparator();
        m.addItem (resetItem, TRANS ("Reset to default state"));
        m.showMenuAsync (juce::PopupMenu::Options(), juce::ModalCallbackFunction::forComponent (menuResult, this));
    }

    static void menuResult (int result, Window* window)
    {
        if (window == nullptr || result == 0)
            return;
        if (result == saveStateItem)
            window->askUserToSaveState();
        else if (result == loadStateItem)
            window->askUserToLoadState();
        else if (result == resetItem)
            window->resetWhereItStands();
        else
            window->handleMenuResult (result);
    }

    // The panel is built again for the display the window stands on now; the
    // window, whose size may change with it, is then kept on that display as
    // JUCE keeps an opening window on its own.
    void resetWhereItStands()
    {
        auto room = desktopRoom();
        room.openWindow = getScreenBounds();
        resetToDefaultState();
        if (auto* content = getContentComponent())
            setTopLeftPosition (room.windowFor (content->getWidth(), content->getHeight()).getPosition());
    }

    void askUserToSaveState()
    {
        askForStateFile (
            TRANS ("Save current state"),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                juce::FileBrowserComponent::warnAboutOverwriting,
            [] (juce::AudioProcessor& processor, const char* path) { return saveStateFile (processor, path).ok(); },
            TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
    }

    void askUserToLoadState()
    {
        askForStateFile (
            TRANS ("Load a saved state"),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [] (juce::AudioProcessor& processor, const char* path) { return restoreStateFile (processor, path); },
            TRANS ("Error whilst loading"), TRANS ("Couldn't read from the specified file!"));
    }

    // JUCE's own dialog and alert for a state file; `act` reads or writes it.
    void askForStateFile (const juce::String& title, int flags, bool (*act) (juce::AudioProcessor&, const char*),
                          const juce::String& errorTitle, const juce::String& errorText)
    {
        auto* holder = pluginHolder.get();
        chooser = std::make_unique<juce::FileChooser> (title, holder->getLastFile());
        chooser->launchAsync (flags,
                              [holder, act, errorTitle, errorText] (const juce::FileChooser& fc)
                              {
                                  if (fc.getResult() == juce::File())
                                      return;
                                  holder->setLastFile (fc);
                                  if (! act (*holder->processor, fc.getResult().getFullPathName().toRawUTF8()))
                                      juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon,
                                                                              errorTitle, errorText);
                              });
    }

    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

class StandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    StandaloneApp()
    {
        // Installed first: a request that arrives while the app is still
        // starting is honoured at the first timer tick.
        installTerminationHandlers();
        // The processor's diagnostic lines reach a pipe or log file as they happen.
        std::setvbuf (stdout, nullptr, _IOLBF, 0);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        settings = std::make_unique<Settings> (settingsPath (getApplicationName()));

        const auto background =
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        // The processor's buses start disabled; asking for a stereo output here
        // makes the shell open the device with two output channels and enable them.
        juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels;
        channels.add ({ 0, 2 });
        setScreenRoomSource ([this] { return windowRoom (*settings, window.get()); });
        window = std::make_unique<Window> (getApplicationName(), background, settings.get(), false, juce::String(),
                                           nullptr, channels);
        window->setVisible (true);
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        window = nullptr;
        setScreenRoomSource (nullptr);
        if (settings != nullptr)
            settings->saveIfChanged();
        settings = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A dialog still open gets cancelled first; try again once it is gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
            return;
        }
        quit();
    }

private:
    void timerCallback() override
    {
        if (terminationRequested.exchange (false))
            systemRequestedQuit();

        // Changes are saved a few seconds after they happen, as JUCE's
        // properties file did.
        if (++ticksSinceSave >= ticksBetweenSaves)
        {
            ticksSinceSave = 0;
            settings->saveIfChanged();
        }
    }

    static constexpr int ticksBetweenSaves = 30;
    int ticksSinceSave = 0;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<Window> window;
};

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
