// Feeds arbitrary bytes to the preset file parser, as a downloaded or hand-edited preset file
// would, and checks that every parameter value it lets through is a finite number in 0..1.

#include "presets/PresetFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto preset = PresetFile::parse (data, size);

    if (auto* parameters = preset["parameters"].getDynamicObject())
        for (const auto& entry : parameters->getProperties())
            if (const auto value = PresetFile::normalisedValue (entry.value))
                if (! (*value >= 0.0f && *value <= 1.0f))
                    std::abort();

    return 0;
}
