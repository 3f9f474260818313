/*
 * Implements the sympathetic engine: voices claim and release tuned slots, and each change marks
 * the routing dirty. rebuildRouting then lists, for every active source, the active targets at a
 * recognised interval, writing into the bank the voices do not read and switching banks at the
 * end. processVoiceBlock reads the active bank, gathers the routes whose targets are still active
 * and runs their resonators side by side in SIMD lanes. It then soft-clips the sum only when it
 * leaves ±0.1. Claims and releases take effect in the routes only after the next rebuildRouting.
 */
#include "voice/SympatheticResonance.h"

#include <algorithm>
#include <type_traits>

namespace
{
// One family of intervals: up to two ratios (numRatios says how many are used), the tolerance
// bound shared by them and the factor that scales a match's weight.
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

// Weighs the ratio against each of the class's ratios and keeps the best match. Inside the window
// the weight falls linearly from 1 at an exact match to 0 at upperBound. Example, unison: a ratio
// of 1.00289 gives a deviation of 0.00289 / 0.00578 = 0.5, so a weight of 0.5. Returns 0 when no
// ratio of the class matches.
float weightWithin (const IntervalClass& interval, double ratio) noexcept
{
    auto best = 0.0f;

    for (int k = 0; k < interval.numRatios; ++k)
    {
        const auto x = ratio / interval.ratios[(size_t) k];

        if (x >= 1.0 / interval.upperBound && x <= interval.upperBound)
        {
            // The divisor is upperBound - 1, the widest accepted deviation above 1; the lower edge
            // 1/upperBound lies slightly closer to 1, so it still weighs a little above 0.
            const auto deviation = std::abs (x - 1.0) / -(1.0 - interval.upperBound);
            best = juce::jmax (best, 1.0f - (float) deviation);
        }
    }

    return best;
}
} // namespace

// Designs each slot at its default frequency and the default rate; prepare or a claim designs it
// again at the real rate.
SympatheticResonanceEngine::SympatheticResonanceEngine()
{
    for (int target = 0; target < numSlots; ++target)
    {
        // The band-pass designs are written into these in place, so none allocates later.
        slots[(size_t) target].coefficients = new juce::dsp::IIR::Coefficients<float>();
        designResonatorFilter (target, slots[(size_t) target].frequency, resonatorQ);
    }
}

// Inactive slots keep their old design; claimSlot designs each slot afresh for its new note.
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

// Like prepare, this redesigns only active slots; a later claim designs its slot with the Q stored
// here.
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

// Every source's list is rebuilt from scratch, so a released slot vanishes from all lists. Example
// gain: an exact unison (0.9) between two slots at level 0.5 stores 0.9 × 0.25 × 0.05 = 0.01125.
void SympatheticResonanceEngine::rebuildRouting() noexcept
{
    if (! routingDirty)
        return;

    // The bank being built is the one the voices are not reading; activeBank flips only once all
    // lists are complete.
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

            // Target over source, so each direction of a pair is weighed on its own; the octave,
            // fifth and third classes hold both a ratio and its inverse, which makes the two
            // directions match alike.
            const auto weight = intervalWeight (target.frequency / source.frequency);

            if (weight > 0.0f && list.count < maxRoutes)
                list.entries[(size_t) list.count++] = { j, weight * (source.level * target.level) * 0.05f };
        }
    }

    activeBank = building;
    routingDirty = false;
}

// A voice that still holds a slot keeps it; otherwise the lowest-numbered free slot is taken.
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
    // Maps damping 0..1 to a retention of 0.9998..0.995; Nylon's 0.25 gives 0.75 × 0.0048 + 0.995
    // = 0.9986.
    slot.decay = (1.0f - material.damping) * 0.0048f + 0.995f;

    // Resonators into and out of this slot still carry the previous note's state, so they restart
    // from rest.
    clearRoutesTouching (s);
    designResonatorFilter (s, frequency, resonatorQ);

    slot.active = true;
    routingDirty = true;
    return s;
}

// The resonator states stay as they are; a later claim of the slot clears them. Routes into the
// slot remain in the active bank until the next rebuild, but processVoiceBlock skips inactive
// targets.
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
    // Zeroed first, so each early return leaves silence, and runRoutes can add into it.
    std::fill (resonance, resonance + numSamples, 0.0f);

    // Written as ! (amount > 0) so that a NaN amount also returns silence.
    if (slot < 0 || slot >= numSlots || ! (amount > 0.0f) || numSamples <= 0)
        return;

    const auto& list = routingBanks[(size_t) activeBank][(size_t) slot];
    std::array<RouteResonator*, maxRoutes + 1> routes {};
    std::array<const float*, maxRoutes + 1> coefficients {};
    std::array<float, maxRoutes + 1> gains {}, decays {};
    auto numRoutes = 0;
    auto allQuiet = true;
    auto loudestGrowth = 0.0f;

    for (int k = 0; k < list.count; ++k)
    {
        const auto& entry = list.entries[(size_t) k];
        const auto& target = slots[(size_t) entry.targetSlot];

        if (! target.active)
            continue;

        auto* route = &resonators[(size_t) slot][(size_t) entry.targetSlot];
        routes[(size_t) numRoutes] = route;
        coefficients[(size_t) numRoutes] = target.coefficients->getRawCoefficients();
        gains[(size_t) numRoutes] = getRouteGain (entry);
        decays[(size_t) numRoutes] = target.decay;
        allQuiet = allQuiet && route->isQuiet();
        // Bounds each route's energy: gain / (1 - decay). Example: 0.01125 at amount 0.3 is
        // 0.003375, over 1 - 0.9986 this is about 2.4.
        loudestGrowth = std::max (loudestGrowth, std::abs (gains[(size_t) numRoutes]) / (1.0f - target.decay));
        ++numRoutes;
    }

    if (numRoutes == 0)
        return;

    // Rung-out routes driven by a (nearly) silent string stay below the quiet level throughout:
    // the energy of a leaky sum never exceeds its input's peak times gain / (1 - decay).
    if (allQuiet)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (voiceSamples, numSamples);
        const auto peak = std::max (std::abs (range.getStart()), std::abs (range.getEnd()));

        if (peak * loudestGrowth < quietLevel)
        {
            for (int k = 0; k < numRoutes; ++k)
                *routes[(size_t) k] = {};

            return;
        }
    }

    const auto run = [&] (auto registers)
    {
        runRoutes<decltype (registers)::value> (routes.data(), coefficients.data(), gains.data(), decays.data(),
                                                numRoutes, voiceSamples, resonance, numSamples);
    };

    constexpr auto width = (int) Lanes::SIMDNumElements;
    static_assert ((maxRoutes + width) / width * width >= maxRoutes);

    // The fewest registers that hold all routes; with four lanes per register, 15 routes exceed 12
    // and take (15 + 4) / 4 = 4 registers, 16 lanes.
    if (numRoutes <= width)          run (std::integral_constant<int, 1>());
    else if (numRoutes <= 2 * width) run (std::integral_constant<int, 2>());
    else if (numRoutes <= 3 * width) run (std::integral_constant<int, 3>());
    else                             run (std::integral_constant<int, (maxRoutes + width) / width>());

    // Within +-0.1 the clip leaves the sum as it is; most blocks never leave that range.
    if (numSamples >= 16)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (resonance, numSamples);

        if (! (range.getStart() < -0.1f || range.getEnd() > 0.1f))
            return;
    }

    for (int i = 0; i < numSamples; ++i)
        resonance[i] = softClip (resonance[i]);
}

// True only when all five state values are below quietLevel.
bool SympatheticResonanceEngine::RouteResonator::isQuiet() const noexcept
{
    return std::abs (energy) < quietLevel && std::abs (energy1) < quietLevel && std::abs (energy2) < quietLevel
        && std::abs (output1) < quietLevel && std::abs (output2) < quietLevel;
}

// Transposes each route's state and its target's coefficients into lane arrays, runs numSamples
// samples in registers and writes the states back. The coefficients are read as b0, b1, b2, a1,
// a2. Every lane's output is summed into sum[i].
template <int numRegisters>
void SympatheticResonanceEngine::runRoutes (RouteResonator* const* routes, const float* const* coefficients,
                                            const float* gains, const float* decays, int numRoutes,
                                            const float* voiceSamples, float* sum, int numSamples) noexcept
{
    constexpr auto width = Lanes::SIMDNumElements;
    constexpr auto numLanes = (size_t) numRegisters * width;
    using Values = std::array<float, numLanes>;
    using Registers = std::array<Lanes, (size_t) numRegisters>;

    // Unused lanes run with zero coefficients and add nothing.
    alignas (Lanes::SIMDRegisterSize) Values energyIn {}, energy1In {}, energy2In {}, output1In {}, output2In {},
        gainIn {}, decayIn {}, b0In {}, b1In {}, b2In {}, a1In {}, a2In {};

    for (size_t k = 0; k < (size_t) numRoutes; ++k)
    {
        const auto* c = coefficients[k];
        const auto& route = *routes[k];
        energyIn[k] = route.energy;
        energy1In[k] = route.energy1;
        energy2In[k] = route.energy2;
        output1In[k] = route.output1;
        output2In[k] = route.output2;
        gainIn[k] = gains[k];
        decayIn[k] = decays[k];
        b0In[k] = c[0];
        b1In[k] = c[1];
        b2In[k] = c[2];
        a1In[k] = c[3];
        a2In[k] = c[4];
    }

    const auto load = [] (const Values& values)
    {
        Registers registers;

        for (size_t r = 0; r < registers.size(); ++r)
            registers[r] = Lanes::fromRawArray (values.data() + r * width);

        return registers;
    };

    auto energy = load (energyIn), energy1 = load (energy1In), energy2 = load (energy2In);
    auto output1 = load (output1In), output2 = load (output2In);
    const auto gain = load (gainIn), decay = load (decayIn);
    const auto b0 = load (b0In), b1 = load (b1In), b2 = load (b2In), a1 = load (a1In), a2 = load (a2In);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = Lanes::expand (voiceSamples[i]);
        auto total = Lanes::expand (0.0f);

        for (size_t r = 0; r < (size_t) numRegisters; ++r)
        {
            // The leaky accumulator feeds the band-pass; its input is scaled by the route's gain.
            energy[r] = gain[r] * x + decay[r] * energy[r];
            const auto feedForward = b0[r] * energy[r] + b1[r] * energy1[r] + b2[r] * energy2[r] - a2[r] * output2[r];
            const auto output = feedForward - a1[r] * output1[r];
            energy2[r] = energy1[r];
            energy1[r] = energy[r];
            output2[r] = output1[r];
            output1[r] = output;
            total = total + output;
        }

        sum[i] += total.sum();
    }

    const auto store = [] (const Registers& registers, Values& values)
    {
        for (size_t r = 0; r < registers.size(); ++r)
            registers[r].copyToRawArray (values.data() + r * width);
    };

    store (energy, energyIn);
    store (energy1, energy1In);
    store (energy2, energy2In);
    store (output1, output1In);
    store (output2, output2In);

    for (size_t k = 0; k < (size_t) numRoutes; ++k)
        *routes[k] = { energyIn[k], energy1In[k], energy2In[k], output1In[k], output2In[k] };
}

// Returns the first active slot owned by the voice, or -1; released slots never match.
int SympatheticResonanceEngine::findSlotForVoice (int voiceId) const noexcept
{
    for (int s = 0; s < numSlots; ++s)
        if (slots[(size_t) s].active && slots[(size_t) s].voiceId == voiceId)
            return s;

    return -1;
}

// Beyond ±0.1 the excess is squeezed by tanh toward ±0.15. Example: 0.3 gives 0.1 + 0.05 × tanh
// (0.4), about 0.119.
float SympatheticResonanceEngine::softClip (float sum) noexcept
{
    if (sum > 0.1f)
        return 0.1f + 0.05f * std::tanh (2.0f * (sum - 0.1f));

    if (sum < -0.1f)
        return -0.1f + 0.05f * std::tanh (2.0f * (sum + 0.1f));

    return sum;
}

// Out-of-range slots are clamped to 0..15 rather than rejected.
const SympatheticResonanceEngine::RoutingList& SympatheticResonanceEngine::getRouting (int sourceSlot) const noexcept
{
    return routingBanks[(size_t) activeBank][(size_t) juce::jlimit (0, numSlots - 1, sourceSlot)];
}

const SympatheticResonanceEngine::ResonatorSlot& SympatheticResonanceEngine::getSlot (int slot) const noexcept
{
    return slots[(size_t) juce::jlimit (0, numSlots - 1, slot)];
}

// Overwrites the slot's shared coefficient object in place, so every route into the slot sees the
// new design at once.
void SympatheticResonanceEngine::designResonatorFilter (int slot, double frequency, float q) noexcept
{
    // Written so that a frequency that is not a number also lands on the lower bound.
    const auto bounded = ! (frequency >= 20.0) ? 20.0 : juce::jmin (frequency, 0.45 * sampleRate);

    *slots[(size_t) slot].coefficients =
        juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (sampleRate, (float) bounded, q);

    clearRoutesInto (slot);
}

// Only the band-pass memory is zeroed, since it belongs to the old design; each route's
// accumulated energy is kept.
void SympatheticResonanceEngine::clearRoutesInto (int slot) noexcept
{
    for (auto& row : resonators)
    {
        auto& route = row[(size_t) slot];
        route.energy1 = route.energy2 = route.output1 = route.output2 = 0.0f;
    }
}

// Resets both the routes this slot drives and the routes driving it, energy included.
void SympatheticResonanceEngine::clearRoutesTouching (int slot) noexcept
{
    for (int other = 0; other < numSlots; ++other)
    {
        for (auto* resonator : { &resonators[(size_t) slot][(size_t) other], &resonators[(size_t) other][(size_t) slot] })
            *resonator = {};
    }
}

// The first class that matches wins, even when a later one would weigh more. Example: a ratio of
// exactly 1.5 matches neither unison nor octave, then the fifth with weight 1, giving 0.5.
float SympatheticResonanceEngine::intervalWeight (double ratio) noexcept
{
    for (const auto& interval : intervalClasses)
        if (const auto weight = weightWithin (interval, ratio); weight > 0.0f)
            return weight * interval.factor;

    return 0.0f;
}
