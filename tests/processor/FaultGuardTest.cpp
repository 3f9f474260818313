/*
 * Typed tests that run each stage after the voices through FaultGuard, one wrapper struct per
 * stage. Each wrapper prepares its stage at 48 kHz with sounding settings, processes an
 * AudioBuffer in place, names the FaultGuard::Stage it is counted under and says whether a NaN it
 * is fed stays in its state. The fixture feeds one poisoned block and then either plays two
 * seconds of noise straight on, or first hands the block to resetIfNonFinite. That call must
 * return true, silence the block, count the fault under that stage and allocate nothing, and noise
 * must then come out finite and audible. A finite block must pass bit for bit with no fault
 * counted.
 */
#include "processor/FaultGuard.h"
#include "processor/effects/ChorusProcessor.h"
#include "processor/effects/DelayProcessor.h"
#include "processor/effects/EQProcessor.h"
#include "processor/effects/EffectTestSupport.h"
#include "processor/effects/ReverbProcessor.h"
#include "support/AllocationCounter.h"
#include "voice/BodyResonance.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The rate every stage is prepared at, and the rate playNoise's two seconds are counted in.
constexpr double guardedRate = 48000.0;
// At 48000 Hz this gives playNoise (int) 96000 / 512 = 187 blocks, just under two seconds.
constexpr int guardedBlock = 512;

/** Each stage after the voices, prepared with settings under which it sounds. */
template <typename Effect>
struct EffectStage
{
    // The default: a NaN fed in lingers in the stage's state, so noise played without a reset is
    // expected to come out non-finite. GuardedEqualiser overrides this.
    static constexpr bool holdsFaults = true;

    void process (juce::AudioBuffer<float>& buffer)
    {
        // The block views the buffer's own channels, so the replacing context leaves the result in
        // the caller's buffer, as BodyResonance does.
        juce::dsp::AudioBlock<float> audio (buffer);
        stage.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }

    Effect stage;
};

// Not an EffectStage, since BodyResonance is prepared with a rate alone and processes the
// AudioBuffer itself.
struct GuardedBody
{
    static constexpr bool holdsFaults = true;
    // The stage the guard is told about, and the one whose own count the tests expect to rise.
    static constexpr auto where = FaultGuard::Stage::body;

    GuardedBody()
    {
        stage.prepare (guardedRate);
        stage.setMix (0.6f);
    }

    void process (juce::AudioBuffer<float>& buffer) { stage.process (buffer); }

    BodyResonance stage;
};

struct GuardedChorus : EffectStage<ChorusProcessor>
{
    static constexpr auto where = FaultGuard::Stage::chorus;

    GuardedChorus()
    {
        stage.prepare (EffectTest::spec (guardedRate, guardedBlock));
        stage.setParameters (1.0f, 0.5f, 0.5f);
    }
};

struct GuardedDelay : EffectStage<DelayProcessor>
{
    static constexpr auto where = FaultGuard::Stage::delay;

    GuardedDelay()
    {
        stage.prepare (EffectTest::spec (guardedRate, guardedBlock));
        stage.setParameters (0.05f, 0.6f, DelayProcessor::pingPong, 0.5f);
    }
};

struct GuardedEqualiser : EffectStage<EQProcessor>
{
    // Like juce's filters, it flushes a state near zero to zero at the end of every block,
    // and a state that is not a number with it.
    static constexpr bool holdsFaults = false;
    static constexpr auto where = FaultGuard::Stage::equaliser;

    GuardedEqualiser()
    {
        stage.prepare (EffectTest::spec (guardedRate, guardedBlock));
        stage.setParameters (6.0f, -6.0f, 1000.0f, 6.0f);
    }
};

struct GuardedReverb : EffectStage<ReverbProcessor>
{
    static constexpr auto where = FaultGuard::Stage::reverb;

    GuardedReverb()
    {
        stage.prepare (EffectTest::spec (guardedRate, guardedBlock));
        stage.setParameters (0.9f, 0.2f, 10.0f, 0.5f);
    }
};

// Each test gets a fresh stage and a fresh guard, so every fault count starts at zero.
template <typename Stage>
class FaultGuardStage : public ::testing::Test
{
protected:
    /** Noise with one sample that is not a number, as a faulty stage before would hand it on. */
    static juce::AudioBuffer<float> poisoned()
    {
        auto buffer = EffectTest::noise (2, guardedBlock, 1);
        // One NaN on channel 0 among finite noise is enough; the rest of the block is left intact
        // so the guard must find that single sample.
        buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        return buffer;
    }

    /** Whether every block of two seconds of noise comes out finite, and how loud the loudest
        one is. */
    std::pair<bool, float> playNoise()
    {
        auto allFinite = true;
        auto loudest = 0.0f;

        for (int index = 0; index < (int) (2.0 * guardedRate) / guardedBlock; ++index)
        {
            // Seeds start at 2 so no block repeats the poisoned block's noise.
            auto buffer = EffectTest::noise (2, guardedBlock, 2 + index);
            stage.process (buffer);
            // Once one block fails, allFinite stays false; loudest looks at channel 0 only.
            allFinite = allFinite && FiniteSignal::isFinite (buffer);
            loudest = juce::jmax (loudest, buffer.getMagnitude (0, 0, guardedBlock));
        }

        return { allFinite, loudest };
    }

    Stage stage;
    // The tests hand the guard stage.stage, the effect inside the wrapper, so a reset acts on the
    // effect itself.
    FaultGuard guard;
};

using GuardedStages = ::testing::Types<GuardedBody, GuardedChorus, GuardedDelay, GuardedEqualiser, GuardedReverb>;
TYPED_TEST_SUITE (FaultGuardStage, GuardedStages);

TYPED_TEST (FaultGuardStage, WithoutAResetAFaultStaysInTheStage)
{
    auto buffer = this->poisoned();
    this->stage.process (buffer);
    // For a stage that holds faults, the NaN fed in one block still spoils the noise after it. The
    // equaliser flushes it, so its noise is expected finite.
    EXPECT_EQ (this->playNoise().first, ! TypeParam::holdsFaults);
}

TYPED_TEST (FaultGuardStage, ANonFiniteBlockResetsTheStageWhichThenPlaysOn)
{
    auto buffer = this->poisoned();
    this->stage.process (buffer);

    // The scope is opened after the poisoned block has been processed, so only the guard's check
    // and reset are counted.
    const AllocationCounter::Scope allocations;
    EXPECT_TRUE (this->guard.resetIfNonFinite (this->stage.stage, TypeParam::where, buffer));
    EXPECT_EQ (allocations.count(), 0);
    // The two-argument getMagnitude spans every channel, so zero means each sample of the block
    // was cleared, not just the NaN.
    EXPECT_EQ (buffer.getMagnitude (0, guardedBlock), 0.0f) << "the block is silenced";
    EXPECT_EQ (this->guard.getFaultCount(), 1);
    EXPECT_EQ (this->guard.getFaultCount (TypeParam::where), 1) << "counted for its own stage";

    const auto [allFinite, loudest] = this->playNoise();
    EXPECT_TRUE (allFinite);
    // Above 0.1 shows the reset stage sounds again rather than staying silent.
    EXPECT_GT (loudest, 0.1f);
}

TYPED_TEST (FaultGuardStage, FiniteBlocksPassUntouched)
{
    auto buffer = EffectTest::noise (2, guardedBlock, 3);
    this->stage.process (buffer);
    // Copied after the stage and before the guard, so any difference can only come from the guard.
    juce::AudioBuffer<float> copy (buffer);

    EXPECT_FALSE (this->guard.resetIfNonFinite (this->stage.stage, TypeParam::where, buffer));
    EXPECT_EQ (this->guard.getFaultCount(), 0);

    // ASSERT stops at the first changed sample instead of reporting up to 1024 failures.
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < guardedBlock; ++n)
            ASSERT_EQ (buffer.getSample (channel, n), copy.getSample (channel, n));
}
} // namespace
