#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

class EditorSession;

/** One row of a scenario's table: what it does or expects, and the code that does it. A step
    fails by throwing (EditorSession::fail and its expect helpers do); the harness then reports
    the step, keeps a screenshot and fails the test. */
struct Step
{
    juce::String description;
    std::function<void (EditorSession&)> run;
};

/** What a scenario opens: the editor of a processor living in the harness, or the editor of the
    built VST3 loaded the way hosts load it (its page can then only be seen, not read). */
enum class Subject
{
    processor,
    vst3
};

struct Scenario
{
    juce::String name;
    Subject subject = Subject::processor;
    std::vector<Step> steps;
};

/** Scenarios register themselves from their own files; the harness runs one by name. */
class ScenarioRegistry
{
public:
    using Factory = std::function<std::vector<Step>()>;

    static void add (const juce::String& name, Subject subject, Factory factory);
    static std::optional<Scenario> find (const juce::String& name);
    static juce::StringArray names();
};

/** Declares a scenario at namespace scope in a file of its own:

        static const ScenarioRegistration noteReachesThePageScenario { "NoteReachesThePage", [] {
            return std::vector<Step> { steps::noteOn (60, 100), steps::waitUntil ("...") };
        } };

    The file's name is the scenario's name (tests/editor/harness/scenarios/<name>.cpp): CTest
    runs each file's scenario as a test of its own. The registration is named after the scenario
    too, since the build compiles several scenario files as one unit. */
struct ScenarioRegistration
{
    ScenarioRegistration (const juce::String& name, ScenarioRegistry::Factory factory,
                          Subject subject = Subject::processor)
    {
        ScenarioRegistry::add (name, subject, std::move (factory));
    }
};
