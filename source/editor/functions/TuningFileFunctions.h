#pragma once

#include "editor/functions/NativeFunctionTable.h"

/** The tuning files the page reads and writes through dialogs: Scala scales, keyboard mappings
    and the HTML tuning document. A save composes its text when called, so the file holds the
    tuning as it stood then, and writes it whole or not at all; a dialog that closes after the
    editor has gone does nothing. */
namespace TuningFileFunctions
{
void addTo (NativeFunctionTable& table);
}
