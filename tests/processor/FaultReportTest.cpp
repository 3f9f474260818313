/*
 * Tests the lines FaultReport writes to stderr from FaultGuard's counts. Each line names the
 * stages reset since the last line with +n, then every stage's total in a fixed order. The fixture
 * calls reportIfDue with times in milliseconds, the way the report's timer would. The tests expect
 * at most one line a second, nothing when nothing is pending, and held-back counts written when
 * the report is destroyed. The last test uses the whole processor: a poisoned voice is counted in
 * the block loop, awaitReport pumps the message thread's timers until the line appears, and
 * freeing the processor writes what came after.
 */
#include "processor/FaultReport.h"
#include "processor/PreparedProcessor.h"
#include "processor/VoiceFault.h"
#include "support/StderrCapture.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{
using Stage = FaultGuard::Stage;

std::string reports (const StderrCapture& capture)
{
    // Only lines with the report's prefix are compared, so other output on stderr cannot fail a
    // test.
    return capture.linesStartingWith (FaultReport::prefix);
}

/** Runs the message thread's due timers, as its loop would, until a report has come; bounded,
    so that a report that never comes fails instead of hanging. */
std::string awaitReport (const StderrCapture& capture)
{
    // Thirty seconds bounds the wait so that a missing line fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    for (;;)
    {
        // No message loop runs in a test, so due timers are called here by hand.
        juce::Timer::callPendingTimersSynchronously();

        // At the deadline it returns whatever was written, even empty, so the caller's ASSERT_EQ
        // shows what arrived.
        if (auto written = reports (capture); ! written.empty() || std::chrono::steady_clock::now() > deadline)
            return written;

        // The 5 ms pause keeps the loop from spinning while the timer is not yet due.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

class FaultReportLines : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FaultGuard guard;
    // Constructed after the guard, at the start of each test, so only lines written during that
    // test are seen.
    const StderrCapture capture;
};
} // namespace

// The report's own timer never runs here: the test hands it the times, the way the timer would.
TEST_F (FaultReportLines, AtMostOneASecondNamingWhatWasResetSinceTheLastAndEveryCountSoFar)
{
    // Voices were recorded twice and reverb once between them, yet the line lists voices first:
    // stages appear in their fixed order with their summed increments.
    const std::string first = "[FaultGuard] Reset after audio that was not finite: voices +2, reverb +1; so far voices 2, "
                              "body 0, chorus 0, delay 0, EQ 0, reverb 1, master volume 0\n";
    const std::string second = "[FaultGuard] Reset after audio that was not finite: body +1; so far voices 2, body 1, "
                               "chorus 0, delay 0, EQ 0, reverb 1, master volume 0\n";
    const std::string last = "[FaultGuard] Reset after audio that was not finite: chorus +1, delay +1, EQ +1, master volume +1; "
                             "so far voices 2, body 1, chorus 1, delay 1, EQ 1, reverb 1, master volume 1\n";

    {
        FaultReport report (guard);
        // Nothing has been recorded yet, so even a due report writes nothing.
        report.reportIfDue (0.0);
        EXPECT_EQ (reports (capture), "") << "nothing happened";

        guard.recordFault (Stage::voices);
        guard.recordFault (Stage::reverb);
        guard.recordFault (Stage::voices);
        report.reportIfDue (5000.0);
        EXPECT_EQ (reports (capture), first);

        guard.recordFault (Stage::body);
        // 5999 is 999 ms after the line at 5000, so the body fault is held.
        report.reportIfDue (5999.0);
        EXPECT_EQ (reports (capture), first) << "within a second of the last line";
        // Exactly 1000 ms after the last line is already due.
        report.reportIfDue (6000.0);
        EXPECT_EQ (reports (capture), first + second);

        for (const auto stage : { Stage::chorus, Stage::delay, Stage::equaliser, Stage::masterVolume })
            guard.recordFault (stage);

        // 6999 is within 1000 ms of 6000, so four faults stay held until the report is destroyed
        // at the end of this scope.
        report.reportIfDue (6999.0);
        EXPECT_EQ (reports (capture), first + second) << "within a second of the last line";
    }

    EXPECT_EQ (reports (capture), first + second + last) << "what was held back comes when the report goes";
}

TEST_F (FaultReportLines, NoneWhenDestroyedWithNothingLeftToReport)
{
    {
        // Nothing recorded and no report made, so destruction writes nothing.
        const FaultReport untouched (guard);
    }

    EXPECT_EQ (reports (capture), "");

    {
        FaultReport report (guard);
        guard.recordFault (Stage::delay);
        // With no earlier line, a report at time 0 is due at once. Destruction then finds nothing
        // pending and adds no line.
        report.reportIfDue (0.0);
    }

    EXPECT_EQ (reports (capture), "[FaultGuard] Reset after audio that was not finite: delay +1; so far voices 0, body 0, "
                                  "chorus 0, delay 1, EQ 0, reverb 0, master volume 0\n")
        << "one line, none at destruction";
}

// The whole way: a voice's fault in the block loop, the line from the message thread's timer,
// and what came after it when the processor is freed, which a host reads without waiting.
TEST (FaultReport, TheProcessorReportsAFaultFromTheMessageThreadAndTheRestWhenFreed)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const StderrCapture capture;
    auto rig = std::make_unique<PreparedProcessor>();
    juce::AudioBuffer<float> output (2, PreparedProcessor::blockSize);
    juce::MidiBuffer noEvents;

    const auto playFaultyNote = [&] (int note)
    {
        // Four blocks after the note-on let the voice sound before its state is poisoned, so the
        // next processBlock meets the fault.
        rig->render (Midi::noteOn (note), PreparedProcessor::blockSize * 4);
        poisonVoicePlaying (rig->processor, note);
        rig->processor.processBlock (output, noEvents);
    };

    playFaultyNote (60);
    // Counted in the block that met it, before any timer has run.
    ASSERT_EQ (rig->processor.getFaultCount (Stage::voices), 1);
    EXPECT_EQ (reports (capture), "") << "the audio thread writes nothing";

    const std::string first = "[FaultGuard] Reset after audio that was not finite: voices +1; so far voices 1, body 0, "
                              "chorus 0, delay 0, EQ 0, reverb 0, master volume 0\n";
    // The first line can only come from the message thread's timer, pumped here.
    ASSERT_EQ (awaitReport (capture), first);

    playFaultyNote (64);
    ASSERT_EQ (rig->processor.getFaultCount(), 2);
    // No timers are pumped after the second fault, so its line can only come from destroying the
    // processor.
    rig.reset();

    EXPECT_EQ (reports (capture), first + "[FaultGuard] Reset after audio that was not finite: voices +1; so far voices 2, "
                                          "body 0, chorus 0, delay 0, EQ 0, reverb 0, master volume 0\n");
}
