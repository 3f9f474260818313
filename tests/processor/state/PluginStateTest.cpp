/*
 * Saves and restores the whole plugin state between `StateRig` instances and checks the bytes in
 * between. A block is the framework's binary wrapper: "VC2!", a 32-bit little-endian text length,
 * the UTF-8 XML text and a trailing zero byte. Inside are one `PARAM` child per parameter, a
 * single `CustomState` child whose `data` attribute holds the tuning as JSON, and four root
 * attributes. `xmlOf`, `blockOf` and `blockWithText` convert between blocks and XML or wrap any
 * text in a header, so damaged or hostile input can reach `restore`. `prepareSource` moves every
 * value off its default so a round trip passes only if each value is carried.
 * `expectTargetUnchangedBy` compares saves taken before and after a restore to show that nothing
 * changed.
 */
#include "processor/state/StateBlock.h"
#include "support/HostValues.h"
#include "support/StateRig.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const std::vector<double> testScale { 0.0, 111.5, 203.9, 386.3, 498.0, 701.955, 884.4, 1200.0 };

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

/** A block with the framework's header around any text, and the stored length given. */
std::string blockWithText (const std::string& text, uint32_t storedLength)
{
    std::string block ("VC2!");

    // Least significant byte first: a length of 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        block += (char) ((storedLength >> shift) & 0xff);

    // The total size is 8 + text length + 1, the same layout `BlockHasTheFrameworkLayout` checks.
    return block + text + '\0';
}

std::string blockWithText (const std::string& text)
{
    return blockWithText (text, (uint32_t) text.size());
}

std::string repeated (const std::string& piece, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += piece;

    return result;
}

juce::StringArray childTags (const juce::XmlElement& root)
{
    juce::StringArray tags;

    for (auto* child : root.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}

juce::StringArray tagsOtherThanParam (const juce::XmlElement& root)
{
    auto tags = childTags (root);
    tags.removeString ("PARAM");
    return tags;
}

// `getChildByAttribute` matches any tag carrying that `id`, not only `PARAM`.
juce::XmlElement* paramChild (juce::XmlElement& root, const juce::String& id)
{
    return root.getChildByAttribute ("id", id);
}

// Collects every note's frequency, so two engines can be compared on their whole tuning tables.
std::vector<double> frequencyTable (const TuningEngine& engine)
{
    std::vector<double> table;

    for (int note = 0; note < TuningEngine::numNotes; ++note)
        table.push_back (engine.getNoteFrequency (note));

    return table;
}
} // namespace

class PluginStateTest : public ::testing::Test
{
protected:
    /** Moves every parameter of the source away from its default and gives it a custom tuning
        and a value other than the default for every member the state carries. */
    void prepareSource()
    {
        for (auto* parameter : source.processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.83f : 0.17f);

        // These run after the loop and replace its values for three parameters with chosen plain
        // values.
        source.processor.setPlain ("tuningMode", 1.0f);
        source.processor.setPlain ("octaveStretch", 1.01f);
        source.processor.setPlain ("masterTune", 442.0f);

        auto& engine = source.tuningEngine;
        engine.setCustomIntervals (testScale, "Test Scale");
        engine.builtInPreset.store ((int) TuningEngine::BuiltInPreset::Custom);
        CustomTuningState::applyTonic (engine, 3);
        source.pushTuningParameters();

        // The quote, ampersand and angle brackets must be escaped on save and unescaped on restore
        // for the name to come back intact.
        source.presetManager.setCurrentPresetName ("Evening <Harp> & \"Friends\"");
        source.tooltipsEnabled.store (true);
        // The sign bit plus 0x25 (37) is -9223372036854775808 + 37 = -9223372036854775771, the
        // text `BlockHasTheFrameworkLayout` expects.
        source.glissCustomDegrees.store (std::numeric_limits<int64_t>::min() | 0x25);
    }

    /** The target's whole state as it would be saved, to show that an input changed nothing. */
    juce::MemoryBlock targetSnapshot() { return target.save(); }

    // The restore flag must also fall back to false, even when the block is rejected.
    void expectTargetUnchangedBy (const std::string& block, const char* what)
    {
        const auto before = targetSnapshot();
        target.restore (block);
        EXPECT_EQ (targetSnapshot(), before) << what;
        EXPECT_FALSE (target.restoringState.load()) << what;
    }

    // Declared before the rigs, so it is constructed before them and destroyed after them.
    TemporaryHome temporaryHome;
    StateRig source;
    StateRig target;
};

TEST_F (PluginStateTest, RoundTripRestoresEveryParameterAndMemberAndTheTuningTable)
{
    prepareSource();

    // Checked first, so that the round trip below cannot pass just because both rigs share a
    // value.
    for (auto* parameter : target.processor.getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        ASSERT_NE (source.processor.plain (id), target.processor.plain (id)) << id;
    }

    target.restore (source.save());

    // 68 parameters: together with `CustomState` they make the 69 children the layout test
    // expects.
    ASSERT_EQ (target.processor.getParameters().size(), 68);

    for (auto* parameter : target.processor.getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_EQ (target.processor.plain (id), source.processor.plain (id)) << id;
    }

    EXPECT_EQ (target.presetManager.getCurrentPresetName(), "Evening <Harp> & \"Friends\"");
    EXPECT_TRUE (target.tooltipsEnabled.load());
    EXPECT_EQ (target.glissCustomDegrees.load(), source.glissCustomDegrees.load());
    EXPECT_FALSE (target.restoringState.load());

    auto& engine = target.tuningEngine;
    EXPECT_EQ (engine.getIntervals(), testScale);
    EXPECT_EQ (engine.getActiveTuningName(), "Test Scale");
    EXPECT_EQ (engine.tonic.load(), 3);
    EXPECT_EQ (engine.builtInPreset.load(), (int) TuningEngine::BuiltInPreset::Custom);
    EXPECT_EQ (engine.octaveStretch.load(), 1.01f);
    EXPECT_EQ (engine.mode.load(), (int) TuningEngine::Mode::Custom);

    // The restored engine's fields alone do not prove the notes match, so the whole frequency
    // table is compared. It must also differ from a fresh rig's table.
    target.pushTuningParameters();
    EXPECT_EQ (frequencyTable (engine), frequencyTable (source.tuningEngine));
    EXPECT_NE (frequencyTable (engine), frequencyTable (StateRig().tuningEngine));
}

TEST_F (PluginStateTest, BlockHasTheFrameworkLayout)
{
    prepareSource();
    const auto block = source.save();
    const auto* bytes = static_cast<const uint8_t*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string ((const char*) bytes, 4), "VC2!");
    // The stored length excludes the 8-byte header and the trailing zero, hence size - 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters "));
    // The XML is written on a single line, so the newlines in the JSON (checked below) must appear
    // escaped inside the attribute.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto root = xmlOf (block);
    ASSERT_NE (root, nullptr);
    const auto tags = childTags (*root);
    ASSERT_EQ (tags.size(), 69);
    EXPECT_EQ (tags[68], "CustomState");
    EXPECT_EQ (tagsOtherThanParam (*root), juce::StringArray ("CustomState"));

    const auto attributeCount = root->getNumAttributes();
    ASSERT_GE (attributeCount, 4);
    // These four must be the last attributes, in this order, after whatever the root carries
    // first.
    const char* lastFour[] = { "currentPreset", "directTonic", "tooltipsEnabled", "glissCustomDegrees" };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (root->getAttributeName (attributeCount - 4 + i), lastFour[i]);

    EXPECT_EQ (root->getStringAttribute ("directTonic"), "3");
    EXPECT_EQ (root->getStringAttribute ("tooltipsEnabled"), "1");
    EXPECT_EQ (root->getStringAttribute ("glissCustomDegrees"), "-9223372036854775771");

    const auto json = root->getChildByName ("CustomState")->getStringAttribute ("data");
    EXPECT_TRUE (json.contains ("\n"));
    const auto state = juce::JSON::parse (json);
    const juce::StringArray keys { "intervals", "scaleName", "tonic", "presetIndex", "octaveStretch", "tuningMode" };
    juce::StringArray written;

    for (const auto& property : state.getDynamicObject()->getProperties())
        written.add (property.name.toString());

    // The JSON keys must also keep a fixed order.
    EXPECT_EQ (written, keys);
}

TEST_F (PluginStateTest, SaveRestoreSaveGivesIdenticalBytes)
{
    prepareSource();
    // Three generations of save must be byte-identical. Any difference in order, formatting or
    // value would show up here.
    const auto first = source.save();

    target.restore (first);
    const auto second = target.save();
    EXPECT_EQ (second, first);

    StateRig third;
    third.restore (second);
    EXPECT_EQ (third.save(), second);
}

// A project saved after a reopen used to carry the restored "CustomState" as well as the fresh
// one, and the next reopen read the stale first one.
TEST_F (PluginStateTest, TuningEditedAfterAReopenComesBackAtTheNextReopen)
{
    prepareSource();
    target.restore (source.save());

    const std::vector<double> edited { 0.0, 150.0, 350.0, 700.0, 1200.0 };
    target.tuningEngine.setCustomIntervals (edited, "Edited");
    const auto resaved = target.save();

    const auto root = xmlOf (resaved);
    // After a restore and a resave there must still be exactly one `CustomState`.
    EXPECT_EQ (childTags (*root).size(), 69);
    EXPECT_EQ (tagsOtherThanParam (*root), juce::StringArray ("CustomState"));

    StateRig reopened;
    reopened.restore (resaved);
    EXPECT_EQ (reopened.tuningEngine.getIntervals(), edited);
    EXPECT_EQ (reopened.tuningEngine.getActiveTuningName(), "Edited");
}

TEST_F (PluginStateTest, StateWithSeveralCustomStatesRestoresTheLastAndSavesOne)
{
    prepareSource();
    auto root = xmlOf (source.save());

    StateRig stale;
    stale.tuningEngine.setCustomIntervals ({ 0.0, 600.0, 1200.0 }, "Stale");
    const auto staleData = juce::JSON::toString (CustomTuningState::make (stale.tuningEngine), false);

    // Both duplicates go in at index 0, ahead of the real child, so the real one stays last. The
    // tag cases differ to show that matching ignores case.
    for (const auto* tag : { "CustomState", "customstate" })
    {
        auto* duplicate = new juce::XmlElement (tag);
        duplicate->setAttribute ("data", staleData);
        root->insertChildElement (duplicate, 0);
    }

    target.restore (blockOf (*root));
    // The last `CustomState` wins, which is the real one holding `testScale`.
    EXPECT_EQ (target.tuningEngine.getIntervals(), testScale);

    const auto resaved = target.save();
    EXPECT_EQ (tagsOtherThanParam (*xmlOf (resaved)), juce::StringArray ("CustomState"));

    StateRig third;
    third.restore (resaved);
    EXPECT_EQ (third.save(), resaved);
    // The resave carries a single `CustomState` and matches the clean save exactly.
    EXPECT_EQ (resaved, source.save());
}

// The tree keeps any child a restore hands it; one left from an older restore must not be saved.
TEST_F (PluginStateTest, SaveDropsCustomStatesTheTreeHolds)
{
    prepareSource();
    auto& tree = source.processor.apvts.state;

    for (const auto* tag : { "CustomState", "CUSTOMSTATE" })
        tree.appendChild (juce::ValueTree (tag, { { "data", "{\"intervals\": [0, 600, 1200]}" } }), nullptr);

    EXPECT_EQ (tagsOtherThanParam (*xmlOf (source.save())), juce::StringArray ("CustomState"));
    target.restore (source.save());
    EXPECT_EQ (target.tuningEngine.getIntervals(), testScale);

    // A getter returning a void var writes no `CustomState` at all, and the leftover tree children
    // are dropped as well.
    source.presetManager.getCustomState = [] { return juce::var(); };
    EXPECT_EQ (tagsOtherThanParam (*xmlOf (source.save())), juce::StringArray());
}

TEST_F (PluginStateTest, UnreadableBlocksChangeNothing)
{
    prepareSource();
    target.restore (source.save());

    const auto good = source.save();
    const std::string goodBytes ((const char*) good.getData(), good.getSize());
    // The text without its 8-byte header and trailing zero byte, ready to be re-wrapped with a
    // false length.
    const auto goodText = goodBytes.substr (8, goodBytes.size() - 9);
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string deep = header + "<Parameters>" + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</Parameters>";
    const std::string billionLaughs = "<!DOCTYPE Parameters [<!ENTITY a \"" + repeated ("<b>", 50000) + "\">]>"
                                      "<Parameters><x v=\"&a;\"/></Parameters>";
    const std::string entityElements = header + "<Parameters>&" + repeated ("<a>", 200000) + ";</Parameters>";
    // The attribute value alone is `maxBytes` long, so the whole text is larger than
    // `StateBlock::maxBytes`.
    const std::string oversized = header + "<Parameters currentPreset=\"" + std::string ((size_t) StateBlock::maxBytes, 'x')
                                  + "\"/>";

    const std::pair<std::string, const char*> cases[] = {
        { {}, "empty" },
        { "VC2!", "shorter than a header" },
        { blockWithText ({}, 0).substr (0, 8), "header only" },
        { "XXXX" + goodBytes.substr (4), "other magic number" },
        { blockWithText (goodText, 0), "stored length 0" },
        { blockWithText (goodText, 0x80000000u), "stored length of 2^31" },
        { goodBytes.substr (0, goodBytes.size() / 2), "truncated" },
        { blockWithText ("this is not XML at all"), "not XML" },
        { blockWithText (std::string ("\0<Parameters/>", 14)), "text starting with a zero byte" },
        { blockWithText (header + "<Parameters currentPreset=\"\xc3\x28\"/>"), "not UTF-8" },
        { blockWithText (deep), "elements nested 100000 deep" },
        { blockWithText (billionLaughs), "a document type declaration" },
        { blockWithText (entityElements), "elements hidden in an entity name" },
        { blockWithText (header + "<Parameters><!-- note --></Parameters>"), "a comment" },
        { blockWithText (oversized), "bigger than the bound" },
    };

    for (const auto& [block, what] : cases)
        expectTargetUnchangedBy (block, what);

    // A null pointer with zero size must also be ignored. The target still holds the state it got
    // from the source, so its save equals `good`.
    target.restore (nullptr, 0);
    EXPECT_EQ (targetSnapshot(), good);
}

TEST_F (PluginStateTest, HostileParameterValuesKeepTheCurrentValueOrAreClamped)
{
    prepareSource();
    target.restore (source.save());

    auto root = xmlOf (source.save());
    paramChild (*root, "masterVolume")->setAttribute ("value", "nan");
    paramChild (*root, "reverbMix")->setAttribute ("value", "inf");
    paramChild (*root, "chorusMix")->setAttribute ("value", "1e999999999999");
    paramChild (*root, "delayMix")->setAttribute ("value", "-1e40");
    paramChild (*root, "delayTime")->setAttribute ("value", "1e40");
    paramChild (*root, "eqLowGain")->setAttribute ("value", "0x10");
    paramChild (*root, "eqMidGain")->removeAttribute ("value");
    paramChild (*root, "eqHighGain")->setAttribute ("base64:value", "AAAA");
    paramChild (*root, "eqHighGain")->removeAttribute ("value");
    root->removeChildElement (paramChild (*root, "reverbSize"), true);
    root->removeChildElement (paramChild (*root, "reverbDamp"), true);
    // `reverbSize` and `reverbDamp` lose their `PARAM` children, but `reverbDamp` comes back under
    // another tag with a NaN value.
    auto* impostor = root->createNewChildElement ("Other"); // the framework reads any child with an "id"
    impostor->setAttribute ("id", "reverbDamp");
    impostor->setAttribute ("value", "nan");

    for (auto* parameter : target.processor.getParameters())
        parameter->setValueNotifyingHost (0.5f);

    const auto plain = [this] (const char* id) { return target.processor.plain (id); };
    const auto& delayTimeRange = target.processor.parameter ("delayTime").getNormalisableRange();
    const auto& delayMixRange = target.processor.parameter ("delayMix").getNormalisableRange();
    const char* kept[] = { "masterVolume", "reverbMix", "chorusMix", "eqLowGain", "eqMidGain", "eqHighGain",
                           "reverbSize", "reverbDamp" };
    const char* fromSource[] = { "stringMaterial", "eqMidFreq" };
    std::map<juce::String, float> before;

    for (const auto* id : kept)
        before[id] = plain (id);

    targetSnapshot(); // a save flushes the values into the tree, which then holds nothing to write

    // The framework would read the first of two "value" attributes and save the second.
    const auto block = blockOf (*root);
    auto text = std::string ((const char*) block.getData() + 8, block.getSize() - 9);
    // This is the start of the `eqMidFreq` element up to its first value. The insertion below adds
    // a second `value` attribute that `XmlElement` itself could not produce. The source's first
    // value must win.
    const auto repeated = "<PARAM id=\"eqMidFreq\" value=\"" + paramChild (*root, "eqMidFreq")->getStringAttribute ("value").toStdString() + "\"";
    ASSERT_NE (text.find (repeated), std::string::npos);
    text.insert (text.find (repeated) + repeated.size(), " value=\"20000.0\"");

    HostValues host;
    target.processor.addListener (&host);
    target.restore (blockWithText (text));
    target.processor.removeListener (&host);

    for (const auto* id : kept)
        EXPECT_EQ (plain (id), before[id]) << id;

    // Out-of-range finite values clamp: -1e40 goes to the start of the `delayMix` range and 1e40
    // to the end of the `delayTime` range.
    EXPECT_EQ (plain ("delayMix"), delayMixRange.start);
    EXPECT_EQ (plain ("delayTime"), delayTimeRange.end);
    for (const auto* id : fromSource)
        EXPECT_EQ (plain (id), source.processor.plain (id)) << id;

    // The host must have been told of changes, and every value it received must be normalised
    // within 0…1.
    ASSERT_FALSE (host.values.empty());

    for (const auto value : host.values)
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

    // Every parameter is written by the next save, so a second restore keeps the values too.
    const auto resaved = target.save();
    // Parameters that kept their value must still be written with that value, so a further reopen
    // restores them.
    auto resavedRoot = xmlOf (resaved);

    for (const auto* id : kept)
        EXPECT_EQ ((float) paramChild (*resavedRoot, id)->getDoubleAttribute ("value"), before[id]) << id;

    StateRig reopened;
    reopened.restore (resaved);

    for (const auto* id : kept)
        EXPECT_EQ (reopened.processor.plain (id), before[id]) << id;

    for (const auto* id : fromSource)
        EXPECT_EQ (reopened.processor.plain (id), source.processor.plain (id)) << id;
}

TEST_F (PluginStateTest, BadCustomStateLeavesTheTuningAndRestoresTheRest)
{
    prepareSource();
    const auto good = source.save();

    // Each entry is truncated, not JSON, nested too deeply, holds an overflowing number, is a bare
    // number or is empty.
    const char* badData[] = { "{\"intervals\": [0, 100, 1200", "not json", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
                              "{\"intervals\": [0, 1e9999999999, 1200], \"tonic\": 5}", "42", "" };

    for (const auto* data : badData)
    {
        StateRig fresh;
        auto root = xmlOf (good);
        root->getChildByName ("CustomState")->setAttribute ("data", data);
        fresh.restore (blockOf (*root));

        // The tuning keeps a fresh rig's defaults and mode 0, while the tonic, preset name and
        // parameters still come from the rest of the block.
        EXPECT_EQ (fresh.tuningEngine.getIntervals(), StateRig().tuningEngine.getIntervals()) << data;
        EXPECT_EQ (fresh.tuningEngine.mode.load(), 0) << data;
        EXPECT_EQ (fresh.tuningEngine.tonic.load(), 3) << data; // "directTonic" still applies
        EXPECT_EQ (fresh.presetManager.getCurrentPresetName(), source.presetManager.getCurrentPresetName()) << data;
        EXPECT_EQ (fresh.processor.plain ("reverbMix"), source.processor.plain ("reverbMix")) << data;
    }
}

TEST_F (PluginStateTest, HostileCustomStateValuesAreBoundedOrSkipped)
{
    prepareSource();
    const auto good = source.save();
    const auto engineDefaults = StateRig().tuningEngine.getIntervals();

    struct Case
    {
        const char* json;
        int tonic;
        int presetIndex;
        int mode;
        float stretch;
        bool listApplied;
    };

    // For example tonic 1e300 clamps to 11, the string "7" is read as 7, and the string "0.5"
    // clamps to 0.95. Any bad interval entry drops the list.
    const Case cases[] = {
        { R"({"tonic": 1e999, "presetIndex": 1e999, "tuningMode": 1e999, "octaveStretch": 1e999})", 0, 0, 0, 1.0f, false },
        { R"({"tonic": -1e999, "presetIndex": -1e999, "tuningMode": -1e999, "octaveStretch": -1e999})", 0, 0, 0, 1.0f, false },
        { R"({"tonic": 1e300, "octaveStretch": 1e300})", 11, 0, 0, 1.25f, false },
        { R"({"tonic": "nan", "presetIndex": "inf", "tuningMode": "1e99999", "octaveStretch": "nan"})", 0, 0, 0, 1.0f, false },
        { R"({"tonic": "7", "octaveStretch": "0.5"})", 7, 0, 0, 0.95f, false },
        { R"({"intervals": [0, 100, 1e999, 1200], "scaleName": "Broken"})", 0, 0, 0, 1.0f, false },
        { R"({"intervals": [0, 100, "abc", 1200], "scaleName": "Broken"})", 0, 0, 0, 1.0f, false },
        { R"({"intervals": [0, 250, 1200], "scaleName": "", "tuningMode": 1})", 0, 0, 1, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        StateRig fresh;
        auto root = xmlOf (good);
        // Without `directTonic`, the tonic can only come from the JSON, and it defaults to 0.
        root->removeAttribute ("directTonic");
        root->getChildByName ("CustomState")->setAttribute ("data", c.json);
        fresh.restore (blockOf (*root));

        const auto& engine = fresh.tuningEngine;
        EXPECT_EQ (engine.tonic.load(), c.tonic) << c.json;
        EXPECT_EQ (engine.builtInPreset.load(), c.presetIndex) << c.json;
        EXPECT_EQ (engine.mode.load(), c.mode) << c.json;
        EXPECT_EQ (engine.octaveStretch.load(), c.stretch) << c.json;

        if (c.listApplied)
        {
            EXPECT_EQ (engine.getIntervals(), (std::vector<double> { 0.0, 250.0, 1200.0 })) << c.json;
            EXPECT_EQ (engine.getActiveTuningName(), "Custom") << c.json;
        }
        else
        {
            EXPECT_EQ (engine.getIntervals(), engineDefaults) << c.json;
        }

        for (const auto frequency : frequencyTable (engine))
            EXPECT_TRUE (std::isfinite (frequency) && frequency > 0.0) << c.json;
    }
}

TEST_F (PluginStateTest, RootAttributesFollowTheirReadingRules)
{
    struct Case
    {
        const char* directTonic;
        int tonic;
        const char* tooltips;
        bool tooltipsEnabled;
        const char* degrees;
        int64_t mask;
    };

    // Tonic text clamps to 0…11, and leading blanks and a sign are allowed, so " +7th" reads as 7.
    // Gliss degrees saturate at the 64-bit limits, and "12abc" reads as 12.
    const Case cases[] = {
        { "15", 11, " yes", true, "-1", -1 },
        { "-3", 0, "True", true, "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "abc", 0, "1", true, "99999999999999999999999", std::numeric_limits<int64_t>::max() },
        { " +7th", 7, "0", false, "-99999999999999999999999", std::numeric_limits<int64_t>::min() },
        { "99999999999999999999", 11, "no", false, "12abc", 12 },
        { "-2147483648", 0, "false", false, "", 0 },
    };

    for (const auto& c : cases)
    {
        StateRig fresh;
        auto root = xmlOf (fresh.save());
        // With no `CustomState` and no `currentPreset`, only the three root attributes under test
        // remain to be read.
        root->removeChildElement (root->getChildByName ("CustomState"), true);
        root->removeAttribute ("currentPreset");
        root->setAttribute ("directTonic", c.directTonic);
        root->setAttribute ("tooltipsEnabled", c.tooltips);
        root->setAttribute ("glissCustomDegrees", c.degrees);

        // The name is set beforehand, so "Default" after the restore shows that a missing
        // `currentPreset` resets it. The tooltip flag starts at the opposite of the expected
        // value, so every case must write it.
        fresh.presetManager.setCurrentPresetName ("Something");
        fresh.tooltipsEnabled.store (! c.tooltipsEnabled);
        fresh.restore (blockOf (*root));

        EXPECT_EQ (fresh.tuningEngine.tonic.load(), c.tonic) << c.directTonic;
        EXPECT_EQ (fresh.tooltipsEnabled.load(), c.tooltipsEnabled) << c.tooltips;
        EXPECT_EQ (fresh.glissCustomDegrees.load(), c.mask) << c.degrees;
        EXPECT_EQ (fresh.presetManager.getCurrentPresetName(), "Default");
    }
}

TEST_F (PluginStateTest, TagsMatchIgnoringCaseAndAnotherRootKeepsTheParameters)
{
    prepareSource();
    auto root = xmlOf (source.save());
    // Upper-case tags still match: parameters and tuning both restore.
    root->setTagName ("PARAMETERS");
    root->getChildByName ("CustomState")->setTagName ("customstate");

    target.restore (blockOf (*root));
    EXPECT_EQ (target.processor.plain ("reverbMix"), source.processor.plain ("reverbMix"));
    EXPECT_EQ (target.tuningEngine.getIntervals(), testScale);

    StateRig other;
    const auto defaultMix = other.processor.plain ("reverbMix");
    // With a different root name, the parameters stay at their defaults, but `CustomState` and
    // `directTonic` are still read.
    root->setTagName ("Settings");
    // The `Data` attribute differs in case from `data` and is not read in its place. Once `data`
    // is removed below, the tuning falls back to defaults.
    root->getChildByName ("customstate")->setAttribute ("Data", "{}");
    other.restore (blockOf (*root));
    EXPECT_EQ (other.processor.plain ("reverbMix"), defaultMix);
    EXPECT_EQ (other.tuningEngine.getIntervals(), testScale);
    EXPECT_EQ (other.tuningEngine.tonic.load(), 3);

    StateRig capitalD;
    root->setTagName ("Parameters");
    root->getChildByName ("customstate")->removeAttribute ("data");
    capitalD.restore (blockOf (*root));
    EXPECT_EQ (capitalD.tuningEngine.getIntervals(), StateRig().tuningEngine.getIntervals());
}

TEST_F (PluginStateTest, UnsetGetterWritesNoCustomStateAndUnsetApplierSkipsIt)
{
    prepareSource();
    const auto withTuning = source.save();
    // A null getter writes no `CustomState`. A null applier ignores one that is present, while
    // `directTonic` and the parameters still restore.
    source.presetManager.getCustomState = nullptr;
    EXPECT_EQ (childTags (*xmlOf (source.save())).indexOf ("CustomState"), -1);

    target.presetManager.applyCustomState = nullptr;
    target.restore (withTuning);
    EXPECT_EQ (target.tuningEngine.getIntervals(), StateRig().tuningEngine.getIntervals());
    EXPECT_EQ (target.tuningEngine.tonic.load(), 3);
    EXPECT_EQ (target.processor.plain ("reverbMix"), source.processor.plain ("reverbMix"));
}
