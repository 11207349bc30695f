#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reading input files. Every input is opened only when it is a regular file
// (after symbolic links): a pipe or a device would block the opening or
// never end, and a folder holds no bytes. Reads are bounded by counting the
// bytes actually read, never by a size the file reports.

// The system's own text files are small: readers take them whole and scan
// the bytes in memory.
constexpr size_t maxTextFileBytes = 16 * 1024 * 1024;

enum class FileProblem
{
    none,
    missing,    // nothing by that name
    folder,     // a folder
    notRegular, // a pipe, device or socket
    unreadable, // the system refused: systemError says why
    tooLarge,   // more bytes than the reader takes
};

struct FileRead
{
    FileProblem problem = FileProblem::none;
    int systemError = 0; // errno, for unreadable

    bool ok() const { return problem == FileProblem::none; }

    // "no such file", "is a folder", ... for a message that names the file
    // first; maxBytes is the limit the read was given.
    std::string describe (size_t maxBytes) const;
};

// Opens path for reading when it is a regular file: a descriptor with
// close-on-exec, or -1 with the reason in `read`. Nothing that is not a
// regular file is opened in a way that could block.
int openRegularFile (const char* path, FileRead& read);

// The same as a stdio stream ("rb"), for readers that take a bounded prefix;
// null when the path is not a readable regular file.
std::FILE* openRegularFileStream (const char* path);

// Reads the whole regular file at path into bytes, at most maxBytes; bytes
// is empty unless the result is ok.
FileRead readRegularFile (const char* path, size_t maxBytes, std::vector<uint8_t>& bytes);

// Reads the whole file at `path` into `bytes`. False when it is no regular
// file, cannot be read, or holds more than maxTextFileBytes; `bytes` is then
// empty.
bool readFileBytes (const char* path, std::vector<uint8_t>& bytes);

// The same with a limit of its own.
bool readFileBytes (const char* path, std::vector<uint8_t>& bytes, size_t maxBytes);
