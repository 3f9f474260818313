/*
 * Checks what the processor shows a host and what state a fresh instance holds: name, buses,
 * program calls, tail, editor, the starting values of its atomic flags and which bus layouts it
 * accepts. Its 68 parameters are compared one by one, in host order, against a TestProcessor
 * reference, and voice ids must continue across instances. The fixture declares the JUCE
 * initialiser ahead of the processor, so the initialiser is built first and destroyed last.
 */
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/TestProcessor.h"
#include "voice/HarpSynthVoice.h"

#include <gtest/gtest.h>

namespace
{
class PluginProcessorTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TavrenAudioProcessor processor;

    HarpSynthVoice& voice (int index) const
    {
        return processor.synth.harpVoice (index);
    }
};

juce::StringArray choicesOf (const juce::AudioProcessorParameter& parameter)
{
    // Non-choice parameters give an empty list, so comparing the choices of two float parameters
    // passes.
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices;

    return {};
}
} // namespace

TEST_F (PluginProcessorTest, PublishesItsIdentityToTheHost)
{
    EXPECT_EQ (processor.getName(), "Tavren");
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 25.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

// The layout itself is checked against the published table in ParameterLayoutTest; here the
// processor must publish exactly that layout, in host order.
TEST_F (PluginProcessorTest, PublishesTheSixtyEightParametersOfTheLayoutInHostOrder)
{
    TestProcessor reference;
    const auto& published = processor.getParameters();
    const auto& expected = reference.getParameters();
    ASSERT_EQ (published.size(), 68);
    ASSERT_EQ (published.size(), expected.size());

    for (int index = 0; index < published.size(); ++index)
    {
        // A reference dynamic_cast throws std::bad_cast if a parameter is not ranged, and gtest
        // reports that as a failure of this test.
        const auto& p = dynamic_cast<const juce::RangedAudioParameter&> (*published[index]);
        const auto& e = dynamic_cast<const juce::RangedAudioParameter&> (*expected[index]);
        SCOPED_TRACE (e.getParameterID());

        EXPECT_EQ (p.getParameterIndex(), index);
        EXPECT_EQ (p.getParameterID(), e.getParameterID());
        // getName is asked for up to 100 characters, so names are compared whole rather than
        // shortened.
        EXPECT_EQ (p.getName (100), e.getName (100));
        EXPECT_EQ (p.getLabel(), e.getLabel());
        EXPECT_FLOAT_EQ (p.getNormalisableRange().start, e.getNormalisableRange().start);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().end, e.getNormalisableRange().end);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().interval, e.getNormalisableRange().interval);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().skew, e.getNormalisableRange().skew);
        EXPECT_FLOAT_EQ (p.getDefaultValue(), e.getDefaultValue());
        // A fresh processor must hold every parameter at its default value.
        EXPECT_FLOAT_EQ (p.getValue(), e.getDefaultValue());
        EXPECT_EQ (choicesOf (p), choicesOf (e));
    }
}

TEST_F (PluginProcessorTest, StartsWithItsDocumentedState)
{
    EXPECT_EQ (processor.glissandoMode.load(), 0);
    EXPECT_DOUBLE_EQ (processor.hostBpm.load(), 120.0);
    // Every bit of -1 is set, so the value is also negative; the next check restates this through
    // the sign.
    EXPECT_EQ (processor.glissCustomDegrees.load(), -1);
    EXPECT_LT (processor.glissCustomDegrees.load(), 0) << "bit 63 is set too";
    EXPECT_FALSE (processor.tooltipsEnabled.load());
    EXPECT_FALSE (processor.restoringState.load());
    EXPECT_FALSE (processor.freeKeyswitchHeld.load());
    EXPECT_FALSE (processor.scaleKeyswitchHeld.load());
    EXPECT_EQ (processor.presetManager.getCurrentPresetName(), "Default");
    EXPECT_EQ (processor.synth.getNumVoices(), 32);
    EXPECT_EQ (processor.synth.getNumSounds(), 1);

    NoteEvent event;
    // The editor's note-event queue starts empty.
    EXPECT_FALSE (processor.noteEventQueue.pop (event));
}

TEST_F (PluginProcessorTest, VoicesTakeConsecutiveIdsAndASecondInstanceContinuesThem)
{
    // Voice ids come from a count shared by all instances. This processor's 32 voices take first
    // to first + 31, and a second instance's voices continue from first + 32 to first + 63.
    const auto first = voice (0).getVoiceId();

    for (int i = 0; i < TavrenAudioProcessor::numVoices; ++i)
        EXPECT_EQ (voice (i).getVoiceId(), first + i);

    TavrenAudioProcessor second;
    EXPECT_EQ (second.synth.harpVoice (0).getVoiceId(), first + 32);
    EXPECT_EQ (second.synth.harpVoice (31).getVoiceId(), first + 63);
}

TEST_F (PluginProcessorTest, ProgramCallsAcceptAnyIndexAndChangeNothing)
{
    // Out-of-range indices 3 and -1 and a rename are all accepted, yet there is still one program,
    // number 0, with an empty name for any index.
    processor.setCurrentProgram (3);
    processor.setCurrentProgram (-1);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
}

TEST_F (PluginProcessorTest, EachEditorRequestBuildsANewEditorOnTheProcessor)
{
    // Each call returns a new editor that the caller owns. The first is destroyed before the
    // second is built, and both must point back at this processor.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getAudioProcessor(), &processor);
    EXPECT_NE (dynamic_cast<TavrenAudioProcessorEditor*> (first.get()), nullptr);
    first.reset();

    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getAudioProcessor(), &processor);
}

// One bus layout, and whether isBusesLayoutSupported should accept it.
struct LayoutCase
{
    const char* description;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool supported;
};

class BusLayouts : public PluginProcessorTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (BusLayouts, OnlyMonoAndStereoOutputsWithoutInputAreAccepted)
{
    juce::AudioProcessor::BusesLayout layout;

    // A disabled input stands for no input bus at all, so only a real input set adds a bus.
    if (! GetParam().input.isDisabled())
        layout.inputBuses.add (GetParam().input);

    layout.outputBuses.add (GetParam().output);

    EXPECT_EQ (processor.isBusesLayoutSupported (layout), GetParam().supported);
}

// Test names are the descriptions with spaces turned into underscores, since gtest names allow no
// spaces.
INSTANTIATE_TEST_SUITE_P (Layouts, BusLayouts, ::testing::Values (
    LayoutCase { "stereo", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), true },
    LayoutCase { "mono", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(), true },
    LayoutCase { "disabled output", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), false },
    LayoutCase { "surround", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::create5point1(), false },
    LayoutCase { "with an input", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), false }),
    [] (const auto& caseInfo) { return juce::String (caseInfo.param.description).replaceCharacter (' ', '_').toStdString(); });
