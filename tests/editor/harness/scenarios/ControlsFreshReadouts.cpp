/*
 * Checks what a fresh processor's values look like on the SOUND, TECHNIQUES and EFFECTS tabs.
 * Every row waits with pageBecomes or readoutBecomes, since the page fills in its read-outs
 * asynchronously. It then takes one screenshot per tab.
 */
#include "ControlSteps.h"

// A fresh processor's values as the read-outs of the SOUND, TECHNIQUES and EFFECTS tabs show them.
static const ScenarioRegistration controlsFreshReadoutsScenario { "ControlsFreshReadouts", [] {
    std::vector<Step> rows;

    // Each read-out must match its text exactly, including the unit and the number of decimals.
    const std::pair<const char*, const char*> fresh[] = {
        { "masterVolumeValue", "0.0 dB" }, { "decayTimeValue", "5.0s" }, { "sympatheticQValue", "Q 5.0" },
        { "glissandoSpeedValue", "12.0 n/s" }, { "glissandoTimeValue", "50 ms" },
        { "glissandoCustomSemitonesValue", "12 st" }, { "freeCustomSemitonesValue", "12 st" },
        { "brightnessValue", "50%" }, { "timbreValue", "70%" }, { "humanizeValue", "0%" },
        { "stringStiffnessValue", "20%" }, { "bodyResonanceValue", "60%" }, { "bodyModeSpreadValue", "0%" },
        { "sympatheticAmountValue", "30%" }, { "glissandoExcitationValue", "60%" },
        { "glissandoVelEndValue", "70%" },
        { "chorusRateValue", "1.00 Hz" }, { "chorusDepthValue", "50%" }, { "chorusMixValue", "0%" },
        { "delayTimeValue", "375 ms" }, { "delayFeedbackValue", "30%" }, { "delayMixValue", "0%" },
        { "eqLowGainValue", "0.0 dB" }, { "eqMidGainValue", "0.0 dB" }, { "eqMidFreqValue", "1000 Hz" },
        { "eqHighGainValue", "0.0 dB" },
        { "reverbSizeValue", "50%" }, { "reverbDampValue", "50%" }, { "reverbPredelayValue", "20 ms" },
        { "reverbMixValue", "0%" },
    };

    for (const auto& [id, expected] : fresh)
        rows.push_back (controls::readoutBecomes (id, expected));

    // The selections are given as strings because a select's value is a string. pageBecomes
    // compares JSON text, so "1" matches while the number 1 would not.
    const std::pair<const char*, const char*> choices[] = {
        { "stringMaterial", "1" }, { "technique", "0" }, { "freeKeyswitchNote", "12" },
        { "scaleKeyswitchNote", "14" }, { "freeShape", "3" }, { "freeInterval", "11" },
        { "glissandoScale", "0" }, { "delayMode", "0" },
    };

    for (const auto& [id, index] : choices)
        rows.push_back (steps::pageBecomes (controls::element (id) + ".value", index));

    rows.push_back (steps::pageBecomes (controls::text ("freeToggleBtn"), "OFF"));
    rows.push_back (steps::pageBecomes (controls::text ("chorusBypassBtn"), "On"));
    rows.push_back (steps::pageBecomes (controls::element ("technique") + ".options[3].textContent", "Pres de la table"));
    // The keyswitch selects are expected to offer 48 notes. The next row checks four of the labels
    // at indices 0, 11, 12 and 47.
    rows.push_back (steps::pageBecomes (controls::element ("freeKeyswitchNote") + ".options.length", 48));
    rows.push_back (steps::pageBecomes ("[0, 11, 12, 47].map(i => " + controls::element ("scaleKeyswitchNote")
                                           + ".options[i].textContent).join()", "C-1,B-1,C0,B2"));
    // Counts of tooltip-carrying elements per tab: 20 on sound, 20 on techniques, and none on
    // effects.
    rows.push_back (steps::pageBecomes ("document.querySelectorAll('#sound-tab [data-tooltip]').length", 20));
    rows.push_back (steps::pageBecomes ("document.querySelectorAll('#techniques-tab [data-tooltip]').length", 20));
    rows.push_back (steps::pageBecomes ("document.querySelectorAll('#effects-tab [data-tooltip]').length", 0));
    // Twelve degree buttons are expected on a fresh processor, and both custom groups start
    // hidden.
    rows.push_back (steps::pageBecomes (controls::element ("degreeButtonContainer") + ".children.length", 12));
    rows.push_back (steps::pageBecomes (controls::element ("customDegreeToggles") + ".hidden", true));
    rows.push_back (steps::pageBecomes (controls::element ("freeCustomSemitonesGroup") + ".hidden", true));
    // This screenshot comes before any tab is clicked, so it shows whichever tab is in front when
    // the editor opens.
    rows.push_back (steps::screenshot ("sound-tab"));
    rows.push_back (controls::showTab ("techniques"));
    rows.push_back (steps::screenshot ("techniques-tab"));
    rows.push_back (controls::showTab ("effects"));
    rows.push_back (steps::screenshot ("effects-tab"));
    return rows;
} };
