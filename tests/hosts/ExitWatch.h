#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

/** Waits, with a deadline, for processes to end, each through a pidfd, so they need not be this
    process's children. Whatever is still running when the watch goes is ended (SIGKILL) and
    waited for, and every watched child of this process is reaped, so that a failing test leaves
    nothing behind. Processes that a child subreaper adopts become its children and are reaped too. */
class ExitWatch
{
public:
    using Deadline = std::chrono::steady_clock::time_point;

    ExitWatch() = default;
    ~ExitWatch();

    ExitWatch (const ExitWatch&) = delete;
    ExitWatch& operator= (const ExitWatch&) = delete;

    /** Watches the process from now on; false if it was watched already or has ended. */
    bool add (pid_t pid);

    /** Waits until every watched process has ended or the deadline has passed; returns those
        still running, in the order they were added. */
    std::vector<pid_t> awaitEnd (Deadline deadline);

private:
    struct Watched
    {
        pid_t pid;
        int pidfd;
        bool ended;
    };

    std::vector<Watched> watched;
};
