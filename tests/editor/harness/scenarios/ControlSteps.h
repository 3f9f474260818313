#pragma once

// Rows shared by the scenarios of the sound, techniques and effects controls.

#include "Steps.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace controls
{
inline juce::String element (const juce::String& id)
{
    return "document.getElementById(" + EditorSession::quote (id) + ")";
}

inline juce::String text (const juce::String& id)
{
    return element (id) + ".textContent";
}

inline TavrenAudioProcessor& tavren (EditorSession& s)
{
    auto* processor = dynamic_cast<TavrenAudioProcessor*> (&s.processor());
    s.expect (processor != nullptr, "the subject is not a TavrenAudioProcessor");
    return *processor;
}

inline double readNumber (EditorSession& s, const juce::String& expression)
{
    const auto value = s.read (expression);
    s.expect (value.isDouble() || value.isInt() || value.isInt64(), expression + " is not a number");
    return (double) value;
}

/** Scrolls the element's tab so that the element sits in its middle. Only the tab scrolls: the
    frame around it stays where it is, as it does for a user's wheel. */
inline void scrollToMiddle (EditorSession& s, const juce::String& selector)
{
    s.read ("(function () { const e = document.querySelector(" + EditorSession::quote (selector)
            + "); const tab = e.closest('.tab-content'); const r = e.getBoundingClientRect();"
              " const t = tab.getBoundingClientRect(); tab.scrollTop += (r.top + r.height / 2) - (t.top + t.height / 2);"
              " return tab.scrollTop; })()");
    s.catchUp();
}

inline Step scrollToMiddle (const juce::String& selector)
{
    return steps::check ("scroll " + selector + " into view", [=] (EditorSession& s) { scrollToMiddle (s, selector); });
}

/** Brings a tab to the front by a real click. */
inline Step showTab (const juce::String& name)
{
    return steps::check ("show the " + name + " tab", [=] (EditorSession& s)
    {
        s.click ("#tab-" + name);
        s.waitUntil (element (name + "-tab") + ".classList.contains('active')", 5.0);
    });
}

/** The read-out shows the text (the relays answer asynchronously, so it is awaited). */
inline Step readoutBecomes (const juce::String& elementId, const juce::String& expected)
{
    return steps::check (elementId + " reads \"" + expected + "\"", [=] (EditorSession& s)
    {
        s.waitUntil (text (elementId) + " === " + EditorSession::quote (expected), 5.0,
                     elementId + " to read \"" + expected + "\" (it reads \"" + s.read (text (elementId)).toString() + "\")");
    });
}

/** The range input sits where the parameter's normalised value puts it. */
inline Step sliderFollowsParameter (const juce::String& id)
{
    return steps::check ("slider " + id + " sits at the parameter's normalised value", [=] (EditorSession& s)
    {
        const auto expected = (double) s.parameter (id).getValue();
        const auto shown = readNumber (s, "Number(" + element (id) + ".value)");
        s.expect (std::abs (shown - expected) <= 0.0015,
                  id + ": slider at " + juce::String (shown) + ", parameter at " + juce::String (expected));
    });
}

/** Since the log was cleared, the host saw exactly one gesture begin and one end on the
    parameter, in that order, with the value changes between them. */
inline Step exactlyOneGesture (const juce::String& id)
{
    return steps::check ("exactly one gesture framed the changes of " + id, [=] (EditorSession& s)
    {
        // Everything the page sent for the gesture has reached the host before the log is counted.
        s.catchUp();
        int begins = 0, ends = 0, valuesOutside = 0, valuesInside = 0;

        for (const auto& entry : s.parameterLog (id))
        {
            if (entry.kind == ParameterLog::Kind::gestureBegin)
                ++begins;
            else if (entry.kind == ParameterLog::Kind::gestureEnd)
                ++ends;
            else if (begins == 1 && ends == 0)
                ++valuesInside;
            else
                ++valuesOutside;
        }

        s.expect (begins == 1 && ends == 1, id + ": " + juce::String (begins) + " gesture begins and "
                                                + juce::String (ends) + " ends");
        s.expect (valuesInside > 0 && valuesOutside == 0,
                  id + ": " + juce::String (valuesInside) + " changes inside the gesture, "
                      + juce::String (valuesOutside) + " outside");
    });
}

inline Step noGesture (const juce::String& id)
{
    return steps::check ("no gesture on " + id + ", and the value moved", [=] (EditorSession& s)
    {
        // A gesture the page sent late would have reached the host by now.
        s.catchUp();
        int gestures = 0, values = 0;

        for (const auto& entry : s.parameterLog (id))
            (entry.kind == ParameterLog::Kind::value ? values : gestures) += 1;

        s.expect (gestures == 0, id + ": " + juce::String (gestures) + " gesture events");
        s.expect (values > 0, id + ": the value never moved");
    });
}

/** The parameter's normalised value, within a tolerance. */
inline Step normalisedIs (const juce::String& id, double expected, double tolerance = 1.0e-3)
{
    return steps::check (id + " is at normalised " + juce::String (expected), [=] (EditorSession& s)
    {
        const auto actual = (double) s.parameter (id).getValue();
        s.expect (std::abs (actual - expected) <= tolerance,
                  id + ": expected normalised " + juce::String (expected) + ", got " + juce::String (actual));
    });
}

/** The window placed low on the screen, so that long upward drags stay on it. */
inline Step placeEditorLow()
{
    return steps::check ("place the editor low on the screen", [] (EditorSession& s)
    {
        s.onMessageThread ([&s] { s.editor().setTopLeftPosition (40, 560); });
        // The pointer lands on what the page says stands there only once the window has moved.
        s.hover (".title");
    });
}

/** Installs a tuning of n equal degrees per octave on the processor, as a tuning-file load does. */
inline void installEqualTuning (TavrenAudioProcessor& processor, int degrees)
{
    std::vector<double> cents;

    for (int degree = 0; degree <= degrees; ++degree)
        cents.push_back (1200.0 * degree / degrees);

    processor.tuningEngine.setCustomIntervals (cents, juce::String (degrees) + "-EDO");
}

inline Step equalTuning (int degrees)
{
    return steps::check ("the processor's tuning becomes " + juce::String (degrees) + "-EDO", [=] (EditorSession& s)
    {
        s.onMessageThread ([&s, degrees] { installEqualTuning (tavren (s), degrees); });
    });
}

inline Step processorDegreesAre (std::uint64_t expected)
{
    return steps::check ("the processor's glissCustomDegrees is " + juce::String::toHexString ((juce::int64) expected),
                         [=] (EditorSession& s)
    {
        const auto actual = [&s] { return (std::uint64_t) tavren (s).glissCustomDegrees.load(); };
        s.poll ([&] { return actual() == expected; }, 5.0, [&]
        {
            return "glissCustomDegrees: expected " + juce::String::toHexString ((juce::int64) expected) + ", got "
                   + juce::String::toHexString ((juce::int64) actual());
        });
    });
}
} // namespace controls

namespace controls
{
/** A real drag on a range input, released on it: the parameter moves to where the slider ends
    (the press puts the thumb under the pointer first). */
inline Step dragSlider (const juce::String& id, int dx)
{
    return steps::check ("drag slider " + id + " by " + juce::String (dx) + " px", [=] (EditorSession& s)
    {
        scrollToMiddle (s, "#" + id);
        const auto before = s.parameter (id).getValue();
        s.clearParameterLog();
        s.drag ("#" + id, dx, 0);

        s.poll ([&] { return s.parameter (id).getValue() != before; }, 5.0, [&] { return id + " did not move"; });

        s.catchUp();
        const auto shown = readNumber (s, "Number(" + element (id) + ".value)");
        const auto normalised = (double) s.parameter (id).getValue();
        s.expect (std::abs (shown - normalised) <= 0.0015,
                  id + ": slider at " + juce::String (shown) + ", parameter at " + juce::String (normalised));
    });
}
} // namespace controls

namespace controls
{
inline juce::String degreeButton (int number)
{
    return "#degreeButtonContainer .degree-btn:nth-child(" + juce::String (number) + ")";
}

/** The page shows this many degree buttons, and which of them are on. */
inline Step degreeButtonsShow (int count, std::function<bool (int degree)> isOn)
{
    return steps::check (juce::String (count) + " degree buttons, each on as expected", [=] (EditorSession& s)
    {
        const auto buttons = "document.querySelectorAll('#degreeButtonContainer .degree-btn')";
        s.waitUntil (juce::String (buttons) + ".length === " + juce::String (count), 5.0,
                     juce::String (count) + " degree buttons");
        juce::String expected;

        for (int degree = 0; degree < count; ++degree)
            expected << (isOn (degree) ? "1" : "0");

        const auto condition = "Array.from(" + juce::String (buttons) + ").map(b => b.classList.contains('active') ? '1' : '0').join('') === '"
                               + expected + "'";
        s.waitUntil (condition, 5.0, "the degree buttons to read " + expected);
        s.expectEqual (s.read (buttons + juce::String ("[") + juce::String (count - 1) + "].textContent"),
                       juce::String (count), "the last button's label");
    });
}

inline std::function<bool (int)> degreesOf (std::uint64_t mask)
{
    return [mask] (int degree) { return ((mask >> (degree % 64)) & 1u) != 0; };
}

inline int callCount (EditorSession& s, const juce::String& name)
{
    return (int) s.nativeCallsNamed (name).size();
}

/** The page's last setGlissCustomDegrees call carried these two halves (their low 32 bits). */
inline Step lastMasksSent (std::uint32_t low, std::uint32_t high)
{
    return steps::check ("the page sent the masks [" + juce::String::toHexString ((juce::int64) low) + ", "
                             + juce::String::toHexString ((juce::int64) high) + "]", [=] (EditorSession& s)
    {
        const auto half = [] (const juce::var& v) { return (std::uint32_t) (juce::int64) v; };
        const auto lastSent = [&s]
        {
            const auto calls = s.nativeCallsNamed ("setGlissCustomDegrees");
            return calls.empty() ? juce::var() : calls.back().arguments;
        };
        const auto sentTheMasks = [&]
        {
            const auto arguments = lastSent();
            return arguments.isArray() && arguments.size() == 2 && half (arguments[0]) == low && half (arguments[1]) == high;
        };

        s.poll (sentTheMasks, 10.0, [&] { return "the page's last setGlissCustomDegrees" + EditorSession::toJson (lastSent()); });
        // Nothing the page sent later may take the masks back.
        s.catchUp();
        s.expect (sentTheMasks(), "after catching up, the page's last setGlissCustomDegrees" + EditorSession::toJson (lastSent()));
    });
}
} // namespace controls
