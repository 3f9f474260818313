#include "ControlSteps.h"

// A host restores a project while the page is open: the tuning's degree count and the degree
// masks change at once. The page takes the restored masks and sends nothing back, so the plug-in
// keeps them; a later change of scale size that the masks did not come with still resets them.
static const ScenarioRegistration glissandoDegreesSurviveRestoreScenario { "GlissandoDegreesSurviveRestore", [] {
    const auto restoredMask = (std::uint64_t { 0x0000000Au } << 32) | 0x0005A5A5u;
    auto project = std::make_shared<juce::MemoryBlock>();
    auto sentBefore = std::make_shared<int> (0);

    return std::vector<Step> {
        controls::showTab ("techniques"),
        steps::selectValue ("#glissandoScale", "3"),
        controls::degreeButtonsShow (12, controls::degreesOf (~std::uint64_t { 0 })),
        steps::check ("a project saved with 19 degrees and its own choice of them", [=] (EditorSession& s)
        {
            // One message-thread task: the editor's timer cannot see the tuning in between.
            s.onMessageThread ([&s, project, restoredMask]
            {
                auto& processor = controls::tavren (s);
                controls::installEqualTuning (processor, 19);
                processor.glissCustomDegrees.store ((std::int64_t) restoredMask);
                processor.getStateInformation (*project);
                controls::installEqualTuning (processor, 12);
                processor.glissCustomDegrees.store (-1);
            });
            s.catchUp();
            *sentBefore = controls::callCount (s, "setGlissCustomDegrees");
        }),
        steps::check ("the host restores it", [=] (EditorSession& s) { s.restoreState (*project); }),
        controls::degreeButtonsShow (19, controls::degreesOf (restoredMask)),
        steps::catchUp(),
        controls::processorDegreesAre (restoredMask),
        steps::check ("the page sent no masks after the restore", [=] (EditorSession& s)
        {
            const auto sent = controls::callCount (s, "setGlissCustomDegrees");
            s.expect (sent == *sentBefore, juce::String (sent - *sentBefore) + " setGlissCustomDegrees calls after the restore");
            s.expect (controls::callCount (s, "getGlissCustomDegrees") >= 2, "the page did not read the plug-in's masks");
        }),
        steps::screenshot ("degrees-restored"),

        // The page holds the restored masks: a click flips one bit of them.
        steps::click (controls::degreeButton (2)),
        controls::lastMasksSent (0x0005A5A7u, 0x0000000Au),
        controls::processorDegreesAre (restoredMask | 2u),

        // A change of scale size without new masks resets the choice.
        controls::equalTuning (31),
        controls::degreeButtonsShow (31, controls::degreesOf (~std::uint64_t { 0 })),
        controls::lastMasksSent (0xFFFFFFFFu, 0xFFFFFFFFu),
        controls::processorDegreesAre (~std::uint64_t { 0 }),
    };
} };
