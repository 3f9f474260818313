#pragma once

#include "processor/effects/BlockChunker.h"

#include <juce_dsp/juce_dsp.h>

/** The chain's chorus: juce's chorus with a 7 ms centre delay and no feedback.

    Rate, depth and mix are pushed once per block; a block whose mix is at or below 0.001 is left
    alone and the chorus keeps its state. juce's chorus holds buffers of the prepared size and one
    state per prepared channel, so longer blocks are processed in prepared-size pieces and extra
    channels are left untouched.

    Used on the audio thread and in prepare only; no lock. Nothing allocates after prepare.
*/
class ChorusProcessor
{
public:
    static constexpr float centreDelayMs = 7.0f;

    /** Prepares and clears the chorus, then sets its centre delay and feedback. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void reset() noexcept;

    /** rateHz 0.1..10, depth 0..1, mix 0..1; each is held within what juce's chorus accepts. */
    void setParameters (float rateHz, float depth, float mix) noexcept;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    juce::dsp::Chorus<float> chorus;
    float mix = 0.5f;
    BlockChunker chunker;
};
