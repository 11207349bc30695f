#pragma once

#include <functional>
#include <string>

// Cleaning up after replacements (AtomicFile.h) that a kill cut short on a
// file system without unnamed files, or in the moment between link and
// rename: their temporary files stay in the target's folder under
// ".<target name>.<16 hex digits>.tmp".

// True when entry is such a name; target then holds the target's name (cut
// to 200 bytes, as the temporary name cuts it).
bool isTemporaryFileName (const std::string& entry, std::string& target);

// A temporary file untouched for this long is no longer being written.
constexpr int staleTemporaryAgeSeconds = 60;

// Removes in folder the temporary files of the targets isOurs accepts: only
// regular files (never links, folders or anything else), owned by this
// process's user, not modified for staleTemporaryAgeSeconds and not locked
// by a writer that still holds them open (a file its owner may neither read
// nor write cannot be opened to tell, and stays). One listing of the
// folder; links are never followed. Returns how many were removed.
int removeStaleTemporaries (const std::string& folder, const std::function<bool (const std::string& target)>& isOurs);

// Any target: for the app's own folders.
bool anyTarget (const std::string& target);
