#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Puts something other than a regular file where a reader expects one: a
// named pipe (opening it for reading blocks until a writer comes) or a link
// to /dev/zero (reading it never ends).

inline bool makeFifo (const std::string& path)
{
    return mkfifo (path.c_str(), 0600) == 0;
}

inline bool makeLink (const std::string& target, const std::string& path)
{
    return symlink (target.c_str(), path.c_str()) == 0;
}

// Runs `action`, which must not block on the named pipe at fifoPath. If it
// is still running after a generous time, the pipe is opened for writing
// and closed, which lets a blocked reader go on (it reads an empty file),
// and the result is false.
inline bool finishesWithoutBlockingOn (const std::string& fifoPath, const std::function<void()>& action)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> blocked { false };

    std::thread watchdog (
        [&]
        {
            std::unique_lock<std::mutex> lock (mutex);
            while (! finished.wait_for (lock, std::chrono::seconds (20), [&] { return done; }))
            {
                blocked = true;
                const int fd = open (fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close (fd);
            }
        });
    action();
    {
        std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    return ! blocked;
}

// Runs check without root's privileges, to which permission bits mean
// nothing: as root in a child process that takes the user "nobody"
// (65534), else right here. The files check touches must be open to that
// user.
inline bool withoutRootPrivileges (const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgid (65534) != 0 || setuid (65534) != 0)
            _exit (2);
        _exit (check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
