/*
 * Builds the 68 parameters in the order of the five add calls in createParameterLayout, and that
 * order is the host index order. Every float, choice and bool is made as a FiniteParameter, so a
 * non-finite value from a host falls back to the default. The helpers return fresh choice lists on
 * each call, and the index of each entry is the stored choice value. The factory presets depend on
 * that: they write index / (count - 1).
 */
#include "parameters/ParameterLayout.h"

#include "parameters/FiniteParameter.h"
#include "parameters/ParameterIds.h"

namespace
{
// Passed into every ParameterID made below, so all 68 share this one hint.
constexpr int parameterVersion = 1;

using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// NormalisableRange takes start, end, step and skew in that order. A skew below 1 gives more of
// the normalised travel to the low end of the range. For example, 0.4 on Decay Time spreads 0.1 to
// 20 s that way. The unit becomes the parameter's label.
void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float step,
               float skew, float defaultValue, const char* unit = "")
{
    layout.add (std::make_unique<FiniteFloatParameter> (
        juce::ParameterID { id, parameterVersion }, name,
        juce::NormalisableRange<float> { start, end, step, skew }, defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (unit)));
}

// The default is an index into choices, so it must stay below choices.size().
void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices,
                int defaultIndex)
{
    layout.add (std::make_unique<FiniteChoiceParameter> (
        juce::ParameterID { id, parameterVersion }, name, choices, defaultIndex));
}

void addBool (Layout& layout, const char* id, const char* name)
{
    // Every bool starts off, which leaves each effect bypass and both glissando toggles false.
    layout.add (std::make_unique<FiniteBoolParameter> (
        juce::ParameterID { id, parameterVersion }, name, false));
}

juce::StringArray tonicNames()
{
    return { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

// The keyswitches live in the lowest four octaves, named so that MIDI note 60 is "C4".
juce::StringArray keyswitchNoteNames()
{
    const auto tonics = tonicNames();
    juce::StringArray names;

    // The choice index equals the MIDI note number. Note 0 gives "C-1", note 12 gives "C0" and
    // note 47 gives "B2", so the keyswitches cover MIDI notes 0 to 47.
    for (int note = 0; note < 48; ++note)
        names.add (tonics[note % 12] + juce::String (note / 12 - 1));

    return names;
}

juce::StringArray techniques()
{
    // Built from juce::String so the accented e is decoded as UTF-8, not read byte by byte.
    return { juce::String ("Normal"), juce::String ("Harmonic"), juce::String ("Muted"),
             juce::String::fromUTF8 ("Pr\xc3\xa8s de la table") };
}

juce::StringArray shapes()
{
    // Both shape parameters default to index 3, which is "S-Curve".
    return { "Linear", "Accelerate", "Decelerate", "S-Curve" };
}

juce::StringArray intervals()
{
    // Seventeen entries. Index 11 is "Octave", the default for both interval parameters, and
    // "Custom" is last at index 16.
    return { "Minor 2nd", "Major 2nd", "Minor 3rd", "Major 3rd", "Perfect 4th", "Tritone",
             "Perfect 5th", "Minor 6th", "Major 6th", "Minor 7th", "Major 7th", "Octave",
             "Octave + 5th", "2 Octaves", "2.5 Octaves", "3 Octaves", "Custom" };
}

juce::StringArray directions()
{
    return { "Up to Note", "Down to Note" };
}

juce::StringArray tempoDivisions()
{
    // Fifteen entries, with "Off" at index 0 as both defaults.
    return { "Off", "1/32", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T",
             "1/4", "1/4D", "1/2", "1/2D", "1 Bar", "2 Bars", "4 Bars" };
}

void addSoundParameters (Layout& layout)
{
    // A range of -60 to +6 dB with a step of 0.1 and a 0 dB default.
    addFloat (layout, ParameterIds::masterVolume, "Master Volume", -60.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB");
    // Eight choices, with index 1, "Nylon", as the default. The presets' materialValue divides by
    // 7 to match this count.
    addChoice (layout, ParameterIds::stringMaterial, "String Material",
               { "Gut", "Nylon", "Wire", "Carbon", "Metal Alloy", "Glass", "Crystal", "Energy" }, 1);
    addFloat (layout, ParameterIds::brightness, "Brightness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::timbre, "Timbre", 0.0f, 1.0f, 0.01f, 1.0f, 0.7f);
    addFloat (layout, ParameterIds::decayTime, "Decay Time", 0.1f, 20.0f, 0.1f, 0.4f, 5.0f, "s");
    addFloat (layout, ParameterIds::bodySize, "Body Size", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::bodyResonance, "Body Resonance", 0.0f, 1.0f, 0.01f, 1.0f, 0.6f);
    // Four choices, which is why the presets' woodValue divides by 3.
    addChoice (layout, ParameterIds::woodType, "Wood Type", { "Spruce", "Maple", "Exotic", "Synthetic" }, 0);
    addFloat (layout, ParameterIds::sympatheticAmount, "Sympathetic Resonance", 0.0f, 1.0f, 0.01f, 1.0f, 0.3f);
    addFloat (layout, ParameterIds::pluckPosition, "Pluck Position", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::fingerHardness, "Finger Hardness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    // Four choices. The presets store "Harmonic", index 1, as 1/3.
    addChoice (layout, ParameterIds::technique, "Technique", techniques(), 0);
}

void addGlissandoParameters (Layout& layout)
{
    const auto keyswitchNotes = keyswitchNoteNames();

    addBool (layout, ParameterIds::freeToggle, "Free Glissando");
    addBool (layout, ParameterIds::scaleToggle, "Scale-Locked Glissando");
    // The defaults are indices 12 and 14, which are "C0" and "D0" by the naming above.
    addChoice (layout, ParameterIds::freeKeyswitchNote, "Free Keyswitch Note", keyswitchNotes, 12);
    addChoice (layout, ParameterIds::scaleKeyswitchNote, "Scale Keyswitch Note", keyswitchNotes, 14);
    addChoice (layout, ParameterIds::freeShape, "Free Gliss Shape", shapes(), 3);
    addChoice (layout, ParameterIds::freeInterval, "Free Gliss Interval", intervals(), 11);
    addChoice (layout, ParameterIds::freeDirection, "Free Gliss Direction", directions(), 0);
    addFloat (layout, ParameterIds::freeCustomSemitones, "Free Custom Semitones", 1.0f, 48.0f, 1.0f, 1.0f, 12.0f, "st");
    addChoice (layout, ParameterIds::glissandoScale, "Glissando Scale", { "Major", "Minor", "Pentatonic", "Custom" }, 0);
    addChoice (layout, ParameterIds::glissandoTonic, "Glissando Tonic", tonicNames(), 0);
    // Runs from 4 to 30 n/s, and a skew of 0.5 favours the slower speeds.
    addFloat (layout, ParameterIds::glissandoSpeed, "Glissando Speed", 4.0f, 30.0f, 0.1f, 0.5f, 12.0f, "n/s");
    addChoice (layout, ParameterIds::glissandoShape, "Glissando Shape", shapes(), 3);
    addChoice (layout, ParameterIds::glissandoInterval, "Glissando Interval", intervals(), 11);
    addFloat (layout, ParameterIds::glissandoCustomSemitones, "Glissando Custom Semitones", 1.0f, 48.0f, 1.0f, 1.0f, 12.0f, "st");
    addChoice (layout, ParameterIds::glissandoDirection, "Glissando Direction", directions(), 0);
    addFloat (layout, ParameterIds::glissandoHumanize, "Glissando Humanize", 0.0f, 1.0f, 0.01f, 1.0f, 0.3f);
    // Runs from 0.01 to 0.5 s with a step of 0.001. A skew of 0.5 widens the short times.
    addFloat (layout, ParameterIds::glissandoTime, "Glissando Time", 0.01f, 0.5f, 0.001f, 0.5f, 0.05f, "s");
    addChoice (layout, ParameterIds::freeTempoSync, "Free Tempo Sync", tempoDivisions(), 0);
    addChoice (layout, ParameterIds::scaleTempoSync, "Scale Tempo Sync", tempoDivisions(), 0);
    addFloat (layout, ParameterIds::glissandoExcitation, "Gliss Softness", 0.0f, 1.0f, 0.01f, 1.0f, 0.6f);
    addFloat (layout, ParameterIds::glissandoVelStart, "Gliss Vel Start", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::glissandoVelEnd, "Gliss Vel End", 0.0f, 1.0f, 0.01f, 1.0f, 0.7f);
}

void addTuningParameters (Layout& layout)
{
    // A 400 to 480 Hz reference with a 440 default.
    addFloat (layout, ParameterIds::masterTune, "Master Tune", 400.0f, 480.0f, 0.1f, 1.0f, 440.0f, "Hz");
    addFloat (layout, ParameterIds::pitchBendRange, "Pitch Bend Range", 1.0f, 48.0f, 1.0f, 1.0f, 2.0f, "st");
    // Three modes: index 0 is "12-TET", 1 is "Custom" and 2 is "MTS-ESP".
    addChoice (layout, ParameterIds::tuningMode, "Tuning Mode", { "12-TET", "Custom", "MTS-ESP" }, 0);
    addFloat (layout, ParameterIds::octaveStretch, "Octave Stretch", 0.95f, 1.25f, 0.01f, 1.0f, 1.0f);
    // Eleven temperaments, with "Custom" last at index 10.
    addChoice (layout, ParameterIds::temperamentPreset, "Temperament Preset",
               { "Equal 12-TET", "Pythagorean", "Zarlino", "Meantone (1/4)", "Werckmeister III",
                 "Kirnberger III", "Vallotti", "Well Tempered", "Just Intonation", "Bohlen-Pierce", "Custom" },
               0);
}

void addStringModelParameters (Layout& layout)
{
    addFloat (layout, ParameterIds::stringTension, "String Tension", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::stringGauge, "String Gauge", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::stringLength, "String Length", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::stringStiffness, "String Stiffness", 0.0f, 1.0f, 0.01f, 1.0f, 0.2f);
    addFloat (layout, ParameterIds::attackNoise, "Attack Noise", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    // Runs from 0.1 to 20 with a skew of 0.5 and a default of 5.
    addFloat (layout, ParameterIds::sympatheticQ, "Sympathetic Sharpness", 0.1f, 20.0f, 0.1f, 0.5f, 5.0f);
    // The only string-model range centred on zero: -1 to 1, with a default of 0.
    addFloat (layout, ParameterIds::bodyModeSpread, "Body Mode Spread", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, ParameterIds::bridgeBrightness, "Bridge Brightness", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::humanize, "Humanize", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f);
}

void addEffectParameters (Layout& layout)
{
    addBool (layout, ParameterIds::chorusBypass, "Chorus Bypass");
    addFloat (layout, ParameterIds::chorusRate, "Chorus Rate", 0.1f, 10.0f, 0.01f, 1.0f, 1.0f, "Hz");
    addFloat (layout, ParameterIds::chorusDepth, "Chorus Depth", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::chorusMix, "Chorus Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f);

    addBool (layout, ParameterIds::delayBypass, "Delay Bypass");
    // Runs from 1 ms to 2 s with a step of 1 ms and a default of 0.375 s.
    addFloat (layout, ParameterIds::delayTime, "Delay Time", 0.001f, 2.0f, 0.001f, 1.0f, 0.375f, "s");
    // The top is 0.95, not 1.
    addFloat (layout, ParameterIds::delayFeedback, "Delay Feedback", 0.0f, 0.95f, 0.01f, 1.0f, 0.3f);
    addChoice (layout, ParameterIds::delayMode, "Delay Mode", { "Normal", "PingPong" }, 0);
    addFloat (layout, ParameterIds::delayMix, "Delay Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f);

    addBool (layout, ParameterIds::eqBypass, "EQ Bypass");
    addFloat (layout, ParameterIds::eqLowGain, "EQ Low Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB");
    addFloat (layout, ParameterIds::eqMidGain, "EQ Mid Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB");
    // Runs from 200 to 8000 Hz in steps of 1 Hz, with a default of 1000 Hz.
    addFloat (layout, ParameterIds::eqMidFreq, "EQ Mid Freq", 200.0f, 8000.0f, 1.0f, 1.0f, 1000.0f, "Hz");
    addFloat (layout, ParameterIds::eqHighGain, "EQ High Gain", -12.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB");

    // Crosstalk is a string-model control but stands here in the host's order.
    addFloat (layout, ParameterIds::stringCrosstalk, "String Crosstalk", 0.0f, 1.0f, 0.01f, 1.0f, 0.2f);

    addBool (layout, ParameterIds::reverbBypass, "Reverb Bypass");
    addFloat (layout, ParameterIds::reverbSize, "Reverb Size", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    addFloat (layout, ParameterIds::reverbDamp, "Reverb Damping", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f);
    // Runs from 0 to 200 ms in steps of 1 ms, with a default of 20 ms.
    addFloat (layout, ParameterIds::reverbPredelay, "Reverb Pre-delay", 0.0f, 200.0f, 1.0f, 1.0f, 20.0f, "ms");
    addFloat (layout, ParameterIds::reverbMix, "Reverb Mix", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f);
}
} // namespace

// The calls must stay in this order: it yields the host index order that matches ParameterIds.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    addSoundParameters (layout);
    addGlissandoParameters (layout);
    addTuningParameters (layout);
    addStringModelParameters (layout);
    addEffectParameters (layout);
    return layout;
}
