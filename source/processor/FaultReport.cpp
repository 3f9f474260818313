/*
 * Turns the fault guard's per-stage counts into lines on standard error: a 250 ms timer takes a
 * snapshot and writes a line when it differs from the last reported one and the last timed line is
 * at least a second old, and the destructor writes any remainder at once.
 */
#include "processor/FaultReport.h"

#include <iostream>

namespace
{
// In the order of FaultGuard::Stage.
constexpr const char* stageNames[FaultGuard::numStages] = { "voices", "body", "chorus", "delay",
                                                            "EQ", "reverb", "master volume" };
} // namespace

FaultReport::FaultReport (const FaultGuard& guardToReport) : guard (guardToReport)
{
    startTimer (checkIntervalMs);
}

FaultReport::~FaultReport()
{
    stopTimer();

    // No rate limit here, so faults counted after the last line are still written before the
    // instance goes.
    if (const auto counts = currentCounts(); counts != reported)
        writeLine (counts);
}

void FaultReport::timerCallback()
{
    reportIfDue (juce::Time::getMillisecondCounterHiRes());
}

void FaultReport::reportIfDue (double nowMs)
{
    const auto counts = currentCounts();

    // The first line waits for nothing; after a line at 1000 ms, new counts wait until nowMs
    // reaches 2000.
    if (counts == reported || (lastLineMs.has_value() && nowMs - *lastLineMs < minimumIntervalMs))
        return;

    writeLine (counts);
    lastLineMs = nowMs;
}

FaultReport::Counts FaultReport::currentCounts() const noexcept
{
    Counts counts;

    for (size_t stage = 0; stage < counts.size(); ++stage)
        counts[stage] = guard.getFaultCount ((FaultGuard::Stage) stage);

    return counts;
}

// One write of the whole line, so that a line from another instance or thread cannot land
// inside it.
void FaultReport::writeLine (const Counts& counts)
{
    juce::StringArray added, soFar;

    for (size_t stage = 0; stage < counts.size(); ++stage)
    {
        if (counts[stage] != reported[stage])
            added.add (juce::String (stageNames[stage]) + " +" + juce::String (counts[stage] - reported[stage]));

        soFar.add (juce::String (stageNames[stage]) + " " + juce::String (counts[stage]));
    }

    const auto line = juce::String (prefix) + "Reset after audio that was not finite: " + added.joinIntoString (", ")
                    + "; so far " + soFar.joinIntoString (", ") + "\n";
    std::cerr << line.toStdString() << std::flush;
    // Becomes the baseline the next line's "+" figures are taken from.
    reported = counts;
}
