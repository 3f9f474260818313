#pragma once

#include <juce_core/juce_core.h>

/** The eight string materials, numbered as the choices of the string-material parameter. */
enum class MaterialType
{
    Gut = 0,
    Nylon,
    Wire,
    Carbon,
    MetalAlloy,
    Glass,
    Crystal,
    Energy
};

/** The constants that give a string material its sound: how much the loop loses, how bright it
    starts, how much it disperses, how readily it rings in sympathy and how noisy its attack is.

    A plain record copied by value: the voice keeps one and hands it to its string.
*/
struct StringMaterial
{
    float damping = 0.25f;             // 0..1, scales the loop's damping low-pass
    float cutoffHz = 5000.0f;          // base cut-off of the two brightness low-passes
    float stiffness = 0.2f;            // 0..1, scales the dispersion allpass
    float sympatheticCoupling = 0.5f;  // 0..1, level of the string's sympathetic ringing
    float attackNoise = 0.5f;          // 0..1, noise share of the pluck burst
    juce::String name { "Nylon" };

    static constexpr int numTypes = 8;

    /** The record of a material; any value outside the eight types gives "Nylon". */
    static StringMaterial fromType (MaterialType type);

    /** Same, from the string-material choice index. */
    static StringMaterial fromIndex (int index);
};
