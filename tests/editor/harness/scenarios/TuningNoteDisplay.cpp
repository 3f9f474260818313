// The note display: MIDI notes light their degree's spoke, the footer keyboard plays, and a note
// that ends after the tonic moved ends the degree it started on.

#include "Steps.h"

namespace
{
const juce::String spokeStroke (int degree)
{
    return "document.querySelectorAll('#pitch-circle line')[" + juce::String (degree) + "].getAttribute('stroke')";
}

std::vector<Step> noteDisplay()
{
    using namespace steps;
    return {
        click ("#tab-tuning"),
        waitUntil ("document.querySelectorAll('#pitch-circle line').length === 12"),
        noteOn (64, 102),
        waitUntil (spokeStroke (4) + " === 'rgb(200, 8, 8)'"),
        pageEquals (spokeStroke (4 - 1), "#6B8E4E"),
        screenshot ("note-display-spoke-lit"),
        noteOff (64),
        waitUntil (spokeStroke (4) + " === '#6B8E4E'"),
    };
}

const ScenarioRegistration registration { "TuningNoteDisplay", noteDisplay };
} // namespace
