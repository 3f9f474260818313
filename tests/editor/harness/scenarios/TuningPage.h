#pragma once

// Rows the tuning tab's scenarios share: opening the tab, reaching elements the tab area has
// scrolled away, the tuning engine behind the page, and the native calls the page made.

#include "Steps.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace tuningpage
{
inline TuningEngine& engine (EditorSession& s)
{
    auto* processor = dynamic_cast<TavrenAudioProcessor*> (&s.processor());
    s.expect (processor != nullptr, "the harness's processor is not Tavren's");
    return processor->tuningEngine;
}

/** The engine's interval list, read on the message thread like the native functions read it. */
inline std::vector<double> engineIntervals (EditorSession& s)
{
    std::vector<double> list;
    s.onMessageThread ([&] { list = engine (s).getIntervals(); });
    return list;
}

inline juce::String rowCount()
{
    return "document.querySelectorAll('#interval-rows .interval-row').length";
}

inline juce::String spokes()
{
    return "document.querySelectorAll('#pitch-circle line')";
}

inline juce::String text (const juce::String& id)
{
    return "document.getElementById('" + id + "').textContent";
}

inline juce::String value (const juce::String& id)
{
    return "document.getElementById('" + id + "').value";
}

inline juce::String libraryEntries()
{
    return "document.querySelectorAll('#library-list .library-entry')";
}

inline juce::String libraryEntry (const juce::String& id)
{
    return "#library-list .library-entry[data-tuning-id='" + id + "']";
}

/** The IDs of the library's marked entries. */
inline juce::String markedLibraryEntries()
{
    return "[...document.querySelectorAll('#library-list .library-entry.selected')].map(e => e.dataset.tuningId)";
}

/** Opens the TUNING tab and waits until the tab has drawn the plug-in's tuning. */
inline std::vector<Step> openTab (int degrees)
{
    return { steps::click ("#tab-tuning"),
             steps::waitUntil (rowCount() + " === " + juce::String (degrees) + " && " + spokes() + ".length === "
                               + juce::String (degrees)) };
}

/** Scrolls the tab area so the element lies in view (the footer covers the tab's lower edge),
    then clicks it with the real pointer. */
inline Step reveal (const juce::String& selector)
{
    return steps::check ("scroll " + selector + " into view", [=] (EditorSession& s)
    {
        // Only the tab area scrolls: scrollIntoView would also shift the frame, which clips.
        s.read ("(function () { const e = document.querySelector(" + EditorSession::quote (selector) + "); "
                "const area = document.getElementById('tuning-tab'); const r = e.getBoundingClientRect(); "
                "const a = area.getBoundingClientRect(); "
                "area.scrollTop += r.top + r.height / 2 - (a.top + a.height / 2); })()");
        s.catchUp();
    });
}

inline Step revealAndClick (const juce::String& selector)
{
    return steps::check ("click " + selector + " in view", [=] (EditorSession& s)
    {
        reveal (selector).run (s);
        s.click (selector);
    });
}

/** Calls a native function from the page, as the page's own scripts do, and awaits its value. */
inline juce::var callNative (EditorSession& s, const juce::String& name, const juce::String& argumentsJs = {})
{
    return s.await ("window.JuceAPI.getNativeFunction('" + name + "')(" + argumentsJs + ")");
}

/** Installs a library tuning through its native function and lets the tab reload. */
inline Step loadLibraryTuning (const juce::String& id, int degrees)
{
    return steps::check ("install the library's " + id + " and refresh the tab", [=] (EditorSession& s)
    {
        s.expectEqual (callNative (s, "loadEmbeddedTuning", EditorSession::quote (id)), true, "loadEmbeddedTuning");
        s.await ("refreshTuningState()");
        s.waitUntil (rowCount() + " === " + juce::String (degrees));
    });
}

/** The arguments of every call of the native function so far, as JSON text, once at least
    `expectedCount` calls have been made and every call has completed, and the page has caught up
    (so a call that should not have come would have arrived). */
inline juce::StringArray callArguments (EditorSession& s, const juce::String& name, int expectedCount)
{
    const auto settled = [&]
    {
        const auto calls = s.nativeCallsNamed (name);
        return (int) calls.size() >= expectedCount
            && std::all_of (calls.begin(), calls.end(), [] (const NativeCallRecord& c) { return c.completed; });
    };

    s.poll (settled, 20.0, [&] { return juce::String ((int) s.nativeCallsNamed (name).size()) + " calls of " + name
                                        + " so far, or one never completed"; });
    s.catchUp();
    juce::StringArray arguments;

    for (const auto& call : s.nativeCallsNamed (name))
        arguments.add (EditorSession::toJson (call.arguments));

    return arguments;
}

inline Step callsAre (const juce::String& name, const juce::StringArray& expected)
{
    return steps::check (name + " was called with " + expected.joinIntoString (" then "), [=] (EditorSession& s)
    {
        const auto actual = callArguments (s, name, expected.size());
        s.expect (actual == expected, name + ": expected " + expected.joinIntoString (" then ") + "; got "
                                          + actual.joinIntoString (" then "));
    });
}
} // namespace tuningpage
