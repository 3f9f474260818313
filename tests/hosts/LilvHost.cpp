/*
 * Hosts the plug-in's LV2 build through lilv for tests. World searches the bundle's parent folder
 * and /usr/lib/lv2, finds the plug-in by URI, and lists its writable parameters. Instance
 * instantiates the plug-in with a URID map and buffer-size options, connects its ports to buffers
 * it owns, and runs blocks. In each block, beginBlock opens the input atom sequence, addMidi and
 * addParameterChange append events, and runBlock closes the sequence and runs. State is saved and
 * restored either through lilv or directly through the plug-in's state interface. On destruction,
 * any fault report the plug-in wrote to stderr fails the test.
 */
#include "hosts/LilvHost.h"

#include "processor/FaultReport.h"

#include <juce_core/juce_core.h>

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace LilvHost
{
namespace
{
// The key under which the plug-in stores its state text: the plug-in URI with ":StateString"
// appended.
const char* const stateStringKey = TAVREN_LV2_URI ":StateString";

// Returns the first value the world holds for the subject and predicate as a float. When there is
// none, it returns the fallback.
float floatOf (const World& world, const LilvNode* subject, const char* predicate, float fallback)
{
    const auto key = world.uri (predicate);
    const auto value = world.node (lilv_world_get (world.world.get(), subject, key.get(), nullptr));
    return value != nullptr ? lilv_node_as_float (value.get()) : fallback;
}
} // namespace

LV2_URID UridMap::map (const char* uri)
{
    // The lock guards against the plug-in mapping URIs from more than one thread.
    const std::scoped_lock lock (mutex);
    // The id is computed before insertion, so the ids run 1, 2, 3 in first-seen order and 0, which
    // LV2 keeps for "no URID", is never given. A URI seen before keeps its id.
    const auto [entry, inserted] = ids.try_emplace (uri, (LV2_URID) ids.size() + 1);
    return entry->second;
}

World::World()
{
    const auto bundleParent = juce::File (TAVREN_LV2_BUNDLE).getParentDirectory().getFullPathName();
    // The bundle's parent folder comes first in the search path, so the build under test is found
    // alongside the system LV2 folder.
    auto* path = lilv_new_string (world.get(), (bundleParent + ":/usr/lib/lv2").toRawUTF8());
    lilv_world_set_option (world.get(), LILV_OPTION_LV2_PATH, path);
    lilv_node_free (path);
    lilv_world_load_all (world.get());

    pluginUri = node (lilv_new_uri (world.get(), TAVREN_LV2_URI));
    // plugin stays null when no plug-in with this URI is found. parameters then returns an empty
    // list and instantiation yields no instance.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world.get()), pluginUri.get());
}

std::vector<Parameter> World::parameters() const
{
    std::vector<Parameter> result;

    if (plugin == nullptr)
        return result;

    // Parameters are the plug-in's patch:writable properties.
    const auto writable = uri (LV2_PATCH__writable);
    auto* nodes = lilv_plugin_get_value (plugin, writable.get());
    const auto prefix = juce::String (TAVREN_LV2_URI) + ":";

    LILV_FOREACH (nodes, i, nodes)
    {
        const auto* parameter = lilv_nodes_get (nodes, i);
        // The id is the part of the URI after the plug-in URI and ":". Missing bounds default to
        // 0..1, and a missing default to 0.
        result.push_back ({ juce::String (lilv_node_as_uri (parameter)).fromFirstOccurrenceOf (prefix, false, false),
                            floatOf (*this, parameter, LV2_CORE__minimum, 0.0f),
                            floatOf (*this, parameter, LV2_CORE__maximum, 1.0f),
                            floatOf (*this, parameter, LV2_CORE__default, 0.0f) });
    }

    lilv_nodes_free (nodes);
    return result;
}

//==============================================================================
Instance::Instance (World& world, Settings settings) : lv2 (world), hostSettings (settings)
{
    lv2_atom_forge_init (&forge, &urids.feature);

    // A length that an Int cannot hold goes as a Long, as a host would have to send it.
    const auto fitsInt = settings.maxBlockLength >= std::numeric_limits<int32_t>::min()
                      && settings.maxBlockLength <= std::numeric_limits<int32_t>::max();
    // The option's value pointer must remain valid after the constructor, so the narrowed length
    // is kept in a member; it is read only when the length fits an Int.
    maxBlock32 = (int32_t) settings.maxBlockLength;
    const auto blockLengthType = urids.map (fitsInt ? LV2_ATOM__Int : LV2_ATOM__Long);
    // A Long points at hostSettings.maxBlockLength, a member, for the same reason.
    const void* blockLengthValue = fitsInt ? (const void*) &maxBlock32 : (const void*) &hostSettings.maxBlockLength;

    // The list ends with a zero entry, as the options feature requires.
    options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength),
                  fitsInt ? (uint32_t) sizeof (int32_t) : (uint32_t) sizeof (int64_t), blockLengthType, blockLengthValue },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &minBlock },
                { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), urids.map (LV2_ATOM__Int), &sequenceSize },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };

    const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (lv2.plugin, settings.sampleRate, features);

    // When instantiation fails, no ports are connected and the instance is never activated. The
    // destructor then skips deactivation and freeing.
    if (instance != nullptr)
    {
        connectPorts();
        activate();
    }
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        deactivate();
        lilv_instance_free (instance);
    }

    // The stderr check runs after the plug-in is freed, so reports written during deactivation are
    // counted too.
    expectNoFaultReport();
}

void Instance::expectNoFaultReport() const
{
    const auto reports = stderrCapture.linesStartingWith (FaultReport::prefix);

    if (! reports.empty())
        ADD_FAILURE() << "the plug-in silenced audio that was not finite (" << hostSettings.sampleRate << " Hz, blocks up to "
                      << hostSettings.maxBlockLength << "):\n" << reports;
}

void Instance::activate()
{
    lilv_instance_activate (instance);
    active = true;
}

void Instance::deactivate()
{
    // Deactivation is skipped when the instance was never activated or is already inactive.
    if (active)
        lilv_instance_deactivate (instance);

    active = false;
}

void Instance::connectPorts()
{
    const auto audio = lv2.uri (LV2_CORE__AudioPort);
    const auto control = lv2.uri (LV2_CORE__ControlPort);
    const auto atom = lv2.uri (LV2_ATOM__AtomPort);
    const auto input = lv2.uri (LV2_CORE__InputPort);
    const auto numPorts = lilv_plugin_get_num_ports (lv2.plugin);
    // Output buffers hold at least one sample, even for a block length of zero or less.
    const auto bufferLength = (size_t) juce::jmax<int64_t> (1, hostSettings.maxBlockLength);
    // controls is sized once, before any port is connected, so the addresses passed to the plug-in
    // never move.
    controls.resize (numPorts, 0.0f);
    audioOutputs.reserve (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (lv2.plugin, index);
        const auto isInput = lilv_port_is_a (lv2.plugin, port, input.get());

        if (lilv_port_is_a (lv2.plugin, port, audio.get()))
        {
            audioOutputs.emplace_back (bufferLength, 0.0f);
            lilv_instance_connect_port (instance, index, audioOutputs.back().data());
        }
        else if (lilv_port_is_a (lv2.plugin, port, atom.get()))
        {
            // Input atom ports get the sequence built by beginBlock, and output atom ports the
            // buffer whose capacity beginBlock sets.
            lilv_instance_connect_port (instance, index, isInput ? inputSequence.data() : outputSequence.data());
        }
        else if (lilv_port_is_a (lv2.plugin, port, control.get()))
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (lv2.plugin, port, &defaultValue, nullptr, nullptr);
            // Each control port starts at its declared default, or 0 when it has none.
            controls[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
    }
}

//==============================================================================
void Instance::beginBlock()
{
    // The forge is reset to the start of the input buffer, so each block's sequence replaces the
    // last one. The 0 unit gives event times in frames.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputSequence.data()), sequenceBytes);
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

    // The output port's capacity, as the host announces it before every run.
    auto* out = reinterpret_cast<LV2_Atom*> (outputSequence.data());
    // The output atom's size is the free space after its header, and its type is Chunk.
    out->size = (uint32_t) (sequenceBytes - sizeof (LV2_Atom));
    out->type = urids.map (LV2_ATOM__Chunk);
}

void Instance::addMidi (int frame, std::initializer_list<uint8_t> bytes)
{
    addMidi (frame, bytes.begin(), (uint32_t) bytes.size());
}

// Events must be added after beginBlock and before runBlock. The frame counts from the start of
// the block.
void Instance::addMidi (int frame, const uint8_t* bytes, uint32_t numBytes)
{
    lv2_atom_forge_frame_time (&forge, frame);
    lv2_atom_forge_atom (&forge, numBytes, urids.map (LV2_MIDI__MidiEvent));
    lv2_atom_forge_write (&forge, bytes, numBytes);
}

void Instance::addParameterChange (int frame, const juce::String& id, float plainValue)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time (&forge, frame);
    // Builds a patch:Set object whose property is the URID of the plug-in URI plus ":" plus the
    // id, and whose value is the plain value as a float.
    lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urids.map ((juce::String (TAVREN_LV2_URI) + ":" + id).toRawUTF8()));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, plainValue);
    lv2_atom_forge_pop (&forge, &object);
}

void Instance::runBlock (int numSamples, juce::AudioBuffer<float>* recording, int recordingStart)
{
    // Closing the sequence frame writes the sequence's final size before the plug-in reads it.
    // numSamples must not exceed the connected buffer length.
    lv2_atom_forge_pop (&forge, &sequenceFrame);
    lilv_instance_run (instance, (uint32_t) numSamples);

    if (recording == nullptr)
        return;

    // Each audio output is copied to the matching recording channel at recordingStart.
    for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
        recording->copyFrom ((int) channel, recordingStart, audioOutputs[channel].data(), numSamples);
}

juce::AudioBuffer<float> Instance::render (int numSamples)
{
    juce::AudioBuffer<float> output (numOutputChannels(), numSamples);
    const auto blockLength = (int) hostSettings.maxBlockLength;

    // The length is cut into blocks of maxBlockLength. For example, 1000 samples with blocks of
    // 256 run as 256, 256, 256 and 232.
    for (int start = 0; start < numSamples; start += blockLength)
    {
        beginBlock();
        runBlock (juce::jmin (blockLength, numSamples - start), &output, start);
    }

    return output;
}

juce::AudioBuffer<float> Instance::play (int numSamples, const std::vector<TimedMidi>& midi,
                                         const std::map<juce::String, float>& settings)
{
    juce::AudioBuffer<float> output (numOutputChannels(), numSamples);
    const auto blockLength = (int) hostSettings.maxBlockLength;
    auto next = midi.begin();

    for (int start = 0; start < numSamples; start += blockLength)
    {
        const auto length = juce::jmin (blockLength, numSamples - start);
        beginBlock();

        // Settings are sent once, at frame 0 of the first block.
        if (start == 0)
            for (const auto& [id, value] : settings)
                addParameterChange (0, id, value);

        // midi must be sorted by frame. Each event goes into the block that holds its frame, at a
        // frame relative to that block, so frame 300 with blocks of 256 lands in the second block
        // at 44.
        for (; next != midi.end() && next->frame < start + length; ++next)
            addMidi (next->frame - start, next->bytes.data(), (uint32_t) next->bytes.size());

        runBlock (length, &output, start);
    }

    return output;
}

juce::AudioBuffer<float> Instance::playNote (int note, int numSamples, const std::map<juce::String, float>& settings)
{
    // A note-on on the first channel at velocity 100 with no note-off, so the note sounds for the
    // whole length.
    return play (numSamples, { { 0, { 0x90, (uint8_t) note, 100 } } }, settings);
}

//==============================================================================
std::unique_ptr<LilvState, decltype (&lilv_state_free)> Instance::saveState()
{
    // The plug-in's only input control ports are the framework's own; a host saves them as they
    // are, and they play no part in the plug-in's state.
    const auto portValue = [] (const char*, void*, uint32_t* size, uint32_t* type) -> const void*
    {
        *size = 0;
        *type = 0;
        // The port callback reports no value for any port, so the saved state holds no port
        // values.
        return nullptr;
    };

    const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    const LV2_Feature* features[] = { &mapFeature, nullptr };
    // The returned pointer frees the state with lilv_state_free.
    return { lilv_state_new_from_instance (lv2.plugin, instance, &urids.feature, nullptr, nullptr, nullptr, nullptr,
                                           portValue, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features),
             &lilv_state_free };
}

void Instance::restoreState (const LilvState& state)
{
    const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    const LV2_Feature* features[] = { &mapFeature, nullptr };
    // No port setter is passed, so restoring leaves the control ports unchanged.
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features);
}

const LV2_State_Interface* Instance::stateInterface() const
{
    // Asks the plug-in directly for its LV2 state interface, used by the two methods below without
    // lilv.
    return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
}

std::string Instance::storedStateString()
{
    struct Stored
    {
        UridMap& urids;
        std::string text;
    } stored { urids, {} };

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        auto& s = *static_cast<Stored*> (handle);

        // Only the state-string key is kept; every other key is accepted and dropped. The text is
        // copied up to its first NUL, so a terminating NUL within size is not included.
        if (key == s.urids.map (stateStringKey) && size > 0)
            s.text.assign (static_cast<const char*> (value), std::strlen (static_cast<const char*> (value)));

        return LV2_STATE_SUCCESS;
    };

    stateInterface()->save (lilv_instance_get_handle (instance), store, &stored, LV2_STATE_IS_POD, nullptr);
    // Empty when the plug-in stored nothing under the key.
    return stored.text;
}

LV2_State_Status Instance::restoreStateString (const std::string& text)
{
    struct Offered
    {
        UridMap& urids;
        const std::string& text;
    } offered { urids, text };

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        auto& o = *static_cast<Offered*> (handle);

        // Any other key is reported as absent.
        if (key != o.urids.map (stateStringKey))
            return nullptr;

        *size = o.text.size() + 1;
        *type = o.urids.map (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return o.text.c_str();
    };

    // The plug-in's own status is returned, so a refusal of the offered text can be checked by the
    // caller.
    return (LV2_State_Status) stateInterface()->restore (lilv_instance_get_handle (instance), retrieve, &offered,
                                                         LV2_STATE_IS_POD, nullptr);
}
} // namespace LilvHost
