#include "EditorSession.h"
#include "ParameterLog.h"
#include "RealTimeAudio.h"
#include "Scenario.h"
#include "ScenarioRunner.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <csignal>
#include <cstdio>

namespace
{
// Where the editor's window sits on the harness's 1280x1024 screen (no window manager moves it).
constexpr juce::Point<int> editorPlace { 40, 40 };

juce::WebBrowserComponent* findWebView (juce::Component& root)
{
    if (auto* view = dynamic_cast<juce::WebBrowserComponent*> (&root))
        return view;

    for (auto* child : root.getChildren())
        if (auto* view = findWebView (*child))
            return view;

    return nullptr;
}

std::unique_ptr<juce::AudioProcessor> loadVst3 (const juce::String& bundle, juce::String& error)
{
#if JUCE_PLUGINHOST_VST3
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle);

    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundle;
        return nullptr;
    }

    return format.createInstanceFromDescription (*descriptions[0], RealTimeAudio::sampleRate,
                                                 RealTimeAudio::blockSize, error);
#else
    error = "this build hosts no VST3 (" + bundle + ")";
    return nullptr;
#endif
}

/** The paths the web view asked the resource provider for, in order. Filled and read on the
    message thread only. */
struct RequestLog
{
    juce::StringArray paths;
};
} // namespace

/** Opens one scenario's subject (the processor with its editor, or the built VST3 with its
    editor) in a window at a known place, runs the processor at real-time pace, and runs the
    scenario. Arguments: <scenario> <artefact folder> [<VST3 bundle>]. Exits 0 when it passed. */
class HarnessApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tavren editor harness"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // The web view's GTK process can end first at teardown (its window goes with the
        // editor's): a write into its pipe must then fail, not end the harness with SIGPIPE.
        std::signal (SIGPIPE, SIG_IGN);
        const auto arguments = getCommandLineParameterArray();
        auto scenario = ScenarioRegistry::find (arguments[0]);

        if (! scenario.has_value())
            return stop ("unknown scenario '" + arguments[0] + "'; known: " + ScenarioRegistry::names().joinIntoString (", "));

        if (! open (*scenario, arguments[2]))
            return;

        session = std::make_unique<EditorSession> (subject(), juce::File (arguments[1]));
        runner = std::make_unique<ScenarioRunner> (*session, std::move (*scenario), [this] (bool passed)
        {
            setApplicationReturnValue (passed ? 0 : 1);
            quit();
        });
        runner->start();
    }

    void shutdown() override
    {
        runner.reset();
        session.reset();

        if (editor != nullptr)
            editor->removeFromDesktop();

        editor.reset();

        if (audio != nullptr)
            audio->stop();

        parameterLog.reset();
        audio.reset();
        processor.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    bool open (const Scenario& scenario, const juce::String& vst3Bundle)
    {
        juce::String error;

        if (scenario.subject == Subject::vst3)
            processor = loadVst3 (vst3Bundle, error);
        else
            processor = std::make_unique<TavrenAudioProcessor>();

        if (processor == nullptr)
        {
            stop ("cannot load the plug-in: " + error);
            return false;
        }

        parameterLog = std::make_unique<ParameterLog> (*processor);
        audio = std::make_unique<RealTimeAudio> (*processor);
        audio->start();

        editor.reset (scenario.subject == Subject::vst3 ? processor->createEditorIfNeeded() : openTavrenEditor());

        if (editor == nullptr)
        {
            stop ("the processor made no editor");
            return false;
        }

        editor->setTopLeftPosition (editorPlace);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return true;
    }

    /** The editor as the processor makes it, with the call log attached and the resource
        provider wrapped to record what the page asks for. */
    juce::AudioProcessorEditor* openTavrenEditor()
    {
        TavrenAudioProcessorEditor::Setup setup;
        setup.dialogs = dialogs;
        setup.wrapResourceProvider = [log = requestLog] (TavrenAudioProcessorEditor::ResourceProvider provide)
        {
            return [log, provide] (const juce::String& path)
            {
                log->paths.add (path);
                return provide (path);
            };
        };

        auto* tavrenEditor = new TavrenAudioProcessorEditor (dynamic_cast<TavrenAudioProcessor&> (*processor), setup);
        tavrenEditor->getNativeFunctions().attachCallLog (callLog);
        return tavrenEditor;
    }

    EditorSession::Subject subject()
    {
        EditorSession::Subject s;
        s.processor = processor.get();
        s.editor = editor.get();
        s.webView = findWebView (*editor);
        s.audio = audio.get();
        s.parameters = parameterLog.get();

        if (dynamic_cast<TavrenAudioProcessorEditor*> (editor.get()) != nullptr)
        {
            s.resourceRequests = [this]
            {
                juce::StringArray paths;
                session->onMessageThread ([&] { paths = requestLog->paths; });
                return paths;
            };
            s.dialogs = dialogs.get();
            s.nativeCalls = [this]
            {
                std::vector<NativeCallRecord> calls;
                session->onMessageThread ([&]
                {
                    for (const auto& call : callLog->calls)
                        calls.push_back ({ call.name, juce::var (call.arguments), call.completed, call.result });
                });
                return calls;
            };
        }

        return s;
    }

    void stop (const juce::String& message)
    {
        std::fprintf (stderr, "[harness] %s\n", message.toRawUTF8());
        setApplicationReturnValue (2);
        quit();
    }

    std::shared_ptr<RequestLog> requestLog = std::make_shared<RequestLog>();
    std::shared_ptr<NativeCallLog> callLog = std::make_shared<NativeCallLog>();
    std::shared_ptr<QueuedDialogs> dialogs = std::make_shared<QueuedDialogs>();
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ParameterLog> parameterLog;
    std::unique_ptr<RealTimeAudio> audio;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorSession> session;
    std::unique_ptr<ScenarioRunner> runner;
};

START_JUCE_APPLICATION (HarnessApplication)
