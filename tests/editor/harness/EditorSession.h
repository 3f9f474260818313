#pragma once

#include "editor/QueuedDialogs.h"
#include "ParameterLog.h"
#include "RealTimeAudio.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ScenarioFailure final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** One native call the page made, as the editor's call log recorded it. */
struct NativeCallRecord
{
    juce::String name;
    juce::var arguments;
    bool completed = false;
    juce::var result;
};

/** What a scenario's steps work with, from the scenario thread: the page (read through
    evaluateJavascript, driven with the real pointer through xdotool), the processor (its
    parameters, MIDI, state), the editor's logs and screenshots.

    Every call blocks the scenario thread only. Work that belongs to the message thread is posted
    to it and awaited with a deadline, so resource requests, native calls and script results keep
    flowing while a step waits. Failures throw ScenarioFailure with a message saying what was
    expected and what was seen. */
class EditorSession
{
public:
    /** What the harness hands the session once the editor is open. */
    struct Subject
    {
        juce::AudioProcessor* processor = nullptr;
        juce::AudioProcessorEditor* editor = nullptr;
        juce::WebBrowserComponent* webView = nullptr; // null for a hosted plug-in's editor
        RealTimeAudio* audio = nullptr;
        ParameterLog* parameters = nullptr;
        std::function<juce::StringArray()> resourceRequests;
        std::function<std::vector<NativeCallRecord>()> nativeCalls;
        QueuedDialogs* dialogs = nullptr; // message thread only
    };

    EditorSession (Subject subjectToDrive, juce::File artefactFolder);

    //==============================================================================
    // The page

    /** The value of a JavaScript expression, passed through JSON (undefined gives a void var). */
    juce::var read (const juce::String& expression);

    /** The value a promise-returning expression resolves with (a rejection fails the step). */
    juce::var await (const juce::String& expression, double seconds = 20.0);

    /** Polls a JavaScript condition until it is truthy; fails after the deadline, naming `what`. */
    void waitUntil (const juce::String& condition, double seconds = 10.0, const juce::String& what = {});

    /** Calls `done` every 100 ms until it returns true; after the deadline, fails with what
        `seen` says was seen last. */
    void poll (const std::function<bool()>& done, double seconds, const std::function<juce::String()>& seen);

    /** Polls until the page is ready: loaded, and the page bridge published. */
    void waitForPage (double seconds = 30.0);

    /** Waits until the page has caught up: every native call it made has completed, it has drawn
        two frames since, and a native call of the session's own has made the round trip, so that
        all the page sent before (relay changes, calls) has reached the plug-in. A check that
        something did not happen comes after this. */
    void catchUp (double seconds = 20.0);
    /** Waits until the page's CSS transitions and animations have ended, and a frame shows it. */
    void awaitTransitions();

    /** The element's bounds on the screen, from getBoundingClientRect and the web view's place. */
    juce::Rectangle<int> elementBounds (const juce::String& selector);

    void click (const juce::String& selector);
    void doubleClick (const juce::String& selector);
    void hover (const juce::String& selector);
    /** Presses at the element's centre, moves by (dx, dy) in a few steps, releases. */
    void drag (const juce::String& selector, int dx, int dy);
    /** Presses the left button at a point and waits until the page has seen it; mouseUp
        releases it wherever the pointer is, and waits likewise. */
    void mouseDown (juce::Point<int> at);
    void mouseUp();
    /** Wheel notches at the element's centre: positive scrolls down, negative up. */
    void wheel (const juce::String& selector, int notches);
    /** Presses keys with xdotool's `key` command (its words) into whatever has the focus, and
        waits until the page has seen `count` more key presses, the last of them `lastKey`. */
    void keys (const juce::StringArray& words, const juce::String& lastKey, int count);
    /** Sets a select element's value and dispatches "change", as a choice in its menu does. */
    void selectValue (const juce::String& selector, const juce::String& value);

    //==============================================================================
    // The processor

    juce::RangedAudioParameter& parameter (const juce::String& parameterID);
    /** The parameter's value in its own units (what the host shows). */
    float parameterValue (const juce::String& parameterID);
    /** Sets a parameter from the host's side, with the host notified, on the message thread. */
    void setParameterValue (const juce::String& parameterID, float plainValue);
    std::vector<ParameterLog::Entry> parameterLog (const juce::String& parameterID);
    void clearParameterLog();

    void injectMidi (const juce::MidiMessage& message);
    /** The largest output sample magnitude since the last call (0 when nothing sounded). */
    float takeOutputPeak();
    /** Waits until the audio thread has rendered this many more blocks. */
    void awaitBlocks (int count);
    void noteOn (int note, int velocity);
    void noteOff (int note);

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

    /** Runs code on the message thread and waits for it (it must not block there). */
    void onMessageThread (std::function<void()> work, double seconds = 20.0);

    juce::AudioProcessor& processor();
    juce::AudioProcessorEditor& editor();

    //==============================================================================
    // The editor's logs

    juce::StringArray resourceRequests();
    /** Waits for the oldest file dialog the page opened and closes it with the file (an empty
        File cancels); returns what the dialog asked for. */
    FileDialogRequest answerDialog (const juce::File& chosen, double seconds = 10.0);
    std::vector<NativeCallRecord> nativeCalls();
    std::vector<NativeCallRecord> nativeCallsNamed (const juce::String& name);

    //==============================================================================
    // Artefacts and checks

    /** Saves the whole screen as <artefacts>/<name>.png and returns the file. */
    juce::File screenshot (const juce::String& name);
    /** The editor's area of the screen, as an image. */
    juce::Image captureEditor();
    /** The editor's bounds on the screen. */
    juce::Rectangle<int> editorBounds();

    [[noreturn]] void fail (const juce::String& message);
    void expect (bool condition, const juce::String& message);
    void expectEqual (const juce::var& actual, const juce::var& expected, const juce::String& what);

    /** Sleeps the scenario thread (the message thread keeps running). */
    static void pause (double seconds);
    /** Runs a command line tool with the session's display; fails on a non-zero exit. */
    juce::String runTool (const juce::StringArray& arguments, double seconds = 20.0);

    /** JSON text of a value, as the page would write it. */
    static juce::String toJson (const juce::var& value);
    /** A JavaScript string literal holding the text. */
    static juce::String quote (const juce::String& text);
    /** Text from a UTF-8 literal: juce::String reads a plain char pointer as ASCII. */
    static juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

private:
    /** The script's result, or nothing when no answer came within the deadline. */
    std::optional<juce::var> evaluate (const juce::String& script, double seconds);
    /** The value of a tagged read, or nothing when the reply carried another tag. */
    std::optional<juce::var> evaluateTagged (const juce::String& script, int tag);
    juce::Point<int> centreOf (const juce::String& selector);
    /** What the page has seen of the pointer so far (counts of mousedown, mouseup and wheel), from
        a recorder the session puts into the page the first time it asks. */
    juce::var pointerSeen();
    /** Waits until the page has seen `count` more events of `kind` than `before` held. */
    void awaitPointer (const juce::var& before, const juce::String& kind, int count, const juce::String& where);
    /** Presses (xdotool's `then` words) at a point once the platform no longer counts a press there
        as the next click of a run that an earlier press began. */
    void press (juce::Point<int> at, const juce::StringArray& then);
    juce::WebBrowserComponent& webView();
    juce::Point<int> webViewScreenPosition();

    struct Press
    {
        juce::Point<int> at;
        double milliseconds;
    };

    Subject subject;
    juce::File artefacts;
    int nextTag = 0;
    std::optional<Press> lastPress;
};
