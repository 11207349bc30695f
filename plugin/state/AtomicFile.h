#pragma once

#include <cstddef>
#include <string>

// Writing the system's own files. The bytes go to a new file in the target's
// folder, reach the disk, and that file is then renamed over the target,
// whose folder then reaches the disk too: a reader never sees half a file,
// a crash or a failed write leaves the old file whole, a save reported as
// done survives a power cut, a link planted at a temporary name is never
// followed, and two writers of one target never share a temporary file (the
// last rename wins).
//
// The new file is made without a name (O_TMPFILE), so that a process killed
// while writing leaves nothing behind; it gets a unique hidden name only
// for the moment between its link into the folder and the rename. Where the
// folder's file system makes no unnamed files, it is created exclusively
// under that name from the start (and where it makes them but cannot link
// them, the bytes are copied into such a file); a kill leaves it behind for
// removeStaleTemporaries (StaleTemporaries.h). While a writer holds its file
// open, the file carries the writer's lock (flock), which tells the cleanup
// that it is still in use.
//
// A symbolic link at the target is followed: the file it names is replaced
// and the link stays. A target that is a folder, a pipe or a device, or an
// existing file this process may not write (a read-only file), is left alone.

struct FileWrite
{
    enum class Failure
    {
        none,
        cannotCreate, // the target or its folder refused a new file
        cannotWrite,  // writing or replacing failed after the file was created
        notSynced,    // the target was replaced, but its folder could not be
                      // synced: the new file may not survive a power cut
    };

    Failure failure = Failure::none;
    std::string reason; // the system's words, or "is a folder", ...

    bool ok() const { return failure == Failure::none; }
};

FileWrite replaceFileWith (const char* path, const void* data, size_t size);

// The same for a text, when only success counts.
bool replaceFileContents (const std::string& path, const std::string& text);

// Writes all size bytes to the descriptor, going on after interruptions;
// false when the system refuses (errno says why).
bool writeAllBytes (int fd, const void* data, size_t size);

struct PlacementCalls;

// The same in steps, for writers that fill the file bit by bit: the
// constructor checks the target and creates the temporary file (see
// status()), the writer writes to descriptor(), and commit() renames the
// file over the target. A file not committed is removed.
class ReplacementFile
{
public:
    explicit ReplacementFile (const char* target);
    ~ReplacementFile();
    ReplacementFile (const ReplacementFile&) = delete;
    ReplacementFile& operator= (const ReplacementFile&) = delete;

    const FileWrite& status() const { return state; }
    // Open for reading and writing.
    int descriptor() const { return fd; }

    // Renames the file over the target and closes it; a failure removes it.
    FileWrite commit();

private:
    std::string temporaryName() const;
    bool createNamedFile();
    void holdAndKeepMode();
    bool linkIntoFolder (const PlacementCalls& calls);
    int copyIntoNamedFile();
    void discard();

    FileWrite state;
    std::string target, folder, fileName;
    std::string temporary; // the file's name in folder while it has one
    bool unnamed = false;  // no name in the folder until commit links it
    int keptMode = -1;     // the replaced file's permissions; -1: a new file
    int fd = -1;
};

// The name prefix and suffix of the temporary files beside `fileName`
// (".<fileName>." and ".tmp", with sixteen hex digits between them), for
// cleaning up after a write that a kill cut short.
std::string temporaryNamePrefix (const std::string& fileName);
constexpr const char* temporaryNameSuffix = ".tmp";
constexpr size_t temporaryNameDigits = 16;

// For tests: every replacement writes through a named temporary file, as
// on a file system that makes no unnamed ones.
void useNamedTemporaryFilesOnly (bool namedOnly);

// For tests: the calls that put a written file in place, to watch them or to
// make them fail as some file systems do. Each returns 0, or -1 with errno
// set, as the system's own.
struct PlacementCalls
{
    // Names the unnamed file by its /proc link (linkat, following it).
    int (*link) (const char* descriptorLink, const char* name);
    int (*rename) (const char* from, const char* to);
    // fsync of the open folder.
    int (*syncFolder) (int folder);
};

const PlacementCalls& systemPlacementCalls();

// nullptr puts the system's own calls back.
void usePlacementCalls (const PlacementCalls* calls);
