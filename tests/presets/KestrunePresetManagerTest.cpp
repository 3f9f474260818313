/*
 * Tests KestrunePresetManager on the PresetTest fixture, which supplies a temporary home, the
 * processor, a manager and the user and factory folders. The tests cover where the preset folder
 * lies under XDG_DATA_HOME, a full save and load round trip with custom state, how loose or
 * hostile JSON is applied, files that can't be used, factory names shadowing user ones, names that
 * would leave the folder, failed saves, and the sorted preset list. Messages on stderr are
 * captured and compared exactly, so an empty capture means the call printed nothing.
 */
#include "PresetTest.h"
#include "support/HostValues.h"

#include <cmath>

namespace
{
juce::var tuningState()
{
    // Handed out by getCustomState in the round trip; applyCustomState must receive the same JSON
    // text back.
    return juce::JSON::parse (R"({"intervals": [0, 111.5, 386.3, 1200], "scaleName": "Test Scale", "tonic": 3,
                                  "presetIndex": 10, "octaveStretch": 1.01, "tuningMode": 1})");
}

} // namespace

using KestrunePresetManagerTest = PresetTest;

TEST_F (KestrunePresetManagerTest, ConstructionTouchesNothing)
{
    // Paths under the temporary home are compared before and after, so building a manager must
    // create no file or folder.
    const auto before = temporaryHome.listEverything();
    KestrunePresetManager another (processor.apvts, "Tavren");

    EXPECT_EQ (another.getCurrentPresetName(), "Default");
    EXPECT_EQ (temporaryHome.listEverything().joinIntoString ("\n"), before.joinIntoString ("\n"));
}

TEST_F (KestrunePresetManagerTest, PresetFolderFollowsXdgDataHome)
{
    // The fallback for any XDG_DATA_HOME that can't be used.
    const auto fallback = temporaryHome.home.getChildFile (".local/share/Tavren/Presets");
    // Only an absolute path is used; unset, empty, relative and tilde-prefixed values all fall
    // back to .local/share under home.
    const std::pair<std::optional<std::string>, juce::File> cases[] = {
        { temporaryHome.dataHome.getFullPathName().toStdString(), temporaryHome.dataHome.getChildFile ("Tavren/Presets") },
        { std::nullopt, fallback },
        { std::string(), fallback },
        { std::string ("relative/data"), fallback },
        { std::string ("~/data"), fallback },
    };

    for (const auto& [xdgDataHome, expected] : cases)
    {
        temporaryHome.setEnvironment ("XDG_DATA_HOME", xdgDataHome);
        EXPECT_EQ (manager.getPresetsDirectory(), expected) << xdgDataHome.value_or ("(unset)");
    }
}

TEST_F (KestrunePresetManagerTest, SaveThenLoadRestoresEveryParameterAndTheCustomState)
{
    juce::var applied;
    manager.getCustomState = [] { return tuningState(); };
    manager.applyCustomState = [&] (const juce::var& state) { applied = state; };

    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.37f * (float) (i + 1), 1.0f));

    std::vector<float> saved;
    // Read back after setting, so these are the snapped values the load must reproduce exactly.
    for (auto* parameter : parameters)
        saved.push_back (parameter->getValue());

    testing::internal::CaptureStderr();
    ASSERT_TRUE (manager.savePreset ("Mine"));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "[PresetManager] Preset saved: Mine\n");

    const auto text = userFolder().getChildFile ("Mine.json").loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto file = juce::JSON::parse (text);
    const auto& written = file["parameters"].getDynamicObject()->getProperties();
    ASSERT_EQ (written.size(), parameters.size());

    // A saved user preset lists its parameters in host index order, unlike the factory files,
    // whose keys come out alphabetical.
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (written.getName (i).toString(), dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->getParameterID());

    EXPECT_EQ (file["version"], juce::var ("1.0.0"));
    EXPECT_EQ (file["plugin"], juce::var ("Tavren"));
    // Only factory files carry "factory".
    EXPECT_FALSE (file.hasProperty ("factory"));

    // Both the parameters and the name are changed, so the load has to restore each.
    moveEveryParameter();
    manager.setCurrentPresetName ("Other");

    ASSERT_TRUE (manager.loadPreset ("Mine"));

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), saved[(size_t) i]) << parameters[i]->getName (100);

    EXPECT_EQ (juce::JSON::toString (applied), juce::JSON::toString (tuningState()));
    EXPECT_EQ (manager.getCurrentPresetName(), "Mine");
}

TEST_F (KestrunePresetManagerTest, AppliesKnownEntriesOnlyAndLeavesTheRest)
{
    // An unknown ID, a number given as a string, a bool and a null are mixed in, and the version
    // and plugin don't match; none of this may block the load.
    writeFile (userFolder(), "Partial",
               R"({"parameters": {"noSuchParameter": 0.3, "brightness": 0.25, "timbre": "0.8",
                                  "chorusBypass": true, "delayBypass": null}, "version": "9.9", "plugin": "Other"})");
    // delayBypass starts on, so the null entry is seen to turn it off.
    processor.setPlain ("delayBypass", 1.0f);
    const auto reverbMix = processor.plain ("reverbMix");

    ASSERT_TRUE (manager.loadPreset ("Partial"));

    EXPECT_FLOAT_EQ (processor.plain ("brightness"), 0.25f);
    EXPECT_FLOAT_EQ (processor.plain ("timbre"), 0.8f);
    EXPECT_FLOAT_EQ (processor.plain ("chorusBypass"), 1.0f);
    EXPECT_FLOAT_EQ (processor.plain ("delayBypass"), 0.0f);
    // reverbMix is absent from the file, so it keeps its value exactly.
    EXPECT_EQ (processor.plain ("reverbMix"), reverbMix);
}

TEST_F (KestrunePresetManagerTest, ValuesOutsideTheRangeNeverReachTheHost)
{
    // Finite values outside 0 to 1 must be clamped; 1e999 is too large for a double, and it and
    // the nan and -inf strings must leave their parameters as they were.
    writeFile (userFolder(), "Hostile",
               R"({"parameters": {"brightness": 1.5, "timbre": -2, "decayTime": 1e999, "bodySize": "nan",
                                  "bodyResonance": "-inf", "pluckPosition": 1e300}})");
    const auto decayTime = processor.plain ("decayTime");
    const auto bodySize = processor.plain ("bodySize");
    const auto bodyResonance = processor.plain ("bodyResonance");
    HostValues host;
    processor.addListener (&host);

    ASSERT_TRUE (manager.loadPreset ("Hostile"));
    processor.removeListener (&host);

    // Exactly three values reach the listener, as many as the finite entries, each already inside
    // 0 to 1.
    EXPECT_EQ (host.values.size(), 3u);
    for (auto value : host.values)
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;

    EXPECT_FLOAT_EQ (processor.plain ("brightness"), 1.0f);
    EXPECT_FLOAT_EQ (processor.plain ("timbre"), 0.0f);
    EXPECT_FLOAT_EQ (processor.plain ("pluckPosition"), 1.0f);
    EXPECT_EQ (processor.plain ("decayTime"), decayTime);
    EXPECT_EQ (processor.plain ("bodySize"), bodySize);
    EXPECT_EQ (processor.plain ("bodyResonance"), bodyResonance);
}

TEST_F (KestrunePresetManagerTest, CustomStateIsHandedOnWhateverItHolds)
{
    std::vector<juce::String> applied;
    manager.applyCustomState = [&] (const juce::var& state) { applied.push_back (juce::JSON::toString (state, true)); };
    writeFile (userFolder(), "OnlyTuning", R"({"customState": {"tonic": 4}})");
    writeFile (userFolder(), "NumberTuning", R"({"parameters": {}, "customState": 7})");
    writeFile (userFolder(), "NoTuning", R"({"parameters": {}})");

    EXPECT_TRUE (manager.loadPreset ("OnlyTuning"));
    EXPECT_TRUE (manager.loadPreset ("NumberTuning"));
    EXPECT_TRUE (manager.loadPreset ("NoTuning"));

    // The object and the number are passed on as they stand; the file without customState makes no
    // call, so there are two calls in all.
    EXPECT_EQ (applied, (std::vector<juce::String> { R"({"tonic": 4})", "7" }));
}

TEST_F (KestrunePresetManagerTest, UnusableFilesChangeNothing)
{
    // Empty text, text that is not JSON, a top-level array, and an object that lacks its closing
    // brace.
    const char* const texts[] = { "", "not json", "[0.5]", R"({"parameters": {"brightness": 0.9})" };
    manager.setCurrentPresetName ("Before");

    for (const auto* text : texts)
    {
        writeFile (userFolder(), "Broken", text);
        const auto brightness = processor.plain ("brightness");

        testing::internal::CaptureStderr();
        // Each is refused without a message and leaves the parameter and the current name
        // untouched.
        EXPECT_FALSE (manager.loadPreset ("Broken")) << text;
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ (processor.plain ("brightness"), brightness);
        EXPECT_EQ (manager.getCurrentPresetName(), "Before");
    }

    testing::internal::CaptureStderr();
    EXPECT_FALSE (manager.loadPreset ("Missing"));
    // Only a file that isn't there is reported.
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "[PresetManager] Preset not found: Missing\n");
}

TEST_F (KestrunePresetManagerTest, FactoryPresetHidesAndGuardsItsName)
{
    writeFile (factoryFolder(), "Shared", R"({"parameters": {"brightness": 0.1}, "factory": true})");
    const auto userFile = writeFile (userFolder(), "Shared", R"({"parameters": {"brightness": 0.9}})");
    const auto userText = userFile.loadFileAsString();

    // The factory file wins over the user file of the same name, so brightness reads 0.1.
    ASSERT_TRUE (manager.loadPreset ("Shared"));
    EXPECT_FLOAT_EQ (processor.plain ("brightness"), 0.1f);

    testing::internal::CaptureStderr();
    // Saving under a factory name is refused with a message, and the user file's text stays as it
    // was.
    EXPECT_FALSE (manager.savePreset ("Shared"));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "[PresetManager] Cannot overwrite factory preset: Shared\n");
    EXPECT_EQ (userFile.loadFileAsString(), userText);
}

TEST_F (KestrunePresetManagerTest, NamesThatWouldLeaveTheFolderAreRefusedSilently)
{
    factoryFolder().createDirectory();
    userFolder().createDirectory();
    writeFile (userFolder(), "Kept", R"({"parameters": {}})");

    // Separators of both kinds, parent steps, an absolute path, tilde forms and control
    // characters, 0x85 among them.
    const juce::String names[] = {
        "", "a/b", "../escape", "../../../../escape", "/absolute", "~", "~escape", "~/escape", "~root",
        "a\\b", "..\\escape", "tab\tname", "new\nline", "bell\x07", "delete\x7f",
        juce::String ("next") + juce::String::charToString (0x85) + "line",
    };

    for (const auto& name : names)
    {
        const auto before = temporaryHome.listEverything();
        manager.setCurrentPresetName ("Kept");

        testing::internal::CaptureStderr();
        // Both save and load refuse each name silently, create nothing and keep the current name.
        EXPECT_FALSE (manager.savePreset (name)) << name;
        EXPECT_FALSE (manager.loadPreset (name)) << name;
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "") << name;

        EXPECT_EQ (temporaryHome.listEverything().joinIntoString ("\n"), before.joinIntoString ("\n")) << name;
        EXPECT_EQ (manager.getCurrentPresetName(), "Kept");
    }
}

TEST_F (KestrunePresetManagerTest, DotsAloneStayInsideTheFolder)
{
    const auto before = temporaryHome.listEverything();

    // ".." alone is taken as an ordinary name, saved as ".." plus ".json" inside the user folder.
    ASSERT_TRUE (manager.savePreset (".."));
    EXPECT_TRUE (manager.loadPreset (".."));
    EXPECT_TRUE (userFolder().getChildFile ("...json").existsAsFile());

    const auto presets = manager.getPresetsDirectory();

    // Every path new since the start must be the presets folder, lie inside it, or be one of its
    // parents created on the way.
    for (const auto& path : temporaryHome.listEverything())
        if (! before.contains (path))
        {
            const auto added = temporaryHome.root.getChildFile (path);
            EXPECT_TRUE (added == presets || added.isAChildOf (presets) || presets.isAChildOf (added)) << path;
        }
}

TEST_F (KestrunePresetManagerTest, FailedSaveKeepsTheOldFileAndReportsFailure)
{
    processor.setPlain ("brightness", 0.2f);
    ASSERT_TRUE (manager.savePreset ("Keep"));
    const auto file = userFolder().getChildFile ("Keep.json");
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    processor.setPlain ("brightness", 0.8f);
    manager.setCurrentPresetName ("Other");
    // The next write fails, so the second save must not replace the first file.
    SafeFileWriter::failWriteForTesting (1);

    testing::internal::CaptureStderr();
    EXPECT_FALSE (manager.savePreset ("Keep"));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    // The old bytes survive, the name stays "Other", and the single entry in the folder shows no
    // temporary file was left behind.
    EXPECT_EQ (after, before);
    EXPECT_EQ (manager.getCurrentPresetName(), "Other");
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (KestrunePresetManagerTest, ListsEachNameOnceSortedIgnoringCase)
{
    // Before any folder exists the list is empty.
    EXPECT_TRUE (manager.getPresetList().isEmpty());

    const char* const factoryNames[] = { "gamma", "Shared", "Name_x" };
    const char* const userNames[] = { "alpha", "Beta", "Shared", "shared", "Namex" };
    for (const auto* name : factoryNames)
        writeFile (factoryFolder(), name, "{}");
    for (const auto* name : userNames)
        writeFile (userFolder(), name, "{}");

    // The marker, a .txt file, a folder named like a preset, and temporary files from
    // temporaryFileFor must all stay out of the list.
    factoryFolder().getChildFile (".version").replaceWithText ("2.0.1");
    userFolder().getChildFile ("notes.txt").replaceWithText ("{}");
    userFolder().getChildFile ("folder.json").createDirectory();
    SafeFileWriter::temporaryFileFor (userFolder().getChildFile ("alpha.json")).replaceWithText ("{}");
    SafeFileWriter::temporaryFileFor (factoryFolder().getChildFile ("gamma.json")).replaceWithText ("{}");

    const auto list = manager.getPresetList();

    // Eight names give seven entries: the factory and user "Shared" count once, while "shared"
    // differs in case and stays separate.
    EXPECT_EQ (list.size(), 7);
    EXPECT_EQ (list.indexOf ("alpha"), 0);
    EXPECT_EQ (list.indexOf ("Beta"), 1);
    EXPECT_EQ (list.indexOf ("gamma"), 2);
    // Sorting ignores case, so Beta follows alpha and gamma follows Beta; Namex ahead of Name_x
    // pins where the underscore sorts.
    EXPECT_EQ (list.indexOf ("Namex"), 3);
    EXPECT_EQ (list.indexOf ("Name_x"), 4);
    // The two spellings of Shared must sit next to each other, in either order.
    EXPECT_EQ (std::abs (list.indexOf ("Shared") - list.indexOf ("shared")), 1);
}
