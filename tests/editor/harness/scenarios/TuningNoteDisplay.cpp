// The note display: the footer keyboard plays through the plug-in, MIDI notes light their
// degree's spoke in the velocity's red, a note that ends after the tonic moved ends the degree it
// started on, and a note whose note-off never reached the page stops counting once it has rung out.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

const juce::String rest = "#6B8E4E";
const juce::String lit = "rgb(200, 8, 8)"; // velocity 102/127 arrives as 0.803, the keyboard's as 0.800

juce::String spokeStroke (int degree)
{
    return spokes() + "[" + juce::String (degree) + "].getAttribute('stroke')";
}

Step spokeBecomes (int degree, const juce::String& stroke)
{
    return waitUntil (spokeStroke (degree) + " === " + EditorSession::quote (stroke));
}

/** The polar view's node of degree 0, which sits on the wheel's centre (gold while counted),
    read just below and left of the centre, where degree 1's node does not reach. */
Step centreNodeIs (const juce::String& rgba)
{
    return pageBecomes ("Array.from(document.getElementById('polar-canvas').getContext('2d')"
                        ".getImageData(87, 93, 1, 1).data).join()",
                        rgba);
}

Step pressKey (int note)
{
    return check ("press the footer key of note " + juce::String (note), [=] (EditorSession& s)
    {
        const auto at = s.elementBounds (".footer-keyboard .key[data-note='" + juce::String (note) + "']").getCentre();
        s.mouseDown (at.translated (0, 8));
    });
}

Step outputSounds()
{
    return check ("the plug-in's output carries the note", [] (EditorSession& s)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        auto peak = 0.0f;

        while ((peak = s.takeOutputPeak()) < 1.0e-3f && juce::Time::getMillisecondCounterHiRes() < deadline)
            EditorSession::pause (0.05);

        s.expect (peak >= 1.0e-3f, "the output's peak stayed at " + juce::String (peak));
        s.expect ((int) callNative (s, "getVoiceCount") >= 1, "no voice sounds");
    });
}

std::vector<Step> noteDisplay()
{
    std::vector<Step> rows = openTab (12);
    const std::vector<Step> display {
        // The footer keyboard.
        check ("the output is silent", [] (EditorSession& s)
        {
            s.takeOutputPeak();
            s.awaitBlocks (20);
            s.expectEqual (s.takeOutputPeak(), 0.0f, "the output's peak");
        }),
        pressKey (60),
        pageEquals ("document.querySelector(\".key[data-note='60']\").classList.contains('pressed')", true),
        spokeBecomes (0, lit),
        outputSounds(),
        callsAre ("triggerNoteOn", { "[60,0.8]" }),
        screenshot ("keyboard-pressed"),
        check ("release the mouse button", [] (EditorSession& s) { s.mouseUp(); }),
        spokeBecomes (0, rest),
        callsAre ("triggerNoteOff", { "[60]" }),
        pageEquals ("document.querySelector(\".key[data-note='60']\").classList.contains('pressed')", false),

        // MIDI from the host.
        noteOn (64, 102),
        spokeBecomes (4, lit),
        pageEquals (spokeStroke (3), rest),
        pageEquals (spokes() + "[4].getAttribute('stroke-width')", "4"),
        screenshot ("note-display-spoke-lit"),
        noteOff (64),
        spokeBecomes (4, rest),
        pageEquals (spokes() + "[4].getAttribute('stroke-width')", "2"),

        // A note-off after the tonic moved.
        noteOn (60, 102),
        spokeBecomes (0, lit),
        click ("#tonic-next"),
        click ("#tonic-next"),
        waitUntil (text ("tonic-name") + " === 'D'"),
        noteOff (60),
        spokeBecomes (0, rest),
        click ("#viz-btn-polar"),
        centreNodeIs ("107,142,78,255"),
        screenshot ("note-display-polar-after-tonic-change"),
        noteOn (62, 102),
        spokeBecomes (0, lit),
        noteOff (62),
        spokeBecomes (0, rest),
        noteOn (60, 102),
        spokeBecomes (10, lit),
        noteOff (60),
        spokeBecomes (10, rest),

        // A lost note-off: the page never hears it, but the voice rings out.
        setParameter ("decayTime", 0.1f),
        pageEquals ("(window.dropNoteOff = window.setNoteInactive, "
                    "window.setNoteInactive = (m) => { if (m !== 65) window.dropNoteOff(m); }, true)",
                    true),
        click ("#viz-btn-circle"),
        noteOn (65, 102),
        spokeBecomes (3, lit),
        noteOff (65),
        spokeBecomes (3, rest),
        pageEquals ("(window.setNoteInactive = window.dropNoteOff, true)", true),

        // 19 degrees: degree 0 on MIDI 60 + tonic, and MIDI 59 on the last degree.
        click ("#tonic-prev"),
        click ("#tonic-prev"),
        waitUntil (text ("tonic-name") + " === 'C'"),
        loadLibraryTuning ("edo/19", 19),
        noteOn (59, 102),
        spokeBecomes (18, lit),
        noteOn (60, 102),
        spokeBecomes (0, lit),
        noteOff (59),
        noteOff (60),
        spokeBecomes (18, rest),
        spokeBecomes (0, rest),
    };
    rows.insert (rows.end(), display.begin(), display.end());
    return rows;
}

const ScenarioRegistration tuningNoteDisplayScenario { "TuningNoteDisplay", noteDisplay };
} // namespace
