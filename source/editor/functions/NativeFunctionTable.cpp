/*
 * Builds the editor's single table of native functions from every family, keeps its rows sorted by
 * position as they are added, and wraps dialog callbacks so they do nothing once the editor has
 * gone.
 */
#include "editor/functions/NativeFunctionTable.h"

#include "editor/functions/PresetFunctions.h"
#include "editor/functions/ScaleFunctions.h"
#include "editor/functions/TuningFileFunctions.h"
#include "editor/functions/TuningFunctions.h"
#include "editor/functions/VoiceFunctions.h"

#include <algorithm>

DialogService::Callback NativeFunctionContext::guard (DialogService::Callback callback) const
{
    // The callback captures its own copy of the shared alive flag, so the flag stays readable
    // after the context is destroyed; the wrapped callback runs only while the flag is still true.
    return [stillAlive = alive, callback = std::move (callback)] (const juce::File& chosen)
    {
        if (*stillAlive)
            callback (chosen);
    };
}

void NativeFunctionTable::add (int position, const char* name, Function function)
{
    const juce::Identifier id (name);
    const auto clash = std::any_of (entries.begin(), entries.end(), [&] (const Row& row)
    {
        return row.position == position || row.name == id;
    });

    // A clash asserts in debug builds; otherwise the later row is dropped and the first one kept.
    jassert (! clash);

    if (clash)
        return;

    // Inserting before the first larger position keeps the rows sorted: adding position 5 to rows
    // at 2 and 9 puts it between them.
    const auto at = std::find_if (entries.begin(), entries.end(), [position] (const Row& row)
    {
        return row.position > position;
    });

    entries.insert (at, Row { position, id, std::move (function) });
}

const NativeFunctionTable::Row* NativeFunctionTable::find (const juce::Identifier& name) const
{
    const auto found = std::find_if (entries.begin(), entries.end(), [&] (const Row& row)
    {
        return row.name == name;
    });

    // A linear search by name; the first match is the only one, because add refuses a duplicate
    // name.
    return found != entries.end() ? &*found : nullptr;
}

const NativeFunctionTable& NativeFunctionTable::editorFunctions()
{
    // Built once on first use and shared by every editor; the order of the families here does not
    // matter, since add sorts by position.
    static const NativeFunctionTable table = []
    {
        NativeFunctionTable t;
        VoiceFunctions::addTo (t);
        PresetFunctions::addTo (t);
        TuningFunctions::addTo (t);
        TuningFileFunctions::addTo (t);
        ScaleFunctions::addTo (t);
        return t;
    }();

    return table;
}
