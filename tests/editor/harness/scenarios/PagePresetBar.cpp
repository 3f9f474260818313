// The header's preset bar against the processor's real preset folders: the list of the factory
// presets and a user preset, choosing a row with the pointer, stepping with the arrows and their
// wrap, names from files shown only as text, and an empty folder.

#include "Steps.h"

#include "processor/PluginProcessor.h"

namespace
{
// A user preset saved next to the factory ones.
const juce::String userPreset { "My Warm Sound" };
// A name made of markup. The page must show it as text, and it must never become an element or run
// code.
const juce::String hostilePresetName { "<img src=x onerror=alert(1)>" };

TavrenAudioProcessor& tavren (EditorSession& s)
{
    return dynamic_cast<TavrenAudioProcessor&> (s.processor());
}

// Reads the manager's list on the message thread. Its order is the order the page's rows must
// have.
juce::StringArray managerList (EditorSession& s)
{
    juce::StringArray names;
    s.onMessageThread ([&] { names = tavren (s).presetManager.getPresetList(); });
    return names;
}

// The text the name display shows.
const juce::String shownName { "document.getElementById('preset-name-text').textContent" };
// True while the dropdown carries the class "show".
const juce::String listOpen { "document.getElementById('preset-dropdown').classList.contains('show')" };
// The text of every preset row, in page order. Headers are excluded.
const juce::String rowTexts { "[...document.querySelectorAll('#preset-dropdown .preset-dropdown-item')].map(r => r.textContent)" };

// Rows have no ids of their own; the test marks the one it will click and scrolls it into view.
void clickRow (EditorSession& s, const juce::String& name)
{
    // Finds the row with exactly this text and gives it a temporary id. It also scrolls the row
    // into view so the real pointer can reach it. Any older row with that id is not cleared.
    const auto found = s.read ("(function () { const row = [...document.querySelectorAll('#preset-dropdown .preset-dropdown-item')]"
                               ".find(r => r.textContent === " + EditorSession::quote (name) + "); if (!row) return false; "
                               "row.id = 'row-under-test'; row.scrollIntoView({ block: 'nearest' }); return true; })()");
    s.expect ((bool) found, "no row " + name);
    s.click ("#row-under-test");
}

void openList (EditorSession& s)
{
    // Clicks the name display only when the list is closed, so calling this on an open list leaves
    // it open.
    if (! (bool) s.read (listOpen))
        s.click ("#preset-name-display");

    // Waits for rows as well as the open class, since the rows are filled in after the list opens.
    s.waitUntil (listOpen + " && document.querySelectorAll('#preset-dropdown > div').length > 0", 10.0);
}

void waitForName (EditorSession& s, const juce::String& name)
{
    // Waits up to 10 s for the display to show exactly this name.
    s.waitUntil (shownName + " === " + EditorSession::quote (name), 10.0);
}
} // namespace

// The steps build on one another. Two presets are saved first, and the later steps choose, step
// through and finally delete presets, so the scenario's state carries forward from step to step.
static const ScenarioRegistration pagePresetBarScenario { "PagePresetBar", [] {
    std::vector<Step> table {
        // Saving makes a preset current; the page must have shown its first name before that.
        steps::nativeCalled ("getCurrentPreset"),
        steps::waitUntil (shownName + " === 'Default'"),
        steps::check ("a user preset and one with markup in its name are saved", [] (EditorSession& s)
        {
            // Both saves must succeed, and the second leaves the markup name current.
            bool saved = false;
            s.onMessageThread ([&] { saved = tavren (s).presetManager.savePreset (userPreset)
                                             && tavren (s).presetManager.savePreset (hostilePresetName); });
            s.expect (saved, "the presets were not saved");
            // Replaces alert with a counter, so any script run from the markup name would show up
            // as a non-zero count.
            s.read ("(window.alertCalls = 0, window.alert = () => { window.alertCalls++; }, true)");
        }),

        // Saving made the last one current, and the bar shows the plug-in's current preset.
        steps::check ("the bar shows the preset saved last", [] (EditorSession& s) { waitForName (s, hostilePresetName); }),

        steps::check ("opening the list shows every preset, the factory ones and the user's, under one header", [] (EditorSession& s)
        {
            openList (s);
            const auto expected = managerList (s);
            // 48 presets plus the two saved above.
            s.expect (expected.size() == 48 + 2, "the manager lists " + juce::String (expected.size()) + " presets");
            // The rows must match the manager's list name for name and in order.
            s.expectEqual (s.read (rowTexts), juce::var (expected), "rows of the list");
            s.expectEqual (s.read ("[...document.querySelectorAll('#preset-dropdown .preset-dropdown-header')].map(r => r.textContent)"),
                           juce::var (juce::StringArray { "Factory" }), "headers");
            s.expectEqual (s.read ("[...document.querySelectorAll('#preset-dropdown .preset-dropdown-item.active')].map(r => r.textContent)"),
                           juce::var (juce::StringArray { hostilePresetName }), "the rows marked current");
        }),
        steps::screenshot ("preset-list"),

        steps::check ("a name holding markup shows as text and runs nothing", [] (EditorSession& s)
        {
            s.expect ((int) s.read ("document.querySelectorAll('#preset-dropdown img, .preset-browser img').length") == 0,
                      "the name became an element");
            s.expect ((int) s.read ("window.alertCalls") == 0, "a script ran");
        }),

        steps::check ("choosing a row by the pointer loads it in the processor and the page", [] (EditorSession& s)
        {
            // Crystal Clear must move brightness by more than 0.01 normalised, which shows the
            // preset really loaded.
            const auto before = s.parameter ("brightness").getValue();
            clickRow (s, "Crystal Clear");
            waitForName (s, "Crystal Clear");
            s.expect (! (bool) s.read (listOpen), "the list stayed open");
            const auto after = s.parameter ("brightness").getValue();
            s.expect (std::abs (after - before) > 0.01f, "brightness did not move: " + juce::String (after));
            // The page's slider must follow the processor's new brightness.
            s.waitUntil ("Math.abs(window.JuceAPI.getSliderState('brightness').getNormalisedValue() - " + juce::String (after) + ") < 0.001", 5.0);
            // The page's choice index must equal the normalised value times 7, rounded. For
            // example, 3 / 7 ≈ 0.4286 gives 3.
            s.expectEqual (s.read ("String(window.JuceAPI.getComboBoxState('stringMaterial').getChoiceIndex())"),
                           juce::String (juce::roundToInt (s.parameter ("stringMaterial").getValue() * 7.0f)), "string material in the page");

            openList (s);
            s.expectEqual (s.read ("[...document.querySelectorAll('#preset-dropdown .preset-dropdown-item.active')].map(r => r.textContent).join()"),
                           "Crystal Clear", "the row marked current");
        }),

        steps::check ("the hostile name, chosen, stays text in the name display", [] (EditorSession& s)
        {
            openList (s);
            clickRow (s, hostilePresetName);
            waitForName (s, hostilePresetName);
            s.expect ((int) s.read ("document.querySelectorAll('.preset-browser img').length") == 0, "the name became an element");
            s.expect ((int) s.read ("window.alertCalls") == 0, "a script ran");
        }),

        steps::check ("the arrows step through the list and wrap at both ends; an open list stays open", [] (EditorSession& s)
        {
            // Starts from the first name. Prev must then wrap to the last one, next must wrap back
            // to the first, and next again must reach the second.
            const auto names = managerList (s);
            openList (s);
            clickRow (s, names[0]);
            waitForName (s, names[0]);
            openList (s);

            s.click ("#preset-prev");
            waitForName (s, names[names.size() - 1]);
            s.click ("#preset-next");
            waitForName (s, names[0]);
            s.click ("#preset-next");
            waitForName (s, names[1]);
            // The arrows must not close a list that is open.
            s.expect ((bool) s.read (listOpen), "an arrow closed the list");

            juce::String current;
            // The processor's current preset must agree with the page after the arrows.
            s.onMessageThread ([&] { current = tavren (s).presetManager.getCurrentPresetName(); });
            s.expectEqual (current, names[1], "the processor's current preset");
        }),

        steps::check ("a click elsewhere closes the list", [] (EditorSession& s)
        {
            // A click on the title, outside the bar, must close the list.
            s.click (".title");
            s.waitUntil ("!" + listOpen, 5.0);
        }),

        steps::check ("with the preset folders emptied the list says so, and a click on that row does nothing", [] (EditorSession& s)
        {
            // Deleting the folder empties both lists. The list then shows only a placeholder row,
            // with no header.
            s.onMessageThread ([&] { tavren (s).presetManager.getPresetsDirectory().deleteRecursively(); });
            s.click ("#preset-name-display");
            s.waitUntil (listOpen, 5.0);
            s.waitUntil ("document.querySelector('#preset-dropdown').textContent === 'No presets available'", 5.0);
            s.expect ((int) s.read ("document.querySelectorAll('#preset-dropdown .preset-dropdown-header').length") == 0, "a header in an empty list");
            const auto name = s.read (shownName);
            // The placeholder row carries the item class. Clicking it must leave the shown name
            // unchanged.
            s.click ("#preset-dropdown .preset-dropdown-item");
            s.catchUp();
            s.expectEqual (s.read (shownName), name, "the name after a click on the empty row");
        }),
        steps::screenshot ("preset-list-empty"),
    };
    // Ends with the empty list for the screenshot.
    return table;
} };
