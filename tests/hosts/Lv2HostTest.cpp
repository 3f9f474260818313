/*
 * Loads the built LV2 bundle through lilv and checks it as a host would see it: the bundle's name,
 * author, class and ports, its writable parameters against PluginExpectations, and instances that
 * play note 69 in tune, retune through a patch:Set message and play NaN parameter values as their
 * defaults. Every test uses the fixture's World, read once per test. Instances are made per test
 * and render through Instance::playNote, which sends the parameter map before its single note-on.
 */
#include "hosts/LilvHost.h"
#include "hosts/PluginExpectations.h"
#include "hosts/SavedValues.h"
#include "support/ChoiceDefaults.h"
#include "support/ProcessorRender.h"

#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

namespace
{
class Lv2Host : public ::testing::Test
{
protected:
    // A fatal assertion in SetUp stops gtest from running the test body, so no test reaches a null
    // plugin.
    void SetUp() override { ASSERT_NE (lv2.plugin, nullptr) << "no plug-in " TAVREN_LV2_URI " in " TAVREN_LV2_BUNDLE; }

    // Counts the ports that belong to both classes, for example AudioPort and OutputPort. The two
    // URI nodes are freed when the method returns.
    uint32_t numPorts (const char* kind, const char* direction) const
    {
        const auto k = lv2.uri (kind);
        const auto d = lv2.uri (direction);
        return lilv_plugin_get_num_ports_of_class (lv2.plugin, k.get(), d.get(), nullptr);
    }

    LilvHost::World lv2;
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

    // A port counts as the MIDI input only if it is an atom port, an input, and declares
    // midi:MidiEvent support. Each port adds 1 or 0, and exactly one port must qualify.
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
    // lilv hands back a node collection that this test owns, so it is freed once the loop has read
    // it.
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
        // The key is the URI with the plug-in URI and ':' removed, so a URI ending in
        // ':masterTune' is keyed 'masterTune'. A parameter with no rdfs:label is stored with an
        // empty name.
        published[uri.fromFirstOccurrenceOf (prefix, false, false)] = name != nullptr ? lilv_node_as_string (name.get()) : "";
    }

    lilv_nodes_free (nodes);

    const auto expected = PluginExpectations::parameters();
    // The sizes are compared before the loop, because published[id] inserts an empty entry for any
    // id that was not published.
    EXPECT_EQ (published.size(), expected.size());

    for (const auto& [id, name] : expected)
        EXPECT_EQ (published[id], name) << id;
}

TEST_F (Lv2Host, PlaysNoteSixtyNineInTune)
{
    LilvHost::Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    // Renders 1.5 s of note 69, which is 440 Hz at the default tuning. The pitch must land within
    // one cent.
    const auto output = instance.playNote (69, (int) (1.5 * PluginExpectations::sampleRate));
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    EXPECT_GT (ProcessorRender::peak (output), 0.01f);
    EXPECT_LT (ProcessorRender::peak (output), PluginExpectations::runawayPeak);
    EXPECT_NEAR (PluginExpectations::centsOff (output, 440.0), 0.0, 1.0);
}

TEST_F (Lv2Host, TakesParameterChangesFromPatchSetMessages)
{
    LilvHost::Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    // masterTune moves the reference pitch to 432 Hz, so note 69 is expected at 432 Hz.
    const auto output = instance.playNote (69, (int) (1.5 * PluginExpectations::sampleRate), { { "masterTune", 432.0f } });
    EXPECT_NEAR (PluginExpectations::centsOff (output, 432.0), 0.0, 1.0);
}

TEST_F (Lv2Host, PlaysEveryParameterSetToNaNAsItsDefault)
{
    LilvHost::Instance instance (lv2);
    ASSERT_TRUE (instance.isValid());

    std::map<juce::String, float> allNaN;

    for (const auto& [id, name] : PluginExpectations::parameters())
        allNaN[id] = std::numeric_limits<float>::quiet_NaN();

    const auto output = instance.playNote (69, (int) (1.5 * PluginExpectations::sampleRate), allNaN);
    EXPECT_TRUE (ProcessorRender::allFinite (output));
    EXPECT_GT (ProcessorRender::peak (output), 0.01f);
    EXPECT_LT (ProcessorRender::peak (output), PluginExpectations::runawayPeak);
    EXPECT_NEAR (PluginExpectations::centsOff (output, 440.0), 0.0, 1.0) << "the default master tune";

    // savedValues reads the state the instance now stores, so the checks below see what a session
    // would save.
    const auto values = savedValues (instance);

    for (const auto& [id, index] : ChoiceDefaults::all)
        EXPECT_EQ (values.count (id) == 1 ? values.at (id).getDoubleValue() : -1.0, index) << id;
}
