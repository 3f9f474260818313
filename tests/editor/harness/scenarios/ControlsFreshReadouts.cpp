#include "Steps.h"

// A fresh processor's values as the controls of the SOUND, TECHNIQUES and EFFECTS tabs show them.
static const ScenarioRegistration registration { "ControlsFreshReadouts", [] {
    return std::vector<Step> {
        steps::waitUntil ("document.getElementById('brightnessValue').textContent === '50%'"),
        steps::screenshot ("sound-tab"),
        steps::click ("#tab-techniques"),
        steps::pause (0.5),
        steps::screenshot ("techniques-tab"),
        steps::click ("#tab-effects"),
        steps::pause (0.5),
        steps::screenshot ("effects-tab"),
    };
} };
