#include "processor/PluginProcessor.h"
#include "processor/VoiceFault.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorRender.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int hostBlock = 512;

// Well above the loudest the instrument plays with in-range settings: every voice sounding
// through the body's sharpest modes, both equaliser boosts and +6 dB of master volume peaks at a
// few hundred. A loop that runs away passes it long before it overflows.
constexpr float outputBound = 4000.0f;

using Setting = std::pair<const char*, float>;

/** The processor prepared at a rate, with the random parts of a note off. */
struct RatedProcessor
{
    RatedProcessor (double rate, const std::vector<Setting>& settings) : sampleRate (rate)
    {
        ProcessorRender::makeRepeatable (processor.apvts);

        for (const auto& [id, value] : settings)
            ProcessorRender::setPlain (processor.apvts, id, value);

        processor.prepareToPlay (sampleRate, hostBlock);
    }

    juce::AudioBuffer<float> render (const juce::MidiBuffer& midi, double seconds)
    {
        return ProcessorRender::render (processor, midi, (int) (seconds * sampleRate), hostBlock);
    }

    const double sampleRate;
    TavrenAudioProcessor processor;
};

/** The first sample, counting every channel, that is not finite or lies beyond the bound; -1
    when there is none. */
int firstBadSample (const juce::AudioBuffer<float>& buffer)
{
    for (int n = 0; n < buffer.getNumSamples(); ++n)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (const auto x = buffer.getSample (channel, n); ! (std::abs (x) <= outputBound))
                return n;

    return -1;
}

juce::MidiBuffer chordOf (const std::vector<int>& notes, float velocity)
{
    juce::MidiBuffer midi;

    for (const auto note : notes)
        Midi::noteOn (midi, note, velocity);

    return midi;
}

/** count notes spread evenly from lowest to highest. */
std::vector<int> spread (int lowest, int highest, int count)
{
    std::vector<int> notes;

    for (int k = 0; k < count; ++k)
        notes.push_back (lowest + (int) std::lround ((double) k * (highest - lowest) / (count - 1)));

    return notes;
}

struct FixedCase
{
    std::string name;
    double sampleRate;
    std::vector<Setting> settings;
    juce::MidiBuffer midi;
    double seconds;
};

std::vector<FixedCase> fixedCases()
{
    std::vector<FixedCase> cases;

    // The free-glissando keyswitch, a note above the Nyquist limit, then a bend further up.
    juce::MidiBuffer keyswitchAndBend;
    Midi::noteOn (keyswitchAndBend, 12, 97.0f / 127.0f, 0);
    Midi::noteOn (keyswitchAndBend, 126, 65.0f / 127.0f, 12299);
    keyswitchAndBend.addEvent (juce::MidiMessage::pitchWheel (1, 10737), 13134);
    cases.push_back ({ "HighNoteBentAt22k", 22050.0, {}, keyswitchAndBend, 1.5 });

    // Free glides from three octaves below, synced to a bar, on a stiff, slack, dark string,
    // across the whole keyboard.
    const std::vector<Setting> stiffSlackGlide { { "freeToggle", 1.0f }, { "freeTempoSync", 12.0f }, { "freeInterval", 15.0f },
                                                 { "stringStiffness", 0.98f }, { "stringTension", 0.0f }, { "timbre", 0.02f } };
    cases.push_back ({ "StiffSlackGlideAt48k", 48000.0, stiffSlackGlide, chordOf (spread (3, 127, 33), 0.8f), 1.0 });
    cases.push_back ({ "StiffSlackGlideAt44k", 44100.0, stiffSlackGlide, chordOf (spread (3, 127, 33), 0.8f), 1.0 });

    // A dark bridge on the stiffest, slackest gut string; the free-glissando keyswitch among the
    // notes makes them glide from three octaves below.
    auto withKeyswitch = spread (40, 126, 44);
    withKeyswitch.insert (withKeyswitch.begin(), 12);
    cases.push_back ({ "DarkBridgeStiffSlackAt48k", 48000.0,
                       { { "freeInterval", 15.0f }, { "stringMaterial", 0.0f }, { "bridgeBrightness", 0.02f },
                         { "stringStiffness", 1.0f }, { "stringTension", 0.0f } },
                       chordOf (withKeyswitch, 0.8f), 1.0 });

    return cases;
}

void PrintTo (const FixedCase& c, std::ostream* out)
{
    *out << c.name;
}

class FiniteOutput : public ::testing::TestWithParam<FixedCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (FiniteOutput, EverySampleIsFiniteAndBounded)
{
    const auto& c = GetParam();
    RatedProcessor p (c.sampleRate, c.settings);
    const auto output = p.render (c.midi, c.seconds);
    const auto bad = firstBadSample (output);
    EXPECT_EQ (bad, -1) << "from " << bad / c.sampleRate << " s";
    EXPECT_EQ (p.processor.getFaultCount(), 0) << "the block loop had to silence a fault";
}

INSTANTIATE_TEST_SUITE_P (FoundCases, FiniteOutput, ::testing::ValuesIn (fixedCases()),
                          [] (const ::testing::TestParamInfo<FixedCase>& caseInfo) { return caseInfo.param.name; });

/** A host that automates with extreme values: each parameter at an end of its range, a step
    inside it, or anywhere between, drawn from a fixed seed. */
struct ExtremeAutomation
{
    explicit ExtremeAutomation (juce::int64 seed) : random (seed) {}

    float draw()
    {
        switch (random.nextInt (5))
        {
            case 0:  return 0.0f;
            case 1:  return 1.0f;
            case 2:  return 0.02f * random.nextFloat();
            case 3:  return 1.0f - 0.02f * random.nextFloat();
            default: return random.nextFloat();
        }
    }

    void setEverything (juce::AudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (draw());
    }

    void setSome (juce::AudioProcessor& processor, int count)
    {
        const auto& parameters = processor.getParameters();

        for (int k = 0; k < count; ++k)
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (draw());
    }

    juce::Random random;
};

constexpr int passes = 4;

/** Every note of the keyboard, in shuffled rounds of as many notes as there are voices. Each
    round starts its notes within 50 ms, bends them a full range down and up, lets them go and
    renders on while the settings move. */
class FiniteOutputSweep : public ::testing::TestWithParam<double>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

TEST_P (FiniteOutputSweep, EveryNoteBentBothWaysUnderExtremeAutomationStaysFiniteAndBounded)
{
    const auto rate = GetParam();
    const auto seconds = [rate] (double s) { return (int) (s * rate); };
    ExtremeAutomation host (0x7a7e + (juce::int64) rate);
    RatedProcessor p (rate, {});

    // Every note several times over, each pass in its own order.
    std::vector<int> keyboard;

    for (int pass = 0; pass < passes; ++pass)
    {
        std::vector<int> notes (128);
        std::iota (notes.begin(), notes.end(), 0);

        for (auto k = (int) notes.size() - 1; k > 0; --k)
            std::swap (notes[(size_t) k], notes[(size_t) host.random.nextInt (k + 1)]);

        keyboard.insert (keyboard.end(), notes.begin(), notes.end());
    }

    constexpr int roundLength = TavrenAudioProcessor::numVoices;
    juce::AudioBuffer<float> output (2, hostBlock);
    auto loudest = 0.0f;

    for (int first = 0; first < (int) keyboard.size(); first += roundLength)
    {
        host.setEverything (p.processor);

        juce::MidiBuffer round;

        for (int k = first; k < first + roundLength; ++k)
        {
            const auto note = keyboard[(size_t) k];
            Midi::noteOn (round, note, 0.05f + 0.95f * host.random.nextFloat(), host.random.nextInt (seconds (0.05)));
            Midi::noteOff (round, note, seconds (0.3));
        }

        round.addEvent (juce::MidiMessage::pitchWheel (1, 0), seconds (0.1));
        round.addEvent (juce::MidiMessage::pitchWheel (1, 16383), seconds (0.18));
        round.addEvent (juce::MidiMessage::pitchWheel (1, 8192), seconds (0.26));

        for (int start = 0; start < seconds (0.4); start += hostBlock)
        {
            if (host.random.nextInt (4) == 0)
                host.setSome (p.processor, 3);

            juce::MidiBuffer midi;

            for (const auto event : round)
                if (event.samplePosition >= start && event.samplePosition < start + hostBlock)
                    midi.addEvent (event.data, event.numBytes, event.samplePosition - start);

            output.clear();
            p.processor.processBlock (output, midi);

            const auto bad = firstBadSample (output);
            ASSERT_EQ (bad, -1) << "round from note " << first << ", " << (start + bad) / rate << " s into it";
            loudest = juce::jmax (loudest, ProcessorRender::peak (output));
        }
    }

    EXPECT_EQ (p.processor.getFaultCount(), 0) << "the block loop had to silence a fault";
    std::printf ("%.0f Hz: peak %.2f\n", rate, loudest);
}

// A voice whose state leaves the finite range, here its crosstalk copy, which it carries from
// block to block, is silenced at the end of its block, without touching the heap; the other
// voices sound on, the instance plays new notes, and nothing is left sounding for ever.
TEST (FiniteOutputRecovery, AVoiceOutOfTheFiniteRangeIsSilencedAndTheInstancePlaysOn)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    RatedProcessor p (48000.0, { { "decayTime", 0.5f } });

    const auto before = p.render (Midi::noteOn (48, 0.8f), 0.2);
    ASSERT_TRUE (ProcessorRender::allFinite (before));
    ASSERT_GT (ProcessorRender::peak (before), 0.01f);

    p.render (Midi::noteOn (60, 0.8f), 0.05);

    poisonVoicePlaying (p.processor, 60);

    juce::AudioBuffer<float> faulty (2, hostBlock);
    juce::MidiBuffer noEvents;
    const AllocationCounter::Scope allocations;
    p.processor.processBlock (faulty, noEvents);
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_TRUE (ProcessorRender::allFinite (faulty));
    ASSERT_EQ (p.processor.getFaultCount(), 1) << "the fault is caught in its own block";
    EXPECT_EQ (p.processor.synth.voicePlaying (60), nullptr);
    EXPECT_NE (p.processor.synth.voicePlaying (48), nullptr);

    const auto after = p.render (Midi::noteOn (67, 0.8f), 0.5);
    EXPECT_TRUE (ProcessorRender::allFinite (after));
    EXPECT_GT (ProcessorRender::peak (after), 0.01f);

    p.render ({}, 5.0);
    EXPECT_EQ (p.processor.getFaultCount(), 1);

    for (int i = 0; i < p.processor.synth.getNumVoices(); ++i)
        EXPECT_FALSE (p.processor.synth.harpVoice (i).isVoiceActive()) << "voice " << i;
}

INSTANTIATE_TEST_SUITE_P (SampleRates, FiniteOutputSweep, ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0),
                          [] (const ::testing::TestParamInfo<double>& rateInfo) { return std::to_string ((int) rateInfo.param); });
} // namespace
