#include "processor/effects/CombReverberator.h"

#include <cmath>

namespace
{
// juce's tunings at 44.1 kHz, and the right channel's spread.
constexpr std::array<int, CombReverberator::numCombs> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr std::array<int, CombReverberator::numAllPasses> allPassTunings { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

// juce's denormal guard, which rounds the filters' state to a grid near 1e-8; it is part of the
// sound, so it is kept exactly.
inline float undenormalised (float value) noexcept
{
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
    const auto sizeOf = [rate] (int tuning, int channel) { return juce::jmax (1, (rate * (tuning + channel * stereoSpread)) / 44100); };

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
    const auto wet = p.wetLevel * 3.0f;

    dryGain.setTargetValue (p.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

float CombReverberator::Channel::process (float input, float damp, float feedbackLevel) noexcept
{
    auto output = 0.0f;

    for (size_t j = 0; j < (size_t) numCombs; ++j)
    {
        auto& ring = combs[j];
        const auto delayed = ring.data[ring.index];
        last[j] = undenormalised ((delayed * (1.0f - damp)) + (last[j] * damp));
        ring.data[ring.index] = undenormalised (input + (last[j] * feedbackLevel));
        ring.index = ring.index + 1 < ring.size ? ring.index + 1 : 0;
        output += delayed;
    }

    for (auto& ring : allPasses)
    {
        const auto delayed = ring.data[ring.index];
        ring.advance (undenormalised (output + (delayed * 0.5f)));
        output = delayed - output;
    }

    return output;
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

    silentSamples = inputSilent ? silentSamples + numSamples : 0.0;

    if (silentSamples >= clearingSamples && hasRungOut())
        reset();
}

template <bool stereo, typename NextSettings>
void CombReverberator::run (float* left, float* right, int numSamples, NextSettings&& next) noexcept
{
    auto& l = channels[0];
    auto& r = channels[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = next();

        if constexpr (stereo)
        {
            const auto input = (left[i] + right[i]) * gain;
            const auto outL = l.process (input, s.damp, s.feedback);
            const auto outR = r.process (input, s.damp, s.feedback);
            left[i] = outL * s.wet1 + outR * s.wet2 + left[i] * s.dry;
            right[i] = outR * s.wet1 + outL * s.wet2 + right[i] * s.dry;
        }
        else
        {
            const auto output = l.process (left[i] * gain, s.damp, s.feedback);
            left[i] = output * s.wet1 + left[i] * s.dry;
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
    return ! (range.getStart() < 0.0f || range.getEnd() > 0.0f);
}
