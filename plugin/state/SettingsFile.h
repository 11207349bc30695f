#pragma once

#include "AtomicFile.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The standalone app's settings file ("Halvorn1x.settings"): JUCE's
// properties XML, a root "PROPERTIES" with one "VALUE" element per key, the
// value in the attribute "val" or, when it is XML itself, as the element's
// child. The app reads and writes it here rather than through JUCE's
// PropertiesFile, so that no text from outside reaches JUCE unchecked:
// JUCE's reader crashed, hung or aborted on hostile files, and its writer
// left a temporary file behind when killed and failed without a word.

constexpr size_t maxSettingsFileBytes = 16 * 1024 * 1024;

// Keys in file order, as PropertiesFile::loadAsXml reads them: a value that
// is an element becomes that element's text on one line without header.
using SettingsValues = std::vector<std::pair<juce::String, juce::String>>;

// Reads a settings file's bytes into values. Empty when they are sound, else
// why not: the XML guards (GuardedXml.h), the root, a value that JUCE would
// parse as XML and that the guards refuse, a "filterState" whose Base64 size
// prefix is no sane size or that holds no state block the processor
// restores. An empty file holds no values and is sound.
std::string readSettingsText (const uint8_t* data, size_t size, SettingsValues& values);

// The file's text for values, as PropertiesFile::saveAsXml writes it; a
// text that readSettingsText takes back.
std::string settingsFileText (const juce::StringPairArray& values);

struct SettingsLoad
{
    enum class Outcome
    {
        absent,     // no file yet: defaults, and the first save creates it
        loaded,     // values hold the file's
        unreadable, // the system refused (permissions): defaults, and the file must not be written over
        movedAside, // broken: moved to movedTo, defaults
        stuck,      // broken and could not be moved aside: defaults, and the file must not be written over
    };

    Outcome outcome = Outcome::absent;
    std::string reason; // why it is broken or unreadable
    std::string movedTo;
    std::string moveFailure; // why it could not be moved aside
    SettingsValues values;

    bool mayBeWritten() const { return outcome != Outcome::unreadable && outcome != Outcome::stuck; }

    // The line for standard error, without line feed; empty for absent and loaded.
    std::string message (const std::string& path) const;
};

// Reads the file at path (a regular file of at most maxSettingsFileBytes).
// A broken one (or anything other than a regular file) is renamed to
// path + ".broken", or ".broken-2" and so on when that name is taken.
SettingsLoad loadSettingsFile (const std::string& path);

// Removes what saves cut short by a kill left beside path: JUCE's
// "<name>_temp<hex><suffix>" files and replaceFileWith's stale temporary
// files (removeStaleTemporaries). Only regular files are removed. Returns
// how many.
int removeSettingsLeftovers (const std::string& path);

// Writes values to path through replaceFileWith.
FileWrite saveSettingsFile (const std::string& path, const juce::StringPairArray& values);
