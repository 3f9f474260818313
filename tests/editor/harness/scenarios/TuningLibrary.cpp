// The tuning library: fetched once, filtered by category, and an entry's click retunes the
// processor's table; non-octave entries keep their own period on the page. The entry marked is
// the installed tuning's, however the list is filtered.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

// One expression for the listed entries, shared by the steps below.
const juce::String entries = libraryEntries();

juce::String infoOf (const juce::String& id)
{
    // Quotes the entry's selector into the script and reads that entry's info text.
    return "document.querySelector(" + EditorSession::quote (libraryEntry (id)) + " + ' .library-entry-info').textContent";
}

/** The rows show the engine's list without its period, measured against its own period. */
Step rowsFollowEngine()
{
    return check ("the rows are the engine's degrees in steps of its period", [] (EditorSession& s)
    {
        const auto list = engineIntervals (s);
        // n is the number of degrees: the engine's list size without its closing period.
        const auto n = (int) list.size() - 1;
        const auto period = list.back();
        s.expectEqual (s.read (text ("interval-header")), "Intervals (" + juce::String (n) + " notes)", "the header");
        s.expectEqual (s.read (rowCount()), n, "the rows");
        s.expectEqual (s.read ("document.getElementById('interval-input-" + juce::String (n - 1) + "').placeholder"),
                       juce::String (juce::roundToInt ((n - 1) * period / n)), "the last row's placeholder");
        s.expectEqual (s.read (value ("interval-input-" + juce::String (n - 1))),
                       juce::String (list[(size_t) n - 1], 1), "the last row's value");
    });
}

Step tableIsNineteenEdo()
{
    return check ("the processor's table sounds 19 equal steps", [] (EditorSession& s)
    {
        // Polls for up to five seconds, since the step before only waited on the page.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        // Neighbouring notes in 19 equal steps of 1200 cents stand 2^(1/19) ≈ 1.0371 apart, which
        // must hold within 1e-9.
        const auto expected = std::pow (2.0, 1.0 / 19.0);
        auto ratio = 0.0;

        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            ratio = engine (s).getNoteFrequency (61) / engine (s).getNoteFrequency (60);

            if (std::abs (ratio - expected) < 1.0e-9)
                return;

            EditorSession::pause (0.05);
        }

        s.fail ("notes 61 and 60 stand " + juce::String (ratio, 9) + " apart, not " + juce::String (expected, 9));
    });
}

std::vector<Step> library()
{
    std::vector<Step> rows = openTab (12);
    // The header is clicked three times (open, close, open), yet callsAre expects a single
    // getEmbeddedTuningList call. Later, filtering to Equal Divisions hides the marked
    // Bohlen-Pierce entry so nothing is marked, and "all" marks it again.
    const std::vector<Step> browsed {
        revealAndClick ("#library-header"),
        waitUntil (entries + ".length === 24"),
        pageEquals (entries + "[0].dataset.tuningId", "historical/young1799"),
        revealAndClick ("#library-header"),
        revealAndClick ("#library-header"),
        callsAre ("getEmbeddedTuningList", { "[]" }),

        selectValue ("#library-filter", "World"),
        pageEquals (entries + ".length", 5),
        pageEquals ("Array.from(" + entries + ").every((e) => e.querySelector('.library-entry-info').textContent"
                    ".startsWith('World '))",
                    true),
        pageEquals (entries + "[4].dataset.tuningId", "world/pelog"),

        selectValue ("#library-filter", "Equal Divisions"),
        revealAndClick (libraryEntry ("edo/19")),
        waitUntil (text ("scale-name") + " === '19-EDO' && " + rowCount() + " === 19"),
        pageEquals ("document.querySelector(" + EditorSession::quote (libraryEntry ("edo/19")) + ").classList.contains('selected')", true),
        callsAre ("loadEmbeddedTuning", { "[\"edo/19\"]" }),
        tableIsNineteenEdo(),
        rowsFollowEngine(),

        selectValue ("#library-filter", "Non-Octave"),
        pageEquals (infoOf ("nonoctave/gamma") + ".includes(" + EditorSession::quote (EditorSession::utf8 ("(737\xc2\xa2 period)")) + ")", true),
        revealAndClick (libraryEntry ("nonoctave/gamma")),
        waitUntil (text ("scale-name") + " === 'Carlos Gamma'"),
        check ("the engine's period is 737.1 cents", [] (EditorSession& s)
        {
            // The period must equal 737.1 cents within 1e-9.
            s.expect (std::abs (engineIntervals (s).back() - 737.1) < 1.0e-9, "the period is not 737.1");
        }),
        rowsFollowEngine(),
        screenshot ("library-gamma"),

        pageEquals (infoOf ("nonoctave/bohlenpierceET"), EditorSession::utf8 ("Non-Octave \xe2\x80\xa2 13 notes (1902\xc2\xa2 period)")),
        revealAndClick (libraryEntry ("nonoctave/bohlenpierceET")),
        waitUntil (rowCount() + " === 13"),
        rowsFollowEngine(),
        check ("the engine's period is 1901.955 cents", [] (EditorSession& s)
        {
            // The period must equal 1901.955 cents, the value the entry's "(1902¢ period)" rounds.
            s.expect (std::abs (engineIntervals (s).back() - 1901.955) < 1.0e-9, "the period is not 1901.955");
        }),
        pageEquals (markedLibraryEntries(), juce::JSON::parse ("[\"nonoctave/bohlenpierceET\"]")),
        selectValue ("#library-filter", "Equal Divisions"),
        pageEquals (entries + ".length", 6),
        pageEquals (markedLibraryEntries(), juce::JSON::parse ("[]")),
        selectValue ("#library-filter", "all"),
        pageEquals (entries + ".length", 24),
        pageEquals (markedLibraryEntries(), juce::JSON::parse ("[\"nonoctave/bohlenpierceET\"]")),

        // Seen with the pointer off the list, so that the mark is not its hover, and first: a
        // hovered entry shows its description, which moves those below it.
        hover ("#library-filter"),
        check ("scroll the list to the marked entry", [] (EditorSession& s)
        {
            // Moves the list by the gap between the marked entry's top and the list's top,
            // bringing the entry to the top of the view. catchUp lets the scroll land before the
            // screenshot.
            s.read ("(function () { const list = document.getElementById('library-list'); "
                    "const marked = list.querySelector('.library-entry.selected'); "
                    "list.scrollTop += marked.getBoundingClientRect().top - list.getBoundingClientRect().top; })()");
            s.catchUp();
        }),
        screenshot ("library-all-marked"),
    };
    rows.insert (rows.end(), browsed.begin(), browsed.end());
    return rows;
}

// Registers the steps under "TuningLibrary" at static initialisation.
const ScenarioRegistration tuningLibraryScenario { "TuningLibrary", library };
} // namespace
