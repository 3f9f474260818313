#pragma once

#include "EditorSession.h"
#include "Scenario.h"

/** Runs a scenario's steps in order on a thread of its own, so that they may wait while the
    message thread keeps serving the page. Before the first step it waits for the page of an
    editor it can read. When done it reports to the message thread through `finished`. */
class ScenarioRunner final : private juce::Thread
{
public:
    ScenarioRunner (EditorSession& sessionToUse, Scenario scenarioToRun, std::function<void (bool passed)> finished);
    ~ScenarioRunner() override;

    void start();

private:
    void run() override;
    bool runSteps();
    void report (const juce::String& line) const;

    EditorSession& session;
    Scenario scenario;
    std::function<void (bool)> onFinished;
    const double startTime = juce::Time::getMillisecondCounterHiRes();
};
