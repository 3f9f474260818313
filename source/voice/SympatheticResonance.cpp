#include "voice/SympatheticResonance.h"

#include <type_traits>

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
        // The band-pass designs are written into these in place, so none allocates later.
        slots[(size_t) target].coefficients = new juce::dsp::IIR::Coefficients<float>();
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
    auto resonance = 0.0f;
    processVoiceBlock (slot, &voiceSample, &resonance, 1);
    return resonance;
}

void SympatheticResonanceEngine::processVoiceBlock (int slot, const float* voiceSamples, float* resonance,
                                                    int numSamples) noexcept
{
    std::fill (resonance, resonance + numSamples, 0.0f);

    if (slot < 0 || slot >= numSlots || ! (amount > 0.0f))
        return;

    const auto& list = routingBanks[(size_t) activeBank][(size_t) slot];
    std::array<RouteResonator*, maxRoutes + 1> routes {};
    std::array<const float*, maxRoutes + 1> coefficients {};
    std::array<float, maxRoutes + 1> gains {}, decays {};
    auto numRoutes = 0;

    for (int k = 0; k < list.count; ++k)
    {
        const auto& entry = list.entries[(size_t) k];
        const auto& target = slots[(size_t) entry.targetSlot];

        if (! target.active)
            continue;

        routes[(size_t) numRoutes] = &resonators[(size_t) slot][(size_t) entry.targetSlot];
        coefficients[(size_t) numRoutes] = target.coefficients->getRawCoefficients();
        gains[(size_t) numRoutes] = getRouteGain (entry);
        decays[(size_t) numRoutes] = target.decay;
        ++numRoutes;
    }

    if (numRoutes == 0)
        return;

    const auto run = [&] (auto lanes)
    {
        runRoutes<decltype (lanes)::value> (routes.data(), coefficients.data(), gains.data(), decays.data(), numRoutes,
                                             voiceSamples, resonance, numSamples);
    };

    if (numRoutes <= 4)       run (std::integral_constant<int, 4>());
    else if (numRoutes <= 8)  run (std::integral_constant<int, 8>());
    else if (numRoutes <= 12) run (std::integral_constant<int, 12>());
    else                      run (std::integral_constant<int, 16>());

    for (int i = 0; i < numSamples; ++i)
        resonance[i] = softClip (resonance[i]);
}

template <int numLanes>
void SympatheticResonanceEngine::runRoutes (RouteResonator* const* routes, const float* const* coefficients,
                                            const float* gains, const float* decays, int numRoutes,
                                            const float* voiceSamples, float* sum, int numSamples) noexcept
{
    static_assert (numLanes <= maxRoutes + 1);
    using Lanes = std::array<float, (size_t) numLanes>;
    const auto used = (size_t) numRoutes;

    // Unused lanes run with zero coefficients and are never added.
    Lanes energy {}, state1 {}, state2 {}, gain {}, decay {}, b0 {}, b1 {}, b2 {}, a1 {}, a2 {};

    for (size_t k = 0; k < used; ++k)
    {
        const auto* c = coefficients[k];
        energy[k] = routes[k]->energy;
        state1[k] = routes[k]->state1;
        state2[k] = routes[k]->state2;
        gain[k] = gains[k];
        decay[k] = decays[k];
        b0[k] = c[0];
        b1[k] = c[1];
        b2[k] = c[2];
        a1[k] = c[3];
        a2[k] = c[4];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = voiceSamples[i];
        Lanes out;

        for (size_t k = 0; k < (size_t) numLanes; ++k)
        {
            energy[k] = gain[k] * x + decay[k] * energy[k];
            out[k] = (b0[k] * energy[k]) + state1[k];
            state1[k] = (b1[k] * energy[k]) - (a1[k] * out[k]) + state2[k];
            state2[k] = (b2[k] * energy[k]) - (a2[k] * out[k]);
        }

        auto total = sum[i];

        for (size_t k = 0; k < used; ++k)
            total += out[k];

        sum[i] = total;
    }

    for (size_t k = 0; k < used; ++k)
        *routes[k] = { energy[k], state1[k], state2[k] };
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
        row[(size_t) slot].state1 = row[(size_t) slot].state2 = 0.0f;
}

void SympatheticResonanceEngine::clearRoutesTouching (int slot) noexcept
{
    for (int other = 0; other < numSlots; ++other)
    {
        for (auto* resonator : { &resonators[(size_t) slot][(size_t) other], &resonators[(size_t) other][(size_t) slot] })
            *resonator = {};
    }
}

float SympatheticResonanceEngine::intervalWeight (double ratio) noexcept
{
    for (const auto& interval : intervalClasses)
        if (const auto weight = weightWithin (interval, ratio); weight > 0.0f)
            return weight * interval.factor;

    return 0.0f;
}
