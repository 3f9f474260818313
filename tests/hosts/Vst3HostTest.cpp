/*
 * Loads the built VST3 bundle through JUCE's VST3 format and checks what a host sees: its
 * description, its buses, its parameter order, the pitch of a rendered note, and how saved state
 * restores. SetUp scans the bundle once per test. load() creates and prepares each instance at the
 * shared rate and block size. Parameter changes made through setValueNotifyingHost only take
 * effect after a block is rendered, so tests render one block before they save state. Standard
 * error is captured for the fixture's whole life, and TearDown checks it for fault reports.
 */
#include "hosts/PluginExpectations.h"
#include "processor/FaultReport.h"
#include "support/StderrCapture.h"
#include "support/ChoiceDefaults.h"
#include "support/ProcessorRender.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
class Vst3Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // findAllTypesForFile appends to descriptions. With anything but exactly one entry, the
        // fatal failure in SetUp skips the test body, so every body may use descriptions[0].
        format.findAllTypesForFile (descriptions, TAVREN_VST3_BUNDLE);
        ASSERT_EQ (descriptions.size(), 1) << TAVREN_VST3_BUNDLE;
    }

    // Every instance a test loaded is freed by now, and has written what it still had to report.
    void TearDown() override
    {
        EXPECT_EQ (stderrCapture.linesStartingWith (FaultReport::prefix), "")
            << "the plug-in silenced audio that was not finite";
    }

    // On failure it returns null and records the error. Callers then ASSERT_NE to stop before
    // using the instance.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], PluginExpectations::sampleRate,
                                                              PluginExpectations::blockSize, error);
        EXPECT_NE (instance, nullptr) << error;

        if (instance != nullptr)
            instance->prepareToPlay (PluginExpectations::sampleRate, PluginExpectations::blockSize);

        return instance;
    }

    // Declared first, so it is built before JUCE starts and still exists when TearDown reads it,
    // after every instance is freed.
    const StderrCapture stderrCapture;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
} // namespace

TEST_F (Vst3Host, LoadsAsAnInstrumentNamedTavrenWithStereoOutAndMidiIn)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Tavren");
    EXPECT_EQ (description.manufacturerName, "Kestrune Audio");
    EXPECT_TRUE (description.isInstrument);

    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    // The expected tail is 25 s.
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 25.0);
}

// The wrapper may add parameters of its own (a bypass, MIDI controllers) after the instrument's.
TEST_F (Vst3Host, PublishesTheSixtyEightParametersFirstAndInHostOrder)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);

    const auto expected = PluginExpectations::parameters();
    const auto& published = instance->getParameters();
    ASSERT_GE (published.size(), (int) expected.size());

    // Names are compared at the same 100-character length that parameters() uses. The ID is only
    // there to name the failing entry.
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ (published[(int) index]->getName (100), expected[index].second) << expected[index].first;
}

TEST_F (Vst3Host, PlaysNoteSixtyNineInTune)
{
    const auto instance = load();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);

    // The render is 1.5 s, 72000 samples. pitchOf skips the first 0.3 s (14400 samples) and
    // searches 352 to 550 Hz for the peak.
    const auto output = ProcessorRender::render (*instance, Midi::noteOn (69, 0.8f),
                                                 (int) (1.5 * PluginExpectations::sampleRate), PluginExpectations::blockSize);
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    // A peak above 0.01 shows the note actually sounded.
    EXPECT_GT (ProcessorRender::peak (output), 0.01f);
    EXPECT_LT (ProcessorRender::peak (output), PluginExpectations::runawayPeak);
    EXPECT_NEAR (PluginExpectations::centsOff (output, 440.0), 0.0, 1.0);
}

TEST_F (Vst3Host, SavedStateRestoresIntoAFreshInstance)
{
    const auto original = load();
    ASSERT_NE (original, nullptr);

    // masterVolume to -27 dB and stringMaterial to "Glass"; a block delivers them to the plug-in.
    auto& volume = *original->getParameters()[0];
    auto& material = *original->getParameters()[1];
    volume.setValueNotifyingHost (0.5f);
    material.setValueNotifyingHost (5.0f / 7.0f);
    ProcessorRender::render (*original, {}, PluginExpectations::blockSize, PluginExpectations::blockSize);

    juce::MemoryBlock state;
    original->getStateInformation (state);
    // An empty block would make the restore below prove nothing.
    ASSERT_GT (state.getSize(), 0u);

    const auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The tolerance allows for the float value's round trip through the saved state.
    EXPECT_NEAR (restored->getParameters()[0]->getValue(), 0.5f, 1.0e-3f);
    EXPECT_EQ (restored->getParameters()[1]->getCurrentValueAsText(), "Glass");
}

// A host's automation may carry NaN: each choice takes its default entry, not its first, and so
// does the state it saves.
TEST_F (Vst3Host, ANaNChoiceIsSavedAsItsDefaultEntry)
{
    const auto original = load();
    ASSERT_NE (original, nullptr);

    const auto ids = PluginExpectations::parameters();
    // This gives an ID's position in parameters(). It relies on the instrument's parameters coming
    // first in host order, as the test above checks.
    const auto hostIndex = [&ids] (const char* id)
    {
        return (int) (std::find_if (ids.begin(), ids.end(), [id] (const auto& entry) { return entry.first == id; }) - ids.begin());
    };

    // Away from every default first, so that the defaults are seen to come back.
    for (const auto& [id, index] : ChoiceDefaults::all)
        original->getParameters()[hostIndex (id)]->setValueNotifyingHost (index == 0 ? 1.0f : 0.0f);

    ProcessorRender::render (*original, {}, PluginExpectations::blockSize, PluginExpectations::blockSize);

    for (const auto& [id, index] : ChoiceDefaults::all)
        original->getParameters()[hostIndex (id)]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    // The NaN only reaches the processor with this block.
    ProcessorRender::render (*original, {}, PluginExpectations::blockSize, PluginExpectations::blockSize);

    juce::MemoryBlock state;
    original->getStateInformation (state);
    const auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    // The reference processor supplies each choice's entries, so a default index can be turned
    // into the text the restored parameter should show.
    const TestProcessor reference;

    for (const auto& [id, index] : ChoiceDefaults::all)
        EXPECT_EQ (restored->getParameters()[hostIndex (id)]->getCurrentValueAsText(),
                   dynamic_cast<const juce::AudioParameterChoice&> (reference.parameter (id)).choices[index]) << id;
}
