#include "ControlSteps.h"

// The custom degree buttons for 12-, 19- and 72-degree tunings: one button per degree, button d
// on bit (d mod 64) as the engine reads it, the masks the page sends and the processor keeps, the
// reset on a change of the degree count and the scale rule.
static const ScenarioRegistration glissandoDegreeButtonsScenario { "GlissandoDegreeButtons", [] {
    using controls::degreeButton;
    const auto allOn = ~std::uint64_t { 0 };
    // The four scale options' texts, "!" marking a disabled one.
    const auto scaleOptionsRead = [] (const char* expected)
    {
        return steps::pageBecomes ("Array.from(" + controls::element ("glissandoScale")
                                       + ".options).map(o => o.textContent + (o.disabled ? '!' : '')).join()",
                                   expected);
    };

    return std::vector<Step> {
        controls::showTab ("techniques"),
        steps::selectValue ("#glissandoScale", "3"),
        steps::waitUntil (controls::element ("customDegreeToggles") + ".hidden === false"),
        controls::degreeButtonsShow (12, controls::degreesOf (allOn)),
        steps::click (degreeButton (1)),
        controls::lastMasksSent (0xFFFFFFFEu, 0xFFFFFFFFu),
        controls::processorDegreesAre (allOn - 1),
        controls::degreeButtonsShow (12, controls::degreesOf (allOn - 1)),
        steps::click (degreeButton (1)),
        controls::processorDegreesAre (allOn),
        steps::click (degreeButton (12)),
        controls::processorDegreesAre (allOn & ~(std::uint64_t { 1 } << 11)),
        steps::screenshot ("degrees-12"),

        // A change of scale size resets the choice to all on, and the scale rule follows.
        steps::setParameter ("glissandoScale", 0.0f),
        steps::waitUntil (controls::element ("customDegreeToggles") + ".hidden === true"),
        controls::equalTuning (19),
        controls::degreeButtonsShow (19, controls::degreesOf (allOn)),
        controls::lastMasksSent (0xFFFFFFFFu, 0xFFFFFFFFu),
        controls::processorDegreesAre (allOn),
        steps::parameterBecomes ("glissandoScale", 3.0f),
        steps::pageBecomes (controls::element ("glissandoScale") + ".value", "3"),
        steps::pageBecomes (controls::element ("customDegreeToggles") + ".hidden", false),
        scaleOptionsRead ("Major (N/A)!,Minor (N/A)!,Pentatonic (N/A)!,Custom"),
        steps::click (degreeButton (19)),
        controls::lastMasksSent (0xFFFBFFFFu, 0xFFFFFFFFu),
        controls::processorDegreesAre (allOn & ~(std::uint64_t { 1 } << 18)),
        steps::screenshot ("degrees-19"),

        // 72 degrees share the 64 bits as the engine reads them: button 65 is degree 0's bit.
        controls::equalTuning (72),
        controls::degreeButtonsShow (72, controls::degreesOf (allOn)),
        controls::processorDegreesAre (allOn),
        scaleOptionsRead ("Major (N/A)!,Minor (N/A)!,Pentatonic (N/A)!,Custom"),
        controls::scrollToMiddle (degreeButton (65)),
        steps::click (degreeButton (65)),
        controls::lastMasksSent (0xFFFFFFFEu, 0xFFFFFFFFu),
        controls::processorDegreesAre (allOn - 1),
        controls::degreeButtonsShow (72, controls::degreesOf (allOn - 1)),
        steps::pageEquals ("[1, 65].map(n => document.querySelector('#degreeButtonContainer .degree-btn:nth-child(' + n + ')')"
                           ".classList.contains('active')).join()", "false,false"),
        steps::click (degreeButton (33)),
        controls::lastMasksSent (0xFFFFFFFEu, 0xFFFFFFFEu),
        controls::processorDegreesAre (allOn - 1 - (std::uint64_t { 1 } << 32)),
        steps::screenshot ("degrees-72"),
        steps::click (degreeButton (1)),
        controls::processorDegreesAre (allOn - (std::uint64_t { 1 } << 32)),
        controls::degreeButtonsShow (72, controls::degreesOf (allOn - (std::uint64_t { 1 } << 32))),

        // Back to twelve: the patterns apply again; the scale stays Custom.
        controls::equalTuning (12),
        controls::degreeButtonsShow (12, controls::degreesOf (allOn)),
        controls::processorDegreesAre (allOn),
        scaleOptionsRead ("Major,Minor,Pentatonic,Custom"),
        steps::pageBecomes (controls::element ("glissandoScale") + ".value", "3"),
        steps::parameterBecomes ("glissandoScale", 3.0f),
    };
} };
