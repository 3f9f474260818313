/*
 * Tests HarpSynthVoice through VoiceRig. It covers measured pitch under the table and a custom
 * tuning, pitch-wheel bends within a 2-semitone range, release of the sympathetic slot and bend at
 * note-off, sustain pedal damping, freeing of decayed and silent voices, and identical samples
 * across channels and the voice buffer. It also covers blocks longer than prepared, material
 * changes reaching a ringing string, process-wide voice ids, and glides and tempo-synced runs
 * driven through the voice. measure() analyses only the left channel after settleSeconds.
 */
#include "support/StringMeasurements.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Past the longest pluck burst and its comb copy, and past the settling of a re-tune.
constexpr double settleSeconds = 0.05;

StringMeasurements::NoteMeasurement measure (const juce::AudioBuffer<float>& output, double hz, double sampleRate)
{
    const auto* left = output.getReadPointer (0);
    return StringMeasurements::measureNote ({ { left, left + output.getNumSamples() }, sampleRate, hz, settleSeconds });
}

double rms (const juce::AudioBuffer<float>& buffer, int from, int length)
{
    return buffer.getRMSLevel (0, from, length);
}

class HarpSynthVoiceTest : public ::testing::Test
{
protected:
    // Rounds to whole samples, for example 0.05 s at 44100 Hz gives 2205.
    int samples (double seconds) const { return (int) std::lround (seconds * rig.sampleRate); }

    /** Starts a note and returns the voice that took it. */
    HarpSynthVoice& play (int note, float velocity = 0.8f)
    {
        rig.render (Midi::noteOn (note, velocity), rig.blockSize);
        auto* voice = rig.voicePlaying (note);
        EXPECT_NE (voice, nullptr);
        return *voice;
    }

    // Renders 1.5 s from the note-on and returns the cents error of the left channel against
    // expectedHz.
    double measuredCentsError (int note, double expectedHz)
    {
        const auto output = rig.render (Midi::noteOn (note), samples (1.5));
        return measure (output, expectedHz, rig.sampleRate).centsError;
    }

    VoiceRig rig;
};
} // namespace

TEST_F (HarpSynthVoiceTest, NoteSoundsAtItsTableFrequency)
{
    for (const auto note : { 45, 57, 69, 81 })
    {
        EXPECT_LT (std::abs (measuredCentsError (note, rig.tuning.getNoteFrequency (note))), 1.0) << note;
        rig.render (Midi::noteOff (note), rig.blockSize);
    }
}

TEST_F (HarpSynthVoiceTest, NoteSoundsAtItsFrequencyUnderACustomTuning)
{
    // Five-limit just intonation: E4 lies 14 cents below its equal-tempered pitch.
    rig.tuning.setCustomIntervals ({ 0.0, 111.73, 203.91, 315.64, 386.31, 498.04, 590.22, 701.96, 813.69, 884.36,
                                     1017.6, 1088.27, 1200.0 },
                                   "Just");
    rig.tuning.setMode (TuningEngine::Mode::Custom);
    const auto expected = rig.tuning.getNoteFrequency (64);
    // Confirms first that the tuning is more than 13 cents away from equal temperament, so a voice
    // ignoring it would fail.
    ASSERT_LT (StringMeasurements::cents (expected, StringMeasurements::midiToHz (64)), -13.0);

    EXPECT_LT (std::abs (measuredCentsError (64, expected)), 1.0);
}

// Each wheel value must give a bend of -1, 0 or 8191/8192, about 0.99988, and a frequency of
// unbent * 2^(2 * bend / 12). After the loop the wheel stays at its top, and the tone must measure
// more than 190 cents above the unbent note.
TEST_F (HarpSynthVoiceTest, PitchWheelBendsTheSoundingNoteAcrossTheBendRange)
{
    auto& voice = play (57);
    const auto unbent = rig.tuning.getNoteFrequency (57);

    struct Case { int wheel; float bend; };

    for (const auto& c : { Case { 0, -1.0f }, Case { 8192, 0.0f }, Case { 16383, 8191.0f / 8192.0f } })
    {
        rig.render (Midi::pitchWheel (c.wheel), rig.blockSize);
        EXPECT_FLOAT_EQ (rig.tuning.getNotePitchBend (57), c.bend);
        EXPECT_DOUBLE_EQ (voice.getCurrentFrequency(), unbent * std::exp2 (c.bend * 2.0 / 12.0));
    }

    EXPECT_NEAR (rig.tuning.getNotePitchBend (57), 0.99988f, 1e-5f);

    const auto bent = rig.render (samples (1.0));
    const auto measured = measure (bent, voice.getCurrentFrequency(), rig.sampleRate);
    EXPECT_LT (std::abs (measured.centsError), 1.0);
    EXPECT_GT (StringMeasurements::cents (measured.measuredHz, unbent), 190.0);
}

// A wheel moved before the note-on must leave the new note on its table frequency.
TEST_F (HarpSynthVoiceTest, WheelMovedBeforeANoteDoesNotBendIt)
{
    rig.render (Midi::pitchWheel (16383), rig.blockSize);
    auto& voice = play (60);

    EXPECT_EQ (voice.getCurrentFrequency(), rig.tuning.getNoteFrequency (60));
}

// After note-off the slot is freed and the bend reset at once. The voice still sounds, with RMS
// above 1e-3 over the last 1000 samples of 0.2 s.
TEST_F (HarpSynthVoiceTest, ReleasedNoteRingsOnAndFreesItsResonatorAtOnce)
{
    auto& voice = play (60);
    rig.render (Midi::pitchWheel (12000), rig.blockSize);
    ASSERT_GE (voice.getSympatheticSlot(), 0);

    rig.render (Midi::noteOff (60), rig.blockSize);

    EXPECT_EQ (voice.getSympatheticSlot(), -1);
    EXPECT_EQ (rig.sympathetic.findSlotForVoice (voice.getVoiceId()), -1);
    EXPECT_EQ (rig.tuning.getNotePitchBend (60), TuningEngine::noBend);

    const auto tail = rig.render (samples (0.2));
    EXPECT_TRUE (voice.isVoiceActive());
    EXPECT_GT (rms (tail, tail.getNumSamples() - 1000, 1000), 1e-3);
}

// Each pedal value gets a fresh rig. Values 0 and 63 must drive the pedal level to 0.001 (-60 dB)
// within 50 ms and cut the RMS by more than 1000 times. Values 64 and 127 keep the level at 1 and
// at least half the RMS.
TEST_F (HarpSynthVoiceTest, SustainPedalBelow64DampsTheStringBy60dBIn50ms)
{
    struct Case { int value; bool damps; };

    for (const auto& c : { Case { 0, true }, Case { 63, true }, Case { 64, false }, Case { 127, false } })
    {
        VoiceRig pedalRig;
        pedalRig.render (Midi::noteOn (55), samples (0.1));
        const auto& voice = *pedalRig.voicePlaying (55);
        const auto before = pedalRig.render (441);

        pedalRig.render (Midi::controller (64, c.value), samples (0.05));
        const auto pedalLevel = voice.getString().getPedalLevel();
        const auto levelAfter = rms (pedalRig.render (441), 0, 441);
        const auto levelBefore = rms (before, 0, 441);

        if (c.damps)
        {
            EXPECT_NEAR (pedalLevel, 0.001f, 2e-5f) << c.value;
            EXPECT_LT (levelAfter, levelBefore * 1e-3) << c.value;
        }
        else
        {
            EXPECT_EQ (pedalLevel, 1.0f) << c.value;
            EXPECT_GT (levelAfter, levelBefore * 0.5) << c.value;
        }
    }
}

// Lifting the pedal after 5 ms of damping leaves the level frozen where it was, below 0.8, rather
// than restoring it, and the voice keeps sounding.
TEST_F (HarpSynthVoiceTest, PedalOffAgainLetsTheStringRingAtItsPlainLoopGain)
{
    auto& voice = play (55);
    rig.render (Midi::controller (64, 0), samples (0.005));
    const auto frozen = voice.getString().getPedalLevel();
    ASSERT_LT (frozen, 0.8f);

    rig.render (Midi::controller (64, 64), samples (0.05));

    EXPECT_EQ (voice.getString().getPedalLevel(), frozen);
    EXPECT_TRUE (voice.isVoiceActive());
}

// With decayTime 0.1, a held note must be gone within 4 s, and its sympathetic slot with it.
TEST_F (HarpSynthVoiceTest, HeldNoteThatDecaysFreesItsVoiceAndSlot)
{
    rig.processor.setPlain ("decayTime", 0.1f);
    auto& voice = play (84);
    const auto id = voice.getVoiceId();

    rig.render (samples (4.0));

    EXPECT_EQ (rig.numActiveVoices(), 0);
    EXPECT_EQ (rig.sympathetic.findSlotForVoice (id), -1);
}

// A velocity of 0.00005 ends the voice within its first block.
TEST_F (HarpSynthVoiceTest, SilentVelocityEndsInItsFirstBlock)
{
    rig.synth.noteOn (1, 60, 0.00005f);
    rig.render (rig.blockSize);

    EXPECT_EQ (rig.numActiveVoices(), 0);
}

// The note-on sits at offset 100, so sample 99 is still silent and sample 200 sounds. Both
// channels and the voice buffer must be identical sample for sample.
TEST_F (HarpSynthVoiceTest, EveryChannelAndTheVoiceBufferCarryTheSameSamples)
{
    juce::AudioBuffer<float> block (2, rig.blockSize);
    rig.renderBlock (block, Midi::noteOn (60, 0.8f, 100));
    auto& voice = *rig.voicePlaying (60);

    EXPECT_EQ (block.getSample (0, 99), 0.0f);
    EXPECT_NE (block.getSample (0, 200), 0.0f);

    for (int i = 0; i < rig.blockSize; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), block.getSample (1, i)) << i;
        ASSERT_EQ (block.getSample (0, i), voice.getVoiceBuffer().getSample (0, i)) << i;
    }
}

// The block is 4 times the prepared size. The voice buffer keeps the prepared size, its content
// matches the first chunk, and the last quarter of the block still sounds.
TEST_F (HarpSynthVoiceTest, BlockLongerThanPreparedSoundsWithoutOverrunningTheVoiceBuffer)
{
    auto& voice = play (60);
    juce::AudioBuffer<float> longBlock (2, 4 * rig.blockSize);
    rig.renderBlock (longBlock, {});

    EXPECT_EQ (voice.getVoiceBuffer().getNumSamples(), rig.blockSize);
    EXPECT_EQ (voice.getVoiceBuffer().getSample (0, rig.blockSize - 1), longBlock.getSample (0, rig.blockSize - 1));
    EXPECT_GT (longBlock.getRMSLevel (0, 3 * rig.blockSize, rig.blockSize), 1e-3f);
}

TEST_F (HarpSynthVoiceTest, MaterialChangeReachesARingingString)
{
    auto& voice = play (60);
    ASSERT_EQ (voice.getString().getMaterial().name, "Nylon");

    // Material index 6 must reach the ringing string within one block and change its material from
    // "Nylon" to "Crystal".
    rig.processor.setPlain ("stringMaterial", 6.0f);
    rig.render (rig.blockSize);

    EXPECT_EQ (voice.getString().getMaterial().name, "Crystal");
}

// Ids rise by one per voice and continue in a second rig, so the counter is shared across rigs.
TEST_F (HarpSynthVoiceTest, VoicesTakeConsecutiveProcessWideIds)
{
    const auto first = rig.voice (0).getVoiceId();

    for (int i = 1; i < VoiceRig::numVoices; ++i)
        EXPECT_EQ (rig.voice (i).getVoiceId(), first + i);

    VoiceRig second;
    EXPECT_EQ (second.voice (0).getVoiceId(), first + VoiceRig::numVoices);
}

// One block of 2205 samples, then a single sample. Like the controller test, the string must reach
// exactly 440 Hz on sample 2206 and the glide must end.
TEST_F (HarpSynthVoiceTest, FreeGlideThroughTheVoiceReachesTheNoteAtSample2206)
{
    VoiceRig glideRig (44100.0, 4096);
    glideRig.glissandoMode = freeGlissando;
    juce::AudioBuffer<float> block (2, 2205);
    glideRig.renderBlock (block, Midi::noteOn (69));
    const auto& voice = *glideRig.voicePlaying (69);

    EXPECT_LT (voice.getString().getFrequency(), 440.0);

    // The arguments are keepExistingContent false, clearExtraSpace false and avoidReallocating
    // true, so the buffer shrinks to one sample in place.
    block.setSize (2, 1, false, false, true);
    glideRig.renderBlock (block, {});
    EXPECT_EQ (voice.getString().getFrequency(), 440.0);
    EXPECT_FALSE (voice.getGlissandoController().isActive());
}

// One bar at 120 BPM is 2 s. Full blocks run to 1.99 s, then single samples until the run ends, so
// the end is timed to one sample. It must fall within 2 samples of 2 s, on key 64's frequency.
TEST_F (HarpSynthVoiceTest, SyncedScaleRunThroughTheVoiceLastsOneBarAndEndsOnTheNote)
{
    rig.glissandoMode = scaleLockedGlissando;
    rig.hostBpm = 120.0;
    rig.processor.setPlain ("scaleTempoSync", 12.0f);
    rig.processor.setPlain ("glissandoHumanize", 0.0f);

    juce::AudioBuffer<float> block (2, rig.blockSize);
    rig.renderBlock (block, Midi::noteOn (64));
    auto& voice = *rig.voicePlaying (64);
    int rendered = rig.blockSize;

    while (rendered < samples (1.99))
    {
        rig.renderBlock (block, {});
        rendered += rig.blockSize;
    }

    block.setSize (2, 1, false, false, true);

    while (voice.getGlissandoController().isActive() && rendered < samples (2.1))
    {
        rig.renderBlock (block, {});
        ++rendered;
    }

    EXPECT_NEAR (rendered, 2.0 * rig.sampleRate, 2.0);
    EXPECT_EQ (voice.getString().getFrequency(), rig.tuning.getNoteFrequency (64));
}
