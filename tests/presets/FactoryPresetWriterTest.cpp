/*
 * Tests the factory preset table and FactoryPresetWriter, which fills the factory folder with one
 * JSON file per preset plus a .version marker. The fixture's initialize runs the writer and
 * returns what it printed to stderr, and expectComplete checks for exactly the 48 presets and a
 * marker reading "2.0.1". The tests cover a first run, a current marker that leaves the folder
 * alone, stale or missing markers that rebuild it, write failures injected through SafeFileWriter,
 * a factory path that is a plain file, and loading every written preset through the manager.
 */
#include "PresetTest.h"

#include "presets/FactoryPresetTable.h"
#include "presets/FactoryPresetWriter.h"
#include "presets/PresetFile.h"

#include <set>

namespace
{
// Thirty keys every preset must define; together with optionalKeys they are the only keys a preset
// may hold.
const char* const keysInEveryPreset[] = {
    "stringMaterial", "brightness", "timbre", "decayTime", "bodySize", "bodyResonance", "woodType",
    "sympatheticAmount", "pluckPosition", "fingerHardness", "attackNoise", "stringTension",
    "stringStiffness", "bridgeBrightness", "humanize", "stringCrosstalk", "sympatheticQ",
    "bodyModeSpread", "stringGauge", "stringLength", "chorusBypass", "chorusMix", "delayBypass",
    "delayMix", "eqBypass", "eqLowGain", "eqMidGain", "eqHighGain", "reverbBypass", "reverbMix",
};

// The reverb, chorus and delay keys here appear exactly when the matching mix is above zero.
const char* const optionalKeys[] = {
    "reverbSize", "reverbDamp", "reverbPredelay", "chorusRate", "chorusDepth", "delayTime",
    "delayFeedback", "delayMode", "technique",
};

// Counts the table entries whose parameter map passes the predicate.
int countWhere (const std::vector<KestrunePresetManager::FactoryPresetDef>& table,
                const std::function<bool (const std::map<juce::String, float>&)>& predicate)
{
    return (int) std::count_if (table.begin(), table.end(), [&] (const auto& p) { return predicate (p.parameters); });
}
} // namespace

class FactoryPresetWriterTest : public PresetTest
{
protected:
    juce::File marker() const { return factoryFolder().getChildFile (".version"); }

    juce::Array<juce::File> presetFiles() const
    {
        // Only top-level .json files, so the marker is not counted.
        return factoryFolder().findChildFiles (juce::File::findFiles, false, "*.json");
    }

    /** Runs the writer and returns what it printed. */
    juce::String initialize()
    {
        // stderr is captured only for the length of the run, so the returned text is the writer's
        // report alone.
        testing::internal::CaptureStderr();
        FactoryPresetWriter::initializeFactoryPresets (manager);
        return testing::internal::GetCapturedStderr();
    }

    void expectComplete()
    {
        EXPECT_EQ (presetFiles().size(), 48);
        // Exactly five bytes: "2.0.1" with no line ending or padding.
        EXPECT_EQ (marker().loadFileAsString(), "2.0.1");
        EXPECT_EQ (marker().getSize(), 5);
        // 48 presets plus the marker, so no temporary or stray file is left.
        EXPECT_EQ (factoryFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 49);
    }

    const juce::String rebuilt48 { "[PresetManager] Factory presets initialized: 48\n" };
};

TEST_F (FactoryPresetWriterTest, TableHoldsTheFactoryKeysInEveryPreset)
{
    const auto table = createFactoryPresetTable();
    ASSERT_EQ (table.size(), 48u);

    std::set<juce::String> names;
    std::set<juce::String> allowed (std::begin (keysInEveryPreset), std::end (keysInEveryPreset));
    allowed.insert (std::begin (optionalKeys), std::end (optionalKeys));

    for (const auto& preset : table)
    {
        names.insert (preset.name);
        // No factory preset carries custom state, which matches the absence of "customState" from
        // every written file.
        EXPECT_TRUE (preset.customState.isVoid());

        for (const auto* key : keysInEveryPreset)
            EXPECT_EQ (preset.parameters.count (key), 1u) << preset.name << " " << key;

        for (const auto& [id, value] : preset.parameters)
        {
            EXPECT_EQ (allowed.count (id), 1u) << preset.name << " " << id;
            // Values are normalised, so every key of every preset lies in 0 to 1.
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << preset.name << " " << id;
        }

        const auto& p = preset.parameters;
        // In every preset bridgeBrightness equals stringTension.
        EXPECT_EQ (p.at ("bridgeBrightness"), p.at ("stringTension")) << preset.name;
        // The reverb detail keys come as a set of three, present exactly when reverbMix is above
        // zero; the chorus and delay details come in sets of two under the same rule.
        EXPECT_EQ (p.count ("reverbSize") + p.count ("reverbDamp") + p.count ("reverbPredelay"),
                   p.at ("reverbMix") > 0.0f ? 3u : 0u) << preset.name;
        EXPECT_EQ (p.count ("chorusRate") + p.count ("chorusDepth"), p.at ("chorusMix") > 0.0f ? 2u : 0u) << preset.name;
        EXPECT_EQ (p.count ("delayTime") + p.count ("delayFeedback"), p.at ("delayMix") > 0.0f ? 2u : 0u) << preset.name;
    }

    EXPECT_EQ (names.size(), 48u);
    EXPECT_EQ (countWhere (table, [] (const auto& p) { return p.at ("reverbMix") > 0.0f; }), 22);
    EXPECT_EQ (countWhere (table, [] (const auto& p) { return p.at ("chorusMix") > 0.0f; }), 10);
    EXPECT_EQ (countWhere (table, [] (const auto& p) { return p.at ("delayMix") > 0.0f; }), 4);
    // 1/3 is technique index 1 of 0 to 3, and 1.0 is delayMode's last choice; exactlyEqual keeps
    // the comparison bit for bit.
    EXPECT_EQ (countWhere (table, [] (const auto& p) { return p.count ("technique") == 1 && juce::exactlyEqual (p.at ("technique"), 1.0f / 3.0f); }), 4);
    EXPECT_EQ (countWhere (table, [] (const auto& p) { return p.count ("delayMode") == 1 && juce::exactlyEqual (p.at ("delayMode"), 1.0f); }), 1);
    EXPECT_EQ (table.front().name, "Ancient Lyre");
    EXPECT_EQ (table.back().name, "Future Primitive");
}

TEST_F (FactoryPresetWriterTest, FirstRunWritesEveryPresetOnOneLineAndTheMarker)
{
    EXPECT_EQ (initialize(), rebuilt48);
    expectComplete();

    for (const auto& file : presetFiles())
    {
        const auto text = file.loadFileAsString();
        // containsAnyOf checks each character, so neither a carriage return nor a line feed may
        // appear: every file is one line.
        EXPECT_FALSE (text.containsAnyOf ("\r\n")) << file.getFileName();

        const auto preset = PresetFile::read (file);
        EXPECT_EQ (preset["factory"], juce::var (true));
        EXPECT_EQ (preset["version"], juce::var ("1.0.0"));
        EXPECT_EQ (preset["plugin"], juce::var ("Tavren"));
        EXPECT_FALSE (preset.hasProperty ("customState"));
    }

    const auto lyre = PresetFile::read (factoryFolder().getChildFile ("Ancient Lyre.json"));
    juce::StringArray keys;
    for (const auto& entry : lyre["parameters"].getDynamicObject()->getProperties())
        keys.add (entry.name.toString());

    // Ancient Lyre holds the 30 required keys plus reverbDamp, reverbPredelay and reverbSize,
    // because its reverbMix is above zero; the written keys come out in alphabetical order.
    EXPECT_EQ (keys.joinIntoString (","),
               "attackNoise,bodyModeSpread,bodyResonance,bodySize,bridgeBrightness,brightness,chorusBypass,"
               "chorusMix,decayTime,delayBypass,delayMix,eqBypass,eqHighGain,eqLowGain,eqMidGain,"
               "fingerHardness,humanize,pluckPosition,reverbBypass,reverbDamp,reverbMix,reverbPredelay,"
               "reverbSize,stringCrosstalk,stringGauge,stringLength,stringMaterial,stringStiffness,"
               "stringTension,sympatheticAmount,sympatheticQ,timbre,woodType");
    EXPECT_EQ ((float) (double) lyre["parameters"]["brightness"], 0.35f);
    // woodType 2/3 is index 2 of four; the var holds a double, narrowed to float to match the
    // table exactly.
    EXPECT_EQ ((float) (double) lyre["parameters"]["woodType"], 2.0f / 3.0f);
}

TEST_F (FactoryPresetWriterTest, CurrentFolderIsLeftAlone)
{
    initialize();
    // Every file's time is set far back, so any rewrite would show as a newer time.
    const auto longAgo = juce::Time (2001, 0, 1, 0, 0);
    for (const auto& file : factoryFolder().findChildFiles (juce::File::findFiles, false))
        file.setLastModificationTime (longAgo);
    // A deleted preset must stay deleted while the marker is current.
    factoryFolder().getChildFile ("Bell Tones.json").deleteFile();

    // A trailing line ending or short padding around the version still counts as current.
    for (const auto* markerText : { "2.0.1", "2.0.1\r\n", "  2.0.1\t" })
    {
        marker().replaceWithText (markerText);
        marker().setLastModificationTime (longAgo);

        EXPECT_EQ (initialize(), "") << markerText;

        for (const auto& file : factoryFolder().findChildFiles (juce::File::findFiles, false))
            EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFileName();
        EXPECT_EQ (presetFiles().size(), 47);
    }
}

TEST_F (FactoryPresetWriterTest, StaleOrMissingMarkerRebuildsTheFolder)
{
    const juce::File user = writeFile (userFolder(), "Mine", R"({"parameters": {}})");
    const auto userText = user.loadFileAsString();

    // 64 spaces before the version: unlike the short padding in the test above, this marker must
    // count as stale.
    const juce::String overlong = juce::String::repeatedString (" ", 64) + "2.0.1";

    // Each differs from "2.0.1" by a prefix, a suffix, an extra digit, a lower number or by being
    // empty, and each must trigger a full rebuild.
    for (const auto& markerText : { juce::String ("2.0.0"), juce::String(), juce::String ("v2.0.1"),
                                    juce::String ("2.0.1x"), juce::String ("2.0.10"), overlong })
    {
        initialize();
        // A stray file and a missing preset are set up before each run; the rebuild must remove
        // the one and restore the other.
        writeFile (factoryFolder(), "Added by the user", "{}");
        factoryFolder().getChildFile ("Bell Tones.json").deleteFile();
        marker().replaceWithText (markerText);

        EXPECT_EQ (initialize(), rebuilt48) << markerText;
        expectComplete();
        EXPECT_FALSE (factoryFolder().getChildFile ("Added by the user.json").exists());
    }

    marker().deleteFile();
    // A directory in place of the marker also counts as no marker.
    ASSERT_TRUE (marker().createDirectory());
    EXPECT_EQ (initialize(), rebuilt48);
    expectComplete();

    // A rebuild leaves the user folder's file as it was.
    EXPECT_EQ (user.loadFileAsString(), userText);
}

TEST_F (FactoryPresetWriterTest, FailedWriteIsReportedAndRepairedAtTheNextRun)
{
    // The count of 47 after each run shows one preset write failing for each k: the first, one in
    // the middle, or the last; write 49, the marker, is tested separately.
    for (int k : { 1, 17, 48 })
    {
        // Each round starts from nothing, so the counts below cover this run's files only.
        factoryFolder().deleteRecursively();
        SafeFileWriter::failWriteForTesting (k);

        EXPECT_EQ (initialize(), "[PresetManager] Factory presets initialized: 47\n") << k;
        EXPECT_EQ (presetFiles().size(), 47);
        // With a preset short, no marker is written, so the next run finds none and rebuilds.
        EXPECT_FALSE (marker().exists());
        // The failed write leaves no temporary file behind: 47 entries, all of them presets.
        EXPECT_EQ (factoryFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 47) << "temporary left";

        EXPECT_EQ (initialize(), rebuilt48) << k;
        expectComplete();
    }
}

TEST_F (FactoryPresetWriterTest, FailedMarkerWriteRebuildsAtTheNextRun)
{
    SafeFileWriter::failWriteForTesting (49);

    // All 48 presets are written and reported while the marker is not, so the next run writes all
    // 48 again.
    EXPECT_EQ (initialize(), rebuilt48);
    EXPECT_FALSE (marker().exists());
    EXPECT_EQ (factoryFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 48);

    EXPECT_EQ (initialize(), rebuilt48);
    expectComplete();
}

TEST_F (FactoryPresetWriterTest, FactoryAsAPlainFileWritesNothing)
{
    manager.getPresetsDirectory().createDirectory();
    ASSERT_TRUE (factoryFolder().replaceWithText ("not a folder"));

    // The writer reports zero, keeps the file's text and creates nothing beside it.
    EXPECT_EQ (initialize(), "[PresetManager] Factory presets initialized: 0\n");
    EXPECT_EQ (factoryFolder().loadFileAsString(), "not a folder");
    EXPECT_EQ (manager.getPresetsDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (FactoryPresetWriterTest, EveryFactoryPresetLoadsAndApplies)
{
    initialize();
    // masterVolume is in no preset's key list, so loading must leave it at -12 dB.
    processor.setPlain ("masterVolume", -12.0f);

    for (const auto& preset : createFactoryPresetTable())
    {
        moveEveryParameter();
        // Set again before each load so that every value checked below comes from the preset just
        // loaded.
        processor.setPlain ("masterVolume", -12.0f);

        ASSERT_TRUE (manager.loadPreset (preset.name)) << preset.name;

        const auto file = PresetFile::read (factoryFolder().getChildFile (preset.name + ".json"));
        const auto& entries = file["parameters"].getDynamicObject()->getProperties();
        // The file holds exactly the table's keys, none added by the writer.
        EXPECT_EQ (entries.size(), (int) preset.parameters.size());

        for (const auto& entry : entries)
        {
            const auto id = entry.name.toString();
            const auto& parameter = processor.parameter (id);
            // File values are normalised, and the expected plain value is their conversion, e.g.
            // woodType 2/3 gives 2.
            const auto expected = parameter.convertFrom0to1 ((float) (double) entry.value);

            // A bool keeps only on or off, so it is compared by which side of 0.5 it sits on.
            if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
                EXPECT_EQ (processor.plain (id) >= 0.5f, expected >= 0.5f) << preset.name << " " << id;
            else
                EXPECT_EQ (processor.plain (id), expected) << preset.name << " " << id;
        }

        EXPECT_FLOAT_EQ (processor.plain ("masterVolume"), -12.0f) << preset.name;
        EXPECT_EQ (manager.getCurrentPresetName(), preset.name);
    }
}
