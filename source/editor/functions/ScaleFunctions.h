#pragma once

#include "editor/functions/NativeFunctionTable.h"

/** The scale generator (three generators answering with a list as text, and the apply function
    taking such a text back) and the tuning library (its list, its categories, and loading one of
    its tunings by id). */
namespace ScaleFunctions
{
void addTo (NativeFunctionTable& table);
}
