#pragma once

#include <cstddef>

/** True when the bytes are well-formed UTF-8 without NUL: no stray or missing continuation bytes,
    no overlong forms, surrogates or code points past U+10FFFF. Text from outside (a file, a host's
    state) is checked with this before the framework makes a string of it: the framework's own
    check lets a lead byte take any following bytes as its continuation. */
bool isWellFormedUtf8 (const char* text, size_t numBytes);
