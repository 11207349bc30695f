#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// The engine prints a line per filter it builds and a "Version" text without
// a line feed when it goes. While this object lives, standard output goes to
// standard error, or nowhere, so that a tool's own output stays its own.
class StdoutDiverted
{
public:
    explicit StdoutDiverted (bool discard)
    {
        std::fflush (stdout);
        saved = dup (STDOUT_FILENO);
        const int target = discard ? open ("/dev/null", O_WRONLY) : STDERR_FILENO;
        if (saved >= 0 && target >= 0)
            dup2 (target, STDOUT_FILENO);
        if (discard && target >= 0)
            close (target);
    }

    ~StdoutDiverted()
    {
        std::fflush (stdout);
        if (saved >= 0)
        {
            dup2 (saved, STDOUT_FILENO);
            close (saved);
        }
    }

    // The standard output as it was, open while this object lives; -1 when
    // it could not be kept.
    int original() const { return saved; }

    StdoutDiverted (const StdoutDiverted&) = delete;
    StdoutDiverted& operator= (const StdoutDiverted&) = delete;

private:
    int saved = -1;
};
