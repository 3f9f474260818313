#pragma once

#include <sys/types.h>

#include <string>

/** An Xvfb screen of its own (1280x1024x24, local connections only) for the programs a test
    starts, so that they need no display from whoever runs the tests and show nothing on it. */
class VirtualDisplay
{
public:
    /** Starts Xvfb and waits, up to 30 s, until it accepts connections. */
    VirtualDisplay();
    ~VirtualDisplay();

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

    /** ":N", for DISPLAY; empty when Xvfb did not start. */
    const std::string& name() const { return displayName; }
    pid_t process() const { return server; }

private:
    pid_t server = -1;
    std::string displayName;
};
