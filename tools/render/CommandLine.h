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
};

// Parses the arguments after the program name. Relative paths are taken
// against the current folder.
CommandLine parseCommandLine (const juce::StringArray& arguments);

juce::String helpText();
} // namespace render
