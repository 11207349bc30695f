#pragma once

#include "RenderOptions.h"

namespace render
{
// Why the data folder of options cannot be used: a --data-dir that is not a
// folder, or whose path the processor could not hold (it would fall back to
// the default folder); empty when it can, or when none is named.
juce::String dataDirProblem (const RenderOptions& options);

// Why the outputs of options cannot be written: one of them is one of the
// inputs (the MIDI file, the state, the patch, the SysEx file, or the data
// folder's Config.ini and start-up patch), or both outputs are one file.
// Files are compared as the file system sees them, so that a name through a
// linked folder, `..` or /proc/self/cwd, or a hard link, counts as the same
// file. dumpDescriptor is an open descriptor the render also writes to
// (standard output with --dump-midi), or -1; it counts when it is a regular
// file. Empty when there is no clash.
juce::String clashProblem (const RenderOptions& options, int dumpDescriptor = -1);
} // namespace render
