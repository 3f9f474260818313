// The five views of the tuning tab, each shown by its button and kept as a screenshot; the circle
// has one spoke per degree; "True Keys" names the interval between two held notes.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;


// Builds one script that keeps, out of the five view names, those whose panel is laid out (a
// non-null offsetParent) and whose button carries 'active', then joins them with commas. It equals
// the single expected name only when exactly that view passes both tests; a second shown view
// would turn the result into something like "circle,polar".
Step onlyViewShown (const juce::String& view)
{
    return pageEquals ("['circle', 'polar', 'matrix', 'truekeys', 'rotation'].filter((v) => "
                       "document.getElementById('viz-' + v).offsetParent !== null && "
                       "document.getElementById('viz-btn-' + v).classList.contains('active')).join()",
                       view);
}

// The click goes through the real pointer, and the visibility check runs inside this same step
// right after it. A failure is then tied to the view this button was meant to show.
Step showView (const juce::String& view)
{
    return check ("show the " + view + " view", [=] (EditorSession& s)
    {
        s.click ("#viz-btn-" + view);
        onlyViewShown (view).run (s);
    });
}

// The rows depend on what comes before them. openTab(12) first waits for 12 rows and 12 spokes, so
// the default tuning with tonic C is drawn. The circle view has to be the one shown at the start,
// since no button is clicked before its checks.
std::vector<Step> tuningViews()
{
    std::vector<Step> rows = openTab (12);
    // In the true-keys view, notes 60 and 67 are 7 semitones apart, which gives one row reading
    // 700 cents. Adding 64 raises the row count to three. All three notes are released before the
    // rotation view, so none stays held. The rotation expects 12 × 11 = 132 medium cells, each
    // reading 100. The last rows load 5-degree and 19-degree tunings to see the circle redraw one
    // spoke per degree.
    const std::vector<Step> shown {
        onlyViewShown ("circle"),
        pageEquals ("document.querySelector('#viz-circle .viz-caption').textContent", "Scale Intervals"),
        pageEquals ("Array.from(document.querySelectorAll('#pitch-circle text')).map((t) => t.textContent).join()",
                    "C,C#,D,D#,E,F,F#,G,G#,A,A#,B"),
        screenshot ("view-circle"),

        showView ("polar"),
        // Degree 0 (0 cents) sits on the centre, read below and left of it, clear of degree 1's node;
        // E (400 cents) a third of the way out at 4 o'clock.
        pageBecomes ("Array.from(document.getElementById('polar-canvas').getContext('2d').getImageData(87, 93, 1, 1).data).join()",
                    "107,142,78,255"),
        pageBecomes ("Array.from(document.getElementById('polar-canvas').getContext('2d')"
                    ".getImageData(Math.round(90 + 25 * Math.cos(Math.PI / 6)), Math.round(90 + 25 * Math.sin(Math.PI / 6)), 1, 1).data).join()",
                    "107,142,78,255"),
        screenshot ("view-polar"),

        showView ("matrix"),
        pageEquals ("document.querySelectorAll('#viz-matrix tr')[3].children[1].textContent", "1000"),
        pageEquals ("document.querySelectorAll('#viz-matrix tr')[3].children[1].title", juce::String::fromUTF8 ("1000.0\xc2\xa2")),
        pageEquals ("document.querySelectorAll('#viz-matrix tr')[1].children[8].className", "matrix-cell medium"),
        screenshot ("view-matrix"),

        showView ("truekeys"),
        pageEquals ("document.querySelector('#viz-truekeys').textContent", "Hold 2+ notes to see intervals"),
        noteOn (60, 100),
        noteOn (67, 100),
        waitUntil ("document.querySelectorAll('#viz-truekeys .truekeys-row').length === 1"),
        pageEquals ("document.querySelector('#viz-truekeys .truekeys-names').textContent",
                    juce::String::fromUTF8 ("C4 \xe2\x86\x92 G4 (P5)")),
        pageEquals ("document.querySelector('#viz-truekeys .truekeys-cents').textContent",
                    juce::String::fromUTF8 ("700.0\xc2\xa2")),
        screenshot ("view-truekeys"),
        noteOn (64, 100),
        waitUntil ("document.querySelectorAll('#viz-truekeys .truekeys-row').length === 3"),
        pageEquals ("document.querySelector('#viz-truekeys .truekeys-total .truekeys-names').textContent", "Total span"),
        noteOff (60),
        noteOff (64),
        noteOff (67),

        showView ("rotation"),
        pageEquals ("document.querySelectorAll('#viz-rotation .rotation-cell.step-medium').length", 12 * 11),
        pageEquals ("Array.from(document.querySelectorAll('#viz-rotation .rotation-cell.step-medium'))"
                    ".every((c) => c.textContent === '100')",
                    true),
        pageEquals ("document.querySelectorAll('#viz-rotation tr')[0].children[0].textContent", "Mode"),
        screenshot ("view-rotation"),

        showView ("circle"),
        loadLibraryTuning ("world/slendro", 5),
        pageEquals (spokes() + ".length", 5),
        loadLibraryTuning ("edo/19", 19),
        pageEquals (spokes() + ".length", 19),
        screenshot ("view-circle-19"),
    };
    rows.insert (rows.end(), shown.begin(), shown.end());
    return rows;
}

// Registers the builder under its scenario name at static initialisation, as the other scenarios
// in this folder do.
const ScenarioRegistration tuningViewsScenario { "TuningViews", tuningViews };
} // namespace
