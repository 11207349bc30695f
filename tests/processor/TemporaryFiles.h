#pragma once

#include "state/AtomicFile.h"

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
