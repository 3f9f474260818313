/*
 * Registers the page's preset functions: each reads its arguments through NativeArguments, acts on
 * the processor's preset manager and answers through its completion. Name-based save and load
 * answer with the manager's own success flag. Next and previous share one stepping routine over
 * the manager's list. The two dialog functions pass a callback wrapped by context.guard to the
 * dialog service, so their answer arrives only when the dialog closes, and a cancelled dialog,
 * seen as an empty juce::File, answers with a void var.
 */
#include "editor/functions/PresetFunctions.h"

#include "editor/functions/NativeArguments.h"
#include "presets/PresetFile.h"
#include "presets/PresetLog.h"
#include "processor/PluginProcessor.h"

namespace
{
using Arguments = NativeFunctionTable::Arguments;
using Completion = NativeFunctionTable::Completion;

KestrunePresetManager& presets (NativeFunctionContext& context)
{
    return context.processor.presetManager;
}

void savePreset (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto name = NativeArguments::text (arguments, 0);
    // When argument 0 yields no text, this answers false without touching the manager.
    done (name ? presets (context).savePreset (*name) : false);
}

void loadPreset (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto name = NativeArguments::text (arguments, 0);
    done (name ? presets (context).loadPreset (*name) : false);
}

void getPresetList (NativeFunctionContext& context, const Arguments&, Completion done)
{
    // Copied into a var array so the page receives a list; with no presets it receives an empty
    // array.
    juce::Array<juce::var> names;

    for (const auto& name : presets (context).getPresetList())
        names.add (name);

    done (names);
}

void getCurrentPreset (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (presets (context).getCurrentPresetName());
}

/** Loads the preset step places from the current one in the sorted list (wrapping round); a
    current name that is not listed gives the first name. Completes with the name now current. */
void stepPreset (NativeFunctionContext& context, int step, Completion done)
{
    auto& manager = presets (context);
    const auto list = manager.getPresetList();
    const auto current = manager.getCurrentPresetName();
    auto target = current;

    // With no presets the target stays the current name, and the load below is tried on that name.
    if (! list.isEmpty())
    {
        const auto n = list.size();
        const auto i = list.indexOf (current, false);
        // With list {A, B, C} (n = 3): current C (i = 2) and step 1 give (2 + 1 + 3) % 3 = 0,
        // which is A; current A and step -1 give (0 - 1 + 3) % 3 = 2, which is C. Adding n keeps
        // the left operand non-negative, since % of a negative number would give a negative index.
        target = i < 0 ? list[0] : list[(i + step + n) % n];
    }

    // If the load fails, this answers with whatever name the manager then reports, not the target.
    done (manager.loadPreset (target) ? target : manager.getCurrentPresetName());
}

void selectNextPreset (NativeFunctionContext& context, const Arguments&, Completion done)
{
    stepPreset (context, 1, std::move (done));
}

void selectPreviousPreset (NativeFunctionContext& context, const Arguments&, Completion done)
{
    stepPreset (context, -1, std::move (done));
}

void savePresetWithDialog (NativeFunctionContext& context, const Arguments&, Completion done)
{
    auto& manager = presets (context);
    const auto userFolder = manager.getPresetsDirectory().getChildFile ("User");
    // The folder is created before the dialog opens so that the dialog can start inside it.
    userFolder.createDirectory();

    // The manager is captured by reference and done by copy, so the completion stays alive until
    // the dialog answers.
    context.dialogs.chooseFile ({ FileDialogRequest::Kind::save, "Save Preset", userFolder, "*.json" },
                                context.guard ([&manager, done] (const juce::File& chosen)
    {
        if (chosen == juce::File())
        {
            done (juce::var());
            return;
        }

        // The chosen folder is not used: user presets always live in the "User" folder.
        const auto name = PresetFunctions::presetNameOf (chosen);
        // A chosen "Bright.json" saves the preset "Bright"; a failed save answers with a void var.
        done (manager.savePreset (name) ? juce::var (name) : juce::var());
    }));
}

void loadPresetFromFile (NativeFunctionContext& context, const Arguments&, Completion done)
{
    auto& manager = presets (context);

    context.dialogs.chooseFile ({ FileDialogRequest::Kind::open, "Load Preset", manager.getPresetsDirectory(), "*.json" },
                                context.guard ([&manager, done] (const juce::File& chosen)
    {
        if (chosen == juce::File())
        {
            done (juce::var());
            return;
        }

        const auto path = chosen.getFullPathName();

        if (! chosen.existsAsFile())
        {
            logPresetMessage ("File not found: " + path);
            done (juce::var());
            return;
        }

        // Any failure applyPresetJson reports on the file's contents is logged as a parse failure.
        if (! manager.applyPresetJson (PresetFile::read (chosen)))
        {
            logPresetMessage ("Failed to parse preset file: " + path);
            done (juce::var());
            return;
        }

        const auto name = PresetFunctions::presetNameOf (chosen);
        // The current name is set only after a successful apply, so a failed load keeps the
        // previous name.
        manager.setCurrentPresetName (name);
        logPresetMessage ("Preset loaded from file: " + path);
        done (name);
    }));
}
} // namespace

juce::String PresetFunctions::presetNameOf (const juce::File& file)
{
    const auto fileName = file.getFileName();
    // Five characters is the length of ".json": "Lead.JSON" gives "Lead", and "notes.txt" stays
    // whole.
    return fileName.endsWithIgnoreCase (".json") ? fileName.dropLastCharacters (5) : fileName;
}

void PresetFunctions::addTo (NativeFunctionTable& table)
{
    // Across the addTo functions of the preset, tuning, tuning-file, scale and voice functions,
    // these numbers cover 1 to 39 once each, so a new function needs a number that is not taken.
    table.add (2, "savePreset", savePreset);
    table.add (3, "loadPreset", loadPreset);
    table.add (4, "getPresetList", getPresetList);
    table.add (5, "getCurrentPreset", getCurrentPreset);
    table.add (6, "selectNextPreset", selectNextPreset);
    table.add (7, "selectPreviousPreset", selectPreviousPreset);
    table.add (8, "savePresetWithDialog", savePresetWithDialog);
    table.add (9, "loadPresetFromFile", loadPresetFromFile);
}
