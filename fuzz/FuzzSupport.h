#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

// A failed invariant aborts, which libFuzzer reports as a crash and saves
// the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! (condition))                                                                                             \
        {                                                                                                              \
            std::fprintf (stderr, "fuzz invariant failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);              \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz
{
// Takes the input from the front, so that hand-made seeds read in order.
// Past the end every read gives 0.
class InputReader
{
public:
    InputReader (const uint8_t* bytes, size_t count)
        : data (bytes)
        , size (count)
    {
    }

    size_t remaining() const { return size - position; }
    bool atEnd() const { return position >= size; }

    uint8_t byte() { return position < size ? data[position++] : 0; }

    uint16_t word() // little-endian
    {
        const uint16_t low = byte();
        return (uint16_t) (low | byte() << 8);
    }

    // Up to `count` bytes, fewer at the end of the input.
    std::vector<uint8_t> bytes (size_t count)
    {
        const size_t taken = count < remaining() ? count : remaining();
        std::vector<uint8_t> out (data + position, data + position + taken);
        position += taken;
        return out;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

inline bool allFinite (const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (! std::isfinite (values[i]))
            return false;
    return true;
}

inline bool terminatedWithin (const char* text, size_t capacity)
{
    return std::memchr (text, '\0', capacity) != nullptr;
}

// The processor and the engine print a diagnostic line per filter they
// build; libFuzzer reports on standard error.
inline void silenceStandardOutput()
{
    if (std::freopen ("/dev/null", "w", stdout) == nullptr)
        std::abort();
}

// Removes the scratch folder and the files the targets wrote into it.
inline void removeScratchFolder();

// A private scratch folder, made once per process and removed at its normal
// end, as the data folder, so that no user Config.ini or start-up patch is
// read.
inline const std::string& scratchFolder()
{
    // Never destroyed: the exit handler that removes the folder runs after
    // the statics are gone.
    static const std::string& folder = *[]
    {
        const char* tmp = std::getenv ("TMPDIR");
        std::string pattern = std::string (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/halvorn1x-fuzz-XXXXXX";
        std::vector<char> path (pattern.begin(), pattern.end());
        path.push_back ('\0');
        if (mkdtemp (path.data()) == nullptr)
            std::abort();
        std::atexit (removeScratchFolder);
        return new std::string (std::string (path.data()) + "/");
    }();
    return folder;
}

inline void removeScratchFolder()
{
    const std::string& folder = scratchFolder();
    if (DIR* dir = opendir (folder.c_str()))
    {
        while (const dirent* entry = readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                std::remove ((folder + entry->d_name).c_str());
        closedir (dir);
    }
    rmdir (folder.c_str());
}

inline void useScratchDataFolder()
{
    setenv ("HALVORN1X_DATA_DIR", scratchFolder().c_str(), 1);
}

// Writes bytes to a file in the scratch folder and returns its path.
inline std::string writeScratchFile (const char* name, const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + name;
    std::FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    const bool written = size == 0 || std::fwrite (data, 1, size, file) == size;
    if (std::fclose (file) != 0 || ! written)
        std::abort();
    return path;
}
} // namespace fuzz
