#pragma once

#include "QueuedDialogs.h"
#include "editor/functions/NativeFunctions.h"
#include "presets/SafeFileWriter.h"
#include "processor/PluginProcessor.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

/** Dialogs that stay open until the test closes them, choosing a file or cancelling. */
class FakeDialogService final : public QueuedDialogs
{
public:
    /** Closes the oldest open dialog; an empty file cancels it. */
    void close (const juce::File& chosen = {})
    {
        ASSERT_FALSE (open.empty());
        auto dialog = std::move (open.front());
        open.pop_front();
        dialog.onClosed (chosen);
    }
};

/** Numbers a page can send that no function should take as a value. */
inline const double notANumber = std::numeric_limits<double>::quiet_NaN();
inline const double infinity = std::numeric_limits<double>::infinity();

inline juce::Array<juce::var> list (std::initializer_list<juce::var> values)
{
    return juce::Array<juce::var> (values);
}

/** What a native call delivered: how many times it completed, and the last value. */
struct CallOutcome
{
    int completions = 0;
    juce::var value;
};

/** A prepared processor (its factory presets written) in a temporary home, with the native
    functions over it and a fake dialog service. */
class EditorTest : public ::testing::Test
{
protected:
    EditorTest() { processor.prepareToPlay (48000.0, 512); }

    void TearDown() override { SafeFileWriter::failWriteForTesting (0); }

    static std::shared_ptr<CallOutcome> call (NativeFunctions& target, const char* name,
                                              const juce::Array<juce::var>& arguments = {})
    {
        auto outcome = std::make_shared<CallOutcome>();
        target.call (name, arguments, [outcome] (juce::var value)
        {
            ++outcome->completions;
            outcome->value = value;
        });
        return outcome;
    }

    std::shared_ptr<CallOutcome> call (const char* name, const juce::Array<juce::var>& arguments = {})
    {
        return call (functions, name, arguments);
    }

    juce::File userFolder() const { return processor.presetManager.getPresetsDirectory().getChildFile ("User"); }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TemporaryHome temporaryHome;
    TavrenAudioProcessor processor;
    std::shared_ptr<FakeDialogService> dialogs = std::make_shared<FakeDialogService>();
    NativeFunctions functions { processor, dialogs };
};
