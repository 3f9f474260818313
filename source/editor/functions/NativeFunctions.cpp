/*
 * Dispatches the page's native calls by name to the shared function table with this editor's
 * context, optionally records each call and its result in a call log, and stops all further calls
 * and dialog callbacks once closed.
 */
#include "editor/functions/NativeFunctions.h"

NativeFunctions::NativeFunctions (TavrenAudioProcessor& processor, std::shared_ptr<DialogService> dialogs)
    : dialogService (std::move (dialogs)),
      context { processor, *dialogService }
{
}

NativeFunctions::~NativeFunctions()
{
    // close may already have run from the editor's destructor; running it again only sets the flag
    // and resets the pointer once more.
    close();
}

void NativeFunctions::close()
{
    *context.alive = false;
    // After this the context's dialogs reference may no longer name a live service, so no function
    // may run once alive is false, which call checks.
    dialogService.reset();
}

void NativeFunctions::call (const juce::Identifier& name, const NativeFunctionTable::Arguments& arguments,
                            NativeFunctionTable::Completion completion)
{
    const auto* row = NativeFunctionTable::editorFunctions().find (name);

    // Unknown names and calls after close are dropped, and their completion is never called.
    if (row == nullptr || ! *context.alive)
        return;

    row->function (context, arguments, logged (name, arguments, std::move (completion)));
}

NativeFunctionTable::Completion NativeFunctions::logged (const juce::Identifier& name,
                                                         const NativeFunctionTable::Arguments& arguments,
                                                         NativeFunctionTable::Completion completion)
{
    if (callLog == nullptr)
        return completion;

    // The position is kept instead of a reference, because later push_backs may move the vector's
    // elements.
    const auto index = callLog->calls.size();
    callLog->calls.push_back ({ name.toString(), arguments, false, {} });

    // A held-back result is handed on only while the editor is still there.
    return [log = callLog, index, alive = context.alive, completion = std::move (completion)] (juce::var result)
    {
        auto deliver = [log, index, alive, completion, result]
        {
            // Checked when the result is delivered, not when it arrives, so a held result released
            // after close is dropped.
            if (! *alive)
                return;

            auto& entry = log->calls[index];
            entry.completed = true;
            entry.result = result;
            completion (result);
        };

        // Matched against the recorded name: with a function's name in holdBack, every result of
        // that function waits in held until releaseHeld.
        if (log->holdBack.contains (log->calls[index].name))
            log->held.push_back (std::move (deliver));
        else
            deliver();
    };
}
