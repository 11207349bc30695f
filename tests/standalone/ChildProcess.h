#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started by a test, with its standard output collected and its
// standard error passed through.
class ChildProcess
{
public:
    // Starts program with args; extraEnvironment is set on top of ours.
    // Standard error goes to errorFile when one is named. The descriptors in
    // closedDescriptors (0, 1 or 2) are closed when the program starts, as
    // a shell's `>&-` closes them.
    ChildProcess (const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& extraEnvironment = {}, const std::string& errorFile = {},
                  const std::vector<int>& closedDescriptors = {});
    ~ChildProcess();
    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

    bool started() const { return pid > 0; }

    // Reads output until it contains text; false after timeoutMs.
    bool waitForOutput (const std::string& text, int timeoutMs);

    // Sends signal and waits for the exit; returns the exit status, or -1
    // when the process had to be killed after timeoutMs.
    int stop (int signal, int timeoutMs);

    // Waits for the exit without a signal.
    int wait (int timeoutMs);

    const std::string& output() const { return collected; }

private:
    void readAvailable (int timeoutMs);

    pid_t pid = -1;
    int outputFd = -1;
    std::string collected;
    int exitStatus = -1;
};
