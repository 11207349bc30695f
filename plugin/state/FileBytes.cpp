#include "FileBytes.h"

#include <cstdio>

bool readFileBytes (const char* path, std::vector<uint8_t>& bytes)
{
    return readFileBytes (path, bytes, maxTextFileBytes);
}

bool readFileBytes (const char* path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    bytes.clear();
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen (path, "rb");
    if (file == nullptr)
        return false;

    // Read in chunks rather than trusting a size from seeking: the path may
    // name a pipe or a device.
    uint8_t chunk[4096];
    bool ok = true;
    for (;;)
    {
        const size_t got = std::fread (chunk, 1, sizeof (chunk), file);
        if (bytes.size() + got > maxBytes)
        {
            ok = false;
            break;
        }
        bytes.insert (bytes.end(), chunk, chunk + got);
        if (got < sizeof (chunk))
        {
            ok = std::ferror (file) == 0;
            break;
        }
    }
    std::fclose (file);
    if (! ok)
        bytes.clear();
    return ok;
}
