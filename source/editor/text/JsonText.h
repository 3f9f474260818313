#pragma once

#include <juce_core/juce_core.h>

/** Pieces of the JSON texts the editor composes itself: no white space between tokens, strings
    escaped as RFC 8259 prescribes and every other character written unchanged (as UTF-8). */
namespace JsonText
{
/** The text between double quotes: quote, backslash and the control characters below U+0020
    escaped, nothing else. */
juce::String quoted (const juce::String& text);
}
