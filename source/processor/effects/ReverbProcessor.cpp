/*
 * Prepares and runs the pre-delayed reverb. process pushes only the settings that changed to the
 * reverberator and the mixer, then hands each chunk from the chunker to processChunk. Within a
 * chunk the dry signal is captured first, the pre-delay overwrites the samples in place, the
 * reverberator turns them wet in place, and the mixer blends the two.
 */
#include "processor/effects/ReverbProcessor.h"

#include "processor/effects/EffectMix.h"

void ReverbProcessor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Everything below is sized from the spec the chunker gives back rather than the host's,
    // matching the chunks that forEachChunk later hands to processChunk.
    const auto usable = chunker.prepare (spec);
    sampleRate = (float) usable.sampleRate;

    reverb.prepare (usable.sampleRate);

    for (auto* line : { &preDelayLeft, &preDelayRight })
        line->prepare (maximumPreDelaySamples, DelayRing::Interpolation::linear);

    dryWetMixer.prepare (usable);
    // Tunes the reverberator before the first block; lastRoomSize stays at -999, so the first
    // process call tunes it again.
    updateReverbParameters();
}

void ReverbProcessor::reset() noexcept
{
    reverb.reset();

    for (auto* line : { &preDelayLeft, &preDelayRight })
        line->reset();

    dryWetMixer.reset();
}

void ReverbProcessor::setParameters (float newRoomSize, float newDamping, float newPreDelayMs, float newMix) noexcept
{
    roomSize = newRoomSize;
    damping = newDamping;
    preDelayMs = newPreDelayMs;
    mix = newMix;
}

float ReverbProcessor::getPreDelayInSamples() const noexcept
{
    // In double precision, so that whole milliseconds at the usual rates are whole samples.
    return (float) juce::jmin ((double) preDelayMs * 0.001 * sampleRate, (double) maximumPreDelaySamples);
}

void ReverbProcessor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // Returning before anything is touched keeps the reverb tail and the pre-delay contents, and
    // leaves lastMix as it was, so the first block after the mix is raised passes the new
    // proportion to the mixer.
    if (mix <= minimumEffectMix)
        return;

    // The comparison is exact, so any change retunes, however small, and an unchanged setting
    // costs nothing.
    if (! juce::exactlyEqual (roomSize, lastRoomSize) || ! juce::exactlyEqual (damping, lastDamping))
    {
        updateReverbParameters();
        lastRoomSize = roomSize;
        lastDamping = damping;
    }

    if (! juce::exactlyEqual (mix, lastMix))
    {
        dryWetMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix));
        lastMix = mix;
    }

    const auto preDelaySamples = getPreDelayInSamples();

    // Example: 10 ms at 48 kHz gives 480 samples; 500 ms gives 24000, which is bounded to 19200; a
    // negative pre-delay time is raised to 0.
    for (auto* line : { &preDelayLeft, &preDelayRight })
        line->setDelay (juce::jmax (0.0f, preDelaySamples));

    chunker.forEachChunk (context.getOutputBlock(), [this, preDelaySamples] (juce::dsp::AudioBlock<float>& chunk)
    {
        processChunk (chunk, preDelaySamples);
    });
}

void ReverbProcessor::processChunk (const juce::dsp::AudioBlock<float>& block, float preDelaySamples) noexcept
{
    // This must come before the pre-delay and the reverberator overwrite the block, since this dry
    // copy is what the wet result is blended with.
    dryWetMixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    // With one channel both pointers name channel 0, and both lines receive the same input.
    auto* right = block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0);
    const auto numSamples = block.getNumSamples();

    // At 0 the lines are neither fed nor advanced, so they keep what they held from the last block
    // that had a pre-delay.
    if (preDelaySamples > 0.0f)
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            preDelayLeft.push (left[i]);
            preDelayRight.push (right[i]);
            left[i] = preDelayLeft.readLinear();
            right[i] = preDelayRight.readLinear();
            preDelayLeft.advance();
            preDelayRight.advance();
        }
    }

    if (block.getNumChannels() > 1)
        reverb.processStereo (left, right, (int) numSamples);
    else
        reverb.processMono (left, (int) numSamples);

    // Blends the wet block with the dry copy taken at the top, at the proportion last set in
    // process.
    dryWetMixer.mixWetSamples (block);
}

void ReverbProcessor::updateReverbParameters() noexcept
{
    // The reverberator's feedback reaches 1 just past room size 1 and its damping filter runs
    // away past 1, so both stay within 0..1. The balance is the mixer's, hence fully wet here.
    CombReverberator::Parameters parameters;
    parameters.roomSize = juce::jlimit (0.0f, 1.0f, roomSize);
    parameters.damping = juce::jlimit (0.0f, 1.0f, damping);
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);
}
