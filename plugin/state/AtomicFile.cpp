#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::atomic<bool> namedTemporariesOnly { false };

int linkByDescriptor (const char* descriptorLink, const char* name)
{
    return linkat (AT_FDCWD, descriptorLink, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
}

int renameFile (const char* from, const char* to)
{
    return rename (from, to);
}

int syncOpenFolder (int folder)
{
    return fsync (folder);
}

constexpr PlacementCalls systemCalls { linkByDescriptor, renameFile, syncOpenFolder };
std::atomic<const PlacementCalls*> placementCalls { &systemCalls };

FileWrite failure (FileWrite::Failure kind, std::string reason)
{
    FileWrite result;
    result.failure = kind;
    result.reason = std::move (reason);
    return result;
}

FileWrite cannotCreate (std::string reason)
{
    return failure (FileWrite::Failure::cannotCreate, std::move (reason));
}

FileWrite cannotWrite (std::string reason)
{
    return failure (FileWrite::Failure::cannotWrite, std::move (reason));
}

// Sixteen hex digits that differ between processes, threads and calls.
std::string uniqueDigits()
{
    static std::atomic<uint64_t> calls { 0 };
    timespec now {};
    clock_gettime (CLOCK_REALTIME, &now);
    uint64_t x = ((uint64_t) getpid() << 40) ^ ((uint64_t) now.tv_sec << 30) ^ (uint64_t) now.tv_nsec ^
                 (calls.fetch_add (1) + 1) * 0x9E3779B97F4A7C15ull;
    // splitmix64's finaliser spreads every input bit over the digits.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    char digits[17];
    std::snprintf (digits, sizeof (digits), "%016llx", (unsigned long long) x);
    return digits;
}

// The file a symbolic link at path names, else path itself.
bool resolveTarget (const char* path, std::string& target, std::string& reason)
{
    struct stat info;
    if (lstat (path, &info) != 0 || ! S_ISLNK (info.st_mode))
    {
        target = path;
        return true;
    }
    std::unique_ptr<char, decltype (&std::free)> resolved (realpath (path, nullptr), &std::free);
    if (resolved == nullptr)
    {
        reason = std::string ("is a symbolic link that leads nowhere (") + std::strerror (errno) + ")";
        return false;
    }
    target = resolved.get();
    return true;
}

std::string descriptorLink (int fd)
{
    return "/proc/self/fd/" + std::to_string (fd);
}

// A file without a name in folder, or -1 where the folder's file system
// makes none or where there is no /proc to link it into the folder by.
int openUnnamedFile (const std::string& folder)
{
#ifdef O_TMPFILE
    if (namedTemporariesOnly.load())
        return -1;
    const int fd = open (folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat link;
    if (lstat (descriptorLink (fd).c_str(), &link) == 0)
        return fd;
    close (fd);
#else
    (void) folder;
#endif
    return -1;
}

// All of a file's bytes, whatever its offset, appended to another; 0 or the
// system's error.
int copyBytes (int from, int to)
{
    std::vector<char> buffer (64 * 1024);
    for (off_t offset = 0;;)
    {
        const ssize_t got = pread (from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (! writeAllBytes (to, buffer.data(), (size_t) got))
            return errno != 0 ? errno : EIO;
        offset += got;
    }
}

// The new name reaches the disk with its folder, so that a save reported as
// done survives a power cut. A folder that may not be opened for reading,
// or a file system that syncs no folders, leaves that to the system. Any
// other error fails the save as notSynced: the target already is the new
// file, whole, but the system has said the rename may be lost.
FileWrite syncFolder (const PlacementCalls& calls, const std::string& folder)
{
    const int fd = open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const int error = calls.syncFolder (fd) == 0 ? 0 : errno;
    close (fd);
    if (error == 0 || error == EINVAL || error == EOPNOTSUPP)
        return {};
    return failure (FileWrite::Failure::notSynced,
                    std::string ("written, but its folder could not be synced: ") + std::strerror (error));
}
} // namespace

void useNamedTemporaryFilesOnly (bool namedOnly)
{
    namedTemporariesOnly.store (namedOnly);
}

const PlacementCalls& systemPlacementCalls()
{
    return systemCalls;
}

void usePlacementCalls (const PlacementCalls* calls)
{
    placementCalls.store (calls != nullptr ? calls : &systemCalls);
}

bool writeAllBytes (int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    while (size > 0)
    {
        const ssize_t written = write (fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (size_t) written;
    }
    return true;
}

std::string temporaryNamePrefix (const std::string& fileName)
{
    // Long names are cut so that the temporary name stays within the
    // 255 bytes a folder entry may hold.
    return "." + fileName.substr (0, 200) + ".";
}

ReplacementFile::ReplacementFile (const char* path)
{
    if (path == nullptr || path[0] == '\0')
    {
        state = cannotCreate ("no file name");
        return;
    }

    std::string reason;
    if (! resolveTarget (path, target, reason))
    {
        state = cannotCreate (reason);
        return;
    }

    struct stat existing;
    const bool exists = stat (target.c_str(), &existing) == 0;
    if (! exists && errno != ENOENT)
        state = cannotCreate (std::strerror (errno));
    else if (exists && S_ISDIR (existing.st_mode))
        state = cannotCreate ("is a folder");
    else if (exists && ! S_ISREG (existing.st_mode))
        state = cannotCreate ("is not a regular file (a pipe, device or socket)");
    else if (exists && access (target.c_str(), W_OK) != 0)
        state = cannotCreate (std::strerror (errno));
    if (! state.ok())
        return;

    const size_t slash = target.rfind ('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr (0, slash));
    fileName = slash == std::string::npos ? target : target.substr (slash + 1);
    if (exists)
        keptMode = (int) (existing.st_mode & 07777);
    fd = openUnnamedFile (folder);
    unnamed = fd >= 0;
    if (unnamed)
        holdAndKeepMode();
    else if (! createNamedFile())
        state = cannotCreate (std::strerror (errno));
}

// Created exclusively, so a link planted under the name is never followed.
bool ReplacementFile::createNamedFile()
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = temporaryName();
        fd = open (temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
        {
            holdAndKeepMode();
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    temporary.clear();
    return false;
}

void ReplacementFile::holdAndKeepMode()
{
    // Held until the file is closed: the cleanup of stale temporary files
    // leaves it alone. A file system without locks leaves it to the age.
    flock (fd, LOCK_EX | LOCK_NB);

    // A replaced file keeps its permissions.
    if (keptMode >= 0)
        fchmod (fd, (mode_t) keptMode);
}

std::string ReplacementFile::temporaryName() const
{
    return folder + "/" + temporaryNamePrefix (fileName) + uniqueDigits() + temporaryNameSuffix;
}

// Gives the unnamed file its unique hidden name, by the link /proc holds
// for the descriptor (which needs no privilege, unlike AT_EMPTY_PATH).
bool ReplacementFile::linkIntoFolder (const PlacementCalls& calls)
{
    const std::string link = descriptorLink (fd);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string name = temporaryName();
        if (calls.link (link.c_str(), name.c_str()) == 0)
        {
            temporary = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

// Where the unnamed file cannot be linked (a file system that makes such
// files but links none), its bytes go into a named one, as where no unnamed
// files are made. Returns 0 or the system's error.
int ReplacementFile::copyIntoNamedFile()
{
    const int unnamedFd = fd;
    unnamed = false;
    int error = createNamedFile() ? copyBytes (unnamedFd, fd) : errno;
    if (error == 0 && fsync (fd) != 0)
        error = errno;
    close (unnamedFd);
    return error;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

// Removed before it is closed, so that it is never unlocked under its name.
void ReplacementFile::discard()
{
    if (! temporary.empty())
        unlink (temporary.c_str());
    temporary.clear();
    if (fd >= 0)
        close (fd);
    fd = -1;
}

FileWrite ReplacementFile::commit()
{
    if (! state.ok())
        return state;
    const PlacementCalls& calls = *placementCalls.load();
    int error = fsync (fd) == 0 ? 0 : errno;
    if (error == 0 && unnamed && ! linkIntoFolder (calls))
        error = copyIntoNamedFile();
    // Renamed while it is still open, and so locked: the cleanup never finds
    // it unlocked under its temporary name. The bytes reached the disk with
    // fsync, so closing it afterwards has nothing left to report.
    if (error == 0 && calls.rename (temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        state = cannotWrite (std::strerror (error));
    else
    {
        temporary.clear();
        state = syncFolder (calls, folder);
    }
    discard();
    return state;
}

FileWrite replaceFileWith (const char* path, const void* data, size_t size)
{
    ReplacementFile file (path);
    if (! file.status().ok())
        return file.status();
    if (! writeAllBytes (file.descriptor(), data, size))
        return cannotWrite (std::strerror (errno));
    return file.commit();
}

bool replaceFileContents (const std::string& path, const std::string& text)
{
    return replaceFileWith (path.c_str(), text.data(), text.size()).ok();
}
