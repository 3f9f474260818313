/*
 * Turns the tuning engine's state into a keyed object and applies such an object back. make copies
 * the engine's values straight into a DynamicObject. apply looks up each key through presentValue,
 * turns its value into a number with one of the helpers below, bounds it, and only then calls into
 * the engine. A key that is missing, holds a method or gives no finite number leaves its part of
 * the engine untouched. install wires both directions into the preset manager as lambdas that hold
 * the engine and the parameter tree by reference.
 */
#include "processor/state/CustomTuningState.h"

#include "parameters/ParameterIds.h"
#include "processor/state/StateNumbers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
using Mode = TuningEngine::Mode;

constexpr float lowestStretch = 0.95f;
constexpr float highestStretch = 1.25f;
// A stored stretch within this distance of the engine's stretch leaves the note table alone.
constexpr float stretchTolerance = 0.001f;

/** The value of a key, or nullptr when the object lacks it or holds a method under it. */
const juce::var* presentValue (const juce::DynamicObject& object, const char* key)
{
    // getVarPointer gives nullptr for a missing key, so both the missing case and the method case
    // come back as nullptr.
    const auto* value = object.getProperties().getVarPointer (key);
    return value != nullptr && ! value->isMethod() ? value : nullptr;
}

/** A number clamped to lowest..highest while still a double, then truncated towards zero as the
    framework's var-to-int conversion does; nothing for a value that holds no finite number. */
std::optional<int> boundedInteger (const juce::var& value, int lowest, int highest)
{
    const auto number = StateNumbers::finiteNumber (value);

    if (! number.has_value())
        return std::nullopt;

    // Examples: 3.9 within 0..11 becomes 3, -2.7 becomes 0, and 1e20 becomes the upper bound
    // instead of an out-of-range narrowing.
    return (int) juce::jlimit ((double) lowest, (double) highest, *number);
}

std::optional<int> anyInt (const juce::var& value)
{
    // Only the conversion is bounded here, to what an int can hold; 1e12 becomes the int maximum.
    return boundedInteger (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

std::optional<std::vector<double>> intervalList (const juce::Array<juce::var>& entries)
{
    // This is checked before any entry is parsed, so an oversized array costs no work.
    if (entries.size() > CustomTuningState::maxIntervals)
        return std::nullopt;

    std::vector<double> cents;

    for (const auto& entry : entries)
    {
        const auto number = StateNumbers::finiteNumber (entry);

        // A single bad entry rejects the whole list instead of being dropped, so the list never
        // shifts its later entries to other positions.
        if (! number.has_value())
            return std::nullopt;

        cents.push_back (*number);
    }

    return cents;
}

juce::String scaleName (const juce::DynamicObject& object)
{
    const auto* name = presentValue (object, "scaleName");
    const auto text = name != nullptr && name->isString() ? name->toString() : juce::String();
    // A missing key, a value that is not text and empty text all give "Custom".
    return text.isEmpty() ? juce::String ("Custom") : text;
}

void applyMode (int mode, TuningEngine& engine, juce::AudioProcessorValueTreeState& parameters)
{
    // The engine takes the mode unbounded and only the host's value is clamped: mode 1 gives 0.5,
    // mode 5 gives 2.5, which becomes 1, and -3 becomes 0.
    engine.setMode ((Mode) mode);

    // The three choices sit at 0, 0.5 and 1; a mode outside them must not reach the host as a
    // normalised value outside 0..1.
    if (auto* parameter = parameters.getParameter (ParameterIds::tuningMode))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) mode * 0.5f));
}

void applyStretch (double stretch, TuningEngine& engine)
{
    // Clamped as a double: narrowing a double beyond float's range is undefined.
    const auto bounded = (float) juce::jlimit ((double) lowestStretch, (double) highestStretch, stretch);

    // The comparison is with the engine's stored stretch: with 1.0 stored, 1.0005 changes nothing,
    // while 1.002 is stored and refills the table; 2.0 is first clamped to 1.25.
    if (std::abs (bounded - engine.octaveStretch.load()) > stretchTolerance)
    {
        engine.octaveStretch.store (bounded);
        engine.updateNoteFrequencies();
    }
}
} // namespace

juce::var CustomTuningState::make (const TuningEngine& engine)
{
    juce::Array<juce::var> intervals;

    for (const auto cents : engine.getIntervals())
        intervals.add (cents);

    juce::DynamicObject::Ptr state (new juce::DynamicObject());
    state->setProperty ("intervals", intervals);
    state->setProperty ("scaleName", engine.getActiveTuningName());
    state->setProperty ("tonic", engine.tonic.load());
    state->setProperty ("presetIndex", engine.builtInPreset.load());
    state->setProperty ("octaveStretch", (double) engine.octaveStretch.load());
    state->setProperty ("tuningMode", engine.mode.load());
    // The var takes its own reference to the object, so the object survives the local pointer
    // going out of scope.
    return juce::var (state.get());
}

void CustomTuningState::apply (const juce::var& state, TuningEngine& engine, juce::AudioProcessorValueTreeState& parameters)
{
    const auto* object = state.getDynamicObject();

    if (object == nullptr)
        return;

    // First, so that the keys after it override what the temperament installs.
    if (const auto* value = presentValue (*object, "presetIndex"))
        if (const auto index = anyInt (*value))
            engine.setBuiltInPreset ((TuningEngine::BuiltInPreset) *index);

    // getArray gives nullptr for anything but an array. The scale name is read only when a list is
    // actually installed.
    if (const auto* value = presentValue (*object, "intervals"))
        if (const auto* entries = value->getArray())
            if (const auto cents = intervalList (*entries))
                engine.setCustomIntervals (*cents, scaleName (*object));

    if (const auto* value = presentValue (*object, "tuningMode"))
        if (const auto mode = anyInt (*value))
            applyMode (*mode, engine, parameters);

    if (const auto* value = presentValue (*object, "tonic"))
        if (const auto tonic = boundedInteger (*value, 0, 11))
            applyTonic (engine, *tonic);

    if (const auto* value = presentValue (*object, "octaveStretch"))
        if (const auto stretch = StateNumbers::finiteNumber (*value))
            applyStretch (*stretch, engine);
}

void CustomTuningState::install (KestrunePresetManager& presetManager, TuningEngine& engine,
                                 juce::AudioProcessorValueTreeState& parameters)
{
    presetManager.getCustomState = [&engine] { return make (engine); };
    presetManager.applyCustomState = [&engine, &parameters] (const juce::var& state) { apply (state, engine, parameters); };
}

void CustomTuningState::applyTonic (TuningEngine& engine, int tonic)
{
    // A repeated restore of the same tonic does no rotation and no refill.
    if (tonic == engine.tonic.load())
        return;

    engine.tonic.store (tonic);
    engine.rotateIntervalsForTonic (tonic);
    engine.updateNoteFrequencies();
}
