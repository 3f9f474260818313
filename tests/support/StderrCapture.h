#pragma once

#include <cstddef>
#include <string>

/** Records what the process writes to its standard error stream (file descriptor 2) during
    the object's life: whatever writes it, any thread, a library or a plug-in loaded into the
    process. Nothing is held back: every byte still reaches the real stream as it comes, so a
    failing or crashing test shows all it wrote.

    While any capture lives, fd 2 is a pipe that a thread of the test program copies to the real
    stream and into memory; when the last one goes, fd 2 is the real stream again. Captures may
    overlap and end in any order. The pipe and its thread stay for the program's life, so that
    no write in flight ever meets a closed pipe. */
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();

    StderrCapture (const StderrCapture&) = delete;
    StderrCapture& operator= (const StderrCapture&) = delete;

    /** Everything written to fd 2 since this capture began, up to the call. */
    std::string text() const;

    /** The lines of text() that begin with the prefix, each with its line end. */
    std::string linesStartingWith (const std::string& prefix) const;

private:
    size_t start = 0;
};
