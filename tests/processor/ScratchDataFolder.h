#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// A fresh data folder for one test: HALVORN1X_DATA_DIR points at it while
// the object lives, and both the folder and the variable's old value are
// put back afterwards.
class ScratchDataFolder
{
public:
    explicit ScratchDataFolder (const char* name = "halvorn1x-scratch")
        : folder (uniqueFolder (name))
    {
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

    // The names in a folder below this one (hidden ones included, links not
    // followed), sorted.
    std::vector<std::string> entries (const char* relative = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : juce::RangedDirectoryIterator (
                 file (relative), false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
            names.push_back (entry.getFile().getFileName().toStdString());
        std::sort (names.begin(), names.end());
        return names;
    }

    // Writes `text` to a file below the folder, creating its parent folders.
    // An empty text makes an empty file (JUCE's replaceWithData would delete it).
    std::string write (const char* relative, const std::string& text) const
    {
        const auto f = file (relative);
        f.getParentDirectory().createDirectory();
        if (text.empty())
        {
            f.deleteFile();
            f.create();
        }
        else
            f.replaceWithData (text.data(), text.size());
        return f.getFullPathName().toStdString();
    }

private:
    // Made atomically: test binaries that ctest runs side by side must never
    // share a folder.
    static juce::File uniqueFolder (const char* name)
    {
        std::string path = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() +
                           "/" + name + "-XXXXXX";
        if (mkdtemp (path.data()) == nullptr)
            return {};
        return juce::File (juce::String::fromUTF8 (path.c_str()));
    }

    static constexpr const char* variable = "HALVORN1X_DATA_DIR";
    juce::File folder;
    bool hadOldValue = false;
    std::string oldValue;
};
