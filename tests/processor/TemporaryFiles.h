#pragma once

#include "state/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The permission bits of a file, 0 when there is none.
inline mode_t modeOf (const std::string& path)
{
    struct stat info;
    return stat (path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the modification time of path (a link itself, not what it names) to
// `seconds` ago: the age by which stale temporary files are told apart.
inline bool backdate (const std::string& path, int seconds)
{
    const timespec then { std::time (nullptr) - seconds, 0 };
    const timespec times[2] = { then, then };
    return utimensat (AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A temporary file name as a replacement of `target` makes it.
inline std::string temporaryNameOf (const std::string& target, const char* digits = "0123456789abcdef")
{
    return temporaryNamePrefix (target) + digits + temporaryNameSuffix;
}

// While it lives, replacements write through named temporary files, as on a
// file system without unnamed ones.
class NamedTemporaryFilesOnly
{
public:
    explicit NamedTemporaryFilesOnly (bool named = true) { useNamedTemporaryFilesOnly (named); }
    ~NamedTemporaryFilesOnly() { useNamedTemporaryFilesOnly (false); }
    NamedTemporaryFilesOnly (const NamedTemporaryFilesOnly&) = delete;
    NamedTemporaryFilesOnly& operator= (const NamedTemporaryFilesOnly&) = delete;
};

// Whether the file system of folder makes unnamed files (O_TMPFILE).
inline bool makesUnnamedFiles (const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = open (folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close (fd);
    return true;
#else
    (void) folder;
    return false;
#endif
}

// While it lives, replacements put their files in place through these calls,
// which keep a log of what happened: "link", "link refused" (when linkError
// is set, as on a file system that makes unnamed files but cannot link
// them), "rename" and "sync <folder>" (folder as the system names it). A sync
// fails with syncError when that is set. atRename runs just before the
// rename with the temporary file's path, as another process might act then.
class WatchedPlacement
{
public:
    WatchedPlacement()
    {
        active = this;
        usePlacementCalls (&calls);
    }

    ~WatchedPlacement()
    {
        usePlacementCalls (nullptr);
        active = nullptr;
    }

    WatchedPlacement (const WatchedPlacement&) = delete;
    WatchedPlacement& operator= (const WatchedPlacement&) = delete;

    std::vector<std::string> log;
    int linkError = 0;
    int syncError = 0;
    std::function<void (const std::string& temporary)> atRename;

private:
    static int link (const char* descriptorLink, const char* name)
    {
        if (active->linkError != 0)
        {
            active->log.push_back ("link refused");
            errno = active->linkError;
            return -1;
        }
        active->log.push_back ("link");
        return systemPlacementCalls().link (descriptorLink, name);
    }

    static int rename (const char* from, const char* to)
    {
        active->log.push_back ("rename");
        if (active->atRename)
            active->atRename (from);
        return systemPlacementCalls().rename (from, to);
    }

    static int syncFolder (int folder)
    {
        char name[4096] = {};
        const auto length = readlink (("/proc/self/fd/" + std::to_string (folder)).c_str(), name, sizeof (name) - 1);
        active->log.push_back ("sync " + std::string (name, length > 0 ? (size_t) length : 0));
        if (active->syncError != 0)
        {
            errno = active->syncError;
            return -1;
        }
        return systemPlacementCalls().syncFolder (folder);
    }

    static inline WatchedPlacement* active = nullptr;
    const PlacementCalls calls { link, rename, syncFolder };
};

// The folder as the system names it (links resolved), without a trailing slash.
inline std::string realFolder (const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath (path.c_str(), resolved) != nullptr ? resolved : path;
}
