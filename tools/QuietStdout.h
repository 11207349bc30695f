#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Standard output sent to /dev/null for the object's lifetime: the engine
// prints a line per filter it builds and a "Version" text without a line
// feed when it goes, which a tool's own output must not mix with.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush (stdout);
        saved = dup (STDOUT_FILENO);
        const int null = open ("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0)
            dup2 (null, STDOUT_FILENO);
        if (null >= 0)
            close (null);
    }

    ~QuietStdout()
    {
        std::fflush (stdout);
        if (saved >= 0)
        {
            dup2 (saved, STDOUT_FILENO);
            close (saved);
        }
    }

    QuietStdout (const QuietStdout&) = delete;
    QuietStdout& operator= (const QuietStdout&) = delete;

private:
    int saved = -1;
};
