/*
 * Drives the built LV2 the way a careless host might. It checks that instantiation is refused at
 * sample rates and block lengths that cannot run, and works at the low and high ends that can. It
 * checks that a damaged state string is refused while the instance keeps its own state and goes on
 * playing. It also checks that deactivate() followed by activate() clears every sound, however
 * much was ringing. Each case builds its own Instance, and destroying an Instance fails the test
 * if the plug-in reported a fault while it ran.
 */
#include "hosts/LilvHost.h"
#include "hosts/PluginExpectations.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

// What a demanding or careless LV2 host hands the plug-in: settings no processor can run at,
// damaged sessions, and instances deactivated while they sound.

namespace
{
class Lv2HostileHost : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no plug-in " TAVREN_LV2_URI " in " TAVREN_LV2_BUNDLE; }

    // Truncates to whole samples, so 0.5 s at 22050 Hz gives 11025.
    static int samples (double seconds, double sampleRate) { return (int) (seconds * sampleRate); }

    LilvHost::World lv2;
};

// These are doubles because they are used as sample rates, not parameter values.
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST_F (Lv2HostileHost, RefusesToInstantiateAtARateOrBlockLengthNoProcessorCanRunAt)
{
    // Each case breaks exactly one setting. The third case's length, 1 << 32 = 4294967296, is one
    // more than the largest 32-bit unsigned value, so it is outside the int range.
    const struct
    {
        const char* what;
        LilvHost::Settings settings;
    } cases[] = {
        { "maximum block length -1", { 48000.0, -1 } },
        { "maximum block length 0", { 48000.0, 0 } },
        { "maximum block length past the int range", { 48000.0, int64_t { 1 } << 32 } },
        { "sample rate 0", { 0.0, 512 } },
        { "negative sample rate", { -48000.0, 512 } },
        { "sample rate NaN", { notANumber, 512 } },
        { "infinite sample rate", { infinity, 512 } },
    };

    for (const auto& c : cases)
    {
        // A refused instance is still built and destroyed here; isValid() reports only whether
        // lilv returned an instance.
        const LilvHost::Instance instance (lv2, c.settings);
        EXPECT_FALSE (instance.isValid()) << c.what;
    }
}

TEST_F (Lv2HostileHost, InstantiatesAndPlaysAtTheEdgesOfUsableSettings)
{
    // Covers the shortest block at a low rate, a long block at 44.1 kHz and the longest block at
    // 192 kHz. With blocks of 1, playNote runs 11025 one-sample blocks.
    for (const auto settings : { LilvHost::Settings { 22050.0, 1 }, LilvHost::Settings { 44100.0, 4096 },
                                 LilvHost::Settings { 192000.0, 8192 } })
    {
        LilvHost::Instance instance (lv2, settings);
        ASSERT_TRUE (instance.isValid()) << settings.sampleRate << " Hz, blocks of " << settings.maxBlockLength;

        const auto output = instance.playNote (69, samples (0.5, settings.sampleRate));
        EXPECT_TRUE (ProcessorRender::allFinite (output)) << settings.sampleRate;
        EXPECT_GT (ProcessorRender::peak (output), 0.01f) << settings.sampleRate;
    }
}

// A session's state string begins with the length of the bytes it encodes. A length the text
// cannot hold is damage: the state is refused, the instance keeps its own and plays on.
TEST_F (Lv2HostileHost, RefusesADamagedStateStringAndPlaysOn)
{
    LilvHost::Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    // One block at masterTune 432 gives the instance state that differs from the defaults. Any
    // restore that took effect would then show in the stored string and in the pitch.
    instance.beginBlock();
    instance.addParameterChange (0, "masterTune", 432.0f);
    instance.runBlock (PluginExpectations::blockSize);
    const auto own = instance.storedStateString();
    ASSERT_FALSE (own.empty());

    // The strings cover negative lengths, a length of 4294967295, and lengths followed by far
    // fewer characters than they claim.
    for (const std::string damaged : { "-1.", "-100.", "4294967295.", "-1.AAAAAAAA", "99999999.AAAAAAAA" })
    {
        EXPECT_NE (instance.restoreStateString (damaged), LV2_STATE_SUCCESS) << damaged;
        // The stored string must stay byte for byte what it was before the refused restore.
        EXPECT_EQ (instance.storedStateString(), own) << damaged;
    }

    const auto output = instance.playNote (69, samples (1.5, PluginExpectations::sampleRate));
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    // Still 432 Hz, so the refused strings changed neither the state nor playback.
    EXPECT_NEAR (PluginExpectations::centsOff (output, 432.0), 0.0, 1.0);

    // The same path still takes a sound state.
    EXPECT_EQ (instance.restoreStateString (own), LV2_STATE_SUCCESS);
}

// LV2's activate() starts the instance afresh: nothing played before deactivate() sounds after it,
// neither the strings nor the effects' tails.
TEST_F (Lv2HostileHost, ActivateSilencesEverythingPlayedBeforeDeactivate)
{
    // Each case leaves sound ringing in a different way: the voices themselves, effect tails, held
    // notes, or long and sympathetic strings.
    const struct
    {
        const char* what;
        std::map<juce::String, float> settings;
        bool sustainPedal;
    } cases[] = {
        { "default settings", {}, false },
        { "delay, reverb and chorus", { { "delayMix", 0.6f }, { "delayFeedback", 0.8f }, { "reverbMix", 0.7f },
                                        { "reverbSize", 1.0f }, { "chorusMix", 0.5f } }, false },
        { "sustain pedal down", {}, true },
        { "long decay and sympathetic strings", { { "decayTime", 20.0f }, { "sympatheticAmount", 1.0f } }, false },
    };

    const auto rate = PluginExpectations::sampleRate;
    const auto block = PluginExpectations::blockSize;

    for (const auto& c : cases)
    {
        LilvHost::Instance instance (lv2);
        ASSERT_TRUE (instance.isValid());

        // Three cycles check that deactivate() and activate() keep working when repeated on one
        // instance.
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            instance.beginBlock();

            for (const auto& [id, value] : c.settings)
                instance.addParameterChange (0, id, value);

            // Controller 64 at 127 holds the sustain pedal down through the cycle.
            if (c.sustainPedal)
                instance.addMidi (0, { 0xb0, 64, 127 });

            // Ten notes (40, 44, ..., 76) at full velocity, all at frame 0.
            for (int note = 40; note <= 76; note += 4)
                instance.addMidi (0, { 0x90, (uint8_t) note, 127 });

            instance.runBlock (block);
            const auto sounding = instance.render (samples (0.3, rate));
            // The output must be audible before deactivation, otherwise the silence check below
            // would prove nothing.
            ASSERT_GT (ProcessorRender::peak (sounding), 0.01f) << c.what << ", cycle " << cycle;

            instance.deactivate();
            instance.activate();

            const auto afterActivate = instance.render (samples (1.0, rate));
            EXPECT_TRUE (ProcessorRender::allFinite (afterActivate)) << c.what << ", cycle " << cycle;
            // After activate(), one second must stay below 1e-6 (-120 dBFS), and every sample must
            // be finite.
            EXPECT_LT (ProcessorRender::peak (afterActivate), 1.0e-6f) << c.what << ", cycle " << cycle;
        }

        // After all three cycles, the instance must still start and sound a new note.
        const auto newNote = instance.playNote (69, samples (0.5, rate));
        EXPECT_GT (ProcessorRender::peak (newNote), 0.01f) << c.what;
    }
}
