/*
 * Renders juce's reverb. prepare carves one storage vector into each channel's comb and all-pass
 * rings, scaled from the 44.1 kHz tunings, and setParameters turns the parameters into gliding
 * targets. process picks per-sample or constant settings, and run feeds 128-sample stretches
 * through Channel::process. Both channels' filters hear one summed, scaled input, and their
 * outputs are cross-mixed by the two wet gains. A cleared state skips silent blocks, and a tail
 * that has rung out after ten silent seconds is cleared.
 */
#include "processor/effects/CombReverberator.h"

#include <algorithm>
#include <cmath>

namespace
{
// juce's tunings at 44.1 kHz, and the right channel's spread.
constexpr std::array<int, CombReverberator::numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr std::array<int, CombReverberator::numAllPasses> allPassTunings { 556, 441, 341, 225 };
// The right channel's rings are 23 samples longer at 44.1 kHz; for example the first comb is 1116
// on the left and 1139 on the right.
constexpr int stereoSpread = 23;

// juce's denormal guard, which rounds the filters' state to a grid near 1e-8; it is part of the
// sound, so it is kept exactly.
inline float undenormalised (float value) noexcept
{
    // Floats near 0.1 are 2^-27 apart, so this round trip snaps the value to that grid and flushes
    // anything under half a step to zero, keeping the state from turning denormal.
    value += 0.1f;
    value -= 0.1f;
    return value;
}
} // namespace

CombReverberator::CombReverberator()
{
    setParameters ({});
    prepare (44100.0);
}

void CombReverberator::prepare (double sampleRate)
{
    const auto rate = (int) sampleRate;
    // Integer scaling truncates. At 48 kHz the first left comb is 48000 × 1116 / 44100 = 1214
    // samples and the right one is 1239. No ring is shorter than one sample.
    const auto sizeOf = [rate] (int tuning, int channel) { return juce::jmax (1, (rate * (tuning + channel * stereoSpread)) / 44100); };

    // Every ring is sized first so that storage is allocated once; reallocating it later would
    // leave the rings pointing at freed memory.
    size_t total = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        for (auto tuning : combTunings)
            total += (size_t) sizeOf (tuning, ch);

        for (auto tuning : allPassTunings)
            total += (size_t) sizeOf (tuning, ch);
    }

    storage.assign (total, 0.0f);
    auto* next = storage.data();

    const auto place = [&next] (Ring& ring, int size)
    {
        ring = { next, size, 0 };
        next += size;
    };

    for (int ch = 0; ch < 2; ++ch)
    {
        auto& channel = channels[(size_t) ch];

        for (size_t j = 0; j < (size_t) numCombs; ++j)
            place (channel.combs[j], sizeOf (combTunings[j], ch));

        for (size_t j = 0; j < (size_t) numAllPasses; ++j)
            place (channel.allPasses[j], sizeOf (allPassTunings[j], ch));

        channel.last = {};
    }

    // SmoothedValue::reset sets a 10 ms ramp at this rate and jumps the current value to the
    // target, so no glide is pending after prepare.
    for (auto* value : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        value->reset (sampleRate, 0.01);

    clearingSamples = clearingSeconds * sampleRate;
    silentSamples = 0.0;
    silent = true;
}

void CombReverberator::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);

    for (auto& channel : channels)
        channel.last = {};

    silent = true;
}

void CombReverberator::setParameters (const Parameters& p) noexcept
{
    const auto frozen = p.freezeMode >= 0.5f;
    // These are juce's scalings: wet ×3 and dry ×2. Width splits the wet between each side's own
    // output (wet1) and the other side's (wet2). Width 1 gives wet2 = 0; width 0 gives equal
    // halves.
    const auto wet = p.wetLevel * 3.0f;

    dryGain.setTargetValue (p.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));
    // When frozen, no input enters and the combs recirculate undamped at unit feedback, so the
    // tail holds.
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    // roomSize 0..1 maps to feedback 0.7..0.98.
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

// A stretch at a time, four combs side by side so that their damping recursions overlap; each
// sample's comb outputs are still summed in comb order, and every filter sees its samples in
// order, so nothing changes but the speed.
void CombReverberator::Channel::process (const float* input, const Settings* settings, float* output,
                                         int numSamples) noexcept
{
    static_assert (numCombs % 4 == 0);
    std::fill (output, output + numSamples, 0.0f);

    for (size_t first = 0; first < (size_t) numCombs; first += 4)
    {
        std::array<Ring, 4> ring { combs[first], combs[first + 1], combs[first + 2], combs[first + 3] };
        std::array<float, 4> memory { last[first], last[first + 1], last[first + 2], last[first + 3] };

        for (int i = 0; i < numSamples; ++i)
        {
            const auto damp = settings[i].damp;
            const auto feedbackLevel = settings[i].feedback;
            std::array<float, 4> delayed;

            for (size_t k = 0; k < 4; ++k)
            {
                delayed[k] = ring[k].data[ring[k].index];
                // Each comb's one-pole low-pass on its delayed sample; damp 0 passes the sample
                // unchanged.
                memory[k] = undenormalised ((delayed[k] * (1.0f - damp)) + (memory[k] * damp));
                ring[k].data[ring[k].index] = undenormalised (input[i] + (memory[k] * feedbackLevel));
                ring[k].index = ring[k].index + 1 < ring[k].size ? ring[k].index + 1 : 0;
            }

            // Summed left to right in comb order, as a plain loop over all eight combs would sum
            // them.
            output[i] = (((output[i] + delayed[0]) + delayed[1]) + delayed[2]) + delayed[3];
        }

        for (size_t k = 0; k < 4; ++k)
        {
            combs[first + k].index = ring[k].index;
            last[first + k] = memory[k];
        }
    }

    for (auto& allPass : allPasses)
    {
        auto ring = allPass;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto delayed = ring.data[ring.index];
            // An all-pass with gain 0.5: the ring takes the input plus half the delayed sample,
            // and the output is the delayed sample minus the input.
            ring.advance (undenormalised (output[i] + (delayed * 0.5f)));
            output[i] = delayed - output[i];
        }

        allPass.index = ring.index;
    }
}

void CombReverberator::processStereo (float* left, float* right, int numSamples) noexcept
{
    process<true> (left, right, numSamples);
}

void CombReverberator::processMono (float* samples, int numSamples) noexcept
{
    process<false> (samples, samples, numSamples);
}

template <bool stereo>
void CombReverberator::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto inputSilent = isZero (left, numSamples) && (! stereo || isZero (right, numSamples));

    // A cleared state fed silence renders silence, unless a setting is gliding, which would
    // have moved on meanwhile.
    if (silent && inputSilent && ! isGliding (stereo))
        return;

    silent = false;

    // While any setting glides, each sample takes its own values; otherwise the targets are read
    // once for the whole block.
    if (isGliding (stereo))
    {
        run<stereo> (left, right, numSamples, [this]
        {
            const auto damp = damping.getNextValue();
            const auto feedbackLevel = feedback.getNextValue();
            const auto dry = dryGain.getNextValue();
            const auto wet1 = wetGain1.getNextValue();
            const auto wet2 = stereo ? wetGain2.getNextValue() : 0.0f;
            return Settings { damp, feedbackLevel, dry, wet1, wet2 };
        });
    }
    else
    {
        const Settings steady { damping.getTargetValue(), feedback.getTargetValue(), dryGain.getTargetValue(),
                                wetGain1.getTargetValue(), wetGain2.getTargetValue() };
        run<stereo> (left, right, numSamples, [&steady] { return steady; });
    }

    // Counts consecutive silent input samples; any sounding block restarts the count.
    silentSamples = inputSilent ? silentSamples + numSamples : 0.0;

    // The && lets the full scan in hasRungOut run only once ten seconds have passed. reset then
    // marks the state silent, so later silent blocks return early.
    if (silentSamples >= clearingSamples && hasRungOut())
        reset();
}

template <bool stereo, typename NextSettings>
void CombReverberator::run (float* left, float* right, int numSamples, NextSettings&& next) noexcept
{
    constexpr int stretch = 128;
    std::array<Settings, stretch> settings;
    std::array<float, stretch> input, outL, outR;

    for (int start = 0; start < numSamples; start += stretch)
    {
        const auto length = std::min (stretch, numSamples - start);
        auto* l = left + start;
        auto* r = right + start;

        for (int i = 0; i < length; ++i)
        {
            settings[(size_t) i] = next();
            // The summed channels (or the mono one) are scaled by gain, which is 0 while frozen.
            input[(size_t) i] = stereo ? (l[i] + r[i]) * gain : l[i] * gain;
        }

        channels[0].process (input.data(), settings.data(), outL.data(), length);

        if constexpr (stereo)
        {
            channels[1].process (input.data(), settings.data(), outR.data(), length);

            for (int i = 0; i < length; ++i)
            {
                const auto& s = settings[(size_t) i];
                // Each side takes its own channel's output through wet1, the other channel's
                // output through wet2, and its input through dry.
                l[i] = outL[(size_t) i] * s.wet1 + outR[(size_t) i] * s.wet2 + l[i] * s.dry;
                r[i] = outR[(size_t) i] * s.wet1 + outL[(size_t) i] * s.wet2 + r[i] * s.dry;
            }
        }
        else
        {
            for (int i = 0; i < length; ++i)
                l[i] = outL[(size_t) i] * settings[(size_t) i].wet1 + l[i] * settings[(size_t) i].dry;
        }
    }
}

// The mono path, like juce's, never moves the second wet gain.
bool CombReverberator::isGliding (bool stereo) const noexcept
{
    return damping.isSmoothing() || feedback.isSmoothing() || dryGain.isSmoothing() || wetGain1.isSmoothing()
        || (stereo && wetGain2.isSmoothing());
}

bool CombReverberator::hasRungOut() const noexcept
{
    for (const auto& channel : channels)
        for (auto last : channel.last)
            if (std::abs (last) > residue)
                return false;

    for (auto value : storage)
        if (std::abs (value) > residue)
            return false;

    return true;
}

bool CombReverberator::isZero (const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    // A block counts as zero when its minimum is not below 0 and its maximum is not above 0.
    return ! (range.getStart() < 0.0f || range.getEnd() > 0.0f);
}
