/*
 * Builds the scenario as one list of steps that run in order on a live editor, later steps relying
 * on the state earlier ones leave. Drags start where setNormalised put the knob, and gesture
 * counts hold only because the parameter log is cleared just before the action being counted. Arc
 * checks measure each knob's SVG path against a fraction of fullSweep.
 */
#include "ControlSteps.h"

// The EFFECTS tab: every knob shows host values on its arc and read-out and follows real drags
// (one gesture each), the wheel (no gesture) and typed values (Enter, Escape, blur); the delay
// mode select; the four bypass buttons under real clicks.
namespace
{
// Three quarters of a circle of radius 18, in path units: 2·π·18 ≈ 113.10, times 0.75 ≈ 84.82, the
// arc at normalised 1.
constexpr double fullSweep = 2.0 * juce::MathConstants<double>::pi * 18.0 * 0.75;

juce::String arcLength (const juce::String& id)
{
    // An empty d attribute reads as 0 instead of being measured.
    return "(function () { const p = document.getElementById('" + id + "Vine'); "
           "return p.getAttribute('d') === '' ? 0 : p.getTotalLength(); })()";
}

Step arcCovers (const juce::String& id, double normalised)
{
    return steps::check (id + "'s arc covers " + juce::String (normalised) + " of its sweep", [=] (EditorSession& s)
    {
        const auto length = controls::readNumber (s, arcLength (id));
        // Half a unit of slack: chorusMix at 0.4 expects 33.93 units, so anything from 33.43 to
        // 34.43 passes.
        s.expect (std::abs (length - normalised * fullSweep) < 0.5,
                  id + ": arc of " + juce::String (length) + " units, expected " + juce::String (normalised * fullSweep));
    });
}

/** The host moves the knob; a drag starts from where the page shows it, so the arc is awaited. */
Step setNormalised (const juce::String& id, float normalised)
{
    return steps::check ("host sets " + id + " to normalised " + juce::String (normalised), [=] (EditorSession& s)
    {
        auto& parameter = s.parameter (id);
        s.onMessageThread ([&parameter, normalised] { parameter.setValueNotifyingHost (normalised); });
        // The expected arc comes from the value the parameter holds after the call, not the one
        // requested, and the poll gives the page up to 10 seconds to redraw.
        const auto expected = parameter.getValue() * fullSweep;
        s.poll ([&] { return std::abs (controls::readNumber (s, arcLength (id)) - expected) < 0.5; }, 10.0,
                [&] { return id + "'s arc stayed at " + juce::String (controls::readNumber (s, arcLength (id))); });
    });
}

Step dragKnob (const juce::String& id, int dy, double expectedChange)
{
    return steps::check ("drag knob " + id + " by " + juce::String (dy) + " px", [=] (EditorSession& s)
    {
        const auto before = (double) s.parameter (id).getValue();
        // Cleared here so a later gesture count sees only this drag.
        s.clearParameterLog();
        s.drag ("#" + id + "Knob", 0, dy);
        // Clamped to the normalised range; from 0.5, a 40 px drag up expects 0.5 + 0.2 = 0.7.
        const auto expected = juce::jlimit (0.0, 1.0, before + expectedChange);
        // Within one step of the parameter: the library snaps what it sends.
        const auto step = (double) s.parameter (id).getNormalisableRange().interval
                          / (double) s.parameter (id).getNormalisableRange().getRange().getLength();

        // The slack is one interval in normalised units plus 1e-4: a 0 to 100 range stepped by 0.5
        // gives 0.005, and an interval of 0 leaves only 1e-4.
        s.poll ([&] { return std::abs ((double) s.parameter (id).getValue() - expected) <= step + 1.0e-4; }, 5.0, [&]
        {
            return id + ": from " + juce::String (before) + " expected " + juce::String (expected) + ", got "
                   + juce::String (s.parameter (id).getValue());
        });
    });
}

/** Double-clicks the read-out, puts the text into the field and ends the editing as said. */
Step typeInto (const juce::String& id, const juce::String& typed, const juce::String& ending)
{
    return steps::check ("type \"" + typed + "\" into " + id + " and end with " + ending, [=] (EditorSession& s)
    {
        s.doubleClick ("#" + id + "Value");
        s.waitUntil ("document.querySelector('#" + id + "Value input') !== null", 5.0, "the text field");
        s.expectEqual (s.read ("document.activeElement === document.querySelector('#" + id + "Value input')"), true,
                       "the field has the focus");
        // The text is set as the field's value, not typed key by key; Enter and Escape are sent as
        // a bubbling keydown, and blur as a call to blur().
        const auto finish = ending == "blur" ? juce::String ("f.blur();")
                                             : "f.dispatchEvent(new KeyboardEvent('keydown', { key: '" + ending + "', bubbles: true }));";
        s.read ("(function () { const f = document.querySelector('#" + id + "Value input'); f.value = "
                + EditorSession::quote (typed) + "; " + finish + " return true; })()");
        // The input leaving the page ends the step however the editing ended; what the editing did
        // to the parameter is left for later steps to check.
        s.waitUntil ("document.querySelector('#" + id + "Value input') === null", 5.0, "the editing to end");
    });
}
} // namespace

static const ScenarioRegistration effectsControlsScenario { "EffectsControls", [] {
    std::vector<Step> rows { controls::placeEditorLow(), controls::showTab ("effects") };

    // Each row holds an id, the plain value the host sets, and the read-out that value must give;
    // delayTime 0.5 reads 500 ms, so its plain unit is seconds.
    const std::tuple<const char*, float, const char*> knobs[] = {
        { "chorusRate", 2.5f, "2.50 Hz" }, { "chorusDepth", 0.25f, "25%" }, { "chorusMix", 0.4f, "40%" },
        { "delayTime", 0.5f, "500 ms" }, { "delayFeedback", 0.5f, "50%" }, { "delayMix", 0.3f, "30%" },
        { "eqLowGain", -6.0f, "-6.0 dB" }, { "eqMidGain", 3.5f, "3.5 dB" }, { "eqMidFreq", 2000.0f, "2000 Hz" },
        { "eqHighGain", 12.0f, "12.0 dB" }, { "reverbSize", 0.8f, "80%" }, { "reverbDamp", 0.2f, "20%" },
        { "reverbPredelay", 50.0f, "50 ms" }, { "reverbMix", 0.6f, "60%" },
    };

    for (const auto& [id, plain, shown] : knobs)
    {
        rows.push_back (steps::setParameter (id, plain));
        rows.push_back (controls::readoutBecomes (juce::String (id) + "Value", shown));
        // Built while the step runs, because the normalised value to compare against is known only
        // once the host value has been set.
        rows.push_back (steps::check (juce::String (id) + "'s arc follows", [id = juce::String (id)] (EditorSession& s)
        {
            arcCovers (id, (double) s.parameter (id).getValue()).run (s);
        }));
    }

    // The range's two ends: no arc at 0, and all 84.82 units at 1.
    rows.push_back (steps::setParameter ("chorusMix", 0.0f));
    rows.push_back (controls::readoutBecomes ("chorusMixValue", "0%"));
    rows.push_back (arcCovers ("chorusMix", 0.0));
    rows.push_back (steps::setParameter ("chorusMix", 1.0f));
    rows.push_back (controls::readoutBecomes ("chorusMixValue", "100%"));
    rows.push_back (arcCovers ("chorusMix", 1.0));
    rows.push_back (steps::screenshot ("effects-host-values"));

    // Real drags: 200 px cover the range, moving up raises; one gesture each.
    for (const auto& knob : knobs)
    {
        const juce::String id (std::get<0> (knob));
        // From 0.5, a change of 0.5 + 0.2 stays in range, so no drag is clamped.
        rows.push_back (setNormalised (id, 0.5f));
        rows.push_back (dragKnob (id, -40, 0.2));
        rows.push_back (controls::exactlyOneGesture (id));
    }

    rows.push_back (setNormalised ("reverbMix", 0.0f));
    // 300 px is one and a half ranges, so from 0 the knob stops at 1; the 10 px down that follows
    // gives 1.0 - 0.05 = 0.95.
    rows.push_back (dragKnob ("reverbMix", -300, 1.0));
    rows.push_back (controls::readoutBecomes ("reverbMixValue", "100%"));
    rows.push_back (dragKnob ("reverbMix", 10, -0.05));

    // The wheel: 0.02 a notch, no gesture; a horizontal movement lowers.
    rows.push_back (setNormalised ("chorusDepth", 0.5f));
    rows.push_back (steps::clearParameterLog());
    // A negative wheel value raises: 0.5 + 0.02 = 0.52, then two notches down give 0.48.
    rows.push_back (steps::wheel ("#chorusDepthKnob", -1));
    rows.push_back (steps::parameterBecomes ("chorusDepth", 0.52f, 1.0e-3f));
    rows.push_back (steps::wheel ("#chorusDepthKnob", 2));
    rows.push_back (steps::parameterBecomes ("chorusDepth", 0.48f, 1.0e-3f));
    rows.push_back (controls::noGesture ("chorusDepth"));
    rows.push_back (steps::check ("a horizontal wheel movement over chorusDepth", [] (EditorSession& s)
    {
        const auto at = s.elementBounds ("#chorusDepthKnob").getCentre();
        // X11 button 6 scrolls horizontally, and the page takes it as one notch down: 0.48 - 0.02
        // = 0.46.
        s.runTool ({ "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "sleep", "0.1", "click", "6" });
    }));
    rows.push_back (steps::parameterBecomes ("chorusDepth", 0.46f, 1.0e-3f));
    rows.push_back (setNormalised ("chorusDepth", 1.0f));
    // One notch up at the top leaves the value at 1; catchUp lets any late change arrive before
    // the check.
    rows.push_back (steps::wheel ("#chorusDepthKnob", -1));
    rows.push_back (steps::catchUp());
    rows.push_back (controls::normalisedIs ("chorusDepth", 1.0));

    // Typed values, each sent as one gesture.
    rows.push_back (setNormalised ("chorusRate", 0.0f));
    rows.push_back (steps::setParameter ("chorusRate", 1.0f));
    rows.push_back (controls::readoutBecomes ("chorusRateValue", "1.00 Hz"));
    rows.push_back (steps::check ("the field holds the shown number without its unit", [] (EditorSession& s)
    {
        s.doubleClick ("#chorusRateValue");
        s.waitUntil ("document.querySelector('#chorusRateValue input') !== null", 5.0, "the text field");
        // The field shows the number without its unit, and Escape closes it without sending
        // anything.
        s.expectEqual (s.read ("document.querySelector('#chorusRateValue input').value"), "1.00", "the field's text");
        s.read ("document.querySelector('#chorusRateValue input').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
    }));
    // Cleared just before, so the one gesture counted belongs to this Enter.
    rows.push_back (steps::clearParameterLog());
    rows.push_back (typeInto ("eqLowGain", "12 dB", "Enter"));
    rows.push_back (steps::parameterBecomes ("eqLowGain", 12.0f, 1.0e-3f));
    rows.push_back (controls::readoutBecomes ("eqLowGainValue", "12.0 dB"));
    rows.push_back (controls::exactlyOneGesture ("eqLowGain"));
    rows.push_back (steps::setParameter ("eqMidGain", 0.0f));
    // Out-of-range text is clamped: 99 lands on eqMidGain's top value of 12, and 0 lands on
    // delayTime's lowest value of 0.001, shown as 1 ms.
    rows.push_back (typeInto ("eqMidGain", "99", "Enter"));
    rows.push_back (steps::parameterBecomes ("eqMidGain", 12.0f, 1.0e-3f));
    rows.push_back (typeInto ("delayTime", "0", "Enter"));
    rows.push_back (steps::parameterBecomes ("delayTime", 0.001f, 1.0e-5f));
    rows.push_back (controls::readoutBecomes ("delayTimeValue", "1 ms"));
    // 1.234 keeps two decimals, giving 1.23 both in the parameter and on the read-out.
    rows.push_back (typeInto ("chorusRate", "1.234", "Enter"));
    rows.push_back (steps::parameterBecomes ("chorusRate", 1.23f, 1.0e-4f));
    rows.push_back (controls::readoutBecomes ("chorusRateValue", "1.23 Hz"));
    rows.push_back (steps::setParameter ("eqMidFreq", 2000.0f));
    rows.push_back (typeInto ("eqMidFreq", "5000", "Escape"));
    // parameterEquals checks only once, so catchUp first lets any value the page might still send
    // arrive.
    rows.push_back (steps::catchUp());
    rows.push_back (steps::parameterEquals ("eqMidFreq", 2000.0f, 0.5f));
    rows.push_back (steps::pageEquals (controls::text ("eqMidFreqValue"), "2000 Hz"));
    // Text with no number leaves the value unchanged, even when ended with Enter.
    rows.push_back (typeInto ("eqMidFreq", "abc", "Enter"));
    rows.push_back (steps::catchUp());
    rows.push_back (steps::parameterEquals ("eqMidFreq", 2000.0f, 0.5f));
    rows.push_back (typeInto ("reverbPredelay", "100", "blur"));
    rows.push_back (steps::parameterBecomes ("reverbPredelay", 100.0f, 1.0e-3f));
    rows.push_back (controls::readoutBecomes ("reverbPredelayValue", "100 ms"));

    // The delay mode select.
    rows.push_back (steps::selectValue ("#delayMode", "1"));
    // The select sends its index to the parameter, and a host value moves the select back.
    rows.push_back (steps::parameterBecomes ("delayMode", 1.0f));
    rows.push_back (steps::setParameter ("delayMode", 0.0f));
    rows.push_back (steps::waitUntil (controls::element ("delayMode") + ".value === '0'", 5.0));

    // Bypass buttons: a click switches the effect; a bypassed strip's knobs take no input.
    for (const auto* section : { "chorus", "delay", "eq", "reverb" })
    {
        const juce::String name (section);
        rows.push_back (steps::click ("#" + name + "BypassBtn"));
        rows.push_back (steps::parameterBecomes (name + "Bypass", 1.0f));
        rows.push_back (controls::readoutBecomes (name + "BypassBtn", "Off"));
        // Computed style is read, so this holds only once the page has applied both the 0.35
        // opacity and pointer-events none.
        rows.push_back (steps::waitUntil ("getComputedStyle(" + controls::element (name + "-knobs") + ").opacity === '0.35'"
                                          " && getComputedStyle(" + controls::element (name + "-knobs") + ").pointerEvents === 'none'", 5.0));
    }

    rows.push_back (steps::screenshot ("effects-bypassed"));
    rows.push_back (steps::check ("a bypassed strip's knob takes no drag", [] (EditorSession& s)
    {
        const auto before = s.parameter ("chorusMix").getValue();
        s.drag ("#chorusMixKnob", 0, -40);
        // The comparison is exact and comes after catchUp, so any change the drag caused would
        // already have arrived.
        s.catchUp();
        s.expect (s.parameter ("chorusMix").getValue() == before, "chorusMix moved while bypassed");
    }));

    for (const auto* section : { "chorus", "delay", "eq", "reverb" })
    {
        const juce::String name (section);
        rows.push_back (steps::click ("#" + name + "BypassBtn"));
        rows.push_back (steps::parameterBecomes (name + "Bypass", 0.0f));
        rows.push_back (controls::readoutBecomes (name + "BypassBtn", "On"));
    }

    // A bypass set by the host must relabel the button too.
    rows.push_back (steps::setParameter ("reverbBypass", 1.0f));
    rows.push_back (controls::readoutBecomes ("reverbBypassBtn", "Off"));
    rows.push_back (steps::screenshot ("effects-after"));
    return rows;
} };
