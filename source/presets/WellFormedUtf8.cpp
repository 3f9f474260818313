/*
 * Walks the bytes once, decoding each multi-byte sequence to its code point and rejecting the text
 * at the first NUL, bad lead byte (0xc0 and 0xc1 get length 0), cut-off sequence, non-continuation
 * byte, overlong form, surrogate or value past U+10FFFF.
 */
#include "presets/WellFormedUtf8.h"

#include <cstdint>

bool isWellFormedUtf8 (const char* text, size_t numBytes)
{
    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = (uint8_t) text[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                            : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

        if (length == 0 || i + length > numBytes)
            return false;

        // Keeps only the lead's payload bits: for the 3-byte lead 0xe2, 0xff >> 4 is 0x0f, leaving
        // 0x02.
        uint32_t codePoint = lead & (0xff >> (length + 1));

        for (size_t k = 1; k < length; ++k)
        {
            const auto next = (uint8_t) text[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (next & 0x3f);
        }

        const uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}
