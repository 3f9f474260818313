/*
 * Runs one scenario on a thread of its own. run calls runSteps, reports the result with the time
 * since construction, then posts onFinished to the message thread. runSteps waits for the page
 * only for processor subjects, runs the steps in order, and turns any thrown exception into a
 * failure report plus a screenshot.
 */
#include "ScenarioRunner.h"

#include <cstdio>

ScenarioRunner::ScenarioRunner (EditorSession& sessionToUse, Scenario scenarioToRun, std::function<void (bool)> finished)
    : juce::Thread ("harness scenario"),
      session (sessionToUse),
      scenario (std::move (scenarioToRun)),
      onFinished (std::move (finished))
{
}

ScenarioRunner::~ScenarioRunner()
{
    // Waits with no timeout: threadShouldExit is checked only between steps, so a running step
    // finishes first.
    stopThread (-1);
}

void ScenarioRunner::start()
{
    startThread();
}

void ScenarioRunner::report (const juce::String& line) const
{
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    std::printf ("[%7.2f s] %s\n", seconds, line.toRawUTF8());
    std::fflush (stdout);
}

bool ScenarioRunner::runSteps()
{
    const auto count = (int) scenario.steps.size();
    int index = 0;

    try
    {
        if (scenario.subject == Subject::processor)
        {
            report ("waiting for the page");
            session.waitForPage();
            report ("page ready");
        }

        for (index = 0; index < count && ! threadShouldExit(); ++index)
        {
            const auto& step = scenario.steps[(size_t) index];
            report ("step " + juce::String (index + 1) + "/" + juce::String (count) + ": " + step.description);
            step.run (session);
        }

        // False when the thread was asked to exit before the last step, so an interrupted run
        // counts as failed.
        return index == count;
    }
    catch (const std::exception& failure)
    {
        const auto where = index < count ? "step " + juce::String (index + 1) + " (" + scenario.steps[(size_t) index].description + ")"
                                         : juce::String ("waiting for the page");
        report ("FAILED at " + where + ": " + failure.what());

        try
        {
            // The screenshot has its own try, so a failure to capture it is reported without
            // hiding the step's failure.
            report ("screenshot kept as " + session.screenshot ("failure").getFullPathName());
        }
        catch (const std::exception& e)
        {
            report (juce::String ("no screenshot: ") + e.what());
        }

        return false;
    }
}

void ScenarioRunner::run()
{
    const auto passed = runSteps();
    report (scenario.name + (passed ? " passed" : " failed"));
    // onFinished is copied into the posted lambda, so the call on the message thread does not read
    // this runner's members.
    juce::MessageManager::callAsync ([finished = onFinished, passed] { finished (passed); });
}
