/*
 * Binds the parameters the block loop reads itself to the value tree by their IDs, one binding per
 * member, in a single constructor the processor calls once.
 */
#include "processor/BlockParameters.h"

#include "parameters/ParameterIds.h"

// The effect groups are brace-initialised in the order their structs declare their members, so
// each ID list must follow that order (the delay's bypass, time, feedback, mode, mix); a swapped
// ID would bind one member to another parameter without any error.
BlockParameters::BlockParameters (juce::AudioProcessorValueTreeState& tree)
    : freeKeyswitchNote (tree, ParameterIds::freeKeyswitchNote),
      scaleKeyswitchNote (tree, ParameterIds::scaleKeyswitchNote),
      freeToggle (tree, ParameterIds::freeToggle),
      scaleToggle (tree, ParameterIds::scaleToggle),
      bodySize (tree, ParameterIds::bodySize),
      bodyResonance (tree, ParameterIds::bodyResonance),
      woodType (tree, ParameterIds::woodType),
      bodyModeSpread (tree, ParameterIds::bodyModeSpread),
      stringCrosstalk (tree, ParameterIds::stringCrosstalk),
      chorus { { tree, ParameterIds::chorusBypass }, { tree, ParameterIds::chorusRate }, { tree, ParameterIds::chorusDepth },
               { tree, ParameterIds::chorusMix } },
      delay { { tree, ParameterIds::delayBypass }, { tree, ParameterIds::delayTime }, { tree, ParameterIds::delayFeedback },
              { tree, ParameterIds::delayMode }, { tree, ParameterIds::delayMix } },
      equaliser { { tree, ParameterIds::eqBypass }, { tree, ParameterIds::eqLowGain }, { tree, ParameterIds::eqMidGain },
                  { tree, ParameterIds::eqMidFreq }, { tree, ParameterIds::eqHighGain } },
      reverb { { tree, ParameterIds::reverbBypass }, { tree, ParameterIds::reverbSize }, { tree, ParameterIds::reverbDamp },
               { tree, ParameterIds::reverbPredelay }, { tree, ParameterIds::reverbMix } },
      masterVolume (tree, ParameterIds::masterVolume)
{
}
