// The interval list shows the degrees without the period, measured against equal steps of the
// scale's own period: 12-TET, 19-EDO and a 13-step tritave.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

/** Every shown deviation of rows 1..degrees-1 is a pure zero, "+0.0": a deviation that rounds
    to zero (the equal steps of these scales are not exact in binary) carries no minus sign. */
Step deviationsArePure (int degrees)
{
    return pageEquals ("Array.from({ length: " + juce::String (degrees - 1) + " }, (_, k) => "
                       "document.getElementById('interval-dev-' + (k + 1))).every((e) => "
                       "e.textContent === '+0.0' && e.classList.contains('pure'))",
                       true);
}

std::vector<Step> intervalList()
{
    std::vector<Step> rows = openTab (12);
    const std::vector<Step> twelveTet {
        pageEquals (text ("interval-header"), "Intervals (12 notes)"),
        pageEquals (value ("interval-input-0"), "0"),
        pageEquals ("document.getElementById('interval-input-0').disabled", true),
        pageEquals (value ("interval-input-7"), "700.0"),
        pageEquals ("document.getElementById('interval-input-7').placeholder", "700"),
        pageEquals ("document.querySelector('#interval-rows .interval-row .interval-label').textContent", "C"),
        pageEquals ("document.getElementById('interval-input-12')", juce::var()),
        // 12-TET mode hides deviations under half a cent.
        pageEquals (text ("interval-dev-7"), ""),

        loadLibraryTuning ("edo/19", 19),
        pageEquals (text ("interval-header"), "Intervals (19 notes)"),
        pageEquals ("document.getElementById('interval-input-19')", juce::var()),
        pageEquals (value ("interval-input-18"), "1136.8"),
        pageEquals ("document.getElementById('interval-input-18').disabled", false),
        pageEquals ("document.getElementById('interval-input-18').placeholder", "1137"),
        pageEquals ("document.querySelector('#interval-rows .interval-row .interval-label').textContent", "0"),
        // The library switched the plug-in to Custom; the relay's report brings the deviations.
        waitUntil (text ("interval-dev-5") + " !== ''"),
        deviationsArePure (19),
        pageEquals (spokes() + ".length", 19),
        pageEquals ("Array.from(" + spokes() + ").every((l) => l.getAttribute('stroke-width') === '2')", true),
        pageEquals ("document.querySelector('#pitch-circle text').getAttribute('font-size')", "6"),

        loadLibraryTuning ("nonoctave/bohlenpierceET", 13),
        pageEquals (text ("interval-header"), "Intervals (13 notes)"),
        pageEquals ("document.getElementById('interval-input-13')", juce::var()),
        pageEquals (value ("interval-input-12"), "1755.7"),
        pageEquals ("document.getElementById('interval-input-12').placeholder", "1756"),
        pageEquals ("document.getElementById('interval-input-1').placeholder", "146"),
        deviationsArePure (13),
        screenshot ("interval-list-tritave"),
    };
    rows.insert (rows.end(), twelveTet.begin(), twelveTet.end());
    return rows;
}

const ScenarioRegistration tuningIntervalListScenario { "TuningIntervalList", intervalList };
} // namespace
