#include "hosts/PluginExpectations.h"
#include "support/ProcessorRender.h"

#include <lilv/lilv.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
#include <lv2/atom/forge.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
/** The host's URID map, as every LV2 host provides it. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const std::scoped_lock lock (mutex);
        const auto [entry, inserted] = ids.try_emplace (uri, (LV2_URID) ids.size() + 1);
        return entry->second;
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                           {
                               return static_cast<UridMap*> (handle)->map (uri);
                           } };

private:
    std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
};

/** A lilv world that holds the built bundle and the installed LV2 vocabularies only. */
class Lv2World
{
public:
    Lv2World()
    {
        const auto bundleParent = juce::File (TAVREN_LV2_BUNDLE).getParentDirectory().getFullPathName();
        auto* path = lilv_new_string (world.get(), (bundleParent + ":/usr/lib/lv2").toRawUTF8());
        lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path);
        lilv_node_free (path);
        lilv_world_load_all (world.get());

        pluginUri = node (lilv_new_uri (world.get(), TAVREN_LV2_URI));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri.get());
    }

    using Node = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;

    Node node (LilvNode* n) const { return Node (n, &lilv_node_free); }
    Node uri (const char* text) const { return node (lilv_new_uri (world.get(), text)); }

    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world { lilv_world_new(), &lilv_world_free };
    Node pluginUri { nullptr, &lilv_node_free };
    const LilvPlugin* plugin = nullptr;
};

/** One running instance with its ports connected: audio and control ports to buffers, the atom
    input to a sequence the test fills with MIDI and patch:Set messages. */
class Lv2Instance
{
public:
    explicit Lv2Instance (Lv2World& w) : lv2 (w)
    {
        lv2_atom_forge_init (&forge, &urids.feature);

        const int32_t maxBlock = PluginExpectations::blockSize;
        const int32_t sequenceSize = (int32_t) sequenceBytes;
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlock },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), urids.map (LV2_ATOM__Int), &sequenceSize },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

        const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (lv2.plugin, PluginExpectations::sampleRate, features);

        if (instance != nullptr)
        {
            connectPorts();
            lilv_instance_activate (instance);
        }
    }

    ~Lv2Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool isValid() const { return instance != nullptr; }

    /** Renders numSamples after the parameter changes, with one note-on at the start. */
    juce::AudioBuffer<float> playNote (int note, int numSamples, const std::map<juce::String, float>& settings = {})
    {
        juce::AudioBuffer<float> output ((int) audioOutputs.size(), numSamples);

        for (int start = 0; start < numSamples; start += PluginExpectations::blockSize)
        {
            const auto length = juce::jmin (PluginExpectations::blockSize, numSamples - start);
            beginSequence();

            if (start == 0)
            {
                for (const auto& [id, value] : settings)
                    addParameterChange (id, value);

                addNoteOn (note, 100);
            }

            endSequence();
            lilv_instance_run (instance, (uint32_t) length);

            for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
                output.copyFrom ((int) channel, start, audioOutputs[channel].data(), length);
        }

        return output;
    }

private:
    void connectPorts()
    {
        const auto audio = lv2.uri (LV2_CORE__AudioPort);
        const auto control = lv2.uri (LV2_CORE__ControlPort);
        const auto atom = lv2.uri (LV2_ATOM__AtomPort);
        const auto input = lv2.uri (LV2_CORE__InputPort);
        const auto numPorts = lilv_plugin_get_num_ports (lv2.plugin);
        controls.resize (numPorts, 0.0f);

        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (lv2.plugin, index);
            const auto isInput = lilv_port_is_a (lv2.plugin, port, input.get());

            if (lilv_port_is_a (lv2.plugin, port, audio.get()))
            {
                audioOutputs.emplace_back (PluginExpectations::blockSize, 0.0f);
                lilv_instance_connect_port (instance, index, audioOutputs.back().data());
            }
            else if (lilv_port_is_a (lv2.plugin, port, atom.get()))
            {
                lilv_instance_connect_port (instance, index, isInput ? inputSequence.data() : outputSequence.data());
            }
            else if (lilv_port_is_a (lv2.plugin, port, control.get()))
            {
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (lv2.plugin, port, &defaultValue, nullptr, nullptr);
                controls[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                lilv_node_free (defaultValue);
                lilv_instance_connect_port (instance, index, &controls[index]);
            }
        }
    }

    void beginSequence()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputSequence.data()), sequenceBytes);
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        // The output port's capacity, as the host announces it before every run.
        auto* out = reinterpret_cast<LV2_Atom*> (outputSequence.data());
        out->size = (uint32_t) (sequenceBytes - sizeof (LV2_Atom));
        out->type = urids.map (LV2_ATOM__Chunk);
    }

    void endSequence() { lv2_atom_forge_pop (&forge, &sequenceFrame); }

    void addNoteOn (int note, int velocity)
    {
        const uint8_t message[] = { 0x90, (uint8_t) note, (uint8_t) velocity };
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_atom (&forge, sizeof (message), urids.map (LV2_MIDI__MidiEvent));
        lv2_atom_forge_write (&forge, message, sizeof (message));
    }

    void addParameterChange (const juce::String& id, float plainValue)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, urids.map ((juce::String (TAVREN_LV2_URI) + ":" + id).toRawUTF8()));
        lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, plainValue);
        lv2_atom_forge_pop (&forge, &object);
    }

    static constexpr size_t sequenceBytes = 1 << 16;
    static constexpr int32_t minBlock = 1;

    Lv2World& lv2;
    UridMap urids;
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
    std::vector<LV2_Options_Option> options;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioOutputs;
    std::vector<float> controls;
    std::vector<uint64_t> inputSequence = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
    std::vector<uint64_t> outputSequence = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
};

class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no plug-in " TAVREN_LV2_URI " in " TAVREN_LV2_BUNDLE; }

    uint32_t numPorts (const char* kind, const char* direction) const
    {
        const auto k = lv2.uri (kind);
        const auto d = lv2.uri (direction);
        return lilv_plugin_get_num_ports_of_class (lv2.plugin, k.get(), d.get(), nullptr);
    }

    Lv2World lv2;
};
} // namespace

TEST_F (Lv2Host, BundleDescribesAnInstrumentNamedTavrenWithStereoOutAndMidiIn)
{
    EXPECT_TRUE (lilv_plugin_verify (lv2.plugin));

    const auto name = lv2.node (lilv_plugin_get_name (lv2.plugin));
    EXPECT_STREQ (lilv_node_as_string (name.get()), "Tavren");
    const auto maker = lv2.node (lilv_plugin_get_author_name (lv2.plugin));
    ASSERT_NE (maker, nullptr);
    EXPECT_STREQ (lilv_node_as_string (maker.get()), "Kestrune Audio");
    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (lv2.plugin))), LV2_CORE__InstrumentPlugin);

    EXPECT_EQ (numPorts (LV2_CORE__AudioPort, LV2_CORE__InputPort), 0u);
    EXPECT_EQ (numPorts (LV2_CORE__AudioPort, LV2_CORE__OutputPort), 2u);

    const auto midiEvent = lv2.uri (LV2_MIDI__MidiEvent);
    const auto atomPort = lv2.uri (LV2_ATOM__AtomPort);
    const auto inputPort = lv2.uri (LV2_CORE__InputPort);
    auto midiInputs = 0;

    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (lv2.plugin); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (lv2.plugin, i);
        midiInputs += lilv_port_is_a (lv2.plugin, port, atomPort.get()) && lilv_port_is_a (lv2.plugin, port, inputPort.get())
                              && lilv_port_supports_event (lv2.plugin, port, midiEvent.get())
                          ? 1 : 0;
    }

    EXPECT_EQ (midiInputs, 1);
}

// JUCE publishes parameters as patch:writable properties, set with patch:Set messages, not as
// control ports.
TEST_F (Lv2Host, PublishesTheSixtyEightParametersAsWritableProperties)
{
    const auto writable = lv2.uri (LV2_PATCH__writable);
    const auto label = lv2.uri (LILV_NS_RDFS "label");
    auto* nodes = lilv_plugin_get_value (lv2.plugin, writable.get());
    ASSERT_NE (nodes, nullptr);

    std::map<juce::String, juce::String> published;
    const auto prefix = juce::String (TAVREN_LV2_URI) + ":";

    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* parameter = lilv_nodes_get (nodes, i);
        const auto name = lv2.node (lilv_world_get (lv2.world.get(), parameter, label.get(), nullptr));
        const juce::String uri (lilv_node_as_uri (parameter));
        EXPECT_TRUE (uri.startsWith (prefix)) << uri;
        published[uri.fromFirstOccurrenceOf (prefix, false, false)] = name != nullptr ? lilv_node_as_string (name.get()) : "";
    }

    lilv_nodes_free (nodes);

    const auto expected = PluginExpectations::parameters();
    EXPECT_EQ (published.size(), expected.size());

    for (const auto& [id, name] : expected)
        EXPECT_EQ (published[id], name) << id;
}

TEST_F (Lv2Host, PlaysNoteSixtyNineInTune)
{
    Lv2Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    const auto output = instance.playNote (69, (int) (1.5 * PluginExpectations::sampleRate));
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    EXPECT_GT (ProcessorRender::peak (output), 0.01f);
    EXPECT_LT (ProcessorRender::peak (output), PluginExpectations::runawayPeak);
    EXPECT_NEAR (PluginExpectations::centsOff (output, 440.0), 0.0, 1.0);
}

TEST_F (Lv2Host, TakesParameterChangesFromPatchSetMessages)
{
    Lv2Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    const auto output = instance.playNote (69, (int) (1.5 * PluginExpectations::sampleRate), { { "masterTune", 432.0f } });
    EXPECT_NEAR (PluginExpectations::centsOff (output, 432.0), 0.0, 1.0);
}
