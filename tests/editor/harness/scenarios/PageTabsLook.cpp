// The tabs look as their own rules say: the effects strips' knob labels and read-outs keep their
// own look beside the tuning tab's A4 knob, the interval list's deviations have their width, and
// the help button over the tab area's lower right corner covers no control on any tab, at any
// scroll, while what it stands over stays usable with the pointer.

#include "TuningPage.h"

namespace pageTabsLook
{
using namespace steps;

const juce::String helpButton { "#tooltip-toggle" };

/** The computed font size, weight and colour of the element, as "9px 600 rgb(60, 47, 47)". */
juce::String lookOf (EditorSession& s, const juce::String& selector)
{
    return s.read ("(function () { const e = document.querySelector(" + EditorSession::quote (selector) + "); if (!e) return 'missing';"
                   " const c = getComputedStyle(e); return c.fontSize + ' ' + c.fontWeight + ' ' + c.color; })()").toString();
}

Step looksLike (const juce::String& selector, const juce::String& expected)
{
    return check (selector + " looks like " + expected, [=] (EditorSession& s)
    {
        s.expectEqual (lookOf (s, selector), expected, selector);
    });
}

/** The elements of the active tab, matching `selector`, whose visible part (clipped by every
    scrolling box around them, the tab area included) lies under the help button, as
    "id-or-class" texts. */
juce::String coveredBy (EditorSession& s, const juce::String& selector)
{
    return s.read ("(function () { const b = document.querySelector(" + EditorSession::quote (helpButton) + ").getBoundingClientRect();"
                   " const tab = document.querySelector('.tab-content.active');"
                   " const visible = (e) => { const r = e.getBoundingClientRect(); let [l, t, rt, bt] = [r.left, r.top, r.right, r.bottom];"
                   "  for (let a = e.parentElement; a && a !== tab.parentElement; a = a.parentElement) {"
                   "   if (getComputedStyle(a).overflowY === 'visible') continue; const c = a.getBoundingClientRect();"
                   "   l = Math.max(l, c.left); t = Math.max(t, c.top); rt = Math.min(rt, c.right); bt = Math.min(bt, c.bottom); }"
                   "  return [l, t, rt, bt]; };"
                   " return [...tab.querySelectorAll(" + EditorSession::quote (selector) + ")].filter((e) => {"
                   "  const [l, t, r, bt] = visible(e);"
                   "  return r > l && bt > t && r > b.left && l < b.right && bt > b.top && t < b.bottom; })"
                   " .map((e) => e.id || e.className).join(', '); })()").toString();
}

const juce::String controls { "button, input, select, .collapsible-arrow, .knob-drawing, .knob-value, .tune-knob, "
                              ".library-entry, .degree-btn, .fx-strip, .interval-row" };

// What a user reads besides the controls.
const juce::String texts { "label, span, .section-header, .collapsible-header, .fx-title, .viz-caption, .scale-name" };

void scrollTabTo (EditorSession& s, const juce::String& where)
{
    s.read ("(document.querySelector('.tab-content.active').scrollTop = " + where + ", true)");
    s.waitUntil ("document.querySelector('.tab-content.active').scrollTop === Math.min(" + where
                 + ", document.querySelector('.tab-content.active').scrollHeight - document.querySelector('.tab-content.active').clientHeight)",
                 5.0, "the tab to scroll");
}

/** At the top of the tab no control lies under the help button; scrolled to the end, no
    control and no text does. */
Step helpCoversNothing (const juce::String& tab)
{
    return check ("on " + tab + " the help button covers no control", [=] (EditorSession& s)
    {
        // A section that is still opening has not reached its height.
        s.awaitTransitions();
        scrollTabTo (s, "0");
        const auto atTop = coveredBy (s, controls);
        s.expect (atTop.isEmpty(), "at the top of " + tab + " the help button covers " + atTop);
        scrollTabTo (s, "100000");
        const auto atEnd = coveredBy (s, controls + ", " + texts);
        s.expect (atEnd.isEmpty(), "at the end of " + tab + " the help button covers " + atEnd);
        scrollTabTo (s, "0");
    });
}

Step deviationCellsAreWide (int degrees)
{
    return check ("the deviation cells of " + juce::String (degrees) + " degrees are at least 32 px wide", [=] (EditorSession& s)
    {
        const auto widths = s.read ("[...document.querySelectorAll('#interval-rows .interval-dev')].map((e) => e.getBoundingClientRect().width)");
        s.expect (widths.size() == degrees, juce::String (widths.size()) + " deviation cells");

        for (const auto& width : *widths.getArray())
            s.expect ((double) width >= 32.0, "a deviation cell is " + width.toString() + " px wide");

        s.expectEqual (s.read ("getComputedStyle(document.getElementById('interval-dev-1')).minWidth"), "32px", "min-width");
        s.expectEqual (s.read ("(function () { const l = document.getElementById('interval-list'); return l.scrollWidth <= l.clientWidth; })()"),
                       true, "the list needs no sideways scrolling");
    });
}
} // namespace pageTabsLook

static const ScenarioRegistration pageTabsLookScenario { "PageTabsLook", [] {
    using namespace pageTabsLook;
    std::vector<Step> rows {
        helpCoversNothing ("sound"),
        click ("#tab-techniques"),
        selectValue ("#glissandoScale", "3"),
        selectValue ("#glissandoInterval", "16"),
        helpCoversNothing ("techniques"),
    };

    for (const auto& row : tuningpage::openTab (12))
        rows.push_back (row);

    const std::vector<Step> tuning {
        looksLike (".knob-section .knob-label", "8px 400 rgb(92, 64, 51)"),
        looksLike ("#masterTuneValue", "10px 500 rgb(60, 47, 47)"),
        deviationCellsAreWide (12),
        helpCoversNothing ("tuning"),
        // The generator's header, low on the tab, opens by a click on its text.
        click ("#generator-header"),
        waitUntil ("document.getElementById('generator-header').closest('.collapsible').classList.contains('open')"),
        check ("open the library as well", [] (EditorSession& s) { s.click ("#library-header"); }),
        waitUntil ("document.getElementById('library-header').closest('.collapsible').classList.contains('open')"),
        helpCoversNothing ("tuning, both sections open"),
        tuningpage::loadLibraryTuning ("edo/19", 19),
        waitUntil ("document.getElementById('interval-dev-5').textContent !== ''"),
        deviationCellsAreWide (19),
        screenshot ("tuning-19"),

        click ("#tab-effects"),
        waitUntil ("document.getElementById('reverbMixValue') !== null"),
        looksLike ("#chorusRateKnob + .knob-label", "9px 600 rgb(60, 47, 47)"),
        looksLike ("#chorusRateValue", "9px 700 rgb(92, 64, 51)"),
        looksLike ("#delayMode", "9px 400 rgb(60, 47, 47)"),
        looksLike ("#delaySection .fx-select .knob-label", "9px 600 rgb(60, 47, 47)"),
        helpCoversNothing ("effects"),
        click ("#reverbBypassBtn"),
        parameterBecomes ("reverbBypass", 1.0f),
        click ("#reverbBypassBtn"),
        parameterBecomes ("reverbBypass", 0.0f),
        screenshot ("effects"),
    };
    rows.insert (rows.end(), tuning.begin(), tuning.end());
    return rows;
} };
