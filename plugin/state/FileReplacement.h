#pragma once

#include <cstddef>
#include <string>

// Writing the system's own files. The bytes go to a new file created
// exclusively, under a unique hidden name, in the target's folder, and that
// file is then renamed over the target: a reader never sees half a file, a
// failed write leaves the old file whole, a link planted at a temporary name
// is never followed, and two writers of one target never share a temporary
// file (the last rename wins).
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
    };

    Failure failure = Failure::none;
    std::string reason; // the system's words, or "is a folder", ...

    bool ok() const { return failure == Failure::none; }
};

FileWrite replaceFileWith (const char* path, const void* data, size_t size);

// The name prefix and suffix of the temporary files beside `fileName`
// (".<fileName>." and ".tmp"), for cleaning up after a write that a kill cut
// short.
std::string temporaryNamePrefix (const std::string& fileName);
constexpr const char* temporaryNameSuffix = ".tmp";
