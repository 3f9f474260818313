#include "support/ProcessTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace
{
/** A file of /proc/<pid>, or what could be read of it before the process ended: a read from a
    process that has just gone fails with ESRCH, where a stream would throw. */
std::string procFile (pid_t pid, const char* name)
{
    std::string text;
    const auto fd = open (("/proc/" + std::to_string (pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);

    if (fd < 0)
        return text;

    char chunk[4096];

    for (ssize_t got; (got = read (fd, chunk, sizeof (chunk))) > 0;)
        text.append (chunk, (size_t) got);

    close (fd);
    return text;
}

/** The fields of /proc/<pid>/stat after the program's name (which may hold spaces and
    parentheses itself): the state first, then the parent's id. Empty once the process is gone. */
std::vector<std::string> statFields (pid_t pid)
{
    const auto stat = procFile (pid, "stat");
    const auto nameEnd = stat.rfind (')');

    if (nameEnd == std::string::npos)
        return {};

    std::istringstream rest (stat.substr (nameEnd + 1));
    return { std::istream_iterator<std::string> (rest), std::istream_iterator<std::string>() };
}

std::vector<pid_t> allProcesses()
{
    std::vector<pid_t> pids;

    if (auto* proc = opendir ("/proc"))
    {
        while (const auto* entry = readdir (proc))
            if (const auto pid = std::atoi (entry->d_name); pid > 0)
                pids.push_back (pid);

        closedir (proc);
    }

    return pids;
}

/** The program's path as execve wants it: a name without a slash is looked up in PATH, before
    the fork, since the child may only make async-signal-safe calls. */
std::string executablePath (const std::string& program)
{
    const auto* path = std::getenv ("PATH");

    if (program.find ('/') != std::string::npos || path == nullptr)
        return program;

    std::istringstream folders (path);

    for (std::string folder; std::getline (folders, folder, ':');)
        if (const auto candidate = folder + "/" + program; access (candidate.c_str(), X_OK) == 0)
            return candidate;

    return program;
}

std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}
} // namespace

namespace ProcessTree
{
std::vector<pid_t> descendantsOf (pid_t ancestor)
{
    std::multimap<pid_t, pid_t> childrenOf;

    for (const auto pid : allProcesses())
        if (const auto fields = statFields (pid); fields.size() > 1)
            childrenOf.emplace (std::atoi (fields[1].c_str()), pid);

    std::vector<pid_t> found;
    std::vector<pid_t> toVisit { ancestor };

    while (! toVisit.empty())
    {
        const auto parent = toVisit.back();
        toVisit.pop_back();

        for (auto [child, end] = childrenOf.equal_range (parent); child != end; ++child)
        {
            found.push_back (child->second);
            toVisit.push_back (child->second);
        }
    }

    return found;
}

std::vector<std::string> argumentsOf (pid_t pid)
{
    std::istringstream file (procFile (pid, "cmdline"));
    std::vector<std::string> arguments;

    for (std::string argument; std::getline (file, argument, '\0');)
        arguments.push_back (argument);

    return arguments;
}

std::string programOf (pid_t pid)
{
    const auto arguments = argumentsOf (pid);
    return arguments.empty() ? std::string() : arguments.front().substr (arguments.front().rfind ('/') + 1);
}

bool hasEnded (pid_t pid)
{
    const auto fields = statFields (pid);
    return fields.empty() || fields[0] == "Z" || fields[0] == "X";
}

std::string describe (pid_t pid)
{
    const auto fields = statFields (pid);

    // utime and stime are the stat file's 14th and 15th fields, the 12th and 13th after the name.
    if (fields.size() < 13)
        return std::to_string (pid) + " (gone)";

    const auto ticks = std::strtod (fields[11].c_str(), nullptr) + std::strtod (fields[12].c_str(), nullptr);
    std::ostringstream text;
    text.precision (3);
    text << pid << " " << programOf (pid) << " (state " << fields[0] << ", "
         << ticks / (double) sysconf (_SC_CLK_TCK) << " s of processor time):";

    for (const auto& argument : argumentsOf (pid))
        text << " " << argument;

    return text.str();
}

pid_t spawn (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const std::string& outputFile, int inheritedFd)
{
    auto argumentTexts = arguments;
    argumentTexts.front() = executablePath (argumentTexts.front());
    auto environmentTexts = environment;
    const auto argv = pointersTo (argumentTexts);
    const auto envp = pointersTo (environmentTexts);

    const auto pid = fork();

    if (pid != 0)
        return pid;

    const rlimit noCore { 0, 0 };
    setrlimit (RLIMIT_CORE, &noCore);

    const auto output = open (outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const auto input = open ("/dev/null", O_RDONLY);
    dup2 (input, STDIN_FILENO);
    dup2 (output, STDOUT_FILENO);
    dup2 (output, STDERR_FILENO);

    if (inheritedFd != -1)
        fcntl (inheritedFd, F_SETFD, 0);

    execve (argv.front(), argv.data(), envp.data());
    _exit (127);
}
} // namespace ProcessTree
