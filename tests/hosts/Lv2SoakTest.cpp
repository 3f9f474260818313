#include "hosts/LilvHost.h"
#include "support/ProcessorRender.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The built LV2 driven for a bounded time the way a hostile host drives it: any rate from
// 22.05 to 192 kHz, any block length up to 8192, every parameter automated with values in its
// range, at its edges, beyond it and not finite, dense and malformed MIDI, state saved and
// restored while notes sound, damaged state strings, and instances deactivated, activated,
// freed and created. Every block must be finite and within a bound, a block right after
// activate() silent, and once all notes are off and their decay has passed, nothing may sound;
// and the plug-in may never have had to silence audio that was not finite (LilvHost::Instance).
//
// TAVREN_LV2_SOAK_SECONDS sets how long it runs (10 s unless set), TAVREN_LV2_SOAK_SEED the seed
// (the clock unless set) and TAVREN_LV2_SOAK_CASE one case to replay alone; TAVREN_LV2_SOAK_TRACE=1
// prints what the host does in each block. A failure names the seed and the case, which replay it.

namespace
{
/** Above this (+60 dBFS) the output has run away. The loudest the soak has seen finite sound
    reach is about 105: dense chords at full velocity with both shelves of the equaliser and the
    master volume near their tops. */
constexpr float runawayPeak = 1000.0f;

/** What still sounds once every voice has decayed: none of it can be a string. */
constexpr float silence = 1.0e-4f;

constexpr std::array<double, 7> commonRates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int longestBlock = 8192;
constexpr int blocksPerCase = 1500;

struct SoakOptions
{
    double seconds = 10.0;
    uint64_t seed = 0;
    std::optional<int> onlyCase;
    bool trace = false;

    static SoakOptions fromEnvironment()
    {
        SoakOptions options;
        options.seed = (uint64_t) std::chrono::system_clock::now().time_since_epoch().count();

        if (const auto* text = std::getenv ("TAVREN_LV2_SOAK_SECONDS"))
            options.seconds = std::strtod (text, nullptr);

        if (const auto* text = std::getenv ("TAVREN_LV2_SOAK_SEED"))
            options.seed = std::strtoull (text, nullptr, 10);

        if (const auto* text = std::getenv ("TAVREN_LV2_SOAK_CASE"))
            options.onlyCase = std::atoi (text);

        if (const auto* text = std::getenv ("TAVREN_LV2_SOAK_TRACE"))
            options.trace = std::atoi (text) != 0;

        return options;
    }
};

/** The case's own random draws: the same seed and case give the same host. */
class Draws
{
public:
    Draws (uint64_t seed, int caseIndex) : engine (seed ^ ((uint64_t) caseIndex * uint64_t { 0x9e3779b97f4a7c15 })) {}

    int integer (int low, int high) { return std::uniform_int_distribution<int> (low, high) (engine); }
    double real (double low, double high) { return std::uniform_real_distribution<double> (low, high) (engine); }
    bool chance (double probability) { return real (0.0, 1.0) < probability; }
    uint8_t byte (int low = 0, int high = 255) { return (uint8_t) integer (low, high); }

    template <typename Container>
    auto pick (const Container& items) { return items[(size_t) integer (0, (int) std::size (items) - 1)]; }

private:
    std::mt19937_64 engine;
};

std::string describe (const LilvHost::Settings& settings)
{
    return std::to_string ((int) settings.sampleRate) + " Hz, blocks up to " + std::to_string (settings.maxBlockLength);
}

/** One soak case: an instance (sometimes replaced by another mid-play) played for a while, then
    every note released and its decay awaited. run() gives what went wrong, or nothing. */
class SoakCase
{
public:
    SoakCase (LilvHost::World& worldToUse, const std::vector<LilvHost::Parameter>& parametersToAutomate,
              const SoakOptions& options, int caseIndex)
        : world (worldToUse), parameters (parametersToAutomate), draws (options.seed, caseIndex), tracing (options.trace)
    {
    }

    std::optional<std::string> run()
    {
        if (! createInstance())
            return failure;

        const auto blocks = draws.integer (50, blocksPerCase);

        for (block = 0; block < blocks && ! failure; ++block)
        {
            lifecycleStep();

            if (! failure)
                playBlock();
        }

        if (! failure)
            releaseAndAwaitSilence();

        return failure;
    }

    double secondsPlayed = 0.0;
    float loudest = 0.0f;
    int blocksPlayed = 0;

private:
    LilvHost::Settings drawSettings()
    {
        const auto rate = draws.chance (0.7) ? draws.pick (commonRates) : draws.real (22050.0, 192000.0);
        const auto shortest = draws.chance (0.1) ? 1 : 16;
        const auto length = draws.chance (0.5) ? draws.pick (std::array { 64, 128, 256, 512, 1024, 2048, 4096, longestBlock })
                                               : (int) std::exp (draws.real (std::log (shortest), std::log (longestBlock)));
        return { rate, length };
    }

    bool createInstance()
    {
        auto created = std::make_unique<LilvHost::Instance> (world, drawSettings());

        if (! created->isValid())
            return fail ("the plug-in refused to instantiate at " + describe (created->settings()));

        instance = std::move (created);
        trace ("instance at " + describe (instance->settings()));
        return true;
    }

    //==============================================================================
    void lifecycleStep()
    {
        if (draws.chance (0.01))
        {
            trace ("state saved");
            saved = instance->saveState();
        }

        if (saved != nullptr && draws.chance (0.01))
        {
            trace ("state restored");
            instance->restoreState (*saved);
        }

        if (draws.chance (0.004))
        {
            const auto damaged = damagedStateString();
            trace ("damaged state string restored: " + damaged.substr (0, 40));
            instance->restoreStateString (damaged);
        }

        if (draws.chance (0.005))
            reactivate();

        if (draws.chance (0.003))
            replaceInstance();
    }

    // A new instance takes over the session, as when a host reloads a project or moves the
    // plug-in to another rate: the old one is freed once the new one holds its state.
    void replaceInstance()
    {
        const auto state = instance->saveState();
        auto previous = std::move (instance);

        if (createInstance() && state != nullptr)
            instance->restoreState (*state);

        previous.reset();
    }

    void reactivate()
    {
        trace ("deactivated and activated");
        instance->deactivate();
        instance->activate();

        juce::AudioBuffer<float> output (instance->numOutputChannels(), drawBlockLength());
        instance->beginBlock();
        instance->runBlock (output.getNumSamples(), &output);

        if (! ProcessorRender::allFinite (output) || ProcessorRender::peak (output) > 0.0f)
            fail ("the first block after activate() is not silent");
    }

    std::string damagedStateString()
    {
        auto text = instance->storedStateString();

        switch (draws.integer (0, 3))
        {
            case 0: return draws.pick (std::array { "-1.", "-100.", "4294967295.", "99999999.AB", "." , "" });
            case 1: return text.substr (0, (size_t) draws.integer (0, (int) text.size()));
            case 2:
                for (int flips = draws.integer (1, 8); flips > 0 && ! text.empty(); --flips)
                    text[(size_t) draws.integer (0, (int) text.size() - 1)] = (char) draws.byte (32, 126);

                return text;
            default:
            {
                std::string noise = std::to_string (draws.integer (0, 4096)) + ".";

                for (int n = draws.integer (0, 2000); n > 0; --n)
                    noise += (char) draws.byte (43, 122);

                return noise;
            }
        }
    }

    //==============================================================================
    int drawBlockLength()
    {
        const auto longest = (int) instance->settings().maxBlockLength;

        if (draws.chance (0.5))
            return longest;

        return draws.chance (0.2) ? draws.integer (1, std::min (64, longest)) : draws.integer (1, longest);
    }

    void playBlock()
    {
        const auto length = drawBlockLength();
        trace ("block " + std::to_string (block) + ", " + std::to_string (length) + " samples");
        instance->beginBlock();
        automate (length);
        addMidi (length);

        juce::AudioBuffer<float> output (instance->numOutputChannels(), length);
        instance->runBlock (length, &output);
        check (output, "playing");

        secondsPlayed += length / instance->settings().sampleRate;
        ++blocksPlayed;
    }

    float drawValue (const LilvHost::Parameter& p)
    {
        const auto span = p.maximum - p.minimum;
        const auto kind = draws.real (0.0, 1.0);

        if (kind < 0.6)
            return (float) draws.real (p.minimum, p.maximum);

        if (kind < 0.8)
            return draws.chance (0.5) ? p.minimum : p.maximum;

        if (kind < 0.88)
            return draws.pick (std::array { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                            -std::numeric_limits<float>::infinity() });

        if (kind < 0.95)
            return draws.pick (std::array { p.minimum - span, p.maximum + span, -1.0e9f, 1.0e9f, 3.0e38f });

        return p.defaultValue;
    }

    // Now and then a few parameters, seldom all of them at once, anywhere in the block.
    void automate (int length)
    {
        if (! draws.chance (0.3))
            return;

        const auto all = draws.chance (0.05);
        const auto count = all ? (int) parameters.size() : draws.integer (1, 8);
        std::vector<int> frames ((size_t) count);

        for (auto& frame : frames)
            frame = draws.integer (0, length - 1);

        std::sort (frames.begin(), frames.end());

        for (int i = 0; i < count; ++i)
        {
            const auto& parameter = all ? parameters[(size_t) i] : draws.pick (parameters);
            const auto value = drawValue (parameter);
            trace ("  frame " + std::to_string (frames[(size_t) i]) + ": " + parameter.id.toStdString() + " = " + std::to_string (value));
            instance->addParameterChange (frames[(size_t) i], parameter.id, value);
        }
    }

    void addMidi (int length)
    {
        if (! draws.chance (0.5))
            return;

        const auto count = draws.chance (0.05) ? draws.integer (20, 200) : draws.integer (1, 4);
        std::vector<int> frames ((size_t) count);

        for (auto& frame : frames)
            frame = draws.integer (0, length - 1);

        std::sort (frames.begin(), frames.end());

        for (const auto frame : frames)
        {
            const auto message = drawMidiMessage();

            if (tracing)
            {
                std::string bytes;

                for (const auto b : message)
                    bytes += juce::String::toHexString ((int) b).paddedLeft ('0', 2).toStdString() + " ";

                trace ("  frame " + std::to_string (frame) + ": MIDI " + bytes);
            }

            instance->addMidi (frame, message.data(), (uint32_t) message.size());
        }
    }

    std::vector<uint8_t> drawMidiMessage()
    {
        const auto channel = draws.byte (0, 15);
        const auto data = [this] { return draws.byte (0, 127); };
        const auto kind = draws.real (0.0, 1.0);

        if (kind < 0.35) return { (uint8_t) (0x90 | channel), data(), data() };
        if (kind < 0.55) return { (uint8_t) (0x80 | channel), data(), data() };
        if (kind < 0.65) return { (uint8_t) (0xb0 | channel), draws.pick (std::array<uint8_t, 9> { 1, 7, 10, 11, 64, 66, 120, 121, 123 }), data() };
        if (kind < 0.73) return { (uint8_t) (0xe0 | channel), data(), data() };
        if (kind < 0.76) return { (uint8_t) (0xd0 | channel), data() };
        if (kind < 0.78) return { (uint8_t) (0xa0 | channel), data(), data() };
        if (kind < 0.80) return { (uint8_t) (0xc0 | channel), data() };
        if (kind < 0.83) return { draws.pick (std::array<uint8_t, 6> { 0xf8, 0xfa, 0xfb, 0xfc, 0xfe, 0xff }) };

        if (kind < 0.85)
        {
            std::vector<uint8_t> sysex { 0xf0 };

            for (int n = draws.integer (0, 32); n > 0; --n)
                sysex.push_back (data());

            sysex.push_back (0xf7);
            return sysex;
        }

        return malformedMidiMessage (channel);
    }

    // Cut short, with a status byte where data belongs, data without a status, or too long.
    std::vector<uint8_t> malformedMidiMessage (uint8_t channel)
    {
        const auto status = (uint8_t) (draws.pick (std::array<uint8_t, 5> { 0x80, 0x90, 0xb0, 0xe0, 0xc0 }) | channel);

        switch (draws.integer (0, 3))
        {
            case 0: return draws.chance (0.5) ? std::vector<uint8_t> { status } : std::vector<uint8_t> { status, draws.byte (0, 127) };
            case 1: return { status, draws.byte (128, 255), draws.byte (128, 255) };
            case 2: return { draws.byte (0, 127), draws.byte (0, 127) };
            default:
            {
                std::vector<uint8_t> message { status };

                for (int n = draws.integer (3, 8); n > 0; --n)
                    message.push_back (draws.byte());

                return message;
            }
        }
    }

    //==============================================================================
    // The pedals up and every note off on every channel, the effects out, and a known decay; then
    // all that sounds must die within the time the strings take to fall 80 dB.
    void releaseAndAwaitSilence()
    {
        const auto decay = (float) draws.real (0.1, 1.0);
        trace ("all notes off, effects bypassed, decay " + std::to_string (decay) + " s");
        instance->beginBlock();

        for (uint8_t channel = 0; channel < 16; ++channel)
            for (const uint8_t controller : { 64, 66, 123 })
                instance->addMidi (0, { (uint8_t) (0xb0 | channel), controller, 0 });

        for (const auto* id : { "chorusBypass", "delayBypass", "reverbBypass" })
            instance->addParameterChange (0, id, 1.0f);

        instance->addParameterChange (0, "decayTime", decay);
        instance->runBlock (1);

        // A string's 60 dB decay is at most 1.6 times the decay time (the longest string); its
        // voice ends at 80 dB, and the body rings for a few milliseconds more.
        const auto rate = instance->settings().sampleRate;
        auto tail = instance->render ((int) ((2.2 * 1.6 * decay + 0.5) * rate));
        check (tail, "decaying after all notes off");

        const auto lastPart = (int) (0.05 * rate);
        juce::AudioBuffer<float> end (tail.getArrayOfWritePointers(), tail.getNumChannels(), tail.getNumSamples() - lastPart, lastPart);

        if (! failure && ProcessorRender::peak (end) > silence)
            fail ("still sounding at " + std::to_string (ProcessorRender::peak (end)) + " after all notes off and "
                  + std::to_string (decay) + " s decay");
    }

    void check (const juce::AudioBuffer<float>& output, const char* when)
    {
        if (! ProcessorRender::allFinite (output))
        {
            fail (std::string ("a sample not finite while ") + when);
            return;
        }

        const auto peak = ProcessorRender::peak (output);
        loudest = std::max (loudest, peak);

        if (peak > runawayPeak)
            fail (std::string ("peak ") + std::to_string (peak) + " while " + when);
    }

    void trace (const std::string& what) const
    {
        if (tracing)
            std::printf ("[soak] %s\n", what.c_str());
    }

    // The parameter values the instance saves, for a trace of a failing case.
    void traceParameterValues()
    {
        juce::MemoryBlock state;

        if (instance == nullptr || ! state.fromBase64Encoding (instance->storedStateString()))
            return;

        if (const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            for (const auto* child : root->getChildWithTagNameIterator ("PARAM"))
                trace ("  " + child->getStringAttribute ("id").toStdString() + " is " + child->getStringAttribute ("value").toStdString());
    }

    bool fail (const std::string& what)
    {
        if (tracing)
            traceParameterValues();

        failure = what + " (" + (instance != nullptr ? describe (instance->settings()) : std::string ("no instance"))
                + ", block " + std::to_string (block) + ")";
        return false;
    }

    LilvHost::World& world;
    const std::vector<LilvHost::Parameter>& parameters;
    Draws draws;
    std::unique_ptr<LilvHost::Instance> instance;
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> saved { nullptr, &lilv_state_free };
    std::optional<std::string> failure;
    int block = 0;
    bool tracing;
};
} // namespace

TEST (Lv2Soak, HostileHostSessionsStayFiniteBoundedAndFallSilentAfterNotesOff)
{
    LilvHost::World world;
    ASSERT_NE (world.plugin, nullptr) << "no plug-in " TAVREN_LV2_URI " in " TAVREN_LV2_BUNDLE;

    const auto parameters = world.parameters();
    ASSERT_FALSE (parameters.empty());

    const auto options = SoakOptions::fromEnvironment();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };

    int cases = 0, blocks = 0;
    double seconds = 0.0;
    float loudest = 0.0f;

    for (int index = options.onlyCase.value_or (0); cases == 0 || (! options.onlyCase && elapsed() < options.seconds); ++index)
    {
        std::optional<std::string> failure;

        {
            SoakCase soakCase (world, parameters, options, index);
            failure = soakCase.run();
            ++cases;
            blocks += soakCase.blocksPlayed;
            seconds += soakCase.secondsPlayed;
            loudest = std::max (loudest, soakCase.loudest);
        }

        // Its instances are freed by now, and one whose fault guard intervened failed the test.
        if (failure || ::testing::Test::HasFailure())
        {
            ADD_FAILURE() << "seed " << options.seed << ", case " << index << ": "
                          << failure.value_or ("an instance's fault guard intervened (see above)")
                          << "\nreplay it with TAVREN_LV2_SOAK_SEED=" << options.seed << " TAVREN_LV2_SOAK_CASE=" << index;
            break;
        }
    }

    std::printf ("[soak] seed %llu: %d cases, %d blocks, %.1f s of audio, loudest peak %.3f, in %.1f s\n",
                 (unsigned long long) options.seed, cases, blocks, seconds, (double) loudest, elapsed());
}
