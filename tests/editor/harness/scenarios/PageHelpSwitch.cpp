// The "?" help switch under the real pointer: it turns help on and off and tells the plug-in,
// the page never reports the stored choice back on load, and hovering a control shows its text in
// the help box placed above it and kept inside the frame.

#include "Steps.h"

#include "processor/PluginProcessor.h"

namespace
{
// The exact help text the page must show for the master volume.
const juce::String masterText { "Master Volume: The final output level of the instrument. Shown in dB. 0 dB is unity gain (no change)." };
// True while the help box carries the class "visible".
const juce::String boxShown { "document.getElementById('tooltip').classList.contains('visible')" };
// The switch button's own state. frameHelpOn, on the next line, is the container's state, and the
// two are checked together.
const juce::String helpOn { "document.getElementById('tooltip-toggle').classList.contains('active')" };
const juce::String frameHelpOn { "document.querySelector('.plugin-container').classList.contains('tooltips-enabled')" };

// Reads the processor's stored switch with an atomic load, from the harness's thread.
bool storedChoice (EditorSession& s)
{
    return dynamic_cast<TavrenAudioProcessor&> (s.processor()).tooltipsEnabled.load();
}

// Returns the element's box relative to the inside of the frame's border, plus the frame's client
// width as a fifth value. Offsetting by clientLeft and clientTop removes the 3 px border.
juce::var pageRect (EditorSession& s, const juce::String& selector)
{
    return s.read ("(function () { const f = document.querySelector('.plugin-container'), fr = f.getBoundingClientRect(); "
                   "const r = document.querySelector(" + EditorSession::quote (selector) + ").getBoundingClientRect(); "
                   "const x = fr.left + f.clientLeft, y = fr.top + f.clientTop; "
                   "return [r.left - x, r.top - y, r.right - x, r.bottom - y, f.clientWidth]; })()");
}
} // namespace

// A fresh page must ask for the stored choice but must not report it back. Only the user's clicks
// call setTooltipsEnabled.
static const ScenarioRegistration pageHelpSwitchScenario { "PageHelpSwitch", [] {
    std::vector<Step> table {
        steps::nativeCalled ("getTooltipsEnabled"),
        steps::check ("the page did not report the switch while loading", [] (EditorSession& s)
        {
            // Lets pending work settle first, so a late call from loading would still be logged
            // before the check.
            s.catchUp();
            s.expect (s.nativeCallsNamed ("setTooltipsEnabled").empty(), "setTooltipsEnabled was called on load");
        }),
        steps::pageEquals (helpOn, false),

        steps::check ("with help off, hovering shows no box", [] (EditorSession& s)
        {
            // With help off, hovering must leave the box hidden even after the page has caught up.
            s.hover (".master-volume");
            s.catchUp();
            s.expectEqual (s.read (boxShown), false, "help box shown");
        }),

        steps::click ("#tooltip-toggle"),
        steps::waitUntil (helpOn + " && " + frameHelpOn),
        steps::check ("the click reached the plug-in", [] (EditorSession& s)
        {
            s.catchUp();
            const auto calls = s.nativeCallsNamed ("setTooltipsEnabled");
            // Exactly one call, carrying a single true argument.
            s.expect (calls.size() == 1 && calls[0].arguments.size() == 1 && calls[0].arguments[0].equals (true),
                      "setTooltipsEnabled calls: " + juce::String ((int) calls.size()));
            s.expect (storedChoice (s), "the processor's switch is off");
        }),

        steps::check ("hovering the master volume shows its text centred above it, 8 px clear", [] (EditorSession& s)
        {
            // The pointer goes to the switch before the master volume, so it moves onto the
            // control from outside it.
            s.hover ("#tooltip-toggle");
            s.hover (".master-volume");
            s.waitUntil (boxShown, 5.0);
            s.expectEqual (s.read ("document.getElementById('tooltip').textContent"), masterText, "help text");
            // Measures only after transitions have ended, so the box is in its final place.
            s.awaitTransitions();

            const auto group = pageRect (s, ".master-volume");
            const auto box = pageRect (s, "#tooltip");
            const auto frameWidth = (double) box[4];
            const auto groupCentre = ((double) group[0] + (double) group[2]) / 2.0;
            const auto boxCentre = ((double) box[0] + (double) box[2]) / 2.0;
            const auto boxWidth = (double) box[2] - (double) box[0];
            // The box is centred on the group but kept 10 px from each inner edge. For example,
            // with a 694 px frame and a 200 px box, the centre is clamped to between 110 and 584.
            const auto expectedCentre = juce::jlimit (boxWidth / 2.0 + 10.0, frameWidth - boxWidth / 2.0 - 10.0, groupCentre);

            s.expect (std::abs (boxCentre - expectedCentre) <= 1.0, "box centre " + juce::String (boxCentre) + ", group centre " + juce::String (groupCentre));
            // The box's bottom must sit 8 px above the group's top, within a pixel.
            s.expect (std::abs ((double) group[1] - 8.0 - (double) box[3]) <= 1.0,
                      "box bottom " + box[3].toString() + ", group top " + group[1].toString());
            // The limit is 9 rather than the 10 px margin because of the one-pixel tolerance.
            s.expect ((double) box[0] >= 9.0 && (double) box[2] <= frameWidth - 9.0 && (double) box[1] >= 0.0,
                      "box outside the frame: " + EditorSession::toJson (box));
            // Allows half a pixel over the 200 px limit.
            s.expect (boxWidth <= 200.5, "box wider than 200 px");
        }),
        steps::screenshot ("help-master-volume"),

        steps::check ("leaving the control hides the box", [] (EditorSession& s)
        {
            // Moving the pointer to the title leaves the control, and the box must then hide
            // within 5 s.
            s.hover (".title");
            s.waitUntil ("!" + boxShown, 5.0);
        }),

        steps::check ("restoreTooltipState(false) while a box shows leaves the box up and does not call back", [] (EditorSession& s)
        {
            s.hover (".master-volume");
            s.waitUntil (boxShown, 5.0);
            // restoreTooltipState(false) turns help off without hiding the showing box. Afterwards
            // the call count must still be one.
            s.read ("(window.restoreTooltipState(false), true)");
            s.expectEqual (s.read (helpOn + " || " + frameHelpOn), false, "help after the restore");
            s.expectEqual (s.read (boxShown), true, "the box after the restore");
            s.catchUp();
            s.expect (s.nativeCallsNamed ("setTooltipsEnabled").size() == 1, "the restore called setTooltipsEnabled");
            // Restores help to on so the next step can turn it off with a click.
            s.read ("(window.restoreTooltipState(true), true)");
        }),

        steps::check ("turning help off with the button hides a showing box at once", [] (EditorSession& s)
        {
            s.click ("#tooltip-toggle");
            // One click must clear the switch, the frame's class and the showing box together.
            s.waitUntil ("!" + helpOn + " && !" + frameHelpOn + " && !" + boxShown, 5.0);
            s.catchUp();
            const auto calls = s.nativeCallsNamed ("setTooltipsEnabled");
            // The second call must carry false, and the processor must have stored it.
            s.expect (calls.size() == 2 && calls[1].arguments[0].equals (false), "the second click did not report off");
            s.expect (! storedChoice (s), "the processor's switch is on");
        }),
    };
    return table;
} };
