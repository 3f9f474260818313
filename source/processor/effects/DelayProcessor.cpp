/*
 * Stereo echo. For each sample, each channel pushes its input plus the scaled, low-passed previous
 * echo into its line, reads the Lagrange-interpolated echo and writes it out. juce's mixer then
 * blends the dry block back in. Settings arrive per block through setParameters, and process sets
 * the delay once and hands the block to processChunk in prepared-size chunks.
 */
#include "processor/effects/DelayProcessor.h"

#include "processor/effects/EffectMix.h"

void DelayProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto usable = chunker.prepare (spec);
    sampleRate = (float) usable.sampleRate;

    for (auto* line : { &delayLineLeft, &delayLineRight })
        line->prepare (maximumDelaySamples, DelayRing::Interpolation::lagrange);

    for (auto* filter : { &feedbackFilterLeft, &feedbackFilterRight })
    {
        filter->reset();
        // The cutoff is held below 0.45 of the rate (7200 Hz at 16 kHz, for example), which keeps
        // the tan in the design below its pole.
        filter->setCutoff (juce::jmin (feedbackCutoffHz, 0.45f * sampleRate), usable.sampleRate);
    }

    dryWetMixer.prepare (usable);
    // For example 16537.5 samples at 44.1 kHz; the fraction is interpolated.
    delaySamples = 0.375f * sampleRate;

    // The lines were just emptied; a stale feedback sample would put a click into them.
    feedbackSamples = {};
}

// The design and the step are juce's, in the same precisions and order.
void DelayProcessor::FeedbackLowPass::setCutoff (float frequency, double sampleRate) noexcept
{
    const auto resonance = static_cast<float> (1.0 / std::sqrt (2.0));
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * frequency / sampleRate));
    r2 = static_cast<float> (1.0 / resonance);
    // With resonance 1/√2, r2 is √2; g is the prewarped integrator gain and h normalises the
    // high-pass solve.
    h = static_cast<float> (1.0 / (1.0 + r2 * g + g * g));
}

float DelayProcessor::FeedbackLowPass::process (float input) noexcept
{
    const auto highPass = h * (input - state1 * (g + r2) - state2);
    const auto bandPass = highPass * g + state1;
    state1 = highPass * g + bandPass;
    const auto lowPass = bandPass * g + state2;
    state2 = bandPass * g + lowPass;
    return lowPass;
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
    // The time is not bounded here; getDelayInSamples caps it, so 3 s at 96 kHz asks for 288000
    // samples and runs at 192000.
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
    // The dry copy is taken before the loop overwrites the block with echoes.
    dryWetMixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0);
    const auto crossed = mode != normal;
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto inLeft = left[i];
        const auto inRight = right[i];

        // Feedback comes from the previous sample's filtered echo; PingPong swaps which side's
        // echo feeds each line.
        delayLineLeft.push (inLeft + feedback * feedbackSamples[crossed ? 1 : 0]);
        delayLineRight.push (inRight + feedback * feedbackSamples[crossed ? 0 : 1]);

        // The read comes after the push, so a delay of zero returns the sample just pushed;
        // advance must follow both reads.
        const auto echoLeft = delayLineLeft.readLagrange();
        const auto echoRight = delayLineRight.readLagrange();
        delayLineLeft.advance();
        delayLineRight.advance();

        feedbackSamples[0] = feedbackFilterLeft.process (echoLeft);
        feedbackSamples[1] = feedbackFilterRight.process (echoRight);

        left[i] = echoLeft;
        right[i] = echoRight;
    }

    dryWetMixer.mixWetSamples (block);
}
