/*
 * Unit tests for SympatheticResonanceEngine. They cover slot claiming and release, the gain of
 * each route between two strings by interval and mistuning, and the soft clip. They also cover
 * when resonator filters are redesigned, and how the resonance scales with the amount and decays.
 * Helpers claim a chord for voices 0, 1, 2… and rebuild routing, look up a route's gain in a
 * source slot's routing list, and copy a slot's biquad coefficients so they can be compared
 * exactly with a JUCE band-pass designed the same way. Each test prepares its own engine before
 * claiming, because the filter designs depend on the sample rate.
 */
#include "voice/SympatheticResonance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{
using Engine = SympatheticResonanceEngine;

// The rate for every test that does not pick its own.
constexpr double resonanceSampleRate = 44100.0;

// One Gut material built on first use and shared by every later call.
const StringMaterial& gut()
{
    static const auto material = StringMaterial::fromType (MaterialType::Gut);
    return material;
}

/** Claims one slot per frequency for voices 0, 1, 2... and builds the routes. */
std::vector<int> claimChord (Engine& engine, const std::vector<double>& frequencies, const StringMaterial& material = gut())
{
    // One entry per frequency, in voice order; an entry is -1 where no slot was free.
    std::vector<int> claimed;

    for (size_t v = 0; v < frequencies.size(); ++v)
        claimed.push_back (engine.claimSlot ((int) v, frequencies[v], material));

    // Routing is rebuilt once after all claims, so the caller sees routes for the whole chord.
    engine.rebuildRouting();
    return claimed;
}

/** The gain of the route from source to target at the current amount, 0 without a route. */
float routeGain (const Engine& engine, int source, int target)
{
    // Only the source's list is searched. The route back is a separate entry in the target's list,
    // so callers ask for each direction.
    const auto& list = engine.getRouting (source);

    for (int k = 0; k < list.count; ++k)
        if (list.entries[(size_t) k].targetSlot == target)
            return engine.getRouteGain (list.entries[(size_t) k]);

    return 0.0f;
}

// Copied out so that a later redesign can be compared with the earlier values using ==.
std::vector<float> rawCoefficients (const Engine& engine, int slot)
{
    const auto& c = engine.getSlot (slot).coefficients->coefficients;
    return { c.begin(), c.end() };
}

std::vector<float> bandPass (double rate, float frequency, float q)
{
    // Building Coefficients from the six-value array divides by a0 and keeps five values, b0, b1,
    // b2, a1 and a2. The stability test indexes this same layout.
    const juce::dsp::IIR::Coefficients<float> c (juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (rate, frequency, q));
    return { c.coefficients.begin(), c.coefficients.end() };
}
} // namespace

struct RouteCase
{
    const char* name;
    // The two strings' frequencies in Hz, claimed as voices 0 and 1; upwardGain is the route from
    // lower to upper and downwardGain the reverse.
    double lower, upper;
    float upwardGain, downwardGain; // Gut strings at amount 0.3
};

class SympatheticRoutes : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P (SympatheticRoutes, GainFollowsIntervalAndMistuning)
{
    const auto& c = GetParam();
    Engine engine;
    engine.prepare (resonanceSampleRate);
    const auto slots = claimChord (engine, { c.lower, c.upper });

    EXPECT_NEAR (routeGain (engine, slots[0], slots[1]), c.upwardGain, 1.0e-8);
    EXPECT_NEAR (routeGain (engine, slots[1], slots[0]), c.downwardGain, 1.0e-8);
    // A route leaves the lower slot exactly when its gain is above zero, so the eighteen-cent pair
    // gets no route at all.
    EXPECT_EQ (engine.getRouting (slots[0]).count, c.upwardGain > 0.0f ? 1 : 0);
}

// At amount 0.3 each gain is an interval weight times 0.0096 (0.8 × 0.8 × 0.05 × 0.3). Unison's
// 0.9 gives 0.00864, the octave's 0.7 gives 0.00672, the fifth's 0.5 gives 0.0048 and the major
// third's 0.3 gives 0.00288. The narrow octave sits 12 cents flat, since 2^(-12/1200) ≈ 0.99309,
// and loses most of its gain. A ratio of 1.0105 is about 18 cents apart, and that pair gets no
// route.
INSTANTIATE_TEST_SUITE_P (
    Intervals, SympatheticRoutes,
    ::testing::Values (RouteCase { "exact_octave", 220.0, 440.0, 0.00672f, 0.00672f },
                       RouteCase { "unison_weight_0_9", 440.0, 440.0, 0.00864f, 0.00864f },
                       RouteCase { "fifth", 440.0, 660.0, 0.0048f, 0.0048f },
                       RouteCase { "major_third", 440.0, 550.0, 0.00288f, 0.00288f },
                       // The deviation is measured on each direction's own ratio.
                       RouteCase { "octave_12_cents_narrow", 440.0, 880.0 * 0.993092495437036, 0.00137225453f, 0.00133505802f },
                       RouteCase { "eighteen_cents_apart", 440.0, 440.0 * 1.0105, 0.0f, 0.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SympatheticResonance, SeventeenthNoteGetsNoSlotAndSoundsDry)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    // Every slot is claimed at 440 Hz, so the engine is full.
    std::vector<double> frequencies (Engine::numSlots, 440.0);
    const auto slots = claimChord (engine, frequencies);

    // Free slots are handed out lowest first, so voice v lands in slot v.
    for (int v = 0; v < Engine::numSlots; ++v)
        EXPECT_EQ (slots[(size_t) v], v);

    const auto before = rawCoefficients (engine, 3);
    // A claim with no free slot returns -1 and leaves no trace: routing is not marked dirty, no
    // slot's filter is redesigned and the voice maps to no slot.
    EXPECT_EQ (engine.claimSlot (99, 220.0, gut()), -1);
    EXPECT_FALSE (engine.isRoutingDirty());
    EXPECT_EQ (rawCoefficients (engine, 3), before);
    EXPECT_EQ (engine.findSlotForVoice (99), -1);

    // Slot -1 is the dry path: whatever the sample, it returns no resonance.
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (engine.processVoiceSample (-1, 0.5f), 0.0f);

    // releaseSlot takes a voice ID. Voice 5 holds slot 5 here, so that slot is freed and the next
    // claim gets it.
    engine.releaseSlot (5);
    EXPECT_EQ (engine.claimSlot (99, 220.0, gut()), 5);
}

TEST (SympatheticResonance, ReleaseFreesTheSlotAndReclaimReusesIt)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    claimChord (engine, { 220.0, 440.0 });

    EXPECT_EQ (engine.claimSlot (1, 330.0, gut()), 1) << "a voice that still holds its slot keeps it";
    engine.releaseSlot (0);
    // The second release of the same voice finds nothing to free; slot 0 stays inactive with voice
    // ID -1.
    engine.releaseSlot (0);
    EXPECT_FALSE (engine.getSlot (0).active);
    EXPECT_EQ (engine.getSlot (0).voiceId, -1);
    // Voice 7 is new and takes the lowest free slot, the one just freed.
    EXPECT_EQ (engine.claimSlot (7, 110.0, gut()), 0);
}

TEST (SympatheticResonance, AmountZeroAddsNoResonance)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    claimChord (engine, { 220.0, 440.0 });
    // Set after the routes were built and with no rebuild, so the amount acts at processing time.
    engine.setAmount (0.0f);

    // With amount 0 every returned sample must be exactly zero, not just small.
    for (int n = 0; n < 256; ++n)
        ASSERT_EQ (engine.processVoiceSample (0, std::sin (0.1f * (float) n)), 0.0f);
}

TEST (SympatheticResonance, SoftClipKeepsTheSumWithinBounds)
{
    struct Case { float in; float out; };

    // Small inputs pass unchanged up to 0.1 in magnitude, 0.2 is pulled in to about 0.1099, and
    // negative inputs mirror positive ones.
    for (auto c : { Case { 0.05f, 0.05f }, Case { 0.1f, 0.1f }, Case { -0.1f, -0.1f },
                    Case { 0.2f, 0.109868766f }, Case { -0.2f, -0.109868766f } })
        EXPECT_NEAR (Engine::softClip (c.in), c.out, 1.0e-7) << c.in;

    // Even infinity maps to at most 0.15 in magnitude. The bound is compared as a double, with a
    // hair of float slack.
    for (auto big : { 0.5f, 3.0f, 1.0e6f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_LE ((double) Engine::softClip (big), 0.150000006);
        EXPECT_GE ((double) Engine::softClip (-big), -0.150000006);
    }

    // A huge input lands exactly on 0.15.
    EXPECT_EQ (Engine::softClip (1.0e6f), 0.15f);
}

TEST (SympatheticResonance, QRedesignsOnlyFromAMoveOfAtLeast0_05)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    claimChord (engine, { 220.0, 440.0 });
    // Slot 1 holds the 440 Hz string, designed at the default Q of 5.
    const auto designed = rawCoefficients (engine, 1);

    // A move of 0.04 is too small: neither the coefficients nor the reported Q change.
    engine.setResonatorQ (5.04f);
    EXPECT_EQ (rawCoefficients (engine, 1), designed);
    EXPECT_EQ (engine.getResonatorQ(), 5.0f);

    // A move of 0.05 from the stored 5.0 reaches the threshold. The slot is redesigned exactly
    // like a fresh band-pass at 440 Hz with Q 5.05.
    engine.setResonatorQ (5.05f);
    EXPECT_EQ (rawCoefficients (engine, 1), bandPass (resonanceSampleRate, 440.0f, 5.05f));
}

TEST (SympatheticResonance, PrepareRedesignsActiveSlotsForTheNewRate)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    claimChord (engine, { 220.0, 15000.0 });

    // Re-preparing marks routing dirty and redesigns every active slot at once for the new rate.
    engine.prepare (22050.0);
    EXPECT_TRUE (engine.isRoutingDirty());
    EXPECT_EQ (rawCoefficients (engine, 0), bandPass (22050.0, 220.0f, 5.0f));
    // 15000 Hz is above 0.45 × 22050 = 9922.5 Hz, so the centre is pulled down to 9922.5 Hz.
    EXPECT_EQ (rawCoefficients (engine, 1), bandPass (22050.0, 9922.5f, 5.0f)) << "bounded to 0.45 x the rate";
}

TEST (SympatheticResonance, EveryResonatorDesignIsStableAtLowSampleRates)
{
    // Thirty designs: two low rates, three Q values, and centres from 1 Hz up to past Nyquist.
    for (auto rate : { 22050.0, 8000.0 })
        for (auto q : { 0.1f, 5.0f, 20.0f })
            for (auto frequency : { 1.0, 20.0, 1000.0, 0.45 * rate, 20000.0 })
            {
                Engine engine;
                engine.prepare (rate);
                engine.setResonatorQ (q);
                const auto slot = engine.claimSlot (0, frequency, gut());
                const auto c = rawCoefficients (engine, slot);
                const auto a1 = c[3], a2 = c[4];

                // Together these two checks form the stability triangle for a biquad's poles: |a2|
                // < 1 and |a1| < 1 + a2.
                EXPECT_LT (std::abs (a2), 1.0f) << rate << " Hz, f " << frequency << ", Q " << q;
                EXPECT_LT (std::abs (a1), 1.0f + a2) << rate << " Hz, f " << frequency << ", Q " << q;
            }
}

// The amount used to reach the routes only when it moved by more than 0.01 within one block,
// so a slow automation ramp left the resonance at its old level.
TEST (SympatheticResonance, RouteGainsFollowASlowAmountRampEveryBlock)
{
    Engine engine;
    engine.prepare (resonanceSampleRate);
    engine.setAmount (0.3f);
    const auto slots = claimChord (engine, { 220.0, 440.0 });

    // 101 blocks ramp the amount from 0.3 to 0.8 in steps of 0.005, and every step must show in
    // both directions' gains.
    for (int block = 0; block <= 100; ++block)
    {
        const auto amount = 0.3f + 0.005f * (float) block;
        engine.setAmount (amount);
        engine.rebuildRouting();

        // 0.7 × 0.8 × 0.8 × 0.05 = 0.0224 per unit of amount, so 0.3 gives 0.00672, the
        // exact-octave gain in the route table.
        const auto expected = 0.7f * 0.8f * 0.8f * 0.05f * amount;
        ASSERT_FLOAT_EQ (routeGain (engine, slots[0], slots[1]), expected) << "block " << block;
        ASSERT_FLOAT_EQ (routeGain (engine, slots[1], slots[0]), expected) << "block " << block;
    }
}

TEST (SympatheticResonance, ResonanceScalesWithTheAmountWithoutARebuild)
{
    Engine reference, nudged;

    for (auto* engine : { &reference, &nudged })
    {
        engine->prepare (resonanceSampleRate);
        engine->setAmount (0.3f);
        claimChord (*engine, { 220.0, 440.0 });
    }

    // A change of 0.005 with no rebuildRouting: routing must stay clean, yet the output must still
    // scale.
    nudged.setAmount (0.305f);
    ASSERT_FALSE (nudged.isRoutingDirty());

    double referenceEnergy = 0.0, nudgedEnergy = 0.0;

    for (int n = 0; n < 4096; ++n)
    {
        // The same sine drives slot 1 of both engines, so any difference comes only from the
        // amount.
        const auto y = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) n / (float) resonanceSampleRate);
        referenceEnergy += std::pow (reference.processVoiceSample (1, y), 2.0f);
        nudgedEnergy += std::pow (nudged.processVoiceSample (1, y), 2.0f);
    }

    ASSERT_GT (referenceEnergy, 0.0);
    // The RMS ratio must equal the amount ratio 0.305 / 0.3 ≈ 1.0167 within 1e-4, so the resonance
    // is linear in the amount read at processing time.
    EXPECT_NEAR (std::sqrt (nudgedEnergy / referenceEnergy), 0.305 / 0.3, 1.0e-4);
}

namespace
{
/** Renders like the synthesiser does: the block split into uneven stretches (as MIDI events
    split it), each stretch rendered voice after voice. Voice 0 holds the listening string
    and plays nothing; every other voice plays a short burst at its own pitch. Returns the
    resonance heard in voice 1. */
std::vector<float> renderResonanceOfFirstFeeder (const std::vector<double>& frequencies, int totalSamples,
                                                 const StringMaterial& material)
{
    juce::ScopedNoDenormals noDenormals;
    Engine engine;
    engine.prepare (resonanceSampleRate);
    const auto slots = claimChord (engine, frequencies, material);

    std::vector<float> heard ((size_t) totalSamples, 0.0f);
    // Stretch lengths cycle through 64, 13, 51, 32, 7, 89, 64 (320 samples a cycle), so boundaries
    // fall at uneven points. jmin cuts the last stretch so it ends at totalSamples.
    const int stretches[] = { 64, 13, 51, 32, 7, 89, 64 };
    constexpr int burstLength = 2048;

    for (int start = 0, s = 0; start < totalSamples; ++s)
    {
        const auto length = juce::jmin (stretches[s % 7], totalSamples - start);

        for (size_t v = 0; v < frequencies.size(); ++v)
            for (int n = start; n < start + length; ++n)
            {
                const auto phase = juce::MathConstants<double>::twoPi * frequencies[v] * n / resonanceSampleRate;
                // Voice 0 never feeds anything. The others sound only during the first 2048
                // samples, which leaves a tail with no input.
                const auto y = v > 0 && n < burstLength ? (float) (0.5 * std::sin (phase)) : 0.0f;
                const auto resonance = engine.processVoiceSample (slots[v], y);

                if (v == 1)
                    heard[(size_t) n] = resonance;
            }

        start += length;
    }

    return heard;
}

/** Samples for the tail to fall by 60 dB, from a straight-line fit of its log RMS envelope. */
double decayTime (const std::vector<float>& signal, int from, int to)
{
    // Each 128-sample window gives one point: the window's centre and its log RMS (half the log of
    // the mean square).
    constexpr int window = 128;
    std::vector<double> xs, ys;

    for (int start = from; start + window <= to; start += window)
    {
        double sum = 0.0;

        for (int n = start; n < start + window; ++n)
            sum += (double) signal[(size_t) n] * signal[(size_t) n];

        xs.push_back (start + window / 2);
        ys.push_back (0.5 * std::log (sum / window));
    }

    // The least-squares slope is covariance over variance, in natural-log amplitude per sample.
    const auto meanX = std::accumulate (xs.begin(), xs.end(), 0.0) / (double) xs.size();
    const auto meanY = std::accumulate (ys.begin(), ys.end(), 0.0) / (double) ys.size();
    double covariance = 0.0, variance = 0.0;

    for (size_t k = 0; k < xs.size(); ++k)
    {
        covariance += (xs[k] - meanX) * (ys[k] - meanY);
        variance += (xs[k] - meanX) * (xs[k] - meanX);
    }

    // Amplitude falls by a factor of 1000 (60 dB) when its log falls by ln 1000, so the time in
    // samples is ln 1000 over the negative slope.
    return std::log (1000.0) / -(covariance / variance);
}
} // namespace

// A shared target slot used to be advanced by every voice routed into it, so a resonator fed
// by k voices ran k samples per output sample and jumped at every stretch boundary.
TEST (SympatheticResonance, ResonatorFedByThreeVoicesRingsLikeOneFedByASingleVoice)
{
    // Crystal's slow energy decay outlasts the band-pass ringing, so the tail shows it alone.
    const auto crystal = StringMaterial::fromType (MaterialType::Crystal);
    // The fit runs from sample 6000, well after the 2048-sample bursts end.
    constexpr int total = 30000;
    // The listening string at 220 Hz hears its octave, its fifth and its major third.
    const auto single = renderResonanceOfFirstFeeder ({ 220.0, 440.0 }, total, crystal);
    // Voice 1 at 440 Hz feeds the listening string in both renders; the chord only adds voices 2
    // and 3 feeding the same string.
    const auto chord = renderResonanceOfFirstFeeder ({ 220.0, 440.0, 330.0, 275.0 }, total, crystal);

    const auto singleDecay = decayTime (single, 6000, total);
    const auto chordDecay = decayTime (chord, 6000, total);
    // The expected decay comes from a per-sample factor built from Crystal's damping. It is turned
    // into samples for a 60 dB fall the same way decayTime does.
    const auto energyDecay = std::log (1000.0) / -std::log ((double) ((1.0f - crystal.damping) * 0.0048f + 0.995f));

    // The single-feeder tail must be within 3% of that expectation, and the chord within 1% of the
    // single feeder.
    EXPECT_NEAR (singleDecay, energyDecay, 0.03 * energyDecay);
    EXPECT_NEAR (chordDecay, singleDecay, 0.01 * singleDecay);

    // No phase jump: across every stretch boundary the chord's resonance stays sample for
    // sample on the course of a resonator that no other voice touches.
    const auto peak = *std::max_element (single.begin(), single.end(),
                                         [] (float a, float b) { return std::abs (a) < std::abs (b); });
    ASSERT_GT (std::abs (peak), 1.0e-5f);
    double largestDeviation = 0.0;

    for (int n = 0; n < total; ++n)
        largestDeviation = std::max (largestDeviation, (double) std::abs (chord[(size_t) n] - single[(size_t) n]));

    // At every sample the chord's voice-1 resonance must match the single-feeder render to within
    // one millionth of its peak.
    EXPECT_LT (largestDeviation, 1.0e-6 * std::abs (peak));
}
