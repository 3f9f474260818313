#pragma once

#include "editor/functions/NativeFunctionTable.h"

/** The page's reach into the tuning engine: the interval list and its name, single degrees, the
    tonic, the built-in temperaments and the octave stretch. Where the block loop would undo an
    engine change, the matching parameter is set too. */
namespace TuningFunctions
{
void addTo (NativeFunctionTable& table);
}
