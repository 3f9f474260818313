/*
 * Builds the Step rows that scenarios are written from. Each function pairs a description,
 * assembled from its arguments, with a lambda that runs an action or expectation on an
 * EditorSession. The lambdas capture their arguments by value, so a Step can run long after its
 * builder has returned. Waiting rows pass EditorSession::poll a condition, a limit in seconds and
 * a lambda that words what was last seen. gestureSeen, nativeCalled and requestedExactly read the
 * session's logs of parameter changes, native calls and resource requests rather than the page.
 */
#include "Steps.h"

#include <algorithm>

namespace steps
{
Step check (const juce::String& description, std::function<void (EditorSession&)> run)
{
    return { description, std::move (run) };
}

Step pageEquals (const juce::String& expression, const juce::var& expected)
{
    // The description shows the expected value as JSON, so pageEquals ("x", 3) reads "x is 3".
    return { expression + " is " + EditorSession::toJson (expected),
             [=] (EditorSession& s) { s.expectEqual (s.read (expression), expected, expression); } };
}

Step pageBecomes (const juce::String& expression, const juce::var& expected, double seconds)
{
    return { "until " + expression + " is " + EditorSession::toJson (expected), [=] (EditorSession& s)
             {
                 juce::var seen;
                 // Both sides are compared as JSON text rather than as vars. `seen` is reassigned
                 // on every poll, so the message names the last value read, not the first.
                 s.poll ([&] { return EditorSession::toJson (seen = s.read (expression)) == EditorSession::toJson (expected); },
                         seconds, [&] { return expression + " is " + EditorSession::toJson (seen); });
             } };
}

Step awaitEquals (const juce::String& expression, const juce::var& expected)
{
    // Uses s.await rather than s.read, so the value compared is what the expression resolves with.
    return { expression + " resolves with " + EditorSession::toJson (expected),
             [=] (EditorSession& s) { s.expectEqual (s.await (expression), expected, expression); } };
}

Step waitUntil (const juce::String& condition, double seconds)
{
    return { "until " + condition, [=] (EditorSession& s) { s.waitUntil (condition, seconds); } };
}

Step click (const juce::String& selector)
{
    return { "click " + selector, [=] (EditorSession& s) { s.click (selector); } };
}

Step doubleClick (const juce::String& selector)
{
    return { "double-click " + selector, [=] (EditorSession& s) { s.doubleClick (selector); } };
}

Step hover (const juce::String& selector)
{
    return { "hover over " + selector, [=] (EditorSession& s) { s.hover (selector); } };
}

Step drag (const juce::String& selector, int dx, int dy)
{
    // For example, drag ("#a", 10, -5) is described as "drag #a by (10, -5)".
    return { "drag " + selector + " by (" + juce::String (dx) + ", " + juce::String (dy) + ")",
             [=] (EditorSession& s) { s.drag (selector, dx, dy); } };
}

Step wheel (const juce::String& selector, int notches)
{
    return { "wheel " + juce::String (notches) + " over " + selector, [=] (EditorSession& s) { s.wheel (selector, notches); } };
}

Step selectValue (const juce::String& selector, const juce::String& value)
{
    return { "choose " + value + " in " + selector, [=] (EditorSession& s) { s.selectValue (selector, value); } };
}

Step parameterEquals (const juce::String& parameterID, float plainValue, float tolerance)
{
    // The tolerance is absolute: 0.5 with the default 1e-4 accepts anything from 0.4999 to 0.5001.
    return { parameterID + " is " + juce::String (plainValue), [=] (EditorSession& s)
             {
                 const auto actual = s.parameterValue (parameterID);
                 s.expect (std::abs (actual - plainValue) <= tolerance,
                           parameterID + ": expected " + juce::String (plainValue) + ", got " + juce::String (actual));
             } };
}

Step parameterBecomes (const juce::String& parameterID, float plainValue, float tolerance, double seconds)
{
    return { "until " + parameterID + " is " + juce::String (plainValue), [=] (EditorSession& s)
             {
                 // The message lambda reads the parameter again, so it reports the value at the
                 // moment it is asked for, not the one the condition last saw.
                 s.poll ([&] { return std::abs (s.parameterValue (parameterID) - plainValue) <= tolerance; }, seconds,
                         [&] { return parameterID + " is " + juce::String (s.parameterValue (parameterID)) + ", not "
                                      + juce::String (plainValue); });
             } };
}

Step setParameter (const juce::String& parameterID, float plainValue)
{
    return { "host sets " + parameterID + " to " + juce::String (plainValue),
             [=] (EditorSession& s) { s.setParameterValue (parameterID, plainValue); } };
}

Step gestureSeen (const juce::String& parameterID)
{
    return { "a gesture began and ended on " + parameterID, [=] (EditorSession& s)
             {
                 // A begin must come before an end. For a log of [end, begin, value, end], the
                 // first end is ignored and the last one returns true, while [end, begin] alone
                 // returns false.
                 const auto beganThenEnded = [&]
                 {
                     bool begun = false;

                     for (const auto& entry : s.parameterLog (parameterID))
                     {
                         // Once set, `begun` stays true, so values logged between begin and end do
                         // not reset it.
                         begun = begun || entry.kind == ParameterLog::Kind::gestureBegin;

                         if (begun && entry.kind == ParameterLog::Kind::gestureEnd)
                             return true;
                     }

                     return false;
                 };

                 // The limit is fixed at 10 seconds and has no parameter.
                 s.poll (beganThenEnded, 10.0, [&] { return "no gesture begin followed by an end on " + parameterID; });
             } };
}

Step clearParameterLog()
{
    return { "forget the parameter changes so far", [] (EditorSession& s) { s.clearParameterLog(); } };
}

Step noteOn (int note, int velocity)
{
    return { "MIDI note on " + juce::String (note) + " velocity " + juce::String (velocity),
             [=] (EditorSession& s) { s.noteOn (note, velocity); } };
}

Step noteOff (int note)
{
    return { "MIDI note off " + juce::String (note), [=] (EditorSession& s) { s.noteOff (note); } };
}

Step restoreState (const juce::MemoryBlock& state)
{
    return { "restore a state of " + juce::String ((int) state.getSize()) + " bytes",
             [=] (EditorSession& s) { s.restoreState (state); } };
}

Step roundTripState()
{
    // Whatever saveState returns goes straight into restoreState, with no step in between.
    return { "save and restore the state", [] (EditorSession& s) { s.restoreState (s.saveState()); } };
}

Step nativeCalled (const juce::String& name)
{
    return { "the page called " + name, [=] (EditorSession& s)
             {
                 // The page makes its calls after it reports ready, and a loaded machine may take
                 // seconds over the first one and its answer.
                 juce::String seen;
                 s.poll ([&]
                 {
                     const auto calls = s.nativeCallsNamed (name);
                     // Finds the first call that has not completed; calls after it are not looked
                     // at.
                     const auto pending = std::find_if (calls.begin(), calls.end(), [] (const NativeCallRecord& c) { return ! c.completed; });
                     // `seen` is left empty only when at least one call exists and none is
                     // pending. Otherwise it holds the reason, with the pending call's arguments
                     // as JSON appended directly after the name.
                     seen = calls.empty() ? "the page never called " + name
                                          : pending != calls.end() ? name + EditorSession::toJson (pending->arguments) + " never completed"
                                                                   : juce::String();
                     // An empty `seen` ends the poll; a non-empty one is also what the failure
                     // reports.
                     return seen.isEmpty();
                 }, 20.0, [&] { return seen; });
             } };
}

Step requestedExactly (const juce::StringArray& paths)
{
    return { "the page requested " + paths.joinIntoString (", "), [=] (EditorSession& s)
             {
                 // A sorted copy of the expected paths makes the final comparison independent of
                 // order.
                 auto expected = paths;
                 expected.sort (false);
                 const auto requestedAll = [&]
                 {
                     // Each expected path takes one occurrence out of a fresh copy of the
                     // requests, so duplicates count. Expected ["/", "/"] against the requests
                     // ["/"] stays false until a second "/" arrives. Extra requests pass here and
                     // are caught by the exact comparison below.
                     auto left = s.resourceRequests();

                     for (const auto& path : expected)
                         if (! left.contains (path))
                             return false;
                         else
                             left.remove (left.indexOf (path));

                     return true;
                 };

                 s.poll (requestedAll, 10.0, [&] { return "requests: " + s.resourceRequests().joinIntoString (", "); });
                 // A late request (a background image the page asks for once it has drawn) would come by now.
                 s.catchUp();
                 s.awaitTransitions();
                 // After the wait, the sorted requests must equal the sorted expected paths
                 // exactly, so any extra or repeated request fails the step.
                 auto actual = s.resourceRequests();
                 actual.sort (false);
                 s.expect (actual == expected, "requests: expected " + expected.joinIntoString (", ") + "; got "
                                                   + actual.joinIntoString (", "));
             } };
}

Step screenshot (const juce::String& name)
{
    return { "screenshot " + name, [=] (EditorSession& s) { s.screenshot (name); } };
}

Step pause (double seconds)
{
    // EditorSession::pause is called as a static function; the session handed in is unused.
    return { "wait " + juce::String (seconds) + " s", [=] (EditorSession&) { EditorSession::pause (seconds); } };
}

Step catchUp()
{
    return { "the page catches up", [] (EditorSession& s) { s.catchUp(); } };
}
} // namespace steps
