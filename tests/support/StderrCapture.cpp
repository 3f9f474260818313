#include "support/StderrCapture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
void writeAll (int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return;

        data += written;
        size -= (size_t) written;
    }
}

/** The one pipe fd 2 is pointed at while captures live, the real stream's descriptor, and what
    came through since the first of the current captures began. The mutex guards the count of
    captures, the text and every read of the pipe, so that a reader holding it has all that was
    written before it took it. */
class Tee
{
public:
    static Tee& instance()
    {
        // Never freed: its thread waits on the pipe until the program ends.
        static auto* tee = new Tee();
        return *tee;
    }

    size_t join()
    {
        flushStreams();
        const std::scoped_lock lock (mutex);

        if (captures++ == 0)
            pointStderrAt (writeEnd);

        return kept.size();
    }

    void leave()
    {
        flushStreams();
        const std::scoped_lock lock (mutex);

        if (--captures > 0)
            return;

        pointStderrAt (realStderr);
        drain();
        kept.clear();
    }

    std::string textSince (size_t start)
    {
        const std::scoped_lock lock (mutex);
        drain();
        return kept.substr (start);
    }

private:
    Tee()
    {
        int ends[2];

        if (::pipe2 (ends, O_CLOEXEC) != 0 || (realStderr = ::fcntl (2, F_DUPFD_CLOEXEC, 3)) < 0)
        {
            std::perror ("StderrCapture");
            std::abort();
        }

        readEnd = ends[0];
        writeEnd = ends[1];
        ::fcntl (readEnd, F_SETFL, ::fcntl (readEnd, F_GETFL) | O_NONBLOCK);
        std::thread ([this] { copyForEver(); }).detach();
    }

    // Not under the mutex: a writer stuck on a full pipe holds the stream's own lock, and the
    // thread that would empty the pipe needs the mutex.
    static void flushStreams()
    {
        std::fflush (stderr);
        std::cerr.flush();
    }

    static void pointStderrAt (int fd) { ::dup2 (fd, 2); }

    void copyForEver()
    {
        for (;;)
        {
            pollfd ready { readEnd, POLLIN, 0 };

            if (::poll (&ready, 1, -1) > 0)
            {
                const std::scoped_lock lock (mutex);
                drain();
            }
        }
    }

    // Caller holds the mutex.
    void drain()
    {
        char chunk[4096];

        for (;;)
        {
            const auto got = ::read (readEnd, chunk, sizeof (chunk));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                return;

            writeAll (realStderr, chunk, (size_t) got);
            kept.append (chunk, (size_t) got);
        }
    }

    std::mutex mutex;
    int captures = 0;
    std::string kept;
    int readEnd = -1, writeEnd = -1, realStderr = -1;
};
} // namespace

StderrCapture::StderrCapture() : start (Tee::instance().join()) {}

StderrCapture::~StderrCapture()
{
    Tee::instance().leave();
}

std::string StderrCapture::text() const
{
    return Tee::instance().textSince (start);
}

std::string StderrCapture::linesStartingWith (const std::string& prefix) const
{
    std::istringstream lines (text());
    std::string result;

    for (std::string line; std::getline (lines, line);)
        if (line.compare (0, prefix.size(), prefix) == 0)
            result += line + "\n";

    return result;
}
