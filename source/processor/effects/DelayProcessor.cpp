#include "processor/effects/DelayProcessor.h"

#include "processor/effects/EffectMix.h"

void DelayProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto usable = chunker.prepare (spec);
    sampleRate = (float) usable.sampleRate;

    // Each line and filter carries one channel of the echo.
    auto mono = usable;
    mono.numChannels = 1;

    for (auto* line : { &delayLineLeft, &delayLineRight })
        line->prepare (mono);

    for (auto* filter : { &feedbackFilterLeft, &feedbackFilterRight })
    {
        filter->prepare (mono);
        filter->setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter->setCutoffFrequency (juce::jmin (feedbackCutoffHz, 0.45f * sampleRate));
    }

    dryWetMixer.prepare (usable);
    delaySamples = 0.375f * sampleRate;

    // The lines were just emptied; a stale feedback sample would put a click into them.
    feedbackSamples = {};
}

void DelayProcessor::reset() noexcept
{
    for (auto* line : { &delayLineLeft, &delayLineRight })
        line->reset();

    for (auto* filter : { &feedbackFilterLeft, &feedbackFilterRight })
        filter->reset();

    dryWetMixer.reset();
    feedbackSamples = {};
}

void DelayProcessor::setParameters (float timeSeconds, float newFeedback, int newMode, float newMix) noexcept
{
    delaySamples = timeSeconds * sampleRate;
    feedback = newFeedback;
    mode = newMode;
    mix = newMix;
    dryWetMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, newMix));
}

float DelayProcessor::getDelayInSamples() const noexcept
{
    return juce::jlimit (0.0f, (float) maximumDelaySamples, delaySamples);
}

void DelayProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (mix <= minimumEffectMix)
        return;

    const auto delay = getDelayInSamples();
    delayLineLeft.setDelay (delay);
    delayLineRight.setDelay (delay);

    chunker.forEachChunk (context.getOutputBlock(), [this] (juce::dsp::AudioBlock<float>& chunk) { processChunk (chunk); });
}

void DelayProcessor::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    dryWetMixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0);
    const auto crossed = mode != normal;
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right[i];

        delayLineLeft.pushSample (0, inLeft + feedback * feedbackSamples[crossed ? 1 : 0]);
        delayLineRight.pushSample (0, inRight + feedback * feedbackSamples[crossed ? 0 : 1]);

        const auto echoLeft = delayLineLeft.popSample (0);
        const auto echoRight = delayLineRight.popSample (0);

        feedbackSamples[0] = feedbackFilterLeft.processSample (0, echoLeft);
        feedbackSamples[1] = feedbackFilterRight.processSample (0, echoRight);

        left[i] = echoLeft;
        right[i] = echoRight;
    }

    dryWetMixer.mixWetSamples (block);
}
