#pragma once

#include "support/StderrCapture.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
#include <lv2/atom/forge.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/** What a test needs to load the built LV2 bundle through lilv and drive it as a host does. */
namespace LilvHost
{
/** The host's URID map, as every LV2 host provides it. */
class UridMap
{
public:
    LV2_URID map (const char* uri);

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                           {
                               return static_cast<UridMap*> (handle)->map (uri);
                           } };

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
};

/** A published parameter: its ID (the last part of its URI) and its range from the bundle. */
struct Parameter
{
    juce::String id;
    float minimum, maximum, defaultValue;
};

/** A lilv world that holds the built bundle and the installed LV2 vocabularies only. */
class World
{
public:
    World();

    using Node = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;

    Node node (LilvNode* n) const { return Node (n, &lilv_node_free); }
    Node uri (const char* text) const { return node (lilv_new_uri (world.get(), text)); }

    /** The plug-in's patch:writable parameters, in the order the bundle lists them. */
    std::vector<Parameter> parameters() const;

    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), &lilv_world_free };
    Node pluginUri { nullptr, &lilv_node_free };
    const LilvPlugin* plugin = nullptr;
};

/** What a host tells an instance when it creates it. */
struct Settings
{
    double sampleRate = 48000.0;
    int64_t maxBlockLength = 512;
};

/** One instance with its ports connected: audio and control ports to buffers, the atom input to
    a sequence filled block by block with MIDI and patch:Set messages. It is activated when
    created and deactivated when freed, unless a test does either itself.

    The plug-in's block loop silences audio that is not finite, so a host hears a fault only as
    a note dropping out; but it reports each time on the standard error stream. The instance
    records that stream from its creation until it is freed, when the plug-in reports what it
    has not yet, and fails the running test if a report came. */
class Instance
{
public:
    explicit Instance (World& world, Settings settings = {});
    ~Instance();

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool isValid() const { return instance != nullptr; }
    const Settings& settings() const { return hostSettings; }

    void activate();
    void deactivate();

    /** Starts the next block's input: events must then come in time order. */
    void beginBlock();
    void addMidi (int frame, std::initializer_list<uint8_t> bytes);
    void addMidi (int frame, const uint8_t* bytes, uint32_t numBytes);
    void addParameterChange (int frame, const juce::String& id, float plainValue);

    /** Runs the block begun last; its output is appended to the recording when one is given. */
    void runBlock (int numSamples, juce::AudioBuffer<float>* recording = nullptr, int recordingStart = 0);

    /** Runs numSamples in blocks of the longest length the host offered, with no new input, into
        a buffer of their own. */
    juce::AudioBuffer<float> render (int numSamples);

    /** A MIDI message at a frame counted from the start of a rendering. */
    struct TimedMidi
    {
        int frame;
        std::vector<uint8_t> bytes;
    };

    /** Renders numSamples in blocks of the longest length the host offered, after the parameter
        changes, with the MIDI (in time order) in the blocks it falls into. */
    juce::AudioBuffer<float> play (int numSamples, const std::vector<TimedMidi>& midi,
                                   const std::map<juce::String, float>& settings = {});

    /** Renders numSamples after the parameter changes, with one note-on at the start. */
    juce::AudioBuffer<float> playNote (int note, int numSamples, const std::map<juce::String, float>& settings = {});

    /** The state as lilv saves it into a session. */
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> saveState();
    void restoreState (const LilvState& state);

    /** The state string the plug-in stores, and a restore of any string in its place (as a
        damaged session would hand it over), through the plug-in's state interface. */
    std::string storedStateString();
    LV2_State_Status restoreStateString (const std::string& text);

    int numOutputChannels() const { return (int) audioOutputs.size(); }

private:
    void connectPorts();
    void expectNoFaultReport() const;
    const LV2_State_Interface* stateInterface() const;

    static constexpr size_t sequenceBytes = 1 << 16;
    static constexpr int32_t minBlock = 1;

    const StderrCapture stderrCapture;
    World& lv2;
    Settings hostSettings;
    UridMap urids;
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    int32_t maxBlock32 = 0;
    int32_t sequenceSize = (int32_t) sequenceBytes;
    std::vector<LV2_Options_Option> options;
    LilvInstance* instance = nullptr;
    bool active = false;
    std::vector<std::vector<float>> audioOutputs;
    std::vector<float> controls;
    std::vector<uint64_t> inputSequence = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
    std::vector<uint64_t> outputSequence = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
};
} // namespace LilvHost
