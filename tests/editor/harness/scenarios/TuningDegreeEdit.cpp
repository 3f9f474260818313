// Editing a degree: a committed value goes to the plug-in once, encoded as index x 10000 + cents,
// and the tab then shows what the plug-in keeps; values outside 0..period, or whose cents would
// spill into the next index, send nothing; and renders that overlap never double the rows.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

/** Types into a degree field with the real keyboard and commits it with Enter. */
Step typeDegree (int degree, const juce::String& typed)
{
    const auto selector = "#interval-input-" + juce::String (degree);
    return check ("type " + typed + " into " + selector + " and press Enter", [=] (EditorSession& s)
    {
        s.click (selector);
        s.runTool ({ "xdotool", "key", "ctrl+a", "type", "--delay", "30", "--", typed });
        s.keys ({ "Return" }, "Enter", 1);
        s.catchUp();
    });
}

Step engineDegreeIs (int degree, double cents)
{
    return check ("the engine's degree " + juce::String (degree) + " is " + juce::String (cents), [=] (EditorSession& s)
    {
        const auto list = engineIntervals (s);
        s.expect ((int) list.size() > degree && std::abs (list[(size_t) degree] - cents) < 1.0e-9,
                  "degree " + juce::String (degree) + " reads "
                      + ((int) list.size() > degree ? juce::String (list[(size_t) degree]) : juce::String ("nothing")));
    });
}

Step handleChange (int degree, const juce::String& typed)
{
    return pageEquals ("(handleIntervalChange(" + juce::String (degree) + ", " + EditorSession::quote (typed) + "), true)",
                       true);
}

std::vector<Step> degreeEdit()
{
    std::vector<Step> rows = openTab (12);
    const std::vector<Step> edits {
        typeDegree (7, "702.4"),
        callsAre ("setSingleIntervalEncoded", { "[70702]" }),
        engineDegreeIs (7, 702.0),
        // The plug-in keeps whole cents on this path, and the list keeps its name: the tab reads
        // the changed tuning back and shows what the plug-in holds.
        waitUntil (text ("interval-dev-7") + " === '+2.0'"),
        pageEquals ("document.getElementById('interval-dev-7').className", "interval-dev sharp"),
        pageEquals (value ("interval-input-7"), "702.0"),
        waitUntil (text ("scale-name") + " === '12-TET Standard'"),

        typeDegree (5, "1250"),
        typeDegree (5, "-5"),
        typeDegree (5, "abc"),
        callsAre ("setSingleIntervalEncoded", { "[70702]" }),
        pageEquals (value ("interval-input-5"), "abc"),
        engineDegreeIs (5, 500.0),

        handleChange (3, "702.5"),
        handleChange (11, "1200"),
        callsAre ("setSingleIntervalEncoded", { "[70702]", "[30703]", "[111200]" }),

        // Two arrow clicks and a refresh in one go: three renders overlap.
        pageEquals ("(handleTonicUp(), handleTonicUp(), refreshTuningState(), true)", true),
        waitUntil (text ("tonic-name") + " === 'D'"),
        catchUp(),
        pageEquals (rowCount(), 12),
        pageEquals ("document.getElementById('interval-rows').children.length", 12),
        pageEquals ("document.querySelectorAll('[id^=\"interval-input-\"]').length", 12),
        pageEquals ("document.querySelector('#interval-rows .interval-label').textContent", "D"),

        // A tritave's degrees may reach its own period, not beyond.
        loadLibraryTuning ("nonoctave/bohlenpierceET", 13),
        handleChange (3, "1500"),
        handleChange (3, "1902"),
        callsAre ("setSingleIntervalEncoded", { "[70702]", "[30703]", "[111200]", "[31500]" }),
        engineDegreeIs (3, 1500.0),

        // The cents must stay below 10000, or the plug-in would read the next degree.
        check ("install a scale with a period of 12000 cents", [] (EditorSession& s)
        {
            s.expectEqual (callNative (s, "setTuningIntervals", "[0, 5000, 12000], 'Wide'"), true, "setTuningIntervals");
            s.await ("refreshTuningState()");
            s.waitUntil (rowCount() + " === 2");
        }),
        handleChange (1, "9999.6"),
        handleChange (1, "9999.4"),
        callsAre ("setSingleIntervalEncoded", { "[70702]", "[30703]", "[111200]", "[31500]", "[19999]" }),

    };
    rows.insert (rows.end(), edits.begin(), edits.end());
    return rows;
}

const ScenarioRegistration tuningDegreeEditScenario { "TuningDegreeEdit", degreeEdit };
} // namespace
