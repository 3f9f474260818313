#pragma once

#include "processor/FaultGuard.h"

#include <juce_events/juce_events.h>

#include <array>
#include <optional>

/** Tells the world outside the process that the fault guard intervened, which no listener can
    hear as more than a note dropping out: one line on the standard error stream, where a
    user's bug report and a test host find it, naming the stages reset since the last line and
    every stage's count so far, for example

        [FaultGuard] Reset after audio that was not finite: voices +2, reverb +1; so far voices 3, body 0, chorus 0, delay 0, EQ 0, reverb 1, master volume 0

    A burst of faults writes at most one line a second. What is left unreported when it is
    destroyed is written then, at once, so that a host can read the whole story as soon as it
    has freed the instance.

    Threads. The audio thread only counts, in the guard. A timer on the message thread looks at
    the counts four times a second; what was reported, and when, is the message thread's. It is
    built and destroyed either on the message thread or on a thread that holds the message
    thread off meanwhile (the processor's MessageThreadHold), so no callback runs while the
    timer starts or stops. On Linux, JUCE's LV2 and VST3 wrappers run a message thread of their
    own whenever the host drives none, so the timer runs in any host. */
class FaultReport : private juce::Timer
{
public:
    static constexpr const char* prefix = "[FaultGuard] ";
    static constexpr double minimumIntervalMs = 1000.0;

    explicit FaultReport (const FaultGuard& guardToReport);
    ~FaultReport() override;

    /** Writes a line when the guard has intervened since the last one, unless the last was
        written less than a second before nowMs (a time of the millisecond counter). The timer
        calls it with the time it fires. */
    void reportIfDue (double nowMs);

private:
    using Counts = std::array<int, FaultGuard::numStages>;

    void timerCallback() override;
    Counts currentCounts() const noexcept;
    void writeLine (const Counts& counts);

    static constexpr int checkIntervalMs = 250;

    const FaultGuard& guard;
    Counts reported {};
    std::optional<double> lastLineMs;

    JUCE_DECLARE_NON_COPYABLE (FaultReport)
};
