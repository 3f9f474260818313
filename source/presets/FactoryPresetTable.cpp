/*
 * Builds the factory preset list from one row per preset in stringPresets, kept in table order: 48
 * rows, six per material. Each row first becomes a base map of normalised values. That map has
 * every effect's bypass and mix at 0, every EQ gain at 0.5 and bridgeBrightness equal to
 * stringTension. Then addEffects looks the preset's name up in the chorus, delay, reverb, EQ and
 * harmonic tables and overwrites or adds keys. The link between a row and its effects is only the
 * name text.
 */
#include "presets/FactoryPresetTable.h"

#include "parameters/ParameterIds.h"

#include <optional>

namespace
{
// Choice parameters are stored as index / (number of choices - 1), the framework's normalised form.
enum class Material { Gut, Nylon, Wire, Carbon, MetalAlloy, Glass, Crystal, Energy };
enum class Wood { Spruce, Maple, Exotic, Synthetic };

// Material has eight entries, so dividing by 7 maps them onto 0 to 1. Nylon (1) gives 1/7 ≈ 0.143,
// and Energy (7) gives 1.0.
constexpr float materialValue (Material m) { return (float) m / 7.0f; }
// Four woods divided by 3: Maple gives 1/3 and Exotic gives 2/3.
constexpr float woodValue (Wood w) { return (float) w / 3.0f; }

// The second technique, Harmonic, of four.
constexpr float harmonicTechnique = 1.0f / 3.0f;

// The string, excitation, body and resonance settings every preset carries. bridgeBrightness
// always follows stringTension.
struct StringPreset
{
    const char* name;
    Material material;
    Wood wood;
    // The seventeen floats of each row are taken by position in this order. Reordering these
    // fields would silently give every row's numbers to different parameters.
    float brightness, timbre, decayTime, pluckPosition, fingerHardness, attackNoise, humanize,
          stringTension, stringStiffness, stringGauge, stringLength, stringCrosstalk,
          bodySize, bodyResonance, bodyModeSpread, sympatheticAmount, sympatheticQ;
};

// Effects beyond the dry defaults, for the presets that use them; the others keep each effect's
// mix at 0 and carry none of its other keys.
struct ChorusSetting { const char* name; float rate, depth, mix; };
// mode is a normalised choice. Two delay modes put index 1 at 1.0.
struct DelaySetting { const char* name; float time, feedback; std::optional<float> mode; float mix; };
struct ReverbSetting { const char* name; float size, damp, predelay, mix; };
// The row carries the parameter ID, so one preset can have several EQ rows. Studio Session has
// two, for the mid and high gains.
struct EqSetting { const char* name; const char* id; float gain; };

// The row order is the order of the finished table. Each name must be unique, because the effect
// tables find rows by name alone.
const StringPreset stringPresets[] = {
    { "Ancient Lyre", Material::Gut, Wood::Exotic, 0.35f, 0.6f, 0.4f, 0.4f, 0.3f, 0.6f, 0.35f, 0.4f, 0.15f, 0.55f, 0.45f, 0.4f, 0.6f, 0.7f, 0.55f, 0.4f, 0.04f },
    { "Fireside Tales", Material::Gut, Wood::Spruce, 0.4f, 0.65f, 0.35f, 0.45f, 0.35f, 0.5f, 0.3f, 0.45f, 0.2f, 0.5f, 0.48f, 0.35f, 0.55f, 0.65f, 0.53f, 0.35f, 0.05f },
    { "Medieval Court", Material::Gut, Wood::Maple, 0.45f, 0.7f, 0.45f, 0.5f, 0.4f, 0.55f, 0.25f, 0.5f, 0.18f, 0.52f, 0.5f, 0.38f, 0.65f, 0.6f, 0.56f, 0.5f, 0.06f },
    { "Warm Classical", Material::Gut, Wood::Spruce, 0.5f, 0.75f, 0.65f, 0.55f, 0.45f, 0.45f, 0.2f, 0.55f, 0.22f, 0.55f, 0.55f, 0.42f, 0.78f, 0.82f, 0.6f, 0.62f, 0.06f },
    { "Bardic Song", Material::Gut, Wood::Exotic, 0.42f, 0.68f, 0.38f, 0.42f, 0.38f, 0.58f, 0.4f, 0.42f, 0.16f, 0.52f, 0.47f, 0.42f, 0.58f, 0.68f, 0.57f, 0.55f, 0.04f },
    { "Nostalgic Whisper", Material::Gut, Wood::Spruce, 0.3f, 0.55f, 0.55f, 0.35f, 0.25f, 0.4f, 0.3f, 0.35f, 0.12f, 0.48f, 0.42f, 0.3f, 0.5f, 0.55f, 0.52f, 0.3f, 0.03f },
    { "Celtic Dawn", Material::Nylon, Wood::Spruce, 0.45f, 0.7f, 0.45f, 0.5f, 0.4f, 0.35f, 0.2f, 0.5f, 0.15f, 0.45f, 0.5f, 0.3f, 0.6f, 0.65f, 0.52f, 0.5f, 0.06f },
    { "Folk Ballad", Material::Nylon, Wood::Spruce, 0.5f, 0.72f, 0.4f, 0.48f, 0.45f, 0.4f, 0.25f, 0.52f, 0.18f, 0.48f, 0.48f, 0.28f, 0.55f, 0.6f, 0.5f, 0.4f, 0.05f },
    { "Gentle Stream", Material::Nylon, Wood::Spruce, 0.4f, 0.65f, 0.55f, 0.45f, 0.35f, 0.3f, 0.2f, 0.45f, 0.12f, 0.44f, 0.52f, 0.32f, 0.65f, 0.7f, 0.53f, 0.55f, 0.07f },
    { "Morning Dew", Material::Nylon, Wood::Spruce, 0.55f, 0.68f, 0.5f, 0.52f, 0.42f, 0.38f, 0.15f, 0.48f, 0.16f, 0.46f, 0.5f, 0.3f, 0.58f, 0.62f, 0.51f, 0.45f, 0.06f },
    { "Pastoral Scene", Material::Nylon, Wood::Maple, 0.48f, 0.74f, 0.48f, 0.5f, 0.38f, 0.32f, 0.2f, 0.5f, 0.14f, 0.48f, 0.53f, 0.33f, 0.62f, 0.68f, 0.54f, 0.52f, 0.07f },
    { "Harmonic Dreams", Material::Nylon, Wood::Spruce, 0.52f, 0.76f, 0.6f, 0.55f, 0.3f, 0.25f, 0.15f, 0.46f, 0.1f, 0.44f, 0.55f, 0.35f, 0.68f, 0.72f, 0.55f, 0.6f, 0.08f },
    { "Bright Cascade", Material::Wire, Wood::Spruce, 0.7f, 0.65f, 0.5f, 0.55f, 0.55f, 0.5f, 0.12f, 0.6f, 0.25f, 0.52f, 0.52f, 0.25f, 0.55f, 0.6f, 0.5f, 0.45f, 0.1f },
    { "Articulate Pluck", Material::Wire, Wood::Maple, 0.65f, 0.6f, 0.35f, 0.6f, 0.6f, 0.55f, 0.1f, 0.65f, 0.28f, 0.55f, 0.5f, 0.2f, 0.5f, 0.55f, 0.48f, 0.35f, 0.12f },
    { "Concert Grand", Material::Wire, Wood::Spruce, 0.6f, 0.7f, 0.55f, 0.52f, 0.5f, 0.45f, 0.12f, 0.55f, 0.22f, 0.54f, 0.56f, 0.3f, 0.7f, 0.7f, 0.52f, 0.55f, 0.1f },
    { "Modern Classic", Material::Wire, Wood::Spruce, 0.62f, 0.68f, 0.48f, 0.5f, 0.52f, 0.48f, 0.15f, 0.58f, 0.24f, 0.52f, 0.54f, 0.28f, 0.6f, 0.65f, 0.5f, 0.5f, 0.09f },
    { "Silver Strings", Material::Wire, Wood::Maple, 0.72f, 0.62f, 0.52f, 0.58f, 0.58f, 0.52f, 0.1f, 0.62f, 0.26f, 0.55f, 0.52f, 0.22f, 0.52f, 0.58f, 0.49f, 0.42f, 0.11f },
    { "Pedal Technique", Material::Wire, Wood::Spruce, 0.58f, 0.72f, 0.6f, 0.48f, 0.48f, 0.42f, 0.15f, 0.52f, 0.2f, 0.5f, 0.56f, 0.32f, 0.68f, 0.72f, 0.53f, 0.58f, 0.09f },
    { "Crystal Clear", Material::Carbon, Wood::Synthetic, 0.75f, 0.55f, 0.45f, 0.6f, 0.65f, 0.4f, 0.05f, 0.7f, 0.3f, 0.4f, 0.52f, 0.12f, 0.45f, 0.5f, 0.5f, 0.35f, 0.15f },
    { "Precision Touch", Material::Carbon, Wood::Synthetic, 0.7f, 0.58f, 0.4f, 0.58f, 0.62f, 0.45f, 0.05f, 0.68f, 0.32f, 0.42f, 0.5f, 0.1f, 0.48f, 0.52f, 0.49f, 0.3f, 0.16f },
    { "Extended Range", Material::Carbon, Wood::Synthetic, 0.68f, 0.6f, 0.5f, 0.55f, 0.6f, 0.42f, 0.08f, 0.65f, 0.28f, 0.38f, 0.55f, 0.15f, 0.55f, 0.55f, 0.51f, 0.4f, 0.13f },
    { "Studio Session", Material::Carbon, Wood::Maple, 0.65f, 0.62f, 0.42f, 0.52f, 0.58f, 0.48f, 0.1f, 0.62f, 0.26f, 0.44f, 0.52f, 0.14f, 0.5f, 0.55f, 0.5f, 0.38f, 0.14f },
    { "Clean Articulation", Material::Carbon, Wood::Synthetic, 0.72f, 0.56f, 0.35f, 0.62f, 0.68f, 0.5f, 0.05f, 0.72f, 0.34f, 0.4f, 0.5f, 0.1f, 0.42f, 0.48f, 0.48f, 0.32f, 0.18f },
    { "Harmonic Purity", Material::Carbon, Wood::Synthetic, 0.78f, 0.52f, 0.55f, 0.65f, 0.7f, 0.35f, 0.05f, 0.75f, 0.35f, 0.38f, 0.54f, 0.12f, 0.4f, 0.45f, 0.5f, 0.25f, 0.14f },
    { "Brilliant Sustain", Material::MetalAlloy, Wood::Maple, 0.75f, 0.6f, 0.7f, 0.55f, 0.6f, 0.55f, 0.12f, 0.65f, 0.35f, 0.55f, 0.54f, 0.3f, 0.6f, 0.65f, 0.52f, 0.55f, 0.1f },
    { "Bell Tones", Material::MetalAlloy, Wood::Maple, 0.8f, 0.55f, 0.65f, 0.6f, 0.65f, 0.6f, 0.1f, 0.7f, 0.38f, 0.58f, 0.52f, 0.28f, 0.5f, 0.6f, 0.5f, 0.5f, 0.12f },
    { "Orchestral Ring", Material::MetalAlloy, Wood::Spruce, 0.7f, 0.65f, 0.6f, 0.52f, 0.55f, 0.5f, 0.12f, 0.6f, 0.32f, 0.55f, 0.56f, 0.35f, 0.65f, 0.7f, 0.53f, 0.6f, 0.1f },
    { "Shimmering Heights", Material::MetalAlloy, Wood::Maple, 0.82f, 0.52f, 0.68f, 0.65f, 0.68f, 0.58f, 0.1f, 0.72f, 0.4f, 0.56f, 0.5f, 0.25f, 0.45f, 0.55f, 0.5f, 0.45f, 0.13f },
    { "Warm Metallic", Material::MetalAlloy, Wood::Spruce, 0.6f, 0.7f, 0.62f, 0.48f, 0.52f, 0.48f, 0.15f, 0.58f, 0.3f, 0.54f, 0.55f, 0.35f, 0.68f, 0.72f, 0.54f, 0.58f, 0.09f },
    { "Ethereal Chime", Material::MetalAlloy, Wood::Maple, 0.78f, 0.58f, 0.75f, 0.58f, 0.62f, 0.52f, 0.1f, 0.68f, 0.36f, 0.55f, 0.54f, 0.32f, 0.55f, 0.62f, 0.55f, 0.65f, 0.11f },
    { "Crystalline Voice", Material::Glass, Wood::Synthetic, 0.85f, 0.48f, 0.55f, 0.65f, 0.72f, 0.45f, 0.08f, 0.75f, 0.42f, 0.4f, 0.52f, 0.15f, 0.4f, 0.5f, 0.5f, 0.4f, 0.18f },
    { "Fragile Beauty", Material::Glass, Wood::Synthetic, 0.8f, 0.52f, 0.5f, 0.62f, 0.68f, 0.4f, 0.1f, 0.72f, 0.4f, 0.42f, 0.5f, 0.14f, 0.42f, 0.52f, 0.49f, 0.38f, 0.16f },
    { "Ice Palace", Material::Glass, Wood::Synthetic, 0.88f, 0.45f, 0.6f, 0.7f, 0.75f, 0.38f, 0.05f, 0.78f, 0.45f, 0.38f, 0.55f, 0.12f, 0.35f, 0.45f, 0.48f, 0.35f, 0.2f },
    { "Winter Bells", Material::Glass, Wood::Synthetic, 0.82f, 0.5f, 0.58f, 0.68f, 0.7f, 0.42f, 0.08f, 0.76f, 0.43f, 0.4f, 0.52f, 0.15f, 0.38f, 0.48f, 0.5f, 0.42f, 0.18f },
    { "Delicate Touch", Material::Glass, Wood::Synthetic, 0.78f, 0.55f, 0.52f, 0.6f, 0.65f, 0.35f, 0.12f, 0.7f, 0.38f, 0.44f, 0.5f, 0.13f, 0.44f, 0.54f, 0.51f, 0.36f, 0.15f },
    { "Harmonic Prism", Material::Glass, Wood::Synthetic, 0.9f, 0.42f, 0.62f, 0.72f, 0.78f, 0.32f, 0.06f, 0.8f, 0.48f, 0.38f, 0.54f, 0.1f, 0.32f, 0.42f, 0.48f, 0.3f, 0.22f },
    { "Pure Resonance", Material::Crystal, Wood::Synthetic, 0.8f, 0.5f, 0.7f, 0.6f, 0.65f, 0.35f, 0.15f, 0.7f, 0.4f, 0.45f, 0.52f, 0.2f, 0.45f, 0.55f, 0.54f, 0.55f, 0.12f },
    { "Mystical Glow", Material::Crystal, Wood::Synthetic, 0.75f, 0.55f, 0.75f, 0.55f, 0.6f, 0.3f, 0.2f, 0.65f, 0.38f, 0.48f, 0.55f, 0.25f, 0.5f, 0.6f, 0.56f, 0.6f, 0.13f },
    { "Sacred Space", Material::Crystal, Wood::Synthetic, 0.72f, 0.58f, 0.8f, 0.52f, 0.55f, 0.28f, 0.2f, 0.62f, 0.35f, 0.46f, 0.56f, 0.22f, 0.55f, 0.65f, 0.57f, 0.65f, 0.14f },
    { "Singing Bowls", Material::Crystal, Wood::Exotic, 0.68f, 0.62f, 0.85f, 0.48f, 0.5f, 0.25f, 0.25f, 0.58f, 0.32f, 0.5f, 0.53f, 0.28f, 0.6f, 0.7f, 0.55f, 0.7f, 0.12f },
    { "Meditation", Material::Crystal, Wood::Exotic, 0.65f, 0.65f, 0.9f, 0.45f, 0.45f, 0.2f, 0.25f, 0.55f, 0.28f, 0.48f, 0.58f, 0.25f, 0.65f, 0.72f, 0.58f, 0.72f, 0.1f },
    { "Angelic Choir", Material::Crystal, Wood::Synthetic, 0.78f, 0.52f, 0.82f, 0.58f, 0.62f, 0.22f, 0.2f, 0.68f, 0.36f, 0.44f, 0.55f, 0.2f, 0.48f, 0.58f, 0.55f, 0.62f, 0.15f },
    { "Quantum Strings", Material::Energy, Wood::Synthetic, 0.85f, 0.4f, 0.6f, 0.7f, 0.8f, 0.6f, 0.25f, 0.8f, 0.5f, 0.4f, 0.45f, 0.1f, 0.35f, 0.45f, 0.48f, 0.35f, 0.1f },
    { "Plasma Resonance", Material::Energy, Wood::Synthetic, 0.9f, 0.35f, 0.65f, 0.75f, 0.85f, 0.65f, 0.3f, 0.85f, 0.55f, 0.38f, 0.42f, 0.08f, 0.3f, 0.4f, 0.46f, 0.4f, 0.12f },
    { "Electric Dreams", Material::Energy, Wood::Synthetic, 0.82f, 0.45f, 0.55f, 0.65f, 0.75f, 0.55f, 0.3f, 0.75f, 0.45f, 0.42f, 0.48f, 0.12f, 0.4f, 0.5f, 0.5f, 0.45f, 0.09f },
    { "Cosmic Harp", Material::Energy, Wood::Synthetic, 0.78f, 0.5f, 0.7f, 0.6f, 0.7f, 0.5f, 0.25f, 0.7f, 0.42f, 0.45f, 0.5f, 0.15f, 0.45f, 0.55f, 0.52f, 0.55f, 0.1f },
    { "Neon Glow", Material::Energy, Wood::Synthetic, 0.88f, 0.38f, 0.58f, 0.72f, 0.82f, 0.58f, 0.3f, 0.82f, 0.52f, 0.38f, 0.44f, 0.08f, 0.32f, 0.42f, 0.47f, 0.38f, 0.12f },
    { "Future Primitive", Material::Energy, Wood::Exotic, 0.75f, 0.55f, 0.62f, 0.55f, 0.68f, 0.52f, 0.35f, 0.68f, 0.4f, 0.5f, 0.48f, 0.18f, 0.5f, 0.58f, 0.53f, 0.5f, 0.08f },
};

// Each name must match a stringPresets name exactly. A name that matches nothing is skipped
// without notice. Presets absent from this table keep a chorus mix of 0 and no rate or depth keys.
const ChorusSetting chorusSettings[] = {
    { "Gentle Stream", 0.05f, 0.3f, 0.15f },
    { "Harmonic Dreams", 0.04f, 0.35f, 0.2f },
    { "Silver Strings", 0.06f, 0.25f, 0.12f },
    { "Shimmering Heights", 0.04f, 0.3f, 0.15f },
    { "Ethereal Chime", 0.03f, 0.35f, 0.18f },
    { "Harmonic Prism", 0.05f, 0.3f, 0.15f },
    { "Singing Bowls", 0.02f, 0.25f, 0.12f },
    { "Angelic Choir", 0.04f, 0.35f, 0.18f },
    { "Electric Dreams", 0.08f, 0.4f, 0.2f },
    { "Neon Glow", 0.1f, 0.35f, 0.18f },
};

// Only Cosmic Harp has a mode. It is 1.0 of two choices, that is index 1, "PingPong".
const DelaySetting delaySettings[] = {
    { "Quantum Strings", 0.08f, 0.35f, std::nullopt, 0.2f },
    { "Plasma Resonance", 0.1f, 0.4f, std::nullopt, 0.18f },
    { "Electric Dreams", 0.15f, 0.35f, std::nullopt, 0.18f },
    { "Cosmic Harp", 0.2f, 0.4f, 1.0f, 0.2f },
};

// Presets found here get size, damping, pre-delay and mix. All others keep reverbMix at 0 and
// carry no other reverb keys.
const ReverbSetting reverbSettings[] = {
    { "Ancient Lyre", 0.3f, 0.6f, 0.05f, 0.2f },
    { "Medieval Court", 0.5f, 0.4f, 0.15f, 0.25f },
    { "Warm Classical", 0.72f, 0.38f, 0.18f, 0.32f },
    { "Nostalgic Whisper", 0.65f, 0.55f, 0.2f, 0.3f },
    { "Gentle Stream", 0.5f, 0.5f, 0.1f, 0.2f },
    { "Pastoral Scene", 0.45f, 0.35f, 0.15f, 0.2f },
    { "Harmonic Dreams", 0.6f, 0.5f, 0.1f, 0.25f },
    { "Concert Grand", 0.55f, 0.4f, 0.12f, 0.22f },
    { "Pedal Technique", 0.5f, 0.45f, 0.1f, 0.18f },
    { "Harmonic Purity", 0.4f, 0.3f, 0.05f, 0.18f },
    { "Orchestral Ring", 0.6f, 0.4f, 0.15f, 0.22f },
    { "Ethereal Chime", 0.55f, 0.45f, 0.1f, 0.25f },
    { "Crystalline Voice", 0.45f, 0.3f, 0.05f, 0.2f },
    { "Ice Palace", 0.75f, 0.25f, 0.2f, 0.3f },
    { "Winter Bells", 0.5f, 0.35f, 0.1f, 0.22f },
    { "Mystical Glow", 0.65f, 0.5f, 0.15f, 0.28f },
    { "Sacred Space", 0.8f, 0.45f, 0.25f, 0.35f },
    { "Singing Bowls", 0.6f, 0.55f, 0.1f, 0.25f },
    { "Meditation", 0.7f, 0.6f, 0.15f, 0.3f },
    { "Angelic Choir", 0.65f, 0.4f, 0.15f, 0.28f },
    { "Plasma Resonance", 0.4f, 0.3f, 0.05f, 0.15f },
    { "Cosmic Harp", 0.6f, 0.45f, 0.1f, 0.25f },
};

// Every gain not listed is 0.5, flat.
const EqSetting eqSettings[] = {
    { "Concert Grand", ParameterIds::eqMidGain, 0.54f },
    { "Studio Session", ParameterIds::eqMidGain, 0.54f },
    { "Studio Session", ParameterIds::eqHighGain, 0.56f },
    { "Bell Tones", ParameterIds::eqHighGain, 0.58f },
};

// Only these four presets get a technique key. stringParameters writes none, so every other preset
// carries no technique key at all.
const char* const harmonicPresets[] = { "Harmonic Dreams", "Harmonic Purity", "Harmonic Prism", "Angelic Choir" };

using Parameters = std::map<juce::String, float>;

Parameters stringParameters (const StringPreset& p)
{
    // Gains of 0.5 are the midpoint of the EQ's -12 to +12 dB range, which is 0 dB. Keys for
    // glissando, tuning and master volume are left out entirely.
    return {
        { ParameterIds::stringMaterial, materialValue (p.material) }, { ParameterIds::woodType, woodValue (p.wood) },
        { ParameterIds::brightness, p.brightness }, { ParameterIds::timbre, p.timbre }, { ParameterIds::decayTime, p.decayTime },
        { ParameterIds::pluckPosition, p.pluckPosition }, { ParameterIds::fingerHardness, p.fingerHardness },
        { ParameterIds::attackNoise, p.attackNoise }, { ParameterIds::humanize, p.humanize },
        { ParameterIds::stringTension, p.stringTension }, { ParameterIds::bridgeBrightness, p.stringTension },
        { ParameterIds::stringStiffness, p.stringStiffness }, { ParameterIds::stringGauge, p.stringGauge },
        { ParameterIds::stringLength, p.stringLength }, { ParameterIds::stringCrosstalk, p.stringCrosstalk },
        { ParameterIds::bodySize, p.bodySize }, { ParameterIds::bodyResonance, p.bodyResonance },
        { ParameterIds::bodyModeSpread, p.bodyModeSpread }, { ParameterIds::sympatheticAmount, p.sympatheticAmount },
        { ParameterIds::sympatheticQ, p.sympatheticQ },
        { ParameterIds::chorusBypass, 0.0f }, { ParameterIds::chorusMix, 0.0f }, { ParameterIds::delayBypass, 0.0f }, { ParameterIds::delayMix, 0.0f },
        { ParameterIds::eqBypass, 0.0f }, { ParameterIds::eqLowGain, 0.5f }, { ParameterIds::eqMidGain, 0.5f }, { ParameterIds::eqHighGain, 0.5f },
        { ParameterIds::reverbBypass, 0.0f }, { ParameterIds::reverbMix, 0.0f },
    };
}

void set (Parameters& parameters, std::initializer_list<std::pair<const char*, float>> values)
{
    // insert_or_assign lets a later table replace a base value, such as the chorusMix of 0 for
    // Gentle Stream becoming 0.15. It also adds keys the base lacks, such as chorusRate.
    for (const auto& [id, value] : values)
        parameters.insert_or_assign (id, value);
}

void addEffects (const juce::String& name, Parameters& parameters)
{
    for (const auto& c : chorusSettings)
        if (name == c.name)
            set (parameters, { { ParameterIds::chorusRate, c.rate }, { ParameterIds::chorusDepth, c.depth }, { ParameterIds::chorusMix, c.mix } });

    for (const auto& d : delaySettings)
    {
        if (name != d.name)
            continue;

        // delayBypass stays at 0 from the base map, so the mix set here is what the delay uses.
        set (parameters, { { ParameterIds::delayTime, d.time }, { ParameterIds::delayFeedback, d.feedback }, { ParameterIds::delayMix, d.mix } });

        // Only one delay preset sets the mode; the rest carry no delayMode key.
        if (d.mode.has_value())
            set (parameters, { { ParameterIds::delayMode, *d.mode } });
    }

    for (const auto& r : reverbSettings)
        if (name == r.name)
            set (parameters, { { ParameterIds::reverbSize, r.size }, { ParameterIds::reverbDamp, r.damp },
                               { ParameterIds::reverbPredelay, r.predelay }, { ParameterIds::reverbMix, r.mix } });

    for (const auto& e : eqSettings)
        if (name == e.name)
            set (parameters, { { e.id, e.gain } });

    for (const auto* harmonic : harmonicPresets)
        if (name == harmonic)
            set (parameters, { { ParameterIds::technique, harmonicTechnique } });
}
} // namespace

// Returns one definition per stringPresets row, in table order. The name and the base map are set
// first, and the effects are layered on afterwards.
std::vector<KestrunePresetManager::FactoryPresetDef> createFactoryPresetTable()
{
    std::vector<KestrunePresetManager::FactoryPresetDef> table;
    // Exactly one definition per row, so this is the final size.
    table.reserve (std::size (stringPresets));

    for (const auto& preset : stringPresets)
    {
        KestrunePresetManager::FactoryPresetDef def { preset.name, stringParameters (preset), {} };
        // Runs after the base map exists, so its entries can override the base defaults.
        addEffects (def.name, def.parameters);
        table.push_back (std::move (def));
    }

    return table;
}
