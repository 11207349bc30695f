/*
 * Answers the PlayerDialogs questions with JUCE's blocking popup menu, file chooser, OK/Cancel box
 * and native alert; juceDialogs hands every caller the same lazily built instance.
 */
#include "PlayerDialogs.h"

namespace
{
class JuceDialogs : public PlayerDialogs
{
public:
    int chooseFromMenu (const juce::PopupMenu& menu, juce::Component* target) override
    {
        auto options = juce::PopupMenu::Options();
        if (target != nullptr)
            options = options.withTargetComponent (target);
        // Shows a copy, since showMenu is not const; it returns the chosen id, or 0 when
        // dismissed.
        return juce::PopupMenu (menu).showMenu (options);
    }

    juce::Array<juce::File> chooseFiles (const FileQuestion& q) override
    {
        // No parent: the browser opens as a window of its own, whole at
        // every panel size.
        juce::FileChooser chooser (q.title, q.initial, q.pattern, q.native, false, nullptr);
        // A cancelled dialog yields an empty array.
        if (! chooser.showDialog (q.flags, nullptr))
            return {};
        return chooser.getResults();
    }

    bool askYesNo (const YesNoQuestion& q) override
    {
        // True only for the first button, `q.yes`.
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, q.title, q.message, q.yes,
                                                   q.no, nullptr, nullptr);
    }

    void showAlert (const juce::String& title, const juce::String& message) override
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        juce::AlertWindow::showNativeDialogBox (title, message, false);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
};
} // namespace

PlayerDialogs& PlayerDialogs::juceDialogs()
{
    // Built on the first call and kept for the program's life.
    static JuceDialogs dialogs;
    return dialogs;
}
