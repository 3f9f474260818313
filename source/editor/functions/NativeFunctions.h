#pragma once

#include "editor/functions/NativeCallLog.h"
#include "editor/functions/NativeFunctionTable.h"

#include <memory>

/** The native functions of one editor over its processor and dialog service: the seam through
    which the web view, and tests without any window, call them.

    call() runs a function of NativeFunctionTable::editorFunctions() by name and hands it a
    completion that also fills the attached call log. close() ends the editor's side: callbacks
    of dialogs still open do nothing from then on, and the dialog service (with the chooser it
    holds) is released.
*/
class NativeFunctions
{
public:
    NativeFunctions (TavrenAudioProcessor& processor, std::shared_ptr<DialogService> dialogs);
    ~NativeFunctions();

    void call (const juce::Identifier& name, const NativeFunctionTable::Arguments& arguments,
               NativeFunctionTable::Completion completion);

    /** Records every later call (and holds back the completions it names); null detaches. */
    void attachCallLog (std::shared_ptr<NativeCallLog> log) { callLog = std::move (log); }

    void close();

private:
    NativeFunctionTable::Completion logged (const juce::Identifier& name,
                                            const NativeFunctionTable::Arguments& arguments,
                                            NativeFunctionTable::Completion completion);

    std::shared_ptr<DialogService> dialogService;
    NativeFunctionContext context;
    std::shared_ptr<NativeCallLog> callLog;

    JUCE_DECLARE_NON_COPYABLE (NativeFunctions)
};
