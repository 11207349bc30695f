/*
 * Picks the folder for the app's data. resolveDataDir builds candidate paths from environment
 * variables and fixed locations, in order. It copies the first path that leaves room for a
 * terminating NUL into the caller's buffer. An unset variable and an empty one count alike, and
 * each base path gets a slash before a subfolder is appended.
 */
#include "DataFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string withTrailingSlash (std::string path)
{
    // "/home/a" becomes "/home/a/", while "/home/a/" stays as it is.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

const char* environment (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}
} // namespace

void resolveDataDir (char* dir, size_t size)
{
    // Candidates, most specific first; the last one always fits.
    struct Candidate
    {
        const char* source;
        std::string path;
    };
    Candidate candidates[4];
    int count = 0;

    if (const char* override = environment ("HALVORN1X_DATA_DIR"))
        candidates[count++] = { "HALVORN1X_DATA_DIR", withTrailingSlash (override) };
#if defined(__APPLE__)
    candidates[count++] = { "the default", "/Library/Application Support/Tarnwick/Halvorn1x/" };
#else
    // A relative XDG_DATA_HOME is skipped, so HOME is tried next.
    if (const char* xdg = environment ("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/')
        candidates[count++] = { "XDG_DATA_HOME", withTrailingSlash (xdg) + "Tarnwick/Halvorn1x/" };
    if (const char* home = environment ("HOME"))
        candidates[count++] = { "HOME", withTrailingSlash (home) + ".local/share/Tarnwick/Halvorn1x/" };
#endif
    candidates[count++] = { "the fallback", "/tmp/Tarnwick/Halvorn1x/" };

    // Zeroing first terminates the copied path, since memcpy copies no NUL; with size 8 a 7-byte
    // path fits and an 8-byte one does not.
    std::memset (dir, 0, size);
    for (int i = 0; i < count; ++i)
    {
        const auto& c = candidates[i];
        if (c.path.size() < size)
        {
            std::memcpy (dir, c.path.data(), c.path.size());
            return;
        }
        std::fprintf (stderr, "Halvorn1x: the data folder from %s is longer than %zu bytes; trying %s\n", c.source,
                      size - 1, candidates[i + 1].source);
    }
}
