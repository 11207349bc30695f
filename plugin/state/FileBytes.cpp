/*
 * Opens and reads regular files, and reports in a FileRead why a path was refused. openRegularFile
 * is the shared gate: it checks the file's kind by name, opens without blocking, checks the kind
 * again on the descriptor, and returns a blocking descriptor. openRegularFileStream and
 * readRegularFile build on it, and readFileBytes wraps readRegularFile with a size limit and a
 * yes-or-no result.
 */
#include "FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
FileProblem problemOfKind (mode_t mode)
{
    if (S_ISDIR (mode))
        return FileProblem::folder;
    if (! S_ISREG (mode))
        return FileProblem::notRegular;
    return FileProblem::none;
}

FileRead failed (FileProblem problem, int systemError = 0)
{
    FileRead read;
    read.problem = problem;
    read.systemError = systemError;
    return read;
}

FileRead fromErrno (int error)
{
    // A missing file, or a path that runs through something that is not a folder, counts as
    // missing with no system error. Any other errno is kept for describe.
    return error == ENOENT || error == ENOTDIR ? failed (FileProblem::missing)
                                               : failed (FileProblem::unreadable, error);
}
} // namespace

std::string FileRead::describe (size_t maxBytes) const
{
    switch (problem)
    {
        case FileProblem::none:
            return {};
        case FileProblem::missing:
            return "no such file";
        case FileProblem::folder:
            return "is a folder";
        case FileProblem::notRegular:
            return "is not a regular file (a pipe, device or socket)";
        case FileProblem::unreadable:
            return std::strerror (systemError);
        case FileProblem::tooLarge:
            return "is larger than " + std::to_string (maxBytes) + " bytes";
    }
    return {};
}

int openRegularFile (const char* path, FileRead& read)
{
    read = {};
    if (path == nullptr)
    {
        read = failed (FileProblem::missing);
        return -1;
    }

    // The kind is looked at before opening, so that a pipe is never opened,
    // and again on what was opened, in case the name changed in between.
    struct stat info;
    if (stat (path, &info) != 0)
    {
        read = fromErrno (errno);
        return -1;
    }
    if (const auto problem = problemOfKind (info.st_mode); problem != FileProblem::none)
    {
        read = failed (problem);
        return -1;
    }

    // O_NONBLOCK keeps the open from waiting for a writer if a pipe replaced the name after the
    // stat. O_NOCTTY keeps a terminal from becoming the controlling terminal.
    const int fd = open (path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        read = fromErrno (errno);
        return -1;
    }
    if (fstat (fd, &info) != 0 || problemOfKind (info.st_mode) != FileProblem::none)
    {
        read = failed (S_ISDIR (info.st_mode) ? FileProblem::folder : FileProblem::notRegular);
        close (fd);
        return -1;
    }
    fcntl (fd, F_SETFL, fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileStream (const char* path)
{
    FileRead read;
    const int fd = openRegularFile (path, read);
    if (fd < 0)
        return nullptr;
    // On success the FILE owns fd, and fclose closes it; otherwise fd is closed here. The reason
    // for any refusal is dropped.
    std::FILE* file = fdopen (fd, "rb");
    if (file == nullptr)
        close (fd);
    return file;
}

FileRead readRegularFile (const char* path, size_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FileRead read;
    const int fd = openRegularFile (path, read);
    if (fd < 0)
        return read;

    // One byte beyond the limit is asked for, so that a larger file shows.
    constexpr size_t step = 65536;
    for (;;)
    {
        const size_t filled = bytes.size();
        // filled never exceeds maxBytes here, because a larger size ends the loop. Worked: with
        // maxBytes 100, the first read asks for 101 bytes. A 101-byte file fills them and is
        // tooLarge, while a 100-byte file returns 100, asks for 1 more and ends on 0.
        const size_t wanted = std::min (step, maxBytes + 1 - filled);
        bytes.resize (filled + wanted);
        const ssize_t got = ::read (fd, bytes.data() + filled, wanted);
        // The buffer is shrunk before the result is examined, so an interrupted or failed read
        // adds no bytes.
        bytes.resize (filled + (got > 0 ? (size_t) got : 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            read = failed (FileProblem::unreadable, errno);
            break;
        }
        if (got == 0)
            break;
        if (bytes.size() > maxBytes)
        {
            read = failed (FileProblem::tooLarge);
            break;
        }
    }
    close (fd);
    // Any failure returns an empty vector, never part of a file.
    if (! read.ok())
        bytes.clear();
    return read;
}

bool readFileBytes (const char* path, std::vector<uint8_t>& bytes)
{
    return readFileBytes (path, bytes, maxTextFileBytes);
}

bool readFileBytes (const char* path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    return readRegularFile (path, maxBytes, bytes).ok();
}
