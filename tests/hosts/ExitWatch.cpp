/*
 * Watches processes through pidfds opened with raw syscalls. add opens one pidfd per process,
 * awaitEnd polls the pidfds of processes not yet ended until they end or a deadline passes, and
 * the destructor kills what is left, waits up to ten seconds, reaps, and closes every pidfd.
 */
#include "hosts/ExitWatch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace
{
// A pidfd turns readable when its process has ended, reaped or not (and reports a hang-up once
// it is reaped, on newer kernels).
bool pidfdReadable (int pidfd, int milliseconds)
{
    pollfd entry { pidfd, POLLIN, 0 };
    return poll (&entry, 1, milliseconds) == 1;
}
} // namespace

ExitWatch::~ExitWatch()
{
    for (const auto& process : watched)
        if (! process.ended)
            syscall (SYS_pidfd_send_signal, process.pidfd, SIGKILL, nullptr, 0);

    // Waits for the killed processes before reaping, so that waitpid with WNOHANG finds them
    // ended.
    awaitEnd (std::chrono::steady_clock::now() + std::chrono::seconds (10));

    for (const auto& process : watched)
    {
        // For a process that is not this process's child, waitpid fails and changes nothing.
        waitpid (process.pid, nullptr, WNOHANG);
        close (process.pidfd);
    }
}

bool ExitWatch::add (pid_t pid)
{
    // A pid already watched is refused, so no pidfd is opened twice for it.
    if (std::any_of (watched.begin(), watched.end(), [pid] (const Watched& w) { return w.pid == pid; }))
        return false;

    const auto pidfd = (int) syscall (SYS_pidfd_open, pid, 0);

    if (pidfd < 0)
        return false;

    // A process that has already ended is not watched: its pidfd is closed at once and add returns
    // false.
    if (pidfdReadable (pidfd, 0))
    {
        close (pidfd);
        return false;
    }

    watched.push_back ({ pid, pidfd, false });
    return true;
}

std::vector<pid_t> ExitWatch::awaitEnd (Deadline deadline)
{
    for (;;)
    {
        std::vector<pollfd> running;

        for (const auto& process : watched)
            if (! process.ended)
                running.push_back ({ process.pidfd, POLLIN, 0 });

        // The duration cast truncates, so less than a millisecond left ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

        if (running.empty() || left.count() <= 0)
            break;

        // A signal interrupting poll starts another round, with the remaining time computed again;
        // any other error ends the wait.
        if (poll (running.data(), running.size(), (int) left.count()) < 0 && errno != EINTR)
            break;

        for (auto& process : watched)
            for (const auto& entry : running)
                process.ended = process.ended || (entry.fd == process.pidfd && entry.revents != 0);
    }

    std::vector<pid_t> stillRunning;

    for (const auto& process : watched)
        if (! process.ended)
            stillRunning.push_back (process.pid);

    return stillRunning;
}
