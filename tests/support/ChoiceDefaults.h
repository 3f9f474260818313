#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

/** Every choice parameter of the layout with the index it starts on, as the layout publishes
    it, and the NaNs a host may hand one. The framework rounds a NaN to an index through the
    low word of its bits, so the quiet NaN lands on the first entry and one with another payload
    far outside the list; each must land on the default instead. */
namespace ChoiceDefaults
{
struct Choice
{
    const char* id;
    int index;
};

inline constexpr Choice all[] = {
    { "stringMaterial", 1 },   { "woodType", 0 },          { "technique", 0 },
    { "freeKeyswitchNote", 12 }, { "scaleKeyswitchNote", 14 }, { "freeShape", 3 },
    { "freeInterval", 11 },    { "freeDirection", 0 },     { "glissandoScale", 0 },
    { "glissandoTonic", 0 },   { "glissandoShape", 3 },    { "glissandoInterval", 11 },
    { "glissandoDirection", 0 }, { "freeTempoSync", 0 },   { "scaleTempoSync", 0 },
    { "tuningMode", 0 },       { "temperamentPreset", 0 }, { "delayMode", 0 },
};

inline float withBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

inline const float notNumbers[] = { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                                    withBits (0x7fc00001u), withBits (0xffc00004u) };
} // namespace ChoiceDefaults
