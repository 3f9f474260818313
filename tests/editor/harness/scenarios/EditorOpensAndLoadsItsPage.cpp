#include "Steps.h"

#include "editor/PluginEditor.h"

// The editor opens at its fixed size, its web view fills it, and loading the page asks the
// resource provider for exactly the six files the page uses, each once.
static const ScenarioRegistration editorOpensAndLoadsItsPageScenario { "EditorOpensAndLoadsItsPage", []
{
    return std::vector<Step> {
        steps::check ("the editor and its web view are 700 x 450", [] (EditorSession& s)
        {
            juce::Rectangle<int> editorBounds, viewBounds;
            s.onMessageThread ([&]
            {
                editorBounds = s.editor().getLocalBounds();
                viewBounds = dynamic_cast<TavrenAudioProcessorEditor&> (s.editor()).getWebView()->getBounds();
            });
            s.expectEqual (editorBounds.toString(), "0 0 700 450", "editor bounds");
            s.expectEqual (viewBounds.toString(), "0 0 700 450", "web view bounds");
        }),
        steps::pageEquals ("[window.innerWidth, window.innerHeight]", juce::Array<juce::var> { 700, 450 }),
        steps::waitUntil ("[...document.images].every(i => i.complete && i.naturalWidth > 0)"),
        steps::requestedExactly ({ "/", "/images/paper1.jpg", "/images/fern_naturalistsmisc1Geor_0089.png",
                                   "/js/app.js", "/js/juce/index.js", "/js/juce/check_native_interop.js" }),
        steps::screenshot ("editor-open"),
    };
} };
