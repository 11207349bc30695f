#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

// A fresh data folder for one test: HALVORN1X_DATA_DIR points at it while
// the object lives, and both the folder and the variable's old value are
// put back afterwards.
class ScratchDataFolder
{
public:
    explicit ScratchDataFolder (const char* name = "halvorn1x-scratch")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (juce::String::fromUTF8 (name), "", false))
    {
        folder.createDirectory();
        if (const char* old = std::getenv (variable))
        {
            hadOldValue = true;
            oldValue = old;
        }
        setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchDataFolder()
    {
        if (hadOldValue)
            setenv (variable, oldValue.c_str(), 1);
        else
            unsetenv (variable);
        folder.deleteRecursively();
    }

    ScratchDataFolder (const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator= (const ScratchDataFolder&) = delete;

    // The folder path with a trailing slash, as the processor holds it.
    std::string path() const { return folder.getFullPathName().toStdString() + "/"; }

    juce::File file (const char* relative) const { return folder.getChildFile (relative); }

    // Writes `text` to a file below the folder, creating its parent folders.
    std::string write (const char* relative, const std::string& text) const
    {
        const auto f = file (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (text.data(), text.size());
        return f.getFullPathName().toStdString();
    }

private:
    static constexpr const char* variable = "HALVORN1X_DATA_DIR";
    juce::File folder;
    bool hadOldValue = false;
    std::string oldValue;
};
