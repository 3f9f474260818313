#include "ControlSteps.h"

// A host restores a project whose scale has as many degrees as the one shown but another choice
// of custom glissando degrees. The page takes the restored choice, sends nothing back, and the
// next click flips one degree of the restored choice, not of the page's old one.
namespace glissandoDegreesFollowARestore
{
constexpr std::uint64_t restoredMask = 0x5A5u;

juce::MemoryBlock projectWithDegrees()
{
    TavrenAudioProcessor saved;
    saved.apvts.getParameter ("glissandoScale")->setValueNotifyingHost (1.0f);
    saved.glissCustomDegrees.store ((std::int64_t) restoredMask);
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    return state;
}

std::vector<Step> degreesFollowARestore (const juce::MemoryBlock& project)
{
    auto sentBefore = std::make_shared<int> (0);

    return {
        controls::showTab ("techniques"),
        steps::selectValue ("#glissandoScale", "3"),
        controls::degreeButtonsShow (12, controls::degreesOf (~std::uint64_t { 0 })),
        steps::check ("count the masks the page sent so far", [=] (EditorSession& s)
        {
            *sentBefore = controls::callCount (s, "setGlissCustomDegrees");
        }),
        steps::restoreState (project),
        controls::degreeButtonsShow (12, controls::degreesOf (restoredMask)),
        controls::processorDegreesAre (restoredMask),
        steps::check ("the page sent no masks after the restore", [=] (EditorSession& s)
        {
            s.catchUp();
            const auto sent = controls::callCount (s, "setGlissCustomDegrees");
            s.expect (sent == *sentBefore, juce::String (sent - *sentBefore) + " setGlissCustomDegrees calls after the restore");
        }),
        steps::screenshot ("degrees-restored"),

        steps::click (controls::degreeButton (2)),
        controls::lastMasksSent ((std::uint32_t) (restoredMask | 2u), 0u),
        controls::processorDegreesAre (restoredMask | 2u),
        controls::degreeButtonsShow (12, controls::degreesOf (restoredMask | 2u)),
    };
}

const ScenarioRegistration glissandoDegreesFollowARestoreScenario { "GlissandoDegreesFollowARestore",
                                                                    [] { return degreesFollowARestore (projectWithDegrees()); } };
} // namespace glissandoDegreesFollowARestore
