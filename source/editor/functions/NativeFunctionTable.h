#pragma once

#include "editor/functions/DialogService.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class TavrenAudioProcessor;

/** What every native function reaches: the processor and the dialogs. */
struct NativeFunctionContext
{
    TavrenAudioProcessor& processor;
    DialogService& dialogs;

    /** Guards a dialog's callback: once the editor has gone, the returned callback touches
        nothing (neither the editor, nor the processor, nor the call's completion). Every
        callback handed to the dialog service goes through this. */
    DialogService::Callback guard (DialogService::Callback callback) const;

    /** Cleared first thing when the editor goes; shared with every guarded callback. */
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

/** The page's native functions in their registration order, one row each.

    The order is part of the page protocol: the web view gets the functions in it, those up to
    lastBeforeRelays before the relays' options and the rest after them. A family adds its rows
    with add(position, name, function); the rows stay sorted by position and a position or name
    can be taken only once, so rows of different families can be added in any order.
*/
class NativeFunctionTable
{
public:
    using Arguments = juce::Array<juce::var>;
    using Completion = std::function<void (juce::var)>;
    using Function = std::function<void (NativeFunctionContext&, const Arguments&, Completion)>;

    static constexpr int lastBeforeRelays = 36;

    struct Row
    {
        int position;
        juce::Identifier name;
        Function function;
    };

    void add (int position, const char* name, Function function);

    const std::vector<Row>& rows() const noexcept { return entries; }
    const Row* find (const juce::Identifier& name) const;

    /** Every family's functions: the table the editor registers. */
    static const NativeFunctionTable& editorFunctions();

private:
    std::vector<Row> entries;
};
