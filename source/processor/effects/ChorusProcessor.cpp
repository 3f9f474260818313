/*
 * Wraps juce's chorus. prepare sets a 7 ms centre delay and no feedback, setParameters clamps and
 * pushes rate, depth and mix, and process runs the chorus over the block in prepared-size chunks
 * unless the mix is negligible.
 */
#include "processor/effects/ChorusProcessor.h"

#include "processor/effects/EffectMix.h"

void ChorusProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The chunker's spec has at least one channel and one sample.
    chorus.prepare (chunker.prepare (spec));
    chorus.reset();
    chorus.setCentreDelay (centreDelayMs);
    chorus.setFeedback (0.0f);
}

void ChorusProcessor::reset() noexcept
{
    chorus.reset();
}

void ChorusProcessor::setParameters (float rateHz, float depth, float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    chorus.setRate (juce::jlimit (0.0f, 99.0f, rateHz));
    chorus.setDepth (juce::jlimit (0.0f, 1.0f, depth));
    chorus.setMix (mix);
}

void ChorusProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (mix <= minimumEffectMix)
        return;

    chunker.forEachChunk (context.getOutputBlock(), [this] (juce::dsp::AudioBlock<float>& chunk)
    {
        chorus.process (juce::dsp::ProcessContextReplacing<float> (chunk));
    });
}
