/*
 * Binds every parameter a harp voice reads once, through ParameterBinding. Any missing ID
 * therefore throws std::logic_error and stops the whole construction, not just one binding.
 */
#include "parameters/VoiceParameters.h"

#include "parameters/ParameterIds.h"

// Each initialiser names its own member, and the list follows the header's declaration order.
// freePath and scalePath are aggregates filled by position: tempo sync, shape, interval, custom
// semitones, direction. Swapping two braces would silently bind the wrong ID. scalePath pairs
// scaleTempoSync with the glissando-prefixed shape, interval, custom semitones and direction.
VoiceParameters::VoiceParameters (juce::AudioProcessorValueTreeState& tree)
    : stringMaterial (tree, ParameterIds::stringMaterial),
      brightness (tree, ParameterIds::brightness),
      timbre (tree, ParameterIds::timbre),
      decayTime (tree, ParameterIds::decayTime),
      pluckPosition (tree, ParameterIds::pluckPosition),
      fingerHardness (tree, ParameterIds::fingerHardness),
      technique (tree, ParameterIds::technique),
      stringTension (tree, ParameterIds::stringTension),
      stringGauge (tree, ParameterIds::stringGauge),
      stringLength (tree, ParameterIds::stringLength),
      stringStiffness (tree, ParameterIds::stringStiffness),
      attackNoise (tree, ParameterIds::attackNoise),
      bridgeBrightness (tree, ParameterIds::bridgeBrightness),
      humanize (tree, ParameterIds::humanize),
      freePath { { tree, ParameterIds::freeTempoSync }, { tree, ParameterIds::freeShape }, { tree, ParameterIds::freeInterval },
                 { tree, ParameterIds::freeCustomSemitones }, { tree, ParameterIds::freeDirection } },
      scalePath { { tree, ParameterIds::scaleTempoSync }, { tree, ParameterIds::glissandoShape },
                  { tree, ParameterIds::glissandoInterval }, { tree, ParameterIds::glissandoCustomSemitones },
                  { tree, ParameterIds::glissandoDirection } },
      glissandoTime (tree, ParameterIds::glissandoTime),
      glissandoScale (tree, ParameterIds::glissandoScale),
      glissandoTonic (tree, ParameterIds::glissandoTonic),
      glissandoSpeed (tree, ParameterIds::glissandoSpeed),
      glissandoHumanize (tree, ParameterIds::glissandoHumanize),
      glissandoExcitation (tree, ParameterIds::glissandoExcitation),
      glissandoVelStart (tree, ParameterIds::glissandoVelStart),
      glissandoVelEnd (tree, ParameterIds::glissandoVelEnd)
{
}
