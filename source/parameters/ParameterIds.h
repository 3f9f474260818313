/*
 * Sixty-eight string constants, each spelled the same as its C++ name. They are listed in the same
 * order as the add calls in createParameterLayout, which is what gives them their host index:
 * masterVolume is index 0 and reverbMix is index 67. inline constexpr gives every translation unit
 * one shared definition, so the header can be included anywhere. Inserting an ID anywhere but the
 * end shifts the index of every ID after it.
 */
#pragma once

/** The IDs of the 68 parameters, in host index order: the one place they are written. Every
    reader of the parameter tree names a parameter through these, so a mistyped name does not
    compile. The IDs are the parameters' identity in host projects, plug-in states and preset
    files, so none may change once released. */
namespace ParameterIds
{
inline constexpr const char* masterVolume = "masterVolume";
inline constexpr const char* stringMaterial = "stringMaterial";
inline constexpr const char* brightness = "brightness";
inline constexpr const char* timbre = "timbre";
inline constexpr const char* decayTime = "decayTime";
inline constexpr const char* bodySize = "bodySize";
inline constexpr const char* bodyResonance = "bodyResonance";
inline constexpr const char* woodType = "woodType";
inline constexpr const char* sympatheticAmount = "sympatheticAmount";
inline constexpr const char* pluckPosition = "pluckPosition";
inline constexpr const char* fingerHardness = "fingerHardness";
inline constexpr const char* technique = "technique";
// The two glissando mode switches, both bools that default to off.
inline constexpr const char* freeToggle = "freeToggle";
inline constexpr const char* scaleToggle = "scaleToggle";
inline constexpr const char* freeKeyswitchNote = "freeKeyswitchNote";
inline constexpr const char* scaleKeyswitchNote = "scaleKeyswitchNote";
// The free path's own settings carry the free prefix. VoiceParameters binds them, with
// freeTempoSync, into freePath.
inline constexpr const char* freeShape = "freeShape";
inline constexpr const char* freeInterval = "freeInterval";
inline constexpr const char* freeDirection = "freeDirection";
inline constexpr const char* freeCustomSemitones = "freeCustomSemitones";
inline constexpr const char* glissandoScale = "glissandoScale";
inline constexpr const char* glissandoTonic = "glissandoTonic";
inline constexpr const char* glissandoSpeed = "glissandoSpeed";
// Shape, interval, custom semitones and direction under the glissando prefix belong to the
// scale-locked path. VoiceParameters binds them, with scaleTempoSync, into scalePath.
inline constexpr const char* glissandoShape = "glissandoShape";
inline constexpr const char* glissandoInterval = "glissandoInterval";
inline constexpr const char* glissandoCustomSemitones = "glissandoCustomSemitones";
inline constexpr const char* glissandoDirection = "glissandoDirection";
inline constexpr const char* glissandoHumanize = "glissandoHumanize";
inline constexpr const char* glissandoTime = "glissandoTime";
inline constexpr const char* freeTempoSync = "freeTempoSync";
inline constexpr const char* scaleTempoSync = "scaleTempoSync";
// The host shows this one as "Gliss Softness", so the ID and the display name differ.
inline constexpr const char* glissandoExcitation = "glissandoExcitation";
inline constexpr const char* glissandoVelStart = "glissandoVelStart";
inline constexpr const char* glissandoVelEnd = "glissandoVelEnd";
inline constexpr const char* masterTune = "masterTune";
inline constexpr const char* pitchBendRange = "pitchBendRange";
inline constexpr const char* tuningMode = "tuningMode";
inline constexpr const char* octaveStretch = "octaveStretch";
inline constexpr const char* temperamentPreset = "temperamentPreset";
inline constexpr const char* stringTension = "stringTension";
inline constexpr const char* stringGauge = "stringGauge";
inline constexpr const char* stringLength = "stringLength";
inline constexpr const char* stringStiffness = "stringStiffness";
inline constexpr const char* attackNoise = "attackNoise";
// The host shows this one as "Sympathetic Sharpness".
inline constexpr const char* sympatheticQ = "sympatheticQ";
inline constexpr const char* bodyModeSpread = "bodyModeSpread";
// Every factory preset sets this to the same value as stringTension.
inline constexpr const char* bridgeBrightness = "bridgeBrightness";
inline constexpr const char* humanize = "humanize";
// Each effect starts with its bypass bool, followed by its own settings.
inline constexpr const char* chorusBypass = "chorusBypass";
inline constexpr const char* chorusRate = "chorusRate";
inline constexpr const char* chorusDepth = "chorusDepth";
inline constexpr const char* chorusMix = "chorusMix";
inline constexpr const char* delayBypass = "delayBypass";
inline constexpr const char* delayTime = "delayTime";
inline constexpr const char* delayFeedback = "delayFeedback";
inline constexpr const char* delayMode = "delayMode";
inline constexpr const char* delayMix = "delayMix";
inline constexpr const char* eqBypass = "eqBypass";
inline constexpr const char* eqLowGain = "eqLowGain";
inline constexpr const char* eqMidGain = "eqMidGain";
inline constexpr const char* eqMidFreq = "eqMidFreq";
inline constexpr const char* eqHighGain = "eqHighGain";
// A string-model control listed between the EQ and the reverb, because that position is its host
// index.
inline constexpr const char* stringCrosstalk = "stringCrosstalk";
inline constexpr const char* reverbBypass = "reverbBypass";
inline constexpr const char* reverbSize = "reverbSize";
inline constexpr const char* reverbDamp = "reverbDamp";
inline constexpr const char* reverbPredelay = "reverbPredelay";
inline constexpr const char* reverbMix = "reverbMix";
} // namespace ParameterIds
