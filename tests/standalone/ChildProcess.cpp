/*
 * Runs a program in a forked child whose standard output goes into a pipe that the parent reads
 * without blocking, and keeps the child's exit status. The constructor sets up the pipe,
 * redirections and environment before exec. readAvailable drains whatever the pipe holds into
 * collected, and waitForOutput and wait call it between non-blocking waitpid polls. exitStatus
 * stays -1 until a reap records it, which is how stop and the destructor tell a running child from
 * a reaped one.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess (const std::string& program, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& extraEnvironment, const std::string& errorFile,
                            const std::vector<int>& closedDescriptors)
{
    int fds[2];
    if (pipe (fds) != 0)
        return;

    pid = fork();
    if (pid == 0)
    {
        // In the child (fork returned 0) the pipe's write end becomes standard output, and both
        // original pipe descriptors are closed so only descriptor 1 holds it.
        dup2 (fds[1], STDOUT_FILENO);
        close (fds[0]);
        close (fds[1]);
        if (! errorFile.empty())
        {
            const int errorFd = open (errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (errorFd >= 0)
            {
                dup2 (errorFd, STDERR_FILENO);
                close (errorFd);
            }
        }
        // Closed after the redirections, so closing 1 or 2 here also drops the pipe or the error
        // file for that stream.
        for (const int descriptor : closedDescriptors)
            close (descriptor);
        for (const auto& [name, value] : extraEnvironment)
            setenv (name.c_str(), value.c_str(), 1);

        std::vector<char*> argv;
        argv.push_back (const_cast<char*> (program.c_str()));
        for (const auto& a : args)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        execvp (program.c_str(), argv.data());
        // Reached only when execvp fails; _exit skips the exit handlers and stream buffers copied
        // from the parent, and 127 is the shell's code for a command not found.
        _exit (127);
    }

    // The parent drops its write end so read returns 0 once the child's side closes; non-blocking
    // reads let readAvailable stop when the pipe is empty.
    close (fds[1]);
    outputFd = fds[0];
    fcntl (outputFd, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    // A child not yet reaped is killed and reaped before the pipe closes.
    if (pid > 0 && exitStatus < 0)
        stop (SIGKILL, 5000);
    if (outputFd >= 0)
        close (outputFd);
}

void ChildProcess::readAvailable (int timeoutMs)
{
    pollfd p { outputFd, POLLIN, 0 };
    if (poll (&p, 1, timeoutMs) <= 0)
        return;
    char chunk[4096];
    for (;;)
    {
        // Reads until read returns -1 on the emptied non-blocking pipe or 0 at end of file.
        const ssize_t n = read (outputFd, chunk, sizeof (chunk));
        // At the end of the output (a closed standard output ends it at
        // once), later polls only wait rather than return at once.
        if (n == 0)
        {
            close (outputFd);
            outputFd = -1;
        }
        if (n <= 0)
            break;
        collected.append (chunk, (size_t) n);
    }
}

bool ChildProcess::waitForOutput (const std::string& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (collected.find (text) == std::string::npos)
    {
        if (std::chrono::steady_clock::now() > deadline || outputFd < 0)
            return false;
        readAvailable (100);
        int status = 0;
        // Once the child has exited, one last non-waiting read takes what it wrote before exiting,
        // and the answer is final. Death by signal is recorded as 128 plus its number, as shells
        // report it: SIGKILL gives 137.
        if (exitStatus < 0 && waitpid (pid, &status, WNOHANG) == pid)
        {
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            readAvailable (0);
            return collected.find (text) != std::string::npos;
        }
    }
    return true;
}

int ChildProcess::wait (int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (exitStatus < 0)
    {
        // Draining the pipe on every turn keeps a child that writes a lot from blocking on a full
        // pipe before it can exit.
        readAvailable (50);
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            // Past the deadline the child is killed and reaped; exitStatus is set so the
            // destructor does not kill it again, yet the caller gets -1.
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            exitStatus = 128 + SIGKILL;
            return -1;
        }
    }
    readAvailable (0);
    return exitStatus;
}

int ChildProcess::stop (int signal, int timeoutMs)
{
    if (pid <= 0)
        return -1;
    // A reaped child is not signalled again; wait then returns its recorded status at once.
    if (exitStatus < 0)
        kill (pid, signal);
    return wait (timeoutMs);
}
