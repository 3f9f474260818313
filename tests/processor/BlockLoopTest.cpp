/*
 * Drives the full audio processor through PreparedProcessor renders and compares whole output
 * buffers. It covers silence without MIDI, keyswitches that set the glissando mode, the note-event
 * queue and voice limits, string crosstalk, ramps of the master volume, exact effect bypass, and
 * equal output across host block sizes. It also covers empty or unprepared blocks, mono output,
 * tuning, the mode toggles and the host tempo. Each test builds fresh processors, sets plain
 * parameter values, then renders MIDI and inspects either the buffers or the processor's atomics
 * and its event queue.
 */
#include "processor/PreparedProcessor.h"
#include "processor/StringCrosstalk.h"
#include "support/SpectrumProbe.h"
#include "support/StringMeasurements.h"
#include "support/VoiceRig.h"
#include "voice/HarpSynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The size the processor is prepared with; renders are given in multiples of it.
constexpr int block = PreparedProcessor::blockSize;

class BlockLoopTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    static HarpSynthVoice* voicePlaying (TavrenAudioProcessor& processor, int note)
    {
        return processor.synth.voicePlaying (note);
    }

    static int activeVoices (TavrenAudioProcessor& processor)
    {
        auto count = 0;

        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            count += processor.synth.harpVoice (i).isVoiceActive() ? 1 : 0;

        return count;
    }

    // Pops every pending event, so later checks see only events from renders made after this call.
    // The count is returned, and the events are copied out when a vector is given.
    static int drainQueue (TavrenAudioProcessor& processor, std::vector<NoteEvent>* events = nullptr)
    {
        NoteEvent event;
        auto count = 0;

        while (processor.noteEventQueue.pop (event))
        {
            ++count;

            if (events != nullptr)
                events->push_back (event);
        }

        return count;
    }

    static void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int n = 0; n < a.getNumSamples(); ++n)
                ASSERT_EQ (a.getSample (channel, n), b.getSample (channel, n)) << "channel " << channel << ", sample " << n;
    }

    // Compares with exactlyEqual, so even a one-ULP change counts as different.
    static bool differ (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int n = 0; n < a.getNumSamples(); ++n)
                if (! juce::exactlyEqual (a.getSample (channel, n), b.getSample (channel, n)))
                    return true;

        return false;
    }

    static void bypassEveryEffect (PreparedProcessor& p)
    {
        // Setting each bypass to 1 removes all four effects, so the output is the voices, the body
        // and the master volume.
        for (const auto* id : { "chorusBypass", "delayBypass", "eqBypass", "reverbBypass" })
            p.set (id, 1.0f);
    }
};

juce::MidiBuffer phrase()
{
    // Three note-ons at samples 0, 300 and 1100 and a note-off of note 60 at sample 2000, so notes
    // overlap and start within the first few blocks.
    juce::MidiBuffer midi;
    Midi::noteOn (midi, 60, 0.8f, 0);
    Midi::noteOn (midi, 64, 0.6f, 300);
    Midi::noteOn (midi, 67, 0.7f, 1100);
    Midi::noteOff (midi, 60, 2000);
    return midi;
}
} // namespace

TEST_F (BlockLoopTest, WithoutMidiTheOutputIsExactlyZero)
{
    PreparedProcessor p;

    // Mixes at 0.5 keep the effects in the path, yet the output must still be exactly zero, so
    // they add nothing to silent input.
    for (const auto* id : { "chorusMix", "delayMix", "reverbMix" })
        p.set (id, 0.5f);

    const auto output = p.render ({}, 8 * block);
    EXPECT_EQ (ProcessorRender::peak (output), 0.0f);
    EXPECT_EQ (drainQueue (p.processor), 0);
}

struct KeyswitchCase
{
    int note;
    int expectedMode;
};

class Keyswitches : public BlockLoopTest, public ::testing::WithParamInterface<KeyswitchCase>
{
};

TEST_P (Keyswitches, KeyswitchIsSilentNeverQueuedAndSetsTheGlissandoMode)
{
    PreparedProcessor p;
    const auto [note, expectedMode] = GetParam();

    juce::MidiBuffer on;
    // The keyswitch arrives on channel 5. It produces no sound, no voice and no queued event, but
    // sets the mode. Releasing it returns the mode to 0.
    on.addEvent (juce::MidiMessage::noteOn (5, note, 0.9f), 10);
    EXPECT_EQ (ProcessorRender::peak (p.render (on, 4 * block)), 0.0f);
    EXPECT_EQ (p.processor.glissandoMode.load(), expectedMode);
    EXPECT_EQ (activeVoices (p.processor), 0);
    EXPECT_EQ (drainQueue (p.processor), 0);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (5, note), 10);
    p.render (off, block);
    EXPECT_EQ (p.processor.glissandoMode.load(), 0);
    EXPECT_EQ (drainQueue (p.processor), 0);
}

// Note 12 selects mode 1 and note 14 selects mode 2.
INSTANTIATE_TEST_SUITE_P (DefaultNotes, Keyswitches, ::testing::Values (KeyswitchCase { 12, 1 }, KeyswitchCase { 14, 2 }));

TEST_F (BlockLoopTest, NoteInTheSameBlockAsAKeyswitchGlidesEvenWhenItComesFirst)
{
    // The keyswitch is placed at sample 10 or 200 with the note at the other position. The note
    // glides in both orders, so keyswitches in a block take effect before its notes.
    for (const auto keyswitchFirst : { true, false })
    {
        PreparedProcessor p;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 12, 0.9f), keyswitchFirst ? 10 : 200);
        Midi::noteOn (midi, 72, 0.8f, keyswitchFirst ? 200 : 10);
        p.render (midi, block);

        auto* voice = voicePlaying (p.processor, 72);
        ASSERT_NE (voice, nullptr);
        EXPECT_TRUE (voice->getGlissandoController().isActive()) << "keyswitch first: " << keyswitchFirst;
    }

    PreparedProcessor plain;
    // The same note without a keyswitch must not glide, so the glide above comes from the
    // keyswitch.
    plain.render (Midi::noteOn (72, 0.8f, 10), block);
    ASSERT_NE (voicePlaying (plain.processor, 72), nullptr);
    EXPECT_FALSE (voicePlaying (plain.processor, 72)->getGlissandoController().isActive());
}

TEST_F (BlockLoopTest, FortyNoteOnsInOneBlockQueueThirtyOneAndSoundThirtyTwoVoices)
{
    PreparedProcessor p;
    juce::MidiBuffer midi;

    // Forty distinct notes at successive sample offsets within one block.
    for (int i = 0; i < 40; ++i)
        Midi::noteOn (midi, 40 + i, 0.8f, i);

    p.render (midi, block);

    std::vector<NoteEvent> events;
    // The queue holds 31 events and the synth sounds 32 voices. The first queued event is note 40,
    // so the earliest notes are kept when later ones do not fit.
    EXPECT_EQ (drainQueue (p.processor, &events), 31);
    EXPECT_EQ (activeVoices (p.processor), 32);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front().note, 40);
    // The velocity passes through a MIDI byte: 0.8 × 127 = 101.6 rounds to 102, which reads back
    // as 102 / 127 ≈ 0.803.
    EXPECT_NEAR (events.front().velocity, juce::MidiMessage::floatValueToMidiByte (0.8f) / 127.0f, 1.0e-6f);
}

TEST_F (BlockLoopTest, NoteOnWithVelocityZeroIsQueuedAsANoteOff)
{
    PreparedProcessor p;
    p.render (Midi::noteOn (60), block);
    drainQueue (p.processor);

    juce::MidiBuffer off;
    // Raw note-on bytes with velocity 0, so the message is a note-on and not a note-off message.
    const juce::uint8 noteOnAtZero[] = { 0x90, 60, 0 };
    off.addEvent (noteOnAtZero, 3, 0);
    p.render (off, block);

    std::vector<NoteEvent> events;
    ASSERT_EQ (drainQueue (p.processor, &events), 1);
    EXPECT_EQ (events[0].note, 60);
    EXPECT_EQ (events[0].velocity, 0.0f);
}

TEST_F (BlockLoopTest, CrosstalkAtZeroAddsNothingAndAtOneAddsTheSmoothedNeighbours)
{
    // Body and effects out of the way, so that the output is the voices plus the crosstalk.
    PreparedProcessor without;
    PreparedProcessor with;

    for (auto* p : { &without, &with })
    {
        p->set ("bodyResonance", 0.0f);
        bypassEveryEffect (*p);
    }

    without.set ("stringCrosstalk", 0.0f);
    with.set ("stringCrosstalk", 1.0f);

    juce::MidiBuffer notes;
    Midi::noteOn (notes, 60, 0.8f);
    Midi::noteOn (notes, 61, 0.8f);
    // The coefficient of the one-pole smoother the crosstalk uses at this sample rate; the loop
    // below repeats it to predict the output.
    const auto coefficient = StringCrosstalk::smoothingCoefficient (PreparedProcessor::sampleRate);

    // The voices' own buffers are taken before the instrument's fixed output level.
    const auto level = juce::Decibels::decibelsToGain (TavrenAudioProcessor::outputLevelDb);
    // The compared samples carry the output level, so the tolerance is scaled by the same factor.
    const auto tolerance = 1.0e-6f * level;

    // The smoothing starts from rest with the notes and carries on from block to block.
    auto sx = 0.0f;
    auto sy = 0.0f;

    for (int b = 0; b < 6; ++b)
    {
        const auto& midi = b == 0 ? notes : juce::MidiBuffer {};
        const auto plain = without.render (midi, block);
        const auto mixed = with.render (midi, block);

        const auto& x = voicePlaying (with.processor, 60)->getVoiceBuffer();
        const auto& y = voicePlaying (with.processor, 61)->getVoiceBuffer();

        for (int n = 0; n < block; ++n)
        {
            const auto dry = x.getSample (0, n) + y.getSample (0, n);
            sx = coefficient * x.getSample (0, n) + (1.0f - coefficient) * sx;
            // Each step is s = c·x + (1 − c)·s, run over every sample of all six blocks without
            // resetting. At full crosstalk the output gains 0.05 times the sum of both smoothed
            // voices.
            sy = coefficient * y.getSample (0, n) + (1.0f - coefficient) * sy;

            ASSERT_NEAR (plain.getSample (0, n), dry * level, tolerance) << "block " << b << ", sample " << n;
            ASSERT_NEAR (mixed.getSample (0, n), (dry + 0.05f * (sx + sy)) * level, tolerance) << "block " << b << ", sample " << n;
            // With body resonance at zero and every effect bypassed, the right channel must equal
            // the left exactly.
            ASSERT_EQ (mixed.getSample (1, n), mixed.getSample (0, n));
        }
    }
}

TEST_F (BlockLoopTest, MasterVolumeAtMinusSixtyDecibelsScalesByItsGain)
{
    PreparedProcessor unity;
    PreparedProcessor quiet;
    // The volume is already set before rendering starts, so there is no ramp. Every sample must be
    // the loud one times 0.001, within float rounding.
    quiet.set ("masterVolume", -60.0f);

    const auto loud = unity.render (phrase(), 6 * block);
    const auto soft = quiet.render (phrase(), 6 * block);
    const auto gain = juce::Decibels::decibelsToGain (-60.0f);
    ASSERT_GT (ProcessorRender::peak (loud), 0.01f);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < loud.getNumSamples(); ++n)
            ASSERT_FLOAT_EQ (soft.getSample (channel, n), loud.getSample (channel, n) * gain);
}

TEST_F (BlockLoopTest, CrosstalkSoundsTheSameWhateverTheHostsBlockSize)
{
    // Only the crosstalk and the voices, body and master volume around it: the effects and the
    // sympathetic routes (rebuilt once per block) are out of the way.
    PreparedProcessor small;
    PreparedProcessor large;

    for (auto* p : { &small, &large })
    {
        bypassEveryEffect (*p);
        p->set ("sympatheticAmount", 0.0f);
        p->set ("stringCrosstalk", 1.0f);
    }

    juce::MidiBuffer chord;
    Midi::noteOn (chord, 60, 0.8f);
    Midi::noteOn (chord, 61, 0.7f);
    Midi::noteOn (chord, 62, 0.6f);

    // One processor is fed 64-sample host blocks and the other prepared-size blocks. The crosstalk
    // smoothing carries over host block edges, so both must agree to 1e-6.
    const auto inSmallBlocks = small.render (chord, 8 * block, 64);
    const auto inLargeBlocks = large.render (chord, 8 * block, block);
    ASSERT_GT (ProcessorRender::peak (inLargeBlocks), 0.01f);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < inLargeBlocks.getNumSamples(); ++n)
            ASSERT_NEAR (inSmallBlocks.getSample (channel, n), inLargeBlocks.getSample (channel, n), 1.0e-6f)
                << "channel " << channel << ", sample " << n;
}

TEST_F (BlockLoopTest, MasterVolumeStepRampsAcrossOneBlock)
{
    PreparedProcessor steady;
    PreparedProcessor stepped;
    stepped.set ("masterVolume", -60.0f);

    const auto midi = phrase();
    stepped.render (midi, 2 * block);
    steady.render (midi, 2 * block);
    // The step from -60 dB to 0 dB comes after two blocks. The same phrase rendered at unity
    // serves as the reference for the per-sample gain.
    stepped.set ("masterVolume", 0.0f);
    const auto after = stepped.render ({}, 4 * block);
    const auto reference = steady.render ({}, 4 * block);
    ASSERT_GT (ProcessorRender::peak (reference), 0.01f);

    // The gain each sample received, where the signal is large enough to read it from.
    const auto quiet = juce::Decibels::decibelsToGain (-60.0f);
    // The largest gain change per sample if the step from 0.001 to 1 is spread evenly over one
    // block.
    const auto allowedStep = (1.0f - quiet) / (float) block;
    auto lastGain = quiet;
    auto lastSample = -1;

    for (int n = 0; n < after.getNumSamples(); ++n)
    {
        const auto ref = reference.getSample (0, n);

        // Samples with a reference below 0.01 are skipped, since dividing by a small sample would
        // make the measured gain noisy.
        if (std::abs (ref) < 0.01f)
            continue;

        const auto gain = after.getSample (0, n) / ref;
        // The allowance grows with the gap between readable samples. For example, three samples
        // apart the gain may move three allowed steps, plus 1e-4 for rounding.
        ASSERT_LE (std::abs (gain - lastGain), allowedStep * (float) (n - lastSample) + 1.0e-4f) << "sample " << n;
        lastGain = gain;
        lastSample = n;
    }

    // By the end of the render the gain has settled at unity.
    EXPECT_NEAR (lastGain, 1.0f, 1.0e-4f);
}

struct EffectCase
{
    const char* name;
    const char* bypass;
    std::vector<std::pair<const char*, float>> settings;
};

class EffectBypass : public BlockLoopTest, public ::testing::WithParamInterface<EffectCase>
{
};

TEST_P (EffectBypass, BypassPassesTheInputUnchangedWhateverTheEffectsSettings)
{
    PreparedProcessor reference;
    PreparedProcessor bypassed;
    PreparedProcessor active;

    // All three start fully bypassed. The bypassed one also gets the case's settings, and the
    // active one has only the case's effect switched back on.
    for (auto* p : { &reference, &bypassed, &active })
        bypassEveryEffect (*p);

    for (auto* p : { &bypassed, &active })
        for (const auto& [id, value] : GetParam().settings)
            p->set (id, value);

    active.set (GetParam().bypass, 0.0f);

    const auto expected = reference.render (phrase(), 10 * block);
    expectSameSamples (bypassed.render (phrase(), 10 * block), expected);
    // The active render must differ from the reference, which shows the settings are audible. This
    // makes the exact match of the bypassed render meaningful.
    EXPECT_TRUE (differ (active.render (phrase(), 10 * block), expected)) << "the settings must change the sound";
}

INSTANTIATE_TEST_SUITE_P (Effects, EffectBypass, ::testing::Values (
    EffectCase { "chorus", "chorusBypass", { { "chorusMix", 0.5f }, { "chorusDepth", 0.8f } } },
    EffectCase { "delay", "delayBypass", { { "delayMix", 0.5f }, { "delayTime", 0.01f } } },
    EffectCase { "equaliser", "eqBypass", { { "eqLowGain", 9.0f }, { "eqMidGain", -6.0f }, { "eqHighGain", 6.0f } } },
    EffectCase { "reverb", "reverbBypass", { { "reverbMix", 0.5f }, { "reverbPredelay", 5.0f } } }),
    [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (BlockLoopTest, BlockLongerThanPreparedSoundsLikePreparedSizeBlocks)
{
    PreparedProcessor oneBlock;
    PreparedProcessor eightBlocks;

    for (auto* p : { &oneBlock, &eightBlocks })
        for (const auto* id : { "chorusMix", "delayMix", "reverbMix" })
            p->set (id, 0.3f);

    // Notes, a keyswitch glide, a bend and events right on slice edges, over all eight slices.
    auto midi = phrase();
    midi.addEvent (juce::MidiMessage::noteOn (1, 12, 0.9f), 2048);
    Midi::noteOn (midi, 76, 0.8f, 2100);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 10000), 3071);
    Midi::noteOn (midi, 55, 0.5f, 3072);
    Midi::noteOff (midi, 76, 4095);

    // A single 4096-sample block must match block-sized slices bit for bit, so the processor
    // splits long host blocks into pieces of its prepared size.
    const auto whole = oneBlock.render (midi, 4096, 4096);
    const auto sliced = eightBlocks.render (midi, 4096, block);

    ASSERT_GT (ProcessorRender::peak (whole), 0.01f);
    EXPECT_TRUE (ProcessorRender::allFinite (whole));
    expectSameSamples (whole, sliced);
}

TEST_F (BlockLoopTest, EmptyBlockStillHandlesItsMidi)
{
    PreparedProcessor p;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    // A zero-sample buffer still carries a keyswitch, which must set mode 2.
    midi.addEvent (juce::MidiMessage::noteOn (1, 14, 0.9f), 0);

    p.processor.processBlock (empty, midi);
    EXPECT_EQ (p.processor.glissandoMode.load(), 2);
}

TEST_F (BlockLoopTest, UnpreparedProcessorRendersSilence)
{
    TavrenAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, block);
    buffer.clear();
    auto midi = Midi::noteOn (60);

    // The processor was never prepared, so a note-on must leave the cleared buffer silent.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (ProcessorRender::peak (buffer), 0.0f);
}

TEST_F (BlockLoopTest, MonoOutputPlaysThroughBodyAndEffects)
{
    TavrenAudioProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    ProcessorRender::setPlain (processor.apvts, "delayMix", 0.4f);
    ProcessorRender::setPlain (processor.apvts, "reverbMix", 0.4f);
    ProcessorRender::setPlain (processor.apvts, "chorusMix", 0.4f);
    // The effect mixes are set before preparing, and the mono layout is applied before preparing
    // as well.
    processor.prepareToPlay (PreparedProcessor::sampleRate, block);

    const auto output = ProcessorRender::render (processor, phrase(), 20 * block, block);
    ASSERT_EQ (output.getNumChannels(), 1);
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    EXPECT_GT (ProcessorRender::peak (output), 0.01f);
}

struct TuningCase
{
    float masterTune;
    double expectedHz;
};

class NotePitch : public BlockLoopTest, public ::testing::WithParamInterface<TuningCase>
{
};

TEST_P (NotePitch, NoteSixtyNineSoundsAtTheMasterTune)
{
    PreparedProcessor p;
    p.set ("masterTune", GetParam().masterTune);
    // Renders 1.5 s of note 69 at the given master tune.
    const auto output = p.render (Midi::noteOn (69, 0.8f), (int) (1.5 * PreparedProcessor::sampleRate));
    const auto ringing = ProcessorRender::channelFrom (output, PreparedProcessor::sampleRate, 0.3);
    // Searches for the spectral peak between 0.8 and 1.25 times the expected frequency, for
    // example 352 to 550 Hz at 440. The peak must be within one cent.
    const auto hz = SpectrumProbe (ringing.data(), (int) ringing.size(), PreparedProcessor::sampleRate)
                        .peakFrequency (0.8 * GetParam().expectedHz, 1.25 * GetParam().expectedHz);

    EXPECT_NEAR (StringMeasurements::cents (hz, GetParam().expectedHz), 0.0, 1.0) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (MasterTune, NotePitch, ::testing::Values (TuningCase { 440.0f, 440.0 }, TuningCase { 432.0f, 432.0 }));

TEST_F (BlockLoopTest, TogglesExcludeEachOtherAndSetTheMode)
{
    PreparedProcessor p;
    auto& free = *p.processor.apvts.getParameter ("freeToggle");
    auto& scale = *p.processor.apvts.getParameter ("scaleToggle");

    // Switching free on sets mode 1. Switching scale on then clears free and sets mode 2.
    // Switching scale off leaves both off and mode 0.
    free.setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.processor.glissandoMode.load(), 1);

    scale.setValueNotifyingHost (1.0f);
    EXPECT_EQ (free.getValue(), 0.0f);
    EXPECT_EQ (scale.getValue(), 1.0f);
    EXPECT_EQ (p.processor.glissandoMode.load(), 2);

    scale.setValueNotifyingHost (0.0f);
    EXPECT_EQ (free.getValue(), 0.0f);
    EXPECT_EQ (p.processor.glissandoMode.load(), 0);

    free.setValueNotifyingHost (1.0f);
    // The mode is checked again after a render, so processing a block keeps the mode the toggles
    // set.
    p.render ({}, block);
    EXPECT_EQ (p.processor.glissandoMode.load(), 1);
}

namespace
{
class FixedTempo final : public juce::AudioPlayHead
{
public:
    explicit FixedTempo (std::optional<double> bpmToReport) : bpm (bpmToReport) {}

    // Always returns a position, and adds a tempo only when one was given, so a host with no tempo
    // can be simulated.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;

        if (bpm.has_value())
            position.setBpm (*bpm);

        return position;
    }

private:
    std::optional<double> bpm;
};
} // namespace

TEST_F (BlockLoopTest, HostTempoIsReadEveryBlockAndIs120WhenTheHostGivesNone)
{
    PreparedProcessor p;
    p.render ({}, block);
    // Without a play head the tempo reads as 120.
    EXPECT_DOUBLE_EQ (p.processor.hostBpm.load(), 120.0);

    FixedTempo ninety (90.0);
    p.processor.setPlayHead (&ninety);
    p.render ({}, block);
    EXPECT_DOUBLE_EQ (p.processor.hostBpm.load(), 90.0);

    FixedTempo none (std::nullopt);
    p.processor.setPlayHead (&none);
    p.render ({}, block);
    EXPECT_DOUBLE_EQ (p.processor.hostBpm.load(), 120.0);
    // The play heads are local objects, so the pointer is cleared before they go out of scope.
    p.processor.setPlayHead (nullptr);
}
