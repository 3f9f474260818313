/*
 * Tests the editor's relay table against the page protocol and the processor's parameters. The
 * first test flattens protocolRelays in order, giving each id its block's kind, and compares the
 * result entry by entry with relayTable(). The second builds a processor, checks that each relay's
 * parameter has the JUCE parameter class its kind needs, and expects exactly two parameters to be
 * left without a relay. The third builds an editor and checks its fixed size and links. Tests that
 * build a processor or editor first need a JUCE GUI initialiser in scope.
 */
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Kind = TavrenAudioProcessorEditor::RelayKind;

// A run of consecutive relays that share one kind. A kind can recur in later blocks because the
// table's order matters, as with the three separate comboBox blocks.
struct Block
{
    Kind kind;
    std::vector<const char*> ids;
};

// The page protocol's relay table, block by block.
const Block protocolRelays[] = {
    { Kind::slider, { "masterVolume", "brightness", "timbre", "decayTime", "bodySize", "bodyResonance",
                      "sympatheticAmount", "pluckPosition", "fingerHardness", "stringTension", "stringGauge",
                      "stringLength", "stringStiffness", "masterTune", "pitchBendRange", "octaveStretch",
                      "attackNoise", "sympatheticQ", "bodyModeSpread", "bridgeBrightness", "humanize",
                      "glissandoSpeed", "glissandoCustomSemitones", "glissandoHumanize", "glissandoTime",
                      "glissandoExcitation", "glissandoVelStart", "glissandoVelEnd" } },
    { Kind::comboBox, { "stringMaterial", "woodType", "technique", "glissandoScale", "glissandoShape",
                        "glissandoTonic", "glissandoInterval", "glissandoDirection", "tuningMode" } },
    { Kind::toggleButton, { "freeToggle", "scaleToggle" } },
    { Kind::comboBox, { "freeShape", "freeInterval", "freeDirection", "freeKeyswitchNote", "scaleKeyswitchNote" } },
    { Kind::slider, { "freeCustomSemitones" } },
    { Kind::comboBox, { "freeTempoSync", "scaleTempoSync" } },
    { Kind::slider, { "chorusRate", "chorusDepth", "chorusMix", "delayTime", "delayFeedback", "delayMix",
                      "eqLowGain", "eqMidGain", "eqMidFreq", "eqHighGain", "reverbSize", "reverbDamp",
                      "reverbPredelay", "reverbMix" } },
    { Kind::comboBox, { "delayMode" } },
    { Kind::toggleButton, { "chorusBypass", "delayBypass", "eqBypass", "reverbBypass" } },
};

// Maps each kind to a JUCE parameter class by dynamic_cast. An unknown id gives a null parameter,
// which fails every cast, so the test reports that id.
bool parameterHasKind (juce::RangedAudioParameter* parameter, Kind kind)
{
    switch (kind)
    {
        case Kind::slider: return dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
        case Kind::comboBox: return dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
        case Kind::toggleButton: return dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr;
    }

    // Reached only for a kind value outside the three cases.
    return false;
}
} // namespace

TEST (EditorRelaysTest, RelaysFollowTheProtocolTableInNameKindAndOrder)
{
    std::vector<TavrenAudioProcessorEditor::RelayEntry> expected;

    for (const auto& block : protocolRelays)
        for (const auto* id : block.ids)
            expected.push_back ({ id, block.kind });

    const auto& relays = TavrenAudioProcessorEditor::relayTable();
    // The blocks hold 28 + 9 + 2 + 5 + 1 + 2 + 14 + 1 + 4 = 66 ids.
    ASSERT_EQ (relays.size(), 66u);
    ASSERT_EQ (expected.size(), 66u);

    for (size_t i = 0; i < relays.size(); ++i)
    {
        // The message gives a one-based position so that it can be matched against the protocol
        // table.
        EXPECT_STREQ (relays[i].parameterId, expected[i].parameterId) << "position " << i + 1;
        EXPECT_EQ (relays[i].kind, expected[i].kind) << relays[i].parameterId;
    }
}

TEST (EditorRelaysTest, EveryRelayBindsAParameterOfItsKindAndTwoParametersHaveNone)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TavrenAudioProcessor processor;
    juce::StringArray bound;

    for (const auto& relay : TavrenAudioProcessorEditor::relayTable())
    {
        EXPECT_TRUE (parameterHasKind (processor.apvts.getParameter (relay.parameterId), relay.kind)) << relay.parameterId;
        bound.add (relay.parameterId);
    }

    juce::StringArray unbound;

    // Collects the IDs of processor parameters that no relay names.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ! bound.contains (ranged->getParameterID()))
            unbound.add (ranged->getParameterID());

    // Sorting makes the joined string independent of the processor's parameter order, so a single
    // string comparison is enough.
    unbound.sort (false);
    EXPECT_EQ (unbound.joinIntoString (","), "stringCrosstalk,temperamentPreset");
}

TEST (EditorRelaysTest, EditorIsAFixed700By450Window)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TavrenAudioProcessor processor;

    TavrenAudioProcessorEditor editor (processor, { std::make_shared<NativeDialogService>(), {}, false });
    EXPECT_EQ (editor.getWidth(), 700);
    EXPECT_EQ (editor.getHeight(), 450);
    EXPECT_FALSE (editor.isResizable());
    EXPECT_EQ (editor.getAudioProcessor(), &processor);
    EXPECT_EQ (editor.getWebView(), nullptr);
}
