/*
 * Drives a plugin editor whose interface is a web page from a scenario thread, for end-to-end
 * tests. Page reads post JavaScript to the message thread, match each reply by a tag, and poll
 * until a condition holds or a promise settles. Pointer and key input goes through xdotool on the
 * X display and is confirmed by counting events with capture listeners installed in the page.
 * Processor, parameter, dialog and state work runs on the message thread through onMessageThread,
 * which blocks until it ends. Every failure throws ScenarioFailure with a readable message, and
 * pictures go into the artefact folder through the import tool.
 */
#include "EditorSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Result of work posted to the message thread, shared with the posted lambda: the scenario
// thread may give up waiting while the message thread still holds it.
template <typename Value>
struct Pending
{
    juce::WaitableEvent done;
    // Empty when the script answered with no result, or when the wait gave up first.
    std::optional<Value> value;
    juce::String error;
};

juce::String describe (const juce::var& value)
{
    // A void var has no JSON form, so it is named "undefined"; this keeps a void value apart from
    // a JSON null in messages and comparisons.
    return value.isVoid() ? juce::String ("undefined") : EditorSession::toJson (value);
}

int millisecondsOf (double seconds)
{
    // Rounded to the nearest millisecond: 0.1 s waits 100 ms, and 0.0004 s waits none.
    return juce::roundToInt (seconds * 1000.0);
}
} // namespace

EditorSession::EditorSession (Subject subjectToDrive, juce::File artefactFolder)
    : subject (std::move (subjectToDrive)), artefacts (std::move (artefactFolder))
{
    // Created up front so screenshots and captures can be written into it.
    artefacts.createDirectory();
}

//==============================================================================
std::optional<juce::var> EditorSession::evaluate (const juce::String& script, double seconds)
{
    // Shared with the posted lambda and its callback, so a reply that arrives after the wait gave
    // up still writes to live memory.
    auto pending = std::make_shared<Pending<juce::var>>();
    auto* view = &webView();

    // The view is used only on the message thread; the scenario thread just waits for the signal.
    juce::MessageManager::callAsync ([pending, view, script]
    {
        view->evaluateJavascript (script, [pending] (juce::WebBrowserComponent::EvaluationResult result)
        {
            if (const auto* value = result.getResult())
                pending->value = *value;
            else if (const auto* error = result.getError())
                pending->error = error->message.isEmpty() ? juce::String ("unknown error") : error->message;

            pending->done.signal();
        });
    });

    // A timeout returns no answer instead of failing, so each caller chooses between retrying and
    // failing.
    if (! pending->done.wait (millisecondsOf (seconds)))
        return std::nullopt;

    if (pending->error.isNotEmpty())
        fail ("the page could not run a script: " + pending->error);

    // A result with neither value nor error reads as a void var.
    return pending->value.value_or (juce::var());
}

std::optional<juce::var> EditorSession::evaluateTagged (const juce::String& script, int tag)
{
    // 15 s per attempt; a page that stays silent fails here instead of returning.
    const auto answer = evaluate (script, 15.0);

    if (! answer.has_value())
        fail ("the page did not answer a script within 15 s (read " + juce::String (tag) + ")");

    // Results reach callbacks in the order the view sent them, whatever script they answer: a
    // reply that carries another tag belongs to an evaluation of someone else's.
    const auto reply = answer->isString() ? juce::JSON::parse (answer->toString()) : juce::var();

    // A non-string answer parses to nothing and is treated as a reply to someone else, so read
    // tries again with a fresh tag.
    if (! reply.isObject() || (int) reply.getProperty ("tag", -1) != tag)
        return std::nullopt;

    if (reply.hasProperty ("error"))
        fail ("the page threw: " + reply["error"].toString());

    // JSON.stringify drops a value of undefined, so such a reply has no value property and reads
    // as a void var.
    return reply.getProperty ("value", juce::var());
}

juce::var EditorSession::read (const juce::String& expression)
{
    // Up to 8 attempts, each with a new tag, because a stale reply to an earlier script can arrive
    // in place of this one.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto tag = ++nextTag;
        // Both the expression's result and any exception are wrapped in a JSON string that carries
        // the tag, so the reply can be matched and a thrown error reported with its stack.
        const auto script = "(function () { try { return JSON.stringify({ tag: " + juce::String (tag)
                            + ", value: (" + expression + ") }); } catch (e) { return JSON.stringify({ tag: "
                            + juce::String (tag) + ", error: String(e && e.stack || e) }); } })()";

        if (auto value = evaluateTagged (script, tag))
            return *value;
    }

    fail ("every reply to the read of `" + expression + "` belonged to another script");
}

juce::var EditorSession::await (const juce::String& expression, double seconds)
{
    // A numbered slot under window.__harnessAwait holds the promise's outcome, since a read
    // returns at once and cannot wait on a promise itself.
    const auto slot = "window.__harnessAwait[" + juce::String (++nextTag) + "]";
    // Running the expression inside Promise.resolve().then turns a synchronous throw into a
    // rejection recorded in the slot, and lets a plain value act as a resolved promise.
    read ("(function () { window.__harnessAwait = window.__harnessAwait || {}; const slot = " + slot
          + " = { done: false }; Promise.resolve().then(() => (" + expression + ")).then("
          + "v => { slot.done = true; slot.value = v; }, "
          + "e => { slot.done = true; slot.error = String(e && e.stack || e); }); return true; })()");

    // The slot is read only after done turns true, so its value or error is final.
    waitUntil (slot + ".done", seconds, "the promise of `" + expression + "` to settle");
    const auto settled = read (slot);

    if (settled.hasProperty ("error"))
        fail ("`" + expression + "` was rejected: " + settled["error"].toString());

    return settled.getProperty ("value", juce::var());
}

void EditorSession::poll (const std::function<bool()>& done, double seconds, const std::function<juce::String()>& seen)
{
    // The condition is checked before the deadline, so a condition already true returns at once,
    // and one more check runs after the deadline passes before failing; checks are 100 ms apart.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            fail ("after " + juce::String (seconds) + " s: " + seen());

        pause (0.1);
    }
}

void EditorSession::waitUntil (const juce::String& condition, double seconds, const juce::String& what)
{
    // The condition is coerced to a bool in the page, so any truthy value ends the wait; the
    // message lambda runs only on failure.
    poll ([&] { return (bool) read ("!!(" + condition + ")"); }, seconds,
          [&] { return "still waiting for " + (what.isNotEmpty() ? what : "`" + condition + "`"); });
}

void EditorSession::waitForPage (double seconds)
{
    // Without a web view nothing can be read, so this fails at once and names the display it
    // looked for.
    if (subject.webView == nullptr)
        fail ("the editor has no web view: it opens one only with a display it can reach (DISPLAY is '"
              + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}) + "')");

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    const juce::String condition = "document.readyState === 'complete' && window.JuceAPI != null";

    for (;;)
    {
        // Untagged: any reply saying true means the page was ready when it was asked.
        const auto answer = evaluate ("JSON.stringify(!!(" + condition + "))", 1.0);

        if (answer.has_value() && answer->toString() == "true")
            return;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            // No answer and no page file requested means the view never started, which gets its
            // own message; otherwise the message lists the requests made so far.
            if (! answer.has_value() && resourceRequests().isEmpty())
                fail ("the web view stayed blank for " + juce::String (seconds) + " s: no script answered and "
                      "no page file was requested. WebKitGTK did not start; it is loaded at run time and needs "
                      "the libwebkit2gtk-4.1-dev and libgtk-3-dev packages (scripts/setup.sh installs them)");

            fail ("the page was not ready within " + juce::String (seconds) + " s (`" + condition + "`); "
                  "requests so far: " + resourceRequests().joinIntoString (", "));
        }

        // A timed-out evaluate has already spent 1 s, so the loop pauses only after an answer that
        // said not ready.
        if (answer.has_value())
            pause (0.1);
    }
}

void EditorSession::catchUp (double seconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // True while any recorded native call has not completed.
    const auto pending = [this]
    {
        const auto calls = nativeCalls();
        return std::any_of (calls.begin(), calls.end(), [] (const NativeCallRecord& call) { return ! call.completed; });
    };

    // A call's completion can start another call, so the page is idle only when the round trip
    // finds nothing pending after it.
    do
    {
        // The poll gets the time left before the deadline, but never less than 0.1 s, so a late
        // pass still gets one wait.
        poll ([&] { return ! pending(); }, std::max (0.1, (deadline - juce::Time::getMillisecondCounterHiRes()) / 1000.0),
              [] { return juce::String ("the page's native calls to complete"); });
        // Two animation frames let the page act on the completions, then a call to the native
        // function getTonicNote makes one more round trip through the native bridge.
        await ("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))", seconds);
        await ("window.JuceAPI.getNativeFunction('getTonicNote')()", seconds);
    } while (pending());
}

void EditorSession::awaitTransitions()
{
    // Waits until no animation is running, then two more frames so the end state has been drawn.
    waitUntil ("document.getAnimations().every(a => a.playState !== 'running')", 10.0, "the page's transitions to end");
    await ("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))");
}

//==============================================================================
juce::Rectangle<int> EditorSession::elementBounds (const juce::String& selector)
{
    // The element's box in page coordinates as [left, top, width, height], or null when nothing
    // matches; null fails the array check below.
    const auto box = read ("(function () { const e = document.querySelector(" + quote (selector)
                           + "); if (!e) return null; const r = e.getBoundingClientRect(); "
                             "return [r.left, r.top, r.width, r.height]; })()");

    if (! box.isArray() || box.size() != 4)
        fail ("no element matches " + selector);

    // Offsetting by the view's screen position and rounding gives screen pixels for xdotool.
    const auto origin = webViewScreenPosition();
    return juce::Rectangle<double> ((double) box[0], (double) box[1], (double) box[2], (double) box[3])
               .translated (origin.x, origin.y)
               .toNearestInt();
}

juce::Point<int> EditorSession::centreOf (const juce::String& selector)
{
    const auto bounds = elementBounds (selector);

    // A zero-sized box, as for a hidden element, has no point to press on.
    if (bounds.isEmpty())
        fail (selector + " has no area on the screen (hidden?)");

    return bounds.getCentre();
}

// Installs the listeners on the first call for a page and returns a snapshot of the four counters;
// details keeps the click counts of the last four mouse downs for doubleClick to check.
juce::var EditorSession::pointerSeen()
{
    // Capture listeners on the window see every event before the page's own handlers, and a read
    // runs only after the handlers of the events before it have returned.
    return read ("(function () { if (!window.__harnessPointer) { const seen = window.__harnessPointer = "
                 "{ mousedown: 0, mouseup: 0, wheel: 0, keydown: 0, details: [] }; "
                 "window.addEventListener('mousedown', e => { seen.mousedown++; seen.details.push(e.detail); "
                 "seen.details = seen.details.slice(-4); }, true); "
                 "window.addEventListener('mouseup', () => seen.mouseup++, true); "
                 "window.addEventListener('mousemove', e => { seen.over = e.target; }, true); "
                 "window.addEventListener('keydown', e => { seen.keydown++; seen.lastKey = e.key; }, true); "
                 "window.addEventListener('wheel', () => seen.wheel++, { capture: true, passive: true }); } "
                 "const { mousedown, mouseup, wheel, keydown } = window.__harnessPointer; "
                 "return { mousedown, mouseup, wheel, keydown }; })()");
}

void EditorSession::awaitPointer (const juce::var& before, const juce::String& kind, int count, const juce::String& where)
{
    // The target counts from the snapshot taken before the input: with 3 mouseups seen before and
    // a count of 2, it waits for 5. A page without the listeners reads as 0.
    const auto target = (int) before[juce::Identifier (kind)] + count;
    poll ([&] { return (int) read ("(window.__harnessPointer || {})." + kind) >= target; }, 10.0,
          [&] { return "the page to see " + juce::String (count) + " " + kind + " on " + where; });
}

void EditorSession::press (juce::Point<int> at, const juce::StringArray& then)
{
    // GTK counts a press within its double-click distance of the last one, and within twice its
    // double-click time, as the next click of a run: a double-click soon after a double-click at
    // the same place reaches the page as clicks 3 and 4, with no dblclick, and a press soon after
    // a click there as a double-click. The harness's display runs no settings daemon, so GTK's
    // defaults hold: 400 ms and 5 px. The X server stamps a press when it takes it, before
    // xdotool returns, so waiting from the return waits at least as long on the server's clock.
    constexpr int doubleClickDistance = 5;
    // 850 ms, twice the 400 ms double-click time plus 50 ms of margin.
    constexpr double runMilliseconds = 2 * 400 + 50;

    // Only a press within 5 px of the previous one waits, and only for what is left of the run: a
    // press 3 px away 300 ms later waits 550 ms more.
    if (lastPress.has_value() && lastPress->at.getDistanceFrom (at) <= doubleClickDistance)
    {
        const auto sinceLast = juce::Time::getMillisecondCounterHiRes() - lastPress->milliseconds;

        if (sinceLast < runMilliseconds)
            pause ((runMilliseconds - sinceLast) / 1000.0);
    }

    // The pointer moves and rests 0.1 s before the caller's words act, all in one xdotool run.
    juce::StringArray arguments { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "sleep", "0.1" };
    arguments.addArray (then);
    runTool (arguments);
    // Stamped after the tool returns, so the spacing above is measured from no earlier than the
    // server's own stamp.
    lastPress = Press { at, juce::Time::getMillisecondCounterHiRes() };
}

void EditorSession::click (const juce::String& selector)
{
    const auto at = centreOf (selector);
    // The snapshot is taken before the press, so only the events it causes count.
    const auto seen = pointerSeen();
    press (at, { "click", "1" });
    awaitPointer (seen, "mouseup", 1, selector);
}

void EditorSession::doubleClick (const juce::String& selector)
{
    const auto at = centreOf (selector);
    const auto seen = pointerSeen();
    // Two clicks of button 1, 80 ms apart.
    press (at, { "click", "--repeat", "2", "--delay", "80", "1" });
    awaitPointer (seen, "mouseup", 2, selector);

    // The last two mouse downs must carry click counts 1 and 2, showing they began a new run
    // instead of continuing an earlier one.
    const auto details = read ("window.__harnessPointer.details.slice(-2)");
    expectEqual (details, juce::JSON::parse ("[1,2]"), "the click counts the page saw for the double-click on " + selector);
}

void EditorSession::hover (const juce::String& selector)
{
    const auto at = centreOf (selector);
    pointerSeen();
    // Cleared so a target seen before this call cannot satisfy the check.
    read ("window.__harnessPointer.over = null");

    // From a pixel beside, so that the page sees a movement even where the pointer rests already;
    // again while it does not, since a window that moves under the pointer may not tell the page.
    poll ([&]
    {
        // Each poll attempt moves the pointer one pixel aside and back before checking.
        runTool ({ "xdotool", "mousemove", juce::String (at.x + 1), juce::String (at.y),
                   "mousemove", juce::String (at.x), juce::String (at.y) });
        return (bool) read ("(function () { const over = window.__harnessPointer.over, e = document.querySelector("
                            + quote (selector) + "); return over != null && e != null && e.contains(over); })()");
    }, 10.0, [&] { return "the page to see the pointer over " + selector; });
}

void EditorSession::mouseDown (juce::Point<int> at)
{
    const auto seen = pointerSeen();
    // Goes through press so the double-click spacing also applies to a mouse down.
    press (at, { "mousedown", "1" });
    awaitPointer (seen, "mousedown", 1, "the point " + at.toString());
}

void EditorSession::mouseUp()
{
    const auto seen = pointerSeen();
    // Releases button 1 wherever the pointer is; it bypasses press, so lastPress keeps the time of
    // the mouse down.
    runTool ({ "xdotool", "mouseup", "1" });
    awaitPointer (seen, "mouseup", 1, "the pointer's place");
}

void EditorSession::drag (const juce::String& selector, int dx, int dy)
{
    const auto from = centreOf (selector);
    mouseDown (from);

    constexpr int steps = 10;

    // Ten moves 30 ms apart, each offset rounded toward zero by integer division, and step 10
    // reaches the full offset: dx 25 moves by 2, 5, 7 and so on up to 25.
    for (int i = 1; i <= steps; ++i)
    {
        pause (0.03);
        runTool ({ "xdotool", "mousemove", juce::String (from.x + dx * i / steps), juce::String (from.y + dy * i / steps) });
    }

    // A short rest at the end point before the release.
    pause (0.05);
    mouseUp();
}

void EditorSession::wheel (const juce::String& selector, int notches)
{
    const auto at = centreOf (selector);
    const auto seen = pointerSeen();
    // X reports wheel notches as presses of button 4 for up and 5 for down, so a positive count
    // scrolls down, one notch every 40 ms.
    runTool ({ "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "sleep", "0.1",
               "click", "--repeat", juce::String (std::abs (notches)), "--delay", "40", notches > 0 ? "5" : "4" });
    awaitPointer (seen, "wheel", std::abs (notches), selector);
}

void EditorSession::keys (const juce::StringArray& words, const juce::String& lastKey, int count)
{
    const auto seen = pointerSeen();
    juce::StringArray arguments { "xdotool", "key" };
    arguments.addArray (words);
    runTool (arguments);
    // Waits until the keydown count has grown by count and the last key matches lastKey as the
    // page's KeyboardEvent.key names it.
    waitUntil ("window.__harnessPointer.keydown >= " + juce::String ((int) seen["keydown"] + count)
                   + " && window.__harnessPointer.lastKey === " + quote (lastKey),
               10.0, "the page to see the key " + lastKey);
}

void EditorSession::selectValue (const juce::String& selector, const juce::String& value)
{
    // Sets the value and fires a bubbling change event, as a user's choice would, then returns the
    // value read back, or null when nothing matches.
    const auto chosen = read ("(function () { const e = document.querySelector(" + quote (selector)
                              + "); if (!e) return null; e.value = " + quote (value)
                              + "; e.dispatchEvent(new Event('change', { bubbles: true })); return e.value; })()");

    if (chosen.isVoid())
        fail ("no element matches " + selector);

    // A select with no such option reads back a different value and fails here.
    expectEqual (chosen, value, selector + "'s value after the change");
}

//==============================================================================
juce::AudioProcessor& EditorSession::processor()
{
    expect (subject.processor != nullptr, "no processor is open");
    return *subject.processor;
}

juce::AudioProcessorEditor& EditorSession::editor()
{
    expect (subject.editor != nullptr, "no editor is open");
    return *subject.editor;
}

juce::RangedAudioParameter& EditorSession::parameter (const juce::String& parameterID)
{
    // Returns the first ranged parameter with this ID and skips parameters that are not ranged.
    for (auto* candidate : processor().getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate))
            if (ranged->getParameterID() == parameterID)
                return *ranged;

    fail ("the processor has no parameter " + parameterID);
}

float EditorSession::parameterValue (const juce::String& parameterID)
{
    auto& p = parameter (parameterID);
    // Converts the normalised 0..1 value back to the parameter's own range.
    return p.convertFrom0to1 (p.getValue());
}

void EditorSession::setParameterValue (const juce::String& parameterID, float plainValue)
{
    auto& p = parameter (parameterID);
    // The change and the host notification run on the message thread, and the call returns only
    // after both.
    onMessageThread ([&p, plainValue] { p.setValueNotifyingHost (p.convertTo0to1 (plainValue)); });
}

std::vector<ParameterLog::Entry> EditorSession::parameterLog (const juce::String& parameterID)
{
    expect (subject.parameters != nullptr, "no parameter log for this subject");
    return subject.parameters->entriesFor (parameterID);
}

void EditorSession::clearParameterLog()
{
    expect (subject.parameters != nullptr, "no parameter log for this subject");
    subject.parameters->clear();
}

void EditorSession::injectMidi (const juce::MidiMessage& message)
{
    expect (subject.audio != nullptr, "no audio thread runs");
    // A message the audio side refuses fails the scenario instead of being dropped without notice.
    expect (subject.audio->inject (message), "the MIDI ring is full or the message is too long");
}

float EditorSession::takeOutputPeak()
{
    expect (subject.audio != nullptr, "no audio thread runs");
    return subject.audio->takeOutputPeak();
}

void EditorSession::awaitBlocks (int count)
{
    expect (subject.audio != nullptr, "no audio thread runs");
    // Counts from the blocks already rendered, so it waits for count new blocks, for up to 30 s.
    const auto target = subject.audio->getBlocksRendered() + count;
    poll ([&] { return subject.audio->getBlocksRendered() >= target; }, 30.0,
          [&] { return "the audio thread to render " + juce::String (count) + " blocks"; });
}

void EditorSession::noteOn (int note, int velocity)
{
    // MIDI channel 1; the velocity is cast to a byte, so it is expected in 0..127.
    injectMidi (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity));
}

void EditorSession::noteOff (int note)
{
    injectMidi (juce::MidiMessage::noteOff (1, note));
}

FileDialogRequest EditorSession::answerDialog (const juce::File& chosen, double seconds)
{
    expect (subject.dialogs != nullptr, "this subject's dialogs cannot be answered");
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    for (;;)
    {
        std::optional<QueuedDialogs::OpenDialog> dialog;
        // The queue is read and popped on the message thread, where dialogs open, so the oldest
        // open dialog is taken once.
        onMessageThread ([&]
        {
            if (subject.dialogs->open.empty())
                return;

            dialog = std::move (subject.dialogs->open.front());
            subject.dialogs->open.pop_front();
        });

        if (dialog.has_value())
        {
            // Answers the dialog with the chosen file on the message thread, then returns what the
            // dialog asked for.
            onMessageThread ([&] { dialog->onClosed (chosen); });
            return dialog->request;
        }

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            fail ("no file dialog opened within " + juce::String (seconds) + " s");

        // Checks again every 50 ms until the deadline.
        pause (0.05);
    }
}

juce::MemoryBlock EditorSession::saveState()
{
    juce::MemoryBlock state;
    // State is saved and restored only on the message thread.
    onMessageThread ([&] { processor().getStateInformation (state); });
    return state;
}

void EditorSession::restoreState (const juce::MemoryBlock& state)
{
    onMessageThread ([&] { processor().setStateInformation (state.getData(), (int) state.getSize()); });
}

void EditorSession::onMessageThread (std::function<void()> work, double seconds)
{
    auto pending = std::make_shared<Pending<bool>>();

    // Exceptions derived from std::exception are caught on the message thread and carried back, to
    // be rethrown below on the calling thread.
    juce::MessageManager::callAsync ([pending, work]
    {
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            pending->error = e.what();
        }

        pending->done.signal();
    });

    // The work refers to the caller's locals, so the caller cannot go on without it: a message
    // thread that stays stuck ends the run.
    if (! pending->done.wait (millisecondsOf (seconds)))
    {
        std::fprintf (stderr, "[harness] the message thread did not run posted work within %g s\n", seconds);
        // _Exit ends the process with status 3 at once, without running destructors or exit
        // handlers.
        std::_Exit (3);
    }

    if (pending->error.isNotEmpty())
        throw ScenarioFailure (pending->error.toStdString());
}

//==============================================================================
juce::StringArray EditorSession::resourceRequests()
{
    expect (subject.resourceRequests != nullptr, "this subject's resource requests cannot be seen");
    return subject.resourceRequests();
}

std::vector<NativeCallRecord> EditorSession::nativeCalls()
{
    expect (subject.nativeCalls != nullptr, "this subject's native calls cannot be seen");
    return subject.nativeCalls();
}

std::vector<NativeCallRecord> EditorSession::nativeCallsNamed (const juce::String& name)
{
    std::vector<NativeCallRecord> result;

    // Keeps the matching records in the order nativeCalls gives them.
    for (auto& call : nativeCalls())
        if (call.name == name)
            result.push_back (call);

    return result;
}

//==============================================================================
juce::File EditorSession::screenshot (const juce::String& name)
{
    // Written as the name plus .png in the artefact folder.
    const auto file = artefacts.getChildFile (name + ".png");

    // The picture shows where transitions (a tab's fern, a button's colour) end.
    if (subject.webView != nullptr)
        awaitTransitions();

    // Captures the whole root window, not only the editor.
    runTool ({ "import", "-window", "root", file.getFullPathName() });
    return file;
}

juce::Rectangle<int> EditorSession::editorBounds()
{
    juce::Rectangle<int> bounds;
    // The editor's screen bounds are read on the message thread.
    onMessageThread ([&] { bounds = editor().getScreenBounds(); });
    return bounds;
}

juce::Image EditorSession::captureEditor()
{
    const auto bounds = editorBounds();
    const auto file = artefacts.getChildFile ("editor-capture.png");
    // A crop geometry of the form WIDTHxHEIGHT+X+Y, so an 800 by 600 editor at (10, 20) gives
    // 800x600+10+20; every capture reuses the same file.
    runTool ({ "import", "-window", "root", "-crop",
               juce::String (bounds.getWidth()) + "x" + juce::String (bounds.getHeight()) + "+"
                   + juce::String (bounds.getX()) + "+" + juce::String (bounds.getY()),
               file.getFullPathName() });

    auto image = juce::ImageFileFormat::loadFrom (file);
    expect (image.isValid(), "cannot read the capture " + file.getFullPathName());
    return image;
}

void EditorSession::fail (const juce::String& message)
{
    throw ScenarioFailure (message.toStdString());
}

void EditorSession::expect (bool condition, const juce::String& message)
{
    if (! condition)
        fail (message);
}

void EditorSession::expectEqual (const juce::var& actual, const juce::var& expected, const juce::String& what)
{
    // Compares the compact JSON text of both sides, so the string "1" differs from the number 1,
    // and a void value never equals a null.
    if (describe (actual) != describe (expected))
        fail (what + ": expected " + describe (expected) + ", got " + describe (actual));
}

void EditorSession::pause (double seconds)
{
    juce::Thread::sleep (millisecondsOf (seconds));
}

juce::String EditorSession::runTool (const juce::StringArray& arguments, double seconds)
{
    juce::ChildProcess process;

    // Both stdout and stderr are read, so a failure message shows whatever the tool printed.
    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        fail ("cannot start " + arguments[0] + " (scripts/setup.sh installs it)");

    // The tools write a line or two at most, so the pipe cannot fill while they run.
    if (! process.waitForProcessToFinish (millisecondsOf (seconds)))
    {
        process.kill();
        fail (arguments.joinIntoString (" ") + " did not finish within " + juce::String (seconds) + " s");
    }

    // Output is read after the exit, and a nonzero exit code fails with that output.
    const auto output = process.readAllProcessOutput();

    if (process.getExitCode() != 0)
        fail (arguments.joinIntoString (" ") + " failed: " + output);

    return output;
}

juce::String EditorSession::toJson (const juce::var& value)
{
    // Compact JSON with no spacing, for scripts and messages.
    return juce::JSON::toString (value, juce::JSON::FormatOptions {}.withSpacing (juce::JSON::Spacing::none));
}

juce::String EditorSession::quote (const juce::String& text)
{
    // A JSON string literal also serves as a JavaScript one, with quotes and backslashes escaped,
    // so text can be spliced into scripts.
    return toJson (text);
}

juce::WebBrowserComponent& EditorSession::webView()
{
    expect (subject.webView != nullptr, "the page of this subject's editor cannot be read");
    return *subject.webView;
}

juce::Point<int> EditorSession::webViewScreenPosition()
{
    juce::Point<int> position;
    auto* view = &webView();
    // The view's screen position is read on the message thread.
    onMessageThread ([&] { position = view->getScreenPosition(); });
    return position;
}
