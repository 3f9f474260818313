/*
 * Starts a private Xvfb server and learns its display number through a pipe. The constructor
 * passes the pipe's write end as the server's -displayfd, then reads from the pipe until Xvfb
 * writes the number and a newline, or until it ends or times out. The destructor stops and reaps
 * the server.
 */
#include "hosts/VirtualDisplay.h"

#include "support/ProcessTree.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace
{
/** What Xvfb writes to its -displayfd once it accepts connections: the display's number and a
    newline. Empty when nothing came within the time. */
std::string readDisplayNumber (int fd, int milliseconds)
{
    std::string text;
    pollfd entry { fd, POLLIN, 0 };
    char chunk[16];

    // Each poll waits up to the full time again, so a reply that arrives in pieces can take longer
    // than one timeout in all.
    while (text.find ('\n') == std::string::npos && poll (&entry, 1, milliseconds) == 1)
    {
        const auto count = read (fd, chunk, sizeof (chunk));

        // A read of 0 means every write end is closed, which happens when Xvfb exited before
        // writing.
        if (count <= 0)
            return {};

        text.append (chunk, (size_t) count);
    }

    return text.substr (0, text.find ('\n'));
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    int ready[2];

    // O_CLOEXEC keeps both ends out of programs this process starts later, so no other child holds
    // the pipe open.
    if (pipe2 (ready, O_CLOEXEC) != 0)
        return;

    std::vector<std::string> environment;

    for (auto** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back (*entry);

    server = ProcessTree::spawn ({ "Xvfb", "-displayfd", std::to_string (ready[1]), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp", "-noreset" },
                                 environment, "/dev/null", ready[1]);
    // Only Xvfb must still hold the write end, so that its exit shows up here as end of file
    // rather than a 30 s wait.
    close (ready[1]);

    // When the spawn failed there is nothing to wait for, and displayName stays empty.
    if (server > 0)
        if (const auto number = readDisplayNumber (ready[0], 30000); ! number.empty())
            displayName = ":" + number;

    close (ready[0]);
}

VirtualDisplay::~VirtualDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        // Reaping the server leaves no zombie behind and makes sure it has ended before the object
        // is gone.
        waitpid (server, nullptr, 0);
    }
}
