#pragma once

#include "RenderOptions.h"

namespace render
{
// The file a command-line path stands for, as the system finds it: the
// folders on the way are resolved one by one, links included, before `..`
// is applied, so `lnk/../x` is beside lnk's target, not beside lnk. The last
// name stays as given (a link there is still a link), unless the path ends
// in '/', which makes it a folder on the way too. A relative path is taken
// against the current folder; when the system cannot give that folder
// (currentFolderProblem), the result is empty. Past a folder that is not
// there, `.` and `..` are dropped: the system finds nothing by such a path,
// and neither does the result.
juce::File fileAsTheSystemFinds (const juce::String& path);

// Why a relative path cannot be followed: the system cannot give the current
// folder, which was removed while the shell stood in it. Empty for an
// absolute path, or when the current folder is there.
juce::String currentFolderProblem (const juce::String& path);

// Why a path that names a folder, by ending in '/', `.` or `..`, does not
// lead to one, in the system's words ("Not a directory", "no such file").
// Empty when it leads to a folder, or when the path names no folder.
juce::String notAFolderReason (const juce::String& path);

// Why the data folder the processor will read cannot be used: one named by
// --data-dir or HALVORN1X_DATA_DIR that is not an existing folder, or whose
// path the processor could not hold (it would fall back to the default
// folder); any data folder that is there but cannot be read, or whose
// Config.ini or start-up patch is there but cannot be read. Empty when it
// can be used, or when the default folder is not there.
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
