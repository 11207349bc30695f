#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whatever a person answers: the patch menu's choice, a file dialog's files,
// a yes or no, and the acknowledgement of an alert. The app asks through
// JUCE's own menu, file browser and alert windows; tests answer from a script.
class PlayerDialogs
{
public:
    virtual ~PlayerDialogs() = default;

    // The chosen item's id; 0 when the menu is dismissed. The menu opens
    // below `target`.
    virtual int chooseFromMenu (const juce::PopupMenu& menu, juce::Component* target) = 0;

    struct FileQuestion
    {
        juce::String title;
        juce::File initial;
        juce::String pattern;
        int flags = 0; // juce::FileBrowserComponent flags
        bool native = false;
    };

    // The chosen files, in the dialog's order; none when cancelled.
    virtual juce::Array<juce::File> chooseFiles (const FileQuestion& question) = 0;

    struct YesNoQuestion
    {
        juce::String title;
        juce::String message;
        juce::String yes; // the two buttons' words
        juce::String no;
    };

    // True when the person answers yes.
    virtual bool askYesNo (const YesNoQuestion& question) = 0;

    virtual void showAlert (const juce::String& title, const juce::String& message) = 0;

    // JUCE's real menu, file browser and alerts: each blocks in a modal loop
    // until the person answers.
    static PlayerDialogs& juceDialogs();
};
