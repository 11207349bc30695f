#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The replaced file keeps its permissions; a new one gets the usual 0644
// rather than mkstemp's 0600.
mode_t modeFor (const std::string& path)
{
    struct stat info;
    if (stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode))
        return info.st_mode & 07777;
    return 0644;
}

bool writeAll (int fd, const std::string& text)
{
    for (size_t written = 0; written < text.size();)
    {
        const ssize_t n = write (fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += (size_t) n;
        else if (! (n < 0 && errno == EINTR))
            return false;
    }
    return true;
}
} // namespace

bool replaceFileContents (const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp (temporary.data());
    if (fd < 0)
        return false;

    bool ok = fchmod (fd, modeFor (path)) == 0;
    ok = ok && writeAll (fd, text);
    ok = ok && fsync (fd) == 0;
    ok = close (fd) == 0 && ok;
    ok = ok && std::rename (temporary.c_str(), path.c_str()) == 0;
    if (! ok)
        unlink (temporary.c_str());
    return ok;
}
