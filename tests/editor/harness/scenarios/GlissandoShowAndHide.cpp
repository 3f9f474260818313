/*
 * Builds the steps from a table of rules, each naming a select, the group it governs, one index
 * that shows the group and one that hides it. Each rule is driven first through the page's select
 * and then through the host parameter.
 */
#include "ControlSteps.h"

// The glissando groups shown and hidden by their selects: on the select's own change and on a
// report of its relay (a host or preset change).
static const ScenarioRegistration glissandoShowAndHideScenario { "GlissandoShowAndHide", [] {
    std::vector<Step> rows { controls::showTab ("techniques") };

    const auto shown = [] (const char* group, bool expected)
    {
        // A group counts as hidden only with the hidden flag set and no laid-out height, and as
        // shown only when both are the other way round.
        return steps::waitUntil (controls::element (group) + ".hidden === " + (expected ? "false" : "true")
                                     + " && (" + controls::element (group) + ".offsetHeight > 0) === " + (expected ? "true" : "false"),
                                 5.0);
    };

    struct Rule
    {
        const char* select;
        const char* group;
        int showingIndex;
        int hidingIndex;
    };

    const Rule rules[] = {
        { "freeInterval", "freeCustomSemitonesGroup", 16, 11 },
        { "glissandoInterval", "glissandoCustomSemitonesGroup", 16, 0 },
        { "freeTempoSync", "freeTimeGroup", 0, 5 },
        { "scaleTempoSync", "scaleSpeedGroup", 0, 14 },
        { "glissandoScale", "customDegreeToggles", 3, 1 },
    };

    for (const auto& rule : rules)
    {
        rows.push_back (steps::selectValue ("#" + juce::String (rule.select), juce::String (rule.showingIndex)));
        rows.push_back (shown (rule.group, true));
        rows.push_back (steps::selectValue ("#" + juce::String (rule.select), juce::String (rule.hidingIndex)));
        rows.push_back (shown (rule.group, false));
        // The same indices again, this time as plain parameter values, the way a host or preset
        // would set them.
        rows.push_back (steps::setParameter (rule.select, (float) rule.showingIndex));
        rows.push_back (shown (rule.group, true));
        rows.push_back (steps::setParameter (rule.select, (float) rule.hidingIndex));
        rows.push_back (shown (rule.group, false));
    }

    // Each pass of the loop leaves its group hidden; these two steps put two groups back for the
    // screenshot.
    rows.push_back (steps::setParameter ("freeInterval", 16.0f));
    rows.push_back (steps::setParameter ("glissandoScale", 3.0f));
    rows.push_back (shown ("customDegreeToggles", true));
    rows.push_back (shown ("freeCustomSemitonesGroup", true));
    rows.push_back (steps::screenshot ("techniques-tab-all-shown"));
    return rows;
} };
