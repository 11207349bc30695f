#pragma once

#include "RenderOptions.h"

namespace render
{
struct CommandLine
{
    RenderOptions options;
    bool showHelp = false;
    bool dumpMidi = false; // hex dump of the sent MIDI on standard output
    bool quiet = false;    // drop the processor's diagnostic lines
    juce::String error;    // empty when the arguments were understood
    // An input that cannot be read or an output that cannot be written, seen
    // in its name alone (one that names a folder, by ending in '/', where
    // none is): not the command line's fault, but nothing to render.
    juce::String unusablePath;
};

// Parses the arguments after the program name. Relative paths are taken
// against the current folder, which must be there. Values are checked as
// the renderer checks them (valuesProblem), and the paths together
// (NamedFiles.h): an empty name, a --data-dir that is no folder, or an
// output that is an input or the other output, is an error; with
// --dump-midi, standard output counts as an output when it is a file.
CommandLine parseCommandLine (const juce::StringArray& arguments);

juce::String helpText();
} // namespace render
