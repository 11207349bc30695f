#pragma once

#include <string>

// Replaces the file at `path` with `text`: the text goes to a new temporary
// file beside it (created exclusively, so nothing planted there is written
// through), which then takes the file's name. A crash or a full disk leaves
// the old file whole. False, with no temporary file left, when any step
// fails.
bool replaceFileContents (const std::string& path, const std::string& text);
