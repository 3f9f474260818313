#include "hosts/LilvHost.h"
#include "hosts/PluginExpectations.h"
#include "hosts/SavedValues.h"
#include "support/ChoiceDefaults.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Sessions that drove the built LV2 to NaN or read past a MIDI message before, kept as fixed
// cases beside the soak (Lv2SoakTest.cpp) that finds such sessions at random.

namespace
{
class Lv2Regression : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no plug-in " TAVREN_LV2_URI " in " TAVREN_LV2_BUNDLE; }

    LilvHost::World lv2;
};
} // namespace

// With the random parts of a note off, this session was NaN from 0.58 s on, for good.
TEST_F (Lv2Regression, AKeyswitchAHighNoteAndAPitchBendAt22kHzStayFinite)
{
    const auto rate = 22050.0;
    LilvHost::Instance instance (lv2, { rate, PluginExpectations::blockSize });
    ASSERT_TRUE (instance.isValid());

    const auto bend = 10737;
    const auto output = instance.play ((int) (3.0 * rate),
                                       { { 0, { 0x90, 12, 97 } }, { 12299, { 0x90, 126, 65 } },
                                         { 13134, { 0xe0, bend & 0x7f, bend >> 7 } } },
                                       { { "attackNoise", 0.0f }, { "humanize", 0.0f } });
    EXPECT_TRUE (ProcessorRender::allFinite (output));
}

// A host's patch:Set may carry NaN. The parameter then plays as its default, and the state a
// session saves never holds it.
TEST_F (Lv2Regression, ANaNParameterValuePlaysAsTheDefaultAndStaysOutOfTheState)
{
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();
    const auto rate = PluginExpectations::sampleRate;

    for (const auto* id : { "attackNoise", "brightness", "bridgeBrightness", "decayTime", "fingerHardness", "pluckPosition",
                            "stringCrosstalk", "stringGauge", "stringLength", "stringStiffness", "stringTension",
                            "sympatheticQ", "timbre", "delayMix", "chorusMix", "reverbMix", "bodyResonance" })
    {
        LilvHost::Instance instance (lv2);
        ASSERT_TRUE (instance.isValid());

        const auto withNaN = instance.playNote (57, (int) (0.5 * rate), { { id, notANumber } });
        EXPECT_TRUE (ProcessorRender::allFinite (withNaN)) << id;
        EXPECT_GT (ProcessorRender::peak (withNaN), 0.01f) << id;

        const auto values = savedValues (instance);
        ASSERT_EQ (values.count (id), 1u) << id;
        EXPECT_TRUE (std::isfinite (values.at (id).getDoubleValue()) && ! values.at (id).containsIgnoreCase ("nan")) << id << " saved as " << values.at (id);
    }
}

// So may a choice's, which then plays and is saved as its default entry, not as its first.
TEST_F (Lv2Regression, ANaNChoicePlaysAsItsDefaultEntry)
{
    for (const auto& [id, index] : ChoiceDefaults::all)
    {
        LilvHost::Instance instance (lv2);
        ASSERT_TRUE (instance.isValid());

        const auto withNaN = instance.playNote (57, (int) (0.5 * PluginExpectations::sampleRate),
                                                { { id, std::numeric_limits<float>::quiet_NaN() } });
        EXPECT_TRUE (ProcessorRender::allFinite (withNaN)) << id;
        EXPECT_GT (ProcessorRender::peak (withNaN), 0.01f) << id;

        const auto values = savedValues (instance);
        ASSERT_EQ (values.count (id), 1u) << id;
        EXPECT_EQ (values.at (id).getDoubleValue(), index) << id << " saved as " << values.at (id);
    }
}

// A channel message needs as many data bytes as its status says. One cut short is dropped: it
// starts no note and moves no pitch.
TEST_F (Lv2Regression, ChannelMessagesCutShortAreDropped)
{
    const auto rate = PluginExpectations::sampleRate;

    LilvHost::Instance silent (lv2);
    ASSERT_TRUE (silent.isValid());
    const auto cutNoteOn = silent.play ((int) (0.5 * rate), { { 0, { 0x90, 0x3c } } });
    EXPECT_EQ (ProcessorRender::peak (cutNoteOn), 0.0f);

    LilvHost::Instance sounding (lv2);
    ASSERT_TRUE (sounding.isValid());
    const auto output = sounding.play ((int) (1.5 * rate), { { 0, { 0x90, 69, 100 } }, { 100, { 0xb0 } }, { 200, { 0xe0, 0x00 } } },
                                       { { "attackNoise", 0.0f }, { "humanize", 0.0f } });
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    EXPECT_NEAR (PluginExpectations::centsOff (output, 440.0), 0.0, 1.0);
}
