/*
 * Runs NativeFunctions with a NativeCallLog attached. Each dispatched call is logged with its
 * name, its arguments as given, whether it completed and its result. An unknown name is neither
 * logged nor completed. A name listed in holdBack keeps its completion until releaseHeld. After
 * close, neither a held call nor a new one completes.
 */
#include "EditorTest.h"

class NativeFunctionsTest : public EditorTest
{
protected:
    NativeFunctionsTest() { functions.attachCallLog (log); }

    std::shared_ptr<NativeCallLog> log = std::make_shared<NativeCallLog>();
};

TEST_F (NativeFunctionsTest, TheCallLogRecordsNameArgumentsAndCompletion)
{
    call ("setTooltipsEnabled", list ({ true, "extra" }));
    call ("getTooltipsEnabled");
    // The save dialog stays open in the fake service, so this call is logged but left incomplete
    // until the dialog is closed.
    const auto dialog = call ("savePresetWithDialog");

    ASSERT_EQ (log->calls.size(), 3u);
    EXPECT_EQ (log->calls[0].name, "setTooltipsEnabled");
    EXPECT_EQ (juce::JSON::toString (juce::var (log->calls[0].arguments), true), R"([true, "extra"])");
    EXPECT_TRUE (log->calls[0].completed);
    EXPECT_TRUE (log->calls[1].result == juce::var (true));
    EXPECT_FALSE (log->calls[2].completed);

    // Closing with no file cancels the dialog, which completes the logged call with a void result.
    dialogs->close();
    EXPECT_TRUE (log->calls[2].completed);
    EXPECT_TRUE (log->calls[2].result.isVoid());
    EXPECT_EQ (dialog->completions, 1);
}

TEST_F (NativeFunctionsTest, AnUnknownNameReachesNoFunction)
{
    const auto outcome = call ("noSuchFunction", list ({ 1 }));
    EXPECT_EQ (outcome->completions, 0);
    EXPECT_TRUE (log->calls.empty());
}

TEST_F (NativeFunctionsTest, HeldBackCompletionsWaitForTheTestAndNeverOutliveTheEditor)
{
    log->holdBack.add ("getCurrentPreset");

    const auto held = call ("getCurrentPreset");
    const auto direct = call ("getVoiceCount");
    EXPECT_EQ (held->completions, 0);
    EXPECT_EQ (direct->completions, 1);

    log->releaseHeld();
    EXPECT_EQ (held->completions, 1);
    EXPECT_EQ (held->value.toString(), "Default");
    // The log marks a held call completed only when it is released.
    EXPECT_TRUE (log->calls[0].completed);

    const auto late = call ("getCurrentPreset");
    // Closing between the call and the release means the held completion is dropped; it is not
    // delivered late.
    functions.close();
    log->releaseHeld();
    EXPECT_EQ (late->completions, 0);
    EXPECT_EQ (call ("getVoiceCount")->completions, 0);
}
