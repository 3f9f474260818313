#include "voice/SympatheticResonance.h"

namespace
{
struct IntervalClass
{
    std::array<double, 2> ratios;
    int numRatios;
    double upperBound; // largest accepted r / ratio; its inverse is the smallest
    float factor;
};

// Tried in this order; the first class that matches gives the route. Tolerances are about
// 10, 15, 20 and 25 cents.
constexpr std::array<IntervalClass, 4> intervalClasses { {
    { { 1.0, 1.0 }, 1, 1.00578, 0.9f },          // unison
    { { 0.5, 2.0 }, 2, 1.00868, 0.7f },          // octave below and above
    { { 2.0 / 3.0, 1.5 }, 2, 1.01159, 0.5f },    // fifth
    { { 0.8, 1.25 }, 2, 1.01451, 0.3f },         // major third
} };

float weightWithin (const IntervalClass& interval, double ratio) noexcept
{
    auto best = 0.0f;

    for (int k = 0; k < interval.numRatios; ++k)
    {
        const auto x = ratio / interval.ratios[(size_t) k];

        if (x >= 1.0 / interval.upperBound && x <= interval.upperBound)
        {
            const auto deviation = std::abs (x - 1.0) / -(1.0 - interval.upperBound);
            best = juce::jmax (best, 1.0f - (float) deviation);
        }
    }

    return best;
}
} // namespace

SympatheticResonanceEngine::SympatheticResonanceEngine()
{
    for (int target = 0; target < numSlots; ++target)
    {
        slots[(size_t) target].coefficients = new juce::dsp::IIR::Coefficients<float>();

        for (auto& row : resonators)
            row[(size_t) target].filter.coefficients = slots[(size_t) target].coefficients;

        // Gives every route filter its final (second) order now, so no design or reset on the
        // audio thread re-sizes a filter's state.
        designResonatorFilter (target, slots[(size_t) target].frequency, resonatorQ);
    }
}

void SympatheticResonanceEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (int s = 0; s < numSlots; ++s)
        if (slots[(size_t) s].active)
            designResonatorFilter (s, slots[(size_t) s].frequency, resonatorQ);

    routingDirty = true;
}

void SympatheticResonanceEngine::setAmount (float newAmount) noexcept
{
    amount = juce::jlimit (0.0f, 1.0f, newAmount);
}

void SympatheticResonanceEngine::setResonatorQ (float q) noexcept
{
    q = juce::jlimit (0.1f, 20.0f, q);

    if (std::abs (q - resonatorQ) < 0.05f)
        return;

    resonatorQ = q;

    for (int s = 0; s < numSlots; ++s)
        if (slots[(size_t) s].active)
            designResonatorFilter (s, slots[(size_t) s].frequency, resonatorQ);
}

void SympatheticResonanceEngine::rebuildRouting() noexcept
{
    if (! routingDirty)
        return;

    const auto building = 1 - activeBank;
    auto& bank = routingBanks[(size_t) building];

    for (auto& list : bank)
        list.count = 0;

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& source = slots[(size_t) i];

        if (! source.active)
            continue;

        auto& list = bank[(size_t) i];

        for (int j = 0; j < numSlots; ++j)
        {
            const auto& target = slots[(size_t) j];

            if (j == i || ! target.active)
                continue;

            const auto weight = intervalWeight (target.frequency / source.frequency);

            if (weight > 0.0f && list.count < maxRoutes)
                list.entries[(size_t) list.count++] = { j, weight * (source.level * target.level) * 0.05f };
        }
    }

    activeBank = building;
    routingDirty = false;
}

int SympatheticResonanceEngine::claimSlot (int voiceId, double frequency, const StringMaterial& material) noexcept
{
    auto s = findSlotForVoice (voiceId);
    const auto wasFree = s < 0;

    if (wasFree)
    {
        for (int k = 0; k < numSlots && s < 0; ++k)
            if (! slots[(size_t) k].active)
                s = k;

        if (s < 0)
            return -1;
    }

    auto& slot = slots[(size_t) s];
    slot.voiceId = voiceId;
    slot.frequency = frequency;
    slot.level = material.sympatheticCoupling;
    slot.decay = (1.0f - material.damping) * 0.0048f + 0.995f;

    clearRoutesTouching (s);
    designResonatorFilter (s, frequency, resonatorQ);

    slot.active = true;
    routingDirty = true;
    return s;
}

void SympatheticResonanceEngine::releaseSlot (int voiceId) noexcept
{
    const auto s = findSlotForVoice (voiceId);

    if (s < 0)
        return;

    slots[(size_t) s].active = false;
    slots[(size_t) s].voiceId = -1;
    routingDirty = true;
}

float SympatheticResonanceEngine::processVoiceSample (int slot, float voiceSample) noexcept
{
    if (slot < 0 || slot >= numSlots || ! (amount > 0.0f))
        return 0.0f;

    const auto& list = routingBanks[(size_t) activeBank][(size_t) slot];
    auto sum = 0.0f;

    for (int k = 0; k < list.count; ++k)
    {
        const auto& entry = list.entries[(size_t) k];
        const auto& target = slots[(size_t) entry.targetSlot];

        if (! target.active)
            continue;

        auto& resonator = resonators[(size_t) slot][(size_t) entry.targetSlot];
        resonator.energy = getRouteGain (entry) * voiceSample + target.decay * resonator.energy;
        sum += resonator.filter.processSample (resonator.energy);
    }

    return softClip (sum);
}

int SympatheticResonanceEngine::findSlotForVoice (int voiceId) const noexcept
{
    for (int s = 0; s < numSlots; ++s)
        if (slots[(size_t) s].active && slots[(size_t) s].voiceId == voiceId)
            return s;

    return -1;
}

float SympatheticResonanceEngine::softClip (float sum) noexcept
{
    if (sum > 0.1f)
        return 0.1f + 0.05f * std::tanh (2.0f * (sum - 0.1f));

    if (sum < -0.1f)
        return -0.1f + 0.05f * std::tanh (2.0f * (sum + 0.1f));

    return sum;
}

const SympatheticResonanceEngine::RoutingList& SympatheticResonanceEngine::getRouting (int sourceSlot) const noexcept
{
    return routingBanks[(size_t) activeBank][(size_t) juce::jlimit (0, numSlots - 1, sourceSlot)];
}

const SympatheticResonanceEngine::ResonatorSlot& SympatheticResonanceEngine::getSlot (int slot) const noexcept
{
    return slots[(size_t) juce::jlimit (0, numSlots - 1, slot)];
}

void SympatheticResonanceEngine::designResonatorFilter (int slot, double frequency, float q) noexcept
{
    // Written so that a frequency that is not a number also lands on the lower bound.
    const auto bounded = ! (frequency >= 20.0) ? 20.0 : juce::jmin (frequency, 0.45 * sampleRate);

    *slots[(size_t) slot].coefficients =
        juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (sampleRate, (float) bounded, q);

    clearRoutesInto (slot);
}

void SympatheticResonanceEngine::clearRoutesInto (int slot) noexcept
{
    for (auto& row : resonators)
        row[(size_t) slot].filter.reset();
}

void SympatheticResonanceEngine::clearRoutesTouching (int slot) noexcept
{
    for (int other = 0; other < numSlots; ++other)
    {
        for (auto* resonator : { &resonators[(size_t) slot][(size_t) other], &resonators[(size_t) other][(size_t) slot] })
        {
            resonator->filter.reset();
            resonator->energy = 0.0f;
        }
    }
}

float SympatheticResonanceEngine::intervalWeight (double ratio) noexcept
{
    for (const auto& interval : intervalClasses)
        if (const auto weight = weightWithin (interval, ratio); weight > 0.0f)
            return weight * interval.factor;

    return 0.0f;
}
