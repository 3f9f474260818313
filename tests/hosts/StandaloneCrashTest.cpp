#include "hosts/ExitWatch.h"
#include "hosts/VirtualDisplay.h"
#include "support/ProcessTree.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <thread>
#include <utility>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

/** How far the host's editor has come when the host goes down. */
enum class Moment
{
    webViewStarting, // its web view process runs, perhaps before it has read its first message
    pageOpen         // that process has started WebKit's own web and network processes
};

struct Crash
{
    const char* name;
    int signal;
    Moment moment;
};

void PrintTo (const Crash& crash, std::ostream* stream)
{
    *stream << crash.name;
}

const Crash crashes[] {
    { "KilledAsItsWebViewStarts", SIGKILL, Moment::webViewStarting },
    { "KilledWithItsPageOpen", SIGKILL, Moment::pageOpen },
    { "CrashedWithItsPageOpen", SIGSEGV, Moment::pageOpen },
};

bool isWebViewProcess (pid_t pid)
{
    const auto arguments = ProcessTree::argumentsOf (pid);
    return std::find (arguments.begin(), arguments.end(), "--juce-gtkwebkitfork-child") != arguments.end();
}

bool hasReached (pid_t host, Moment moment)
{
    bool webView = false, webProcess = false, networkProcess = false;

    for (const auto pid : ProcessTree::descendantsOf (host))
    {
        const auto program = ProcessTree::programOf (pid);
        webView = webView || isWebViewProcess (pid);
        webProcess = webProcess || program == "WebKitWebProcess";
        networkProcess = networkProcess || program == "WebKitNetworkProcess";
    }

    return webView && (moment == Moment::webViewStarting || (webProcess && networkProcess));
}

/** This test's environment, its temporary home included, on the virtual display. The host gets
    no session bus: without one GLib would launch one for it (dbus-launch --autolaunch), with an
    accessibility bus, and those live as long as the display, not as long as the host. */
std::vector<std::string> hostEnvironment (const VirtualDisplay& display, const juce::File& home)
{
    const std::vector<std::pair<std::string, std::string>> settings {
        { "DISPLAY", display.name() },
        { "XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toStdString() },
        { "XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toStdString() },
        { "NO_AT_BRIDGE", "1" },
        { "GSETTINGS_BACKEND", "memory" },
        { "DBUS_SESSION_BUS_ADDRESS", "disabled:" },
        { "WAYLAND_DISPLAY", {} },
        { "XAUTHORITY", {} },
    };

    std::vector<std::string> environment;

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string inherited (*entry);
        const auto name = inherited.substr (0, inherited.find ('='));

        if (std::none_of (settings.begin(), settings.end(), [&] (const auto& setting) { return setting.first == name; }))
            environment.push_back (inherited);
    }

    for (const auto& [name, value] : settings)
        if (! value.empty())
            environment.push_back (name + "=" + value);

    return environment;
}

std::string describeAll (const std::vector<pid_t>& pids)
{
    std::string text;

    for (const auto pid : pids)
        text += "\n  " + ProcessTree::describe (pid);

    return text;
}

/** Runs the built Standalone, its editor open, on a virtual display of its own. Whatever it leaves
    behind is adopted by this test's process and ended with the watch. */
class CrashedHost : public ::testing::TestWithParam<Crash>
{
protected:
    void SetUp() override
    {
        // Orphans of the Standalone come to this process instead of init, so the watch can reap
        // them.
        ASSERT_EQ (prctl (PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0) << std::strerror (errno);
        ASSERT_FALSE (display.name().empty()) << "Xvfb did not start";
        host = ProcessTree::spawn ({ TAVREN_STANDALONE }, hostEnvironment (display, home), log.getFullPathName().toStdString());
        ASSERT_GT (host, 0) << std::strerror (errno);
        watch.add (host);
    }

    // Whatever a failed step left running below this process goes with the watch.
    void TearDown() override
    {
        for (const auto pid : ProcessTree::descendantsOf (getpid()))
            if (pid != display.process())
                watch.add (pid);
    }

    /** Waits until the Standalone's editor has come so far; the web view can take long to come up
        on a loaded machine. */
    void awaitMoment (Moment moment)
    {
        const auto deadline = Clock::now() + std::chrono::seconds (60);

        while (! hasReached (host, moment))
        {
            ASSERT_FALSE (ProcessTree::hasEnded (host)) << "the Standalone ended by itself; its output:\n" << hostLog();
            ASSERT_LT (Clock::now(), deadline) << "no web view after 60 s; the Standalone started:"
                                               << describeAll (ProcessTree::descendantsOf (host)) << "\nits output:\n" << hostLog();
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }

    /** Waits until every process below this one but the display has ended; returns those still
        running at the deadline. Each process that ends may leave children of its own to this
        one: they are watched as they come, until a look finds nothing new. */
    std::vector<pid_t> leftAt (Clock::time_point deadline)
    {
        std::vector<pid_t> left;
        bool adopted = true;

        while (left.empty() && adopted)
        {
            adopted = false;

            for (const auto pid : ProcessTree::descendantsOf (getpid()))
                adopted = (pid != display.process() && watch.add (pid)) || adopted;

            left = watch.awaitEnd (deadline);
        }

        return left;
    }

    std::string hostLog() const { return log.loadFileAsString().getLastCharacters (2000).toStdString(); }

    const VirtualDisplay display;
    const juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File log = home.getChildFile ("standalone-" + juce::String (GetParam().name) + ".log");
    ExitWatch watch;
    pid_t host = -1;
};
} // namespace

// A host that crashes or is killed takes its end of the pipes to its editor's web view process
// with it. That process, and the WebKit processes it started, then end too, instead of running
// on for ever, adopted by init.
TEST_P (CrashedHost, LeavesNoProcessRunning)
{
    const auto& crash = GetParam();
    awaitMoment (crash.moment);
    ASSERT_FALSE (HasFatalFailure());

    const auto started = ProcessTree::descendantsOf (host);

    for (const auto pid : started)
        watch.add (pid);

    const auto before = describeAll (started);
    ASSERT_EQ (kill (host, crash.signal), 0) << std::strerror (errno);

    const auto left = leftAt (Clock::now() + std::chrono::seconds (10));
    EXPECT_TRUE (left.empty()) << "still running 10 s after the host's " << sigabbrev_np (crash.signal) << ":"
                               << describeAll (left) << "\nthe host had started:" << before;
}

INSTANTIATE_TEST_SUITE_P (Standalone, CrashedHost, ::testing::ValuesIn (crashes),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
