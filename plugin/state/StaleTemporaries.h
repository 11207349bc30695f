#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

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

// While one lives, no removeStaleTemporaries of this process removes the
// files at its paths, whatever their names: inputs a run was given by name,
// which may be named like a leftover (a save cut short is just what a user
// wants back). They are kept as files (device and inode), so no other name
// of them is removed either. A path that names no file keeps nothing.
class KeptFromSweeps
{
public:
    explicit KeptFromSweeps (const std::vector<std::string>& paths);
    ~KeptFromSweeps();
    KeptFromSweeps (const KeptFromSweeps&) = delete;
    KeptFromSweeps& operator= (const KeptFromSweeps&) = delete;

private:
    std::vector<std::pair<dev_t, ino_t>> files;
};

// Any target: for the app's own folders.
bool anyTarget (const std::string& target);
