/*
 * Tests the preset functions through EditorTest's dispatcher, temporary home and fake dialog
 * service. Named calls complete at once. Dialog calls complete only when the test closes the
 * oldest open dialog, and complete with void on cancel or failure. The tests cover listing and
 * stepping through the sorted list, named load and save, and both dialogs. They also cover an
 * editor destroyed while its dialogs are open, and dialogs that overlap.
 */
#include "EditorTest.h"

#include "editor/PluginEditor.h"

namespace
{
// A value that is not an array gives an empty list.
juce::StringArray namesOf (const juce::var& list)
{
    juce::StringArray names;

    if (const auto* items = list.getArray())
        for (const auto& item : *items)
            names.add (item.toString());

    return names;
}
} // namespace

class PresetFunctionsTest : public EditorTest
{
protected:
    juce::StringArray listed() { return namesOf (call ("getPresetList")->value); }

    juce::String current() { return processor.presetManager.getCurrentPresetName(); }

    juce::File factoryFolder() const { return processor.presetManager.getPresetsDirectory().getChildFile ("Factory"); }
};

TEST_F (PresetFunctionsTest, ListsTheFactoryPresetsSortedAndStartsAtDefault)
{
    const auto list = call ("getPresetList");
    EXPECT_EQ (list->completions, 1);
    EXPECT_TRUE (list->value.isArray());

    const auto names = namesOf (list->value);
    // 48 factory presets, in the same order the preset manager lists them.
    EXPECT_EQ (names.size(), 48);
    EXPECT_EQ (names, processor.presetManager.getPresetList());

    const auto preset = call ("getCurrentPreset");
    EXPECT_EQ (preset->completions, 1);
    EXPECT_EQ (preset->value.toString(), "Default");
}

TEST_F (PresetFunctionsTest, NamedLoadAndSaveNeedANameAndIgnoreFurtherArguments)
{
    const auto names = listed();

    // With no name argument both functions complete with false.
    for (const char* function : { "savePreset", "loadPreset" })
    {
        const auto outcome = call (function);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value == juce::var (false));
    }

    // The failed save created no user folder, and the failed load kept "Default".
    EXPECT_FALSE (userFolder().exists());
    EXPECT_EQ (current(), "Default");

    // The extra argument is ignored and the load succeeds.
    const auto load = call ("loadPreset", list ({ names[3], "ignored" }));
    EXPECT_EQ (load->completions, 1);
    EXPECT_TRUE (load->value == juce::var (true));
    EXPECT_EQ (current(), names[3]);

    const auto save = call ("savePreset", list ({ "Mine", 42 }));
    EXPECT_TRUE (save->value == juce::var (true));
    EXPECT_TRUE (userFolder().getChildFile ("Mine.json").existsAsFile());

    EXPECT_TRUE (call ("loadPreset", list ({ "No Such Preset" }))->value == juce::var (false));
    // Saving under a factory preset's name is refused.
    EXPECT_TRUE (call ("savePreset", list ({ names[0] }))->value == juce::var (false));
}

TEST_F (PresetFunctionsTest, NextAndPreviousWrapRoundTheSortedList)
{
    const auto names = listed();
    const auto n = names.size();

    // "Default" is not listed: both directions start at the first name.
    for (const char* function : { "selectNextPreset", "selectPreviousPreset" })
    {
        processor.presetManager.setCurrentPresetName ("Default");
        const auto outcome = call (function);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_EQ (outcome->value.toString(), names[0]);
        EXPECT_EQ (current(), names[0]);
    }

    EXPECT_EQ (call ("selectNextPreset")->value.toString(), names[1]);
    EXPECT_EQ (call ("selectPreviousPreset")->value.toString(), names[0]);
    // Stepping back from the first name wraps to the last, and stepping forward from the last
    // wraps to the first.
    EXPECT_EQ (call ("selectPreviousPreset")->value.toString(), names[n - 1]);
    EXPECT_EQ (call ("selectNextPreset")->value.toString(), names[0]);

    // Case counts: a name that differs only in case is not found.
    processor.presetManager.setCurrentPresetName (names[5].toUpperCase());
    // An uppercased name is not found, so the step starts over at names[0].
    EXPECT_EQ (call ("selectNextPreset")->value.toString(), names[0]);
}

TEST_F (PresetFunctionsTest, AStepThatCannotLoadKeepsTheCurrentName)
{
    const auto names = listed();
    call ("loadPreset", list ({ names[0] }));
    // Damages the file of the preset a next step would load.
    factoryFolder().getChildFile (names[1] + ".json").replaceWithText ("{ damaged");

    const auto outcome = call ("selectNextPreset");
    EXPECT_EQ (outcome->completions, 1);
    // The failed load leaves the current name on names[0].
    EXPECT_EQ (outcome->value.toString(), names[0]);

    factoryFolder().deleteRecursively();
    processor.presetManager.setCurrentPresetName ("Gone");
    // With the factory folder deleted there is nothing to step to, and the current name comes back
    // unchanged.
    EXPECT_EQ (call ("selectPreviousPreset")->value.toString(), "Gone");
}

TEST_F (PresetFunctionsTest, SaveDialogSavesIntoTheUserFolderKeepingEveryDotButJson)
{
    struct Case
    {
        const char* chosenName;
        const char* presetName;
    };

    // Only a trailing .json, in any case, is removed from the chosen name; other dots stay, so
    // "notes.txt" stays "notes.txt".
    const Case cases[] = {
        { "Warm v1.2", "Warm v1.2" },
        { "Warm v1.2.json", "Warm v1.2" },
        { "Bright.JSON", "Bright" },
        { "Près de la table ¢.json", "Près de la table ¢" },
        { "notes.txt", "notes.txt" },
    };

    // The chosen file lies outside the user folder; only its name is used.
    const auto elsewhere = temporaryHome.root.getChildFile ("Desktop");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosenName);
        const auto outcome = call ("savePresetWithDialog");
        EXPECT_EQ (outcome->completions, 0);
        ASSERT_EQ (dialogs->open.size(), 1u);

        const auto& request = dialogs->open[0].request;
        EXPECT_EQ (request.kind, FileDialogRequest::Kind::save);
        EXPECT_EQ (request.title, "Save Preset");
        // The save dialog opens in the user folder and filters on *.json.
        EXPECT_EQ (request.startLocation, userFolder());
        EXPECT_EQ (request.filePattern, "*.json");

        dialogs->close (elsewhere.getChildFile (juce::CharPointer_UTF8 (c.chosenName)));
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_EQ (outcome->value.toString(), juce::String (juce::CharPointer_UTF8 (c.presetName)));
        EXPECT_TRUE (userFolder().getChildFile (juce::String (juce::CharPointer_UTF8 (c.presetName)) + ".json").existsAsFile());
        EXPECT_EQ (current(), juce::String (juce::CharPointer_UTF8 (c.presetName)));
    }

    // Nothing is written where the file was chosen, and "Warm v1.2" is not cut at its first dot.
    EXPECT_FALSE (elsewhere.exists());
    EXPECT_FALSE (userFolder().getChildFile ("Warm v1.json").exists());
}

TEST_F (PresetFunctionsTest, SaveDialogCancelledOrRefusedCompletesWithNull)
{
    const auto cancelled = call ("savePresetWithDialog");
    // The user folder is created when the dialog opens, before any file is chosen.
    EXPECT_TRUE (userFolder().isDirectory());
    dialogs->close();
    EXPECT_EQ (cancelled->completions, 1);
    EXPECT_TRUE (cancelled->value.isVoid());
    // A cancel writes no file.
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFiles), 0);

    const auto factoryName = call ("savePresetWithDialog");
    // Choosing a factory preset's name is refused, as with the named save.
    dialogs->close (userFolder().getChildFile (listed()[0] + ".json"));
    EXPECT_EQ (factoryName->completions, 1);
    EXPECT_TRUE (factoryName->value.isVoid());

    // Arms a write failure, which TearDown clears again.
    SafeFileWriter::failWriteForTesting (1);
    const auto failedWrite = call ("savePresetWithDialog");
    dialogs->close (userFolder().getChildFile ("Full Disk"));
    EXPECT_EQ (failedWrite->completions, 1);
    EXPECT_TRUE (failedWrite->value.isVoid());
    // None of the three attempts changed the current name.
    EXPECT_EQ (current(), "Default");
}

TEST_F (PresetFunctionsTest, LoadDialogAppliesAFileFromAnywhereAndNamesThePresetAfterIt)
{
    processor.presetManager.savePreset ("Source");
    // A copy of a saved preset outside the presets folder, its name holding dots.
    const auto outside = temporaryHome.root.getChildFile ("Downloads/Harp v2.5.json");
    outside.getParentDirectory().createDirectory();
    ASSERT_TRUE (userFolder().getChildFile ("Source.json").copyFileTo (outside));

    auto& volume = *processor.apvts.getParameter ("masterVolume");
    const auto saved = volume.getValue();
    // Moves the volume to the far side of its range so that the load restoring it can be seen.
    volume.setValueNotifyingHost (saved < 0.5f ? 0.9f : 0.1f);

    const auto outcome = call ("loadPresetFromFile");
    EXPECT_EQ (outcome->completions, 0);
    ASSERT_EQ (dialogs->open.size(), 1u);
    EXPECT_EQ (dialogs->open[0].request.kind, FileDialogRequest::Kind::open);
    EXPECT_EQ (dialogs->open[0].request.title, "Load Preset");
    // Unlike saving, the load dialog opens at the presets directory itself and accepts a file from
    // anywhere.
    EXPECT_EQ (dialogs->open[0].request.startLocation, processor.presetManager.getPresetsDirectory());
    EXPECT_EQ (dialogs->open[0].request.filePattern, "*.json");

    dialogs->close (outside);
    EXPECT_EQ (outcome->completions, 1);
    EXPECT_EQ (outcome->value.toString(), "Harp v2.5");
    // The preset is named after the file, less .json, with its dots kept.
    EXPECT_EQ (current(), "Harp v2.5");
    EXPECT_FLOAT_EQ (volume.getValue(), saved);

    // Not a listed name: the next step starts at the first listed preset.
    EXPECT_EQ (call ("selectNextPreset")->value.toString(), listed()[0]);
}

TEST_F (PresetFunctionsTest, LoadDialogFailuresCompleteWithNullAndChangeNothing)
{
    const auto broken = temporaryHome.root.getChildFile ("broken.json");
    broken.replaceWithText ("{ not json");
    const auto notAnObject = temporaryHome.root.getChildFile ("list.json");
    notAnObject.replaceWithText ("[1, 2, 3]");

    auto& volume = *processor.apvts.getParameter ("masterVolume");
    volume.setValueNotifyingHost (0.25f);

    // Cancel, a missing file, broken JSON, a JSON array rather than an object, and a folder each
    // complete with void and leave the name and volume alone.
    for (const auto& chosen : { juce::File(), temporaryHome.root.getChildFile ("missing.json"), broken, notAnObject,
                                temporaryHome.root })
    {
        SCOPED_TRACE (chosen.getFullPathName());
        const auto outcome = call ("loadPresetFromFile");
        dialogs->close (chosen);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_TRUE (outcome->value.isVoid());
        EXPECT_EQ (current(), "Default");
        EXPECT_FLOAT_EQ (volume.getValue(), 0.25f);
    }
}

TEST_F (PresetFunctionsTest, ADialogOpenWhenTheEditorClosesNeverCompletesAndTouchesNothing)
{
    auto editor = std::make_unique<TavrenAudioProcessorEditor> (
        processor, TavrenAudioProcessorEditor::Setup { dialogs, {}, false });

    // Both calls go through the editor's own NativeFunctions, so they end with the editor.
    const auto save = call (editor->getNativeFunctions(), "savePresetWithDialog");
    const auto load = call (editor->getNativeFunctions(), "loadPresetFromFile");
    ASSERT_EQ (dialogs->open.size(), 2u);

    // Sets the current name to "Elsewhere" and gives the load dialog a real preset file to choose.
    processor.presetManager.savePreset ("Elsewhere");
    const auto other = temporaryHome.root.getChildFile ("Other.json");
    ASSERT_TRUE (userFolder().getChildFile ("Elsewhere.json").copyFileTo (other));
    editor.reset();

    // Both dialogs close after the editor is gone. Neither completes, no file is saved, and the
    // load does not replace "Elsewhere".
    dialogs->close (userFolder().getChildFile ("After Close"));
    dialogs->close (other);

    EXPECT_EQ (save->completions, 0);
    EXPECT_EQ (load->completions, 0);
    EXPECT_FALSE (userFolder().getChildFile ("After Close.json").exists());
    EXPECT_EQ (current(), "Elsewhere");
}

TEST_F (PresetFunctionsTest, ASecondDialogDoesNotStopTheFirstFromCompleting)
{
    const auto first = call ("savePresetWithDialog");
    const auto second = call ("savePresetWithDialog");

    // Dialogs close oldest first: the first saves "First" and the second is cancelled, each
    // completing on its own.
    dialogs->close (userFolder().getChildFile ("First"));
    dialogs->close();

    EXPECT_EQ (first->completions, 1);
    EXPECT_EQ (first->value.toString(), "First");
    EXPECT_EQ (second->completions, 1);
    EXPECT_TRUE (second->value.isVoid());
}
