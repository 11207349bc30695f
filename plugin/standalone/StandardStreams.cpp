#include "StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
bool outputWasClosed = false;

bool isClosed (int descriptor)
{
    return fcntl (descriptor, F_GETFD) == -1 && errno == EBADF;
}

// Opens /dev/null on a closed descriptor; true when it was closed. The open
// takes the lowest free number, which is this one once the lower ones are
// open; dup2 makes sure of it.
bool openedOnNullIfClosed (int descriptor)
{
    if (! isClosed (descriptor))
        return false;
    const int opened = open ("/dev/null", O_RDWR);
    if (opened >= 0 && opened != descriptor)
    {
        dup2 (opened, descriptor);
        close (opened);
    }
    return true;
}

// Priority 101, the first the toolchain leaves to programs: the linker puts
// it ahead of every static initializer of default priority, JUCE's among
// them, and main comes after all of them.
__attribute__ ((constructor (101))) void openClosedStandardStreams()
{
    openedOnNullIfClosed (STDIN_FILENO);
    outputWasClosed = openedOnNullIfClosed (STDOUT_FILENO);
    openedOnNullIfClosed (STDERR_FILENO);
}
} // namespace

bool standardOutputWasClosed()
{
    return outputWasClosed;
}
