#include "StaleTemporaries.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex keptMutex;
std::vector<std::pair<dev_t, ino_t>> keptFiles; // every living KeptFromSweeps's, repeats allowed

bool isKept (const struct stat& info)
{
    const std::lock_guard<std::mutex> lock (keptMutex);
    return std::find (keptFiles.begin(), keptFiles.end(), std::make_pair (info.st_dev, info.st_ino)) != keptFiles.end();
}

bool isLowerHexDigit (char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Judged on the open file, and removed while it is held, locked, so that no
// writer can take it up in between. The file is opened for writing where it
// can be, because file systems that emulate flock with record locks (NFS)
// take an exclusive lock only on files open for writing; one its owner may
// only read (made under a umask such as 0277) is opened for reading and
// takes a shared lock, which a writer's lock refuses just the same. One its
// owner may neither read nor write (umask 0677) cannot be opened and stays.
// Opening a file changes nothing in it.
bool removeIfStale (int folder, const char* name, time_t now)
{
    struct stat info;
    if (fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
        return false;
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int lock = LOCK_EX;
    int fd = openat (folder, name, O_WRONLY | flags);
    if (fd < 0 && errno == EACCES)
    {
        lock = LOCK_SH;
        fd = openat (folder, name, O_RDONLY | flags);
    }
    if (fd < 0)
        return false;
    bool stale = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == geteuid() &&
                 info.st_mtime <= now - staleTemporaryAgeSeconds && ! isKept (info);
    // A file system without locks leaves only the age to go by.
    if (stale && flock (fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        stale = false;
    const bool removed = stale && unlinkat (folder, name, 0) == 0;
    close (fd);
    return removed;
}
} // namespace

bool isTemporaryFileName (const std::string& entry, std::string& target)
{
    const std::string suffix = temporaryNameSuffix;
    const size_t tail = temporaryNameDigits + suffix.size();
    // ".", at least one byte of the target's name, ".", the digits, the suffix.
    if (entry.size() < 3 + tail || entry[0] != '.')
        return false;
    const size_t digits = entry.size() - tail;
    if (entry[digits - 1] != '.' || entry.compare (entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = digits; i < digits + temporaryNameDigits; ++i)
        if (! isLowerHexDigit (entry[i]))
            return false;
    target = entry.substr (1, digits - 2);
    return true;
}

int removeStaleTemporaries (const std::string& folder, const std::function<bool (const std::string& target)>& isOurs)
{
    if (folder.empty())
        return 0;
    const int folderFd = open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR* dir = fdopendir (folderFd);
    if (dir == nullptr)
    {
        close (folderFd);
        return 0;
    }

    const time_t now = std::time (nullptr);
    int removed = 0;
    std::string target;
    while (const dirent* entry = readdir (dir))
    {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        if (isTemporaryFileName (entry->d_name, target) && isOurs (target) &&
            removeIfStale (dirfd (dir), entry->d_name, now))
            ++removed;
    }
    closedir (dir);
    return removed;
}

KeptFromSweeps::KeptFromSweeps (const std::vector<std::string>& paths)
{
    for (const auto& path : paths)
    {
        struct stat info;
        if (! path.empty() && stat (path.c_str(), &info) == 0)
            files.emplace_back (info.st_dev, info.st_ino);
    }
    const std::lock_guard<std::mutex> lock (keptMutex);
    keptFiles.insert (keptFiles.end(), files.begin(), files.end());
}

KeptFromSweeps::~KeptFromSweeps()
{
    const std::lock_guard<std::mutex> lock (keptMutex);
    for (const auto& file : files)
        keptFiles.erase (std::find (keptFiles.begin(), keptFiles.end(), file));
}

bool anyTarget (const std::string&)
{
    return true;
}
