// The scale generator: equal divisions, harmonic series and rank-2 scales applied from the page,
// named from what the plug-in generated (after its clamping), and a field that is not a number
// refused before anything is sent.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

// Sets gen-<field> from script and returns its value in the same expression. The step passes only
// if the input still holds exactly the typed text. Setting .value sends no input event; Generate
// reads the field.
Step fill (const juce::String& field, const juce::String& typed)
{
    return pageEquals ("(document.getElementById('gen-" + field + "').value = " + EditorSession::quote (typed)
                           + ", document.getElementById('gen-" + field + "').value)",
                       typed);
}

/** Clicks Generate and waits for the scale name and the number of rows that follow. */
Step generates (const juce::String& name, int degrees)
{
    return check ("Generate gives " + name + " with " + juce::String (degrees) + " degrees", [=] (EditorSession& s)
    {
        // The click goes through revealAndClick, run inline within this check.
        revealAndClick ("#generate-btn").run (s);
        // Waits for the name and the row count together, so a new name paired with a stale row
        // count is not accepted.
        s.waitUntil (text ("scale-name") + " === " + EditorSession::quote (name) + " && " + rowCount() + " === "
                     + juce::String (degrees));
        juce::String stored;
        s.onMessageThread ([&] { stored = engine (s).getTuningName(); });
        s.expectEqual (stored, name, "the engine's tuning name");
        // The engine's list ends with the period, so it holds one more entry than there are rows:
        // 19 degrees give 20 entries.
        s.expectEqual ((int) engineIntervals (s).size(), degrees + 1, "the engine's list size");
    });
}

std::vector<Step> generator()
{
    std::vector<Step> rows = openTab (12);
    // The expected names show what the plug-in made of the inputs. 100 divisions give 72-EDO, a
    // period of 1200.05 gives plain 19-EDO, and harmonics 40 to 100 give 32 to 64. A 3000¢
    // generator in 5000 gives 2399.0¢, and 4 notes of 600¢ in 1200 give 2 notes.
    const std::vector<Step> generated {
        revealAndClick ("#generator-header"),
        pageEquals (value ("gen-divisions"), "19"),
        pageEquals (value ("gen-period"), "1200"),
        generates ("19-EDO", 19),
        fill ("divisions", "100"),
        generates ("72-EDO", 72),
        fill ("divisions", "12"),
        fill ("period", "1902"),
        generates (EditorSession::utf8 ("12-EDO (1902\xc2\xa2)"), 12),
        fill ("divisions", "19"),
        fill ("period", "1200.05"),
        generates ("19-EDO", 19),
        fill ("divisions", ""),
        revealAndClick ("#generate-btn"),
        catchUp(),
        check ("nothing was generated for the empty field", [] (EditorSession& s)
        {
            // Four Generates succeeded before this one (19, 72, 12 in 1902, 19 again). Both counts
            // staying at four shows the empty field was refused before either native function was
            // called.
            s.expectEqual ((int) s.nativeCallsNamed ("generateEDO").size(), 4, "generateEDO calls");
            s.expectEqual ((int) s.nativeCallsNamed ("applyGeneratedScale").size(), 4, "applyGeneratedScale calls");
        }),

        selectValue ("#generator-type", "harmonic"),
        pageEquals (value ("gen-start") + " + '/' + " + value ("gen-end"), "8/16"),
        generates ("Harmonics 8-16", 8),
        fill ("start", "40"),
        fill ("end", "100"),
        generates ("Harmonics 32-64", 32),

        selectValue ("#generator-type", "rank2"),
        pageEquals (value ("gen-generator"), "696.6"),
        generates (EditorSession::utf8 ("Rank-2 (696.6\xc2\xa2, 12 notes)"), 12),
        fill ("generator", "3000"),
        fill ("period", "5000"),
        generates (EditorSession::utf8 ("Rank-2 (2399.0\xc2\xa2, 12 notes)"), 12),
        fill ("generator", "600"),
        fill ("period", "1200"),
        fill ("notes", "4"),
        generates (EditorSession::utf8 ("Rank-2 (600.0\xc2\xa2, 2 notes)"), 2),
        screenshot ("generator-rank2"),
    };
    rows.insert (rows.end(), generated.begin(), generated.end());
    return rows;
}

const ScenarioRegistration tuningGeneratorScenario { "TuningGenerator", generator };
} // namespace
