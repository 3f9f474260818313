#pragma once

/** The editor's parameter relays, in the order the page protocol fixes for their members, their
    options in the web view and their attachments. Each X(kind, id) row names a relay `<id>Relay`
    bound by `<id>Attachment` to the parameter "<id>"; kind is Slider (float parameters),
    ComboBox (choice parameters) or ToggleButton (bool parameters). "temperamentPreset" and
    "stringCrosstalk" have no relay. */
#define TAVREN_EDITOR_RELAYS(X)                                                                   \
    X (Slider, masterVolume) X (Slider, brightness) X (Slider, timbre) X (Slider, decayTime)       \
    X (Slider, bodySize) X (Slider, bodyResonance) X (Slider, sympatheticAmount)                  \
    X (Slider, pluckPosition) X (Slider, fingerHardness) X (Slider, stringTension)                \
    X (Slider, stringGauge) X (Slider, stringLength) X (Slider, stringStiffness)                  \
    X (Slider, masterTune) X (Slider, pitchBendRange) X (Slider, octaveStretch)                   \
    X (Slider, attackNoise) X (Slider, sympatheticQ) X (Slider, bodyModeSpread)                   \
    X (Slider, bridgeBrightness) X (Slider, humanize) X (Slider, glissandoSpeed)                  \
    X (Slider, glissandoCustomSemitones) X (Slider, glissandoHumanize) X (Slider, glissandoTime)  \
    X (Slider, glissandoExcitation) X (Slider, glissandoVelStart) X (Slider, glissandoVelEnd)     \
    X (ComboBox, stringMaterial) X (ComboBox, woodType) X (ComboBox, technique)                   \
    X (ComboBox, glissandoScale) X (ComboBox, glissandoShape) X (ComboBox, glissandoTonic)        \
    X (ComboBox, glissandoInterval) X (ComboBox, glissandoDirection) X (ComboBox, tuningMode)     \
    X (ToggleButton, freeToggle) X (ToggleButton, scaleToggle)                                    \
    X (ComboBox, freeShape) X (ComboBox, freeInterval) X (ComboBox, freeDirection)                \
    X (ComboBox, freeKeyswitchNote) X (ComboBox, scaleKeyswitchNote)                              \
    X (Slider, freeCustomSemitones)                                                               \
    X (ComboBox, freeTempoSync) X (ComboBox, scaleTempoSync)                                      \
    X (Slider, chorusRate) X (Slider, chorusDepth) X (Slider, chorusMix) X (Slider, delayTime)    \
    X (Slider, delayFeedback) X (Slider, delayMix) X (Slider, eqLowGain) X (Slider, eqMidGain)    \
    X (Slider, eqMidFreq) X (Slider, eqHighGain) X (Slider, reverbSize) X (Slider, reverbDamp)    \
    X (Slider, reverbPredelay) X (Slider, reverbMix)                                              \
    X (ComboBox, delayMode)                                                                       \
    X (ToggleButton, chorusBypass) X (ToggleButton, delayBypass) X (ToggleButton, eqBypass)       \
    X (ToggleButton, reverbBypass)
