#pragma once

#include <cstddef>

// Fills dir (size bytes) with the data folder path, trailing slash included:
// $HALVORN1X_DATA_DIR when set, else the platform's folder
// ($XDG_DATA_HOME/Tarnwick/Halvorn1x/ or ~/.local/share/Tarnwick/Halvorn1x/ on
// Linux). A path that does not fit is never cut: the default is used and one
// line on standard error says why.
void resolveDataDir (char* dir, size_t size);
