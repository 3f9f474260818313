/*
 * Registers the functions that read and change the tuning engine: the interval list and its name,
 * the tonic, single degrees, the built-in temperaments and the octave stretch. Each setter reads
 * its arguments through NativeArguments and answers false, changing nothing, when they cannot be
 * read. Changes are mirrored into parameters through TuningInstall::setParameter; setCustomMode
 * writes 0.5 to "tuningMode", the same value installCustom writes. Getters read the engine's list
 * or its atomics directly.
 */
#include "editor/functions/TuningFunctions.h"

#include "editor/functions/NativeArguments.h"
#include "editor/functions/TuningInstall.h"
#include "editor/scales/TuningBounds.h"
#include "parameters/ParameterIds.h"
#include "processor/state/CustomTuningState.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Arguments = NativeFunctionTable::Arguments;
using Completion = NativeFunctionTable::Completion;
using Preset = TuningEngine::BuiltInPreset;

// The stretch range: setOctaveStretch clamps to it and maps it linearly onto the parameter's 0 to
// 1.
constexpr double lowestStretch = 0.95;
constexpr double highestStretch = 1.25;

TuningEngine& engineOf (NativeFunctionContext& context)
{
    return context.processor.tuningEngine;
}

void setCustomMode (NativeFunctionContext& context)
{
    TuningInstall::setParameter (context.processor, ParameterIds::tuningMode, 0.5f);
}

void getTuningIntervals (NativeFunctionContext& context, const Arguments&, Completion done)
{
    juce::Array<juce::var> cents;

    for (const auto value : engineOf (context).getIntervals())
        cents.add (value);

    done (cents);
}

/** Every element as a real number, or nothing when one holds no finite number or the list is
    beyond the bounds the custom tuning state keeps. */
std::optional<std::vector<double>> boundedList (const Arguments& elements)
{
    // The length is checked first, so an oversized list is refused before any element is
    // converted.
    if (elements.size() > TuningBounds::maxListValues())
        return std::nullopt;

    std::vector<double> cents;

    for (int i = 0; i < elements.size(); ++i)
    {
        const auto value = NativeArguments::real (elements, i);

        if (! value)
            return std::nullopt;

        cents.push_back (*value);
    }

    // Every element must convert, and TuningBounds must then accept the whole list, or the result
    // is nothing.
    return TuningBounds::acceptsList (cents) ? std::optional (cents) : std::nullopt;
}

void setTuningIntervals (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto name = NativeArguments::text (arguments, 1);
    // Argument 0 must itself be an array: getArray gives null for any other var, and an empty
    // argument list is never indexed.
    const auto* elements = arguments.isEmpty() ? nullptr : arguments.getReference (0).getArray();
    const auto cents = name && elements != nullptr ? boundedList (*elements) : std::nullopt;

    if (! cents)
    {
        done (false);
        return;
    }

    // Only the "tuningMode" parameter follows; unlike TuningInstall::installCustom, the engine's
    // mode and built-in preset index are not set directly here.
    engineOf (context).setCustomIntervals (*cents, *name);
    setCustomMode (context);
    done (true);
}

void getTuningName (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (engineOf (context).getActiveTuningName());
}

void setTonicNote (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    // The tonic is read with the bounds 0 and 11.
    const auto tonic = NativeArguments::integer (arguments, 0, 0, 11);

    if (tonic)
        CustomTuningState::applyTonic (engineOf (context), *tonic);

    done (tonic.has_value());
}

void getTonicNote (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (engineOf (context).tonic.load());
}

void setDegree (NativeFunctionContext& context, int index, double cents, Completion done)
{
    engineOf (context).setSingleInterval (index, cents);
    setCustomMode (context);
    done (true);
}

void setSingleIntervalEncoded (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto encoded = NativeArguments::integer (arguments, 0);

    if (! encoded)
    {
        done (false);
        return;
    }

    // The encoding is index × 10000 + cents: 30702 gives index 3 and 702 cents. Integer division
    // cuts towards zero, so -5 gives index 0 and -5 cents.
    const auto index = *encoded / 10000;
    setDegree (context, index, (double) (*encoded - index * 10000), std::move (done));
}

void setSingleInterval (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto index = NativeArguments::integer (arguments, 0);
    const auto cents = NativeArguments::real (arguments, 1);

    // The cents must pass TuningBounds::acceptsCents before the engine is touched.
    if (! index || ! cents || ! TuningBounds::acceptsCents (*cents))
    {
        done (false);
        return;
    }

    setDegree (context, *index, *cents, std::move (done));
}

void setTemperamentPreset (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto index = NativeArguments::integer (arguments, 0);

    if (! index)
    {
        done (false);
        return;
    }

    // The host value is index / 10, so index 3 sends 0.3.
    engineOf (context).setBuiltInPreset ((Preset) *index);

    // The host gets a normalised value: indices beyond the choices name the first or the last.
    TuningInstall::setParameter (context.processor, ParameterIds::temperamentPreset, (float) juce::jlimit (0.0, 1.0, *index / 10.0));

    // Indices 1-9 switch to custom mode and 0 writes 0 to "tuningMode"; any other index leaves
    // "tuningMode" alone.
    if (*index >= 1 && *index <= 9)
        setCustomMode (context);
    else if (*index == 0)
        TuningInstall::setParameter (context.processor, ParameterIds::tuningMode, 0.0f);

    done (true);
}

void getTemperamentPreset (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (engineOf (context).builtInPreset.load());
}

void getOctaveStretch (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done ((double) engineOf (context).octaveStretch.load());
}

void setOctaveStretch (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto requested = NativeArguments::real (arguments, 0);

    if (! requested)
    {
        done (false);
        return;
    }

    // Clamped while a double: narrowing a double beyond float's range is undefined.
    const auto stretch = (float) juce::jlimit (lowestStretch, highestStretch, *requested);
    auto& engine = engineOf (context);

    // A change under 0.001 is ignored, so sending the current value does not recompute note
    // frequencies; the parameter below is set either way.
    if (std::abs (stretch - engine.octaveStretch.load()) > 0.001f)
    {
        engine.octaveStretch.store (stretch);
        engine.updateNoteFrequencies();
    }

    // This maps 0.95-1.25 onto 0-1: a stretch of 1.0 gives (1.0 - 0.95) / 0.30 ≈ 0.1667.
    const auto normalised = ((double) stretch - lowestStretch) / (highestStretch - lowestStretch);
    TuningInstall::setParameter (context.processor, ParameterIds::octaveStretch, (float) juce::jlimit (0.0, 1.0, normalised));
    done (true);
}
} // namespace

void TuningFunctions::addTo (NativeFunctionTable& table)
{
    table.add (10, "getTuningIntervals", getTuningIntervals);
    table.add (11, "setTuningIntervals", setTuningIntervals);
    table.add (12, "getTuningName", getTuningName);
    table.add (13, "setTonicNote", setTonicNote);
    table.add (14, "setSingleInterval", setSingleInterval);
    table.add (15, "setSingleIntervalEncoded", setSingleIntervalEncoded);
    table.add (16, "getTonicNote", getTonicNote);
    table.add (21, "setTemperamentPreset", setTemperamentPreset);
    table.add (22, "getTemperamentPreset", getTemperamentPreset);
    table.add (23, "getOctaveStretch", getOctaveStretch);
    table.add (24, "setOctaveStretch", setOctaveStretch);
}
