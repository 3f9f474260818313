// When the web view process under an open editor dies, the plug-in carries on: that editor closes
// without waiting for ever on the dead process's pipe, and without dying of SIGPIPE as it writes
// its last message into it, and an editor opened after it shows its page.

#include "Steps.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessTree.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace
{
// One per open editor.
std::vector<pid_t> webViewProcesses()
{
    std::vector<pid_t> found;

    for (const auto pid : ProcessTree::descendantsOf (getpid()))
    {
        const auto arguments = ProcessTree::argumentsOf (pid);

        if (std::find (arguments.begin(), arguments.end(), "--juce-gtkwebkitfork-child") != arguments.end())
            found.push_back (pid);
    }

    return found;
}

// An editor beside the harness's own, as a host opens one more, and the web view process it
// started.
struct SecondEditor
{
    std::unique_ptr<TavrenAudioProcessorEditor> editor;
    pid_t webView = -1;
};

void open (EditorSession& s, SecondEditor& second)
{
    const auto before = webViewProcesses();

    s.onMessageThread ([&]
    {
        second.editor = std::make_unique<TavrenAudioProcessorEditor> (dynamic_cast<TavrenAudioProcessor&> (s.processor()));
        second.editor->setTopLeftPosition (40, 520);
        second.editor->addToDesktop (0);
        second.editor->setVisible (true);
    });

    // The web view starts its process, and waits for that process's window, as the editor is made.
    second.webView = -1;

    for (const auto pid : webViewProcesses())
        if (std::find (before.begin(), before.end(), pid) == before.end())
            second.webView = pid;

    s.expect (second.webView > 0, "the second editor started no web view process");
}

void close (EditorSession& s, SecondEditor& second)
{
    s.onMessageThread ([&]
    {
        second.editor->removeFromDesktop();
        second.editor.reset();
    });
}

bool pageReady (EditorSession& s, SecondEditor& second)
{
    auto answer = std::make_shared<juce::String>();
    auto answered = std::make_shared<juce::WaitableEvent>();
    s.onMessageThread ([&]
    {
        second.editor->getWebView()->evaluateJavascript (
            "(document.readyState === 'complete' && window.JuceAPI != null) ? 'page:ready' : 'page:'",
            [answer, answered] (juce::WebBrowserComponent::EvaluationResult result)
            {
                if (const auto* value = result.getResult())
                    *answer = value->toString();

                answered->signal();
            });
    });
    answered->wait (5000);
    // Answers go to callbacks in the order the view sent them: one meant for another script
    // reads as not ready, and the page is asked again.
    return *answer == "page:ready";
}

void awaitPage (EditorSession& s, SecondEditor& second)
{
    s.poll ([&] { return pageReady (s, second); }, 30.0, [] { return juce::String ("the second editor's page is not ready"); });
}
} // namespace

static const ScenarioRegistration editorSurvivesItsWebViewProcessScenario { "EditorSurvivesItsWebViewProcess", [] {
    auto second = std::make_shared<SecondEditor>();
    std::vector<Step> table {
        steps::check ("a second editor shows its page", [second] (EditorSession& s)
        {
            open (s, *second);
            awaitPage (s, *second);
        }),
        steps::check ("its web view process is killed, and WebKit's processes under it end", [second] (EditorSession& s)
        {
            // Those hold the web view process's end of the pipe too: the plug-in sees the pipe
            // end once they have gone.
            auto doomed = ProcessTree::descendantsOf (second->webView);
            doomed.push_back (second->webView);
            s.expect (kill (second->webView, SIGKILL) == 0, "the web view process could not be killed");
            s.poll ([&] { return std::all_of (doomed.begin(), doomed.end(), ProcessTree::hasEnded); }, 10.0, [&]
            {
                juce::String running;

                for (const auto pid : doomed)
                    if (! ProcessTree::hasEnded (pid))
                        running << "\n  " << ProcessTree::describe (pid);

                return "still running:" + running;
            });
        }),
        steps::check ("the editor closes, where SIGPIPE would end the harness", [second] (EditorSession& s)
        {
            // The harness ignores SIGPIPE; a host need not.
            std::signal (SIGPIPE, SIG_DFL);
            const juce::ScopeGuard ignoreAgain { [] { std::signal (SIGPIPE, SIG_IGN); } };
            close (s, *second);
        }),
        steps::check ("an editor opened after it shows its page", [second] (EditorSession& s)
        {
            open (s, *second);
            awaitPage (s, *second);
            close (s, *second);
        }),
        steps::pageEquals ("document.readyState", "complete"),
    };
    return table;
} };
