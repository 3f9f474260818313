// The help switch the user turned on is on again in an editor opened later, and after that one
// closed, in the next: the page asks for the stored choice itself, since the timer's one push
// comes before the page can take it. A reopened page never reports the choice back.

#include "Steps.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace
{
// A later editor of the same processor, as a host builds one when its window opens again. The
// harness's own editor stays open beside it; it is the processor that carries the choice.
struct LaterEditor
{
    std::unique_ptr<TavrenAudioProcessorEditor> editor;
    std::shared_ptr<NativeCallLog> calls = std::make_shared<NativeCallLog>();
};

void open (EditorSession& s, LaterEditor& later)
{
    s.onMessageThread ([&]
    {
        later.calls = std::make_shared<NativeCallLog>();
        later.editor = std::make_unique<TavrenAudioProcessorEditor> (dynamic_cast<TavrenAudioProcessor&> (s.processor()));
        later.editor->getNativeFunctions().attachCallLog (later.calls);
        later.editor->setTopLeftPosition (40, 520);
        later.editor->addToDesktop (0);
        later.editor->setVisible (true);
    });
}

void close (EditorSession& s, LaterEditor& later)
{
    s.onMessageThread ([&]
    {
        later.editor->removeFromDesktop();
        later.editor.reset();
    });
}

// The later page's help switch once it has loaded: "on", "off" or "" while it is not ready yet.
juce::String helpSwitchOf (EditorSession& s, LaterEditor& later)
{
    auto answer = std::make_shared<juce::String>();
    auto answered = std::make_shared<juce::WaitableEvent>();
    s.onMessageThread ([&]
    {
        later.editor->getWebView()->evaluateJavascript (
            "(document.readyState === 'complete' && window.JuceAPI && window.JuceAPI.getNativeFunction) ? "
            "'help:' + (document.getElementById('tooltip-toggle').classList.contains('active') ? 'on' : 'off') : 'help:'",
            [answer, answered] (juce::WebBrowserComponent::EvaluationResult result)
            {
                if (const auto* value = result.getResult())
                    *answer = value->toString();

                answered->signal();
            });
    });
    answered->wait (5000);
    // Answers go to callbacks in the order the view sent them, so one meant for another script
    // reads as not ready and is asked again.
    return answer->startsWith ("help:") ? answer->fromFirstOccurrenceOf ("help:", false, false) : juce::String();
}

void expectReopenedWithHelp (EditorSession& s, LaterEditor& later)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    juce::String state;

    // A new web process takes a second or two to start and load the page.
    while ((state = helpSwitchOf (s, later)).isEmpty() || state == "off")
    {
        s.expect (juce::Time::getMillisecondCounterHiRes() < deadline, "the reopened page's help is '" + state + "' after 30 s");
        EditorSession::pause (0.2);
    }

    s.expectEqual (state, "on", "the reopened page's help");

    // The page takes the answer to its question when the call completes: one more read of the
    // page comes after what that did, a report of the switch included.
    s.poll ([&]
    {
        bool completed = false;
        s.onMessageThread ([&]
        {
            for (const auto& call : later.calls->calls)
                completed = completed || (call.name == "getTooltipsEnabled" && call.completed);
        });
        return completed;
    }, 10.0, [] { return juce::String ("the reopened page's question to be answered"); });
    helpSwitchOf (s, later);

    int asked = 0, reported = 0;
    s.onMessageThread ([&]
    {
        for (const auto& call : later.calls->calls)
        {
            asked += call.name == "getTooltipsEnabled" ? 1 : 0;
            reported += call.name == "setTooltipsEnabled" ? 1 : 0;
        }
    });
    s.expect (asked == 1, "the reopened page asked " + juce::String (asked) + " times for the switch");
    s.expect (reported == 0, "the reopened page called setTooltipsEnabled");
}
} // namespace

static const ScenarioRegistration pageHelpSurvivesReopeningScenario { "PageHelpSurvivesReopening", [] {
    auto later = std::make_shared<LaterEditor>();
    std::vector<Step> table {
        steps::click ("#tooltip-toggle"),
        steps::waitUntil ("document.getElementById('tooltip-toggle').classList.contains('active')"),
        steps::check ("the plug-in stores the choice", [] (EditorSession& s)
        {
            const auto& processor = dynamic_cast<TavrenAudioProcessor&> (s.processor());
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;

            while (! processor.tooltipsEnabled.load())
            {
                s.expect (juce::Time::getMillisecondCounterHiRes() < deadline, "the switch was not stored");
                EditorSession::pause (0.05);
            }
        }),
        steps::check ("an editor opened later shows help on", [later] (EditorSession& s)
        {
            open (s, *later);
            expectReopenedWithHelp (s, *later);
        }),
        steps::screenshot ("reopened-with-help"),
        steps::check ("closed, and opened once more, it shows help on again", [later] (EditorSession& s)
        {
            close (s, *later);
            EditorSession::pause (0.5);
            open (s, *later);
            expectReopenedWithHelp (s, *later);
            close (s, *later);
        }),
    };
    return table;
} };
