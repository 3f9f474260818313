#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

/** Processes as /proc shows them, for tests that start programs and check what is left of them. */
namespace ProcessTree
{
/** Every process whose chain of parents leads to `ancestor`, read from /proc. */
std::vector<pid_t> descendantsOf (pid_t ancestor);

/** The process's arguments, its program first; empty once it has ended. */
std::vector<std::string> argumentsOf (pid_t pid);

/** The file name of the process's program ("WebKitWebProcess"); empty once it has ended. */
std::string programOf (pid_t pid);

/** Whether the process has ended: gone, or a zombie nobody has reaped yet. */
bool hasEnded (pid_t pid);

/** "1234 WebKitWebProcess (state R, 9.61 s of processor time): <arguments>", for messages. */
std::string describe (pid_t pid);

/** Starts a program as a child with this environment ("NAME=value" entries), its output
    appended to `outputFile` and no core dump if it crashes. `inheritedFd`, when not -1, stays
    open in the program under its own number. Returns the child's id, or -1. */
pid_t spawn (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const std::string& outputFile, int inheritedFd = -1);
} // namespace ProcessTree
