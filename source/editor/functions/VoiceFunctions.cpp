/*
 * Registers the page's direct reach into the processor: the voice and scale-degree counts, notes
 * from the page keyboard, the tooltip switch and the custom glissando mask. The scalars are
 * processor atomics, read and written with relaxed ordering, each value standing alone. A page
 * note goes both to the synthesiser and to pushNoteEvent with the same level, and a note-off goes
 * out as level 0.
 */
#include "editor/functions/VoiceFunctions.h"

#include "editor/functions/NativeArguments.h"
#include "processor/PluginProcessor.h"

#include <cstdint>

namespace
{
using Arguments = NativeFunctionTable::Arguments;
using Completion = NativeFunctionTable::Completion;

constexpr int pageMidiChannel = 1;

void getVoiceCount (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (VoiceFunctions::countActiveVoices (context.processor));
}

void getScaleDegreeCount (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (context.processor.tuningEngine.scaleDegreeCount.load (std::memory_order_relaxed));
}

void getGlissCustomDegrees (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (VoiceFunctions::maskHalves (context.processor.glissCustomDegrees.load (std::memory_order_relaxed)));
}

void setGlissCustomDegrees (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    // Each 32-bit half comes through lowBits; if either cannot be read, the stored mask is left
    // unchanged.
    const auto low = NativeArguments::lowBits (arguments, 0);
    const auto high = NativeArguments::lowBits (arguments, 1);

    if (! low || ! high)
    {
        done (false);
        return;
    }

    // The high half is shifted into the top 32 bits: low 5 and high 1 give the mask 4294967301.
    const auto mask = (static_cast<std::uint64_t> (*high) << 32) | *low;
    // It is stored as the signed type the atomic holds; maskHalves splits it again for
    // getGlissCustomDegrees.
    context.processor.glissCustomDegrees.store (static_cast<std::int64_t> (mask), std::memory_order_relaxed);
    done (true);
}

void triggerNoteOn (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto note = NativeArguments::integer (arguments, 0, 0, 127);
    const auto velocity = NativeArguments::real (arguments, 1);

    if (! note || ! velocity)
    {
        done (false);
        return;
    }

    // The velocity is clamped twice: first to -1..2 while still a double, so a huge value narrows
    // to float within range, then to 0..1. For example, 1.7 gives 1.0 and -0.3 gives 0.
    const auto level = juce::jlimit (0.0f, 1.0f, static_cast<float> (juce::jlimit (-1.0, 2.0, *velocity)));
    context.processor.synth.noteOn (pageMidiChannel, *note, level);
    context.processor.pushNoteEvent (*note, level);
    done (true);
}

void triggerNoteOff (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto note = NativeArguments::integer (arguments, 0, 0, 127);

    if (! note)
    {
        done (false);
        return;
    }

    // true lets the voice release with its tail instead of stopping at once.
    context.processor.synth.noteOff (pageMidiChannel, *note, 0.0f, true);
    context.processor.pushNoteEvent (*note, 0.0f);
    done (true);
}

void getTooltipsEnabled (NativeFunctionContext& context, const Arguments&, Completion done)
{
    done (context.processor.tooltipsEnabled.load (std::memory_order_relaxed));
}

void setTooltipsEnabled (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto enabled = NativeArguments::boolean (arguments, 0);

    // When boolean() yields nothing, the setting stays as it is and the answer is false.
    if (! enabled)
    {
        done (false);
        return;
    }

    context.processor.tooltipsEnabled.store (*enabled, std::memory_order_relaxed);
    done (true);
}
} // namespace

int VoiceFunctions::countActiveVoices (TavrenAudioProcessor& processor)
{
    auto& synth = processor.synth;
    int count = 0;

    // One short lock per voice: the render thread frees and restarts voices under the same lock,
    // so the voice's state is read while it is held, and rendering never waits for a whole scan.
    for (int i = 0; i < synth.getNumVoices(); ++i)
    {
        const juce::ScopedLock lock (synth.getLock());

        // A null voice is skipped.
        if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive())
            ++count;
    }

    return count;
}

juce::var VoiceFunctions::maskHalves (std::int64_t mask)
{
    const auto bits = static_cast<std::uint64_t> (mask);

    auto halves = std::make_unique<juce::DynamicObject>();
    // Each half is cut to 32 unsigned bits and then cast to int, so a set top bit turns the half
    // negative: with only bit 31 set, low is -2147483648.
    halves->setProperty ("low", static_cast<int> (static_cast<std::uint32_t> (bits)));
    halves->setProperty ("high", static_cast<int> (static_cast<std::uint32_t> (bits >> 32)));
    // The released object is handed to the var, which holds it from then on.
    return juce::var (halves.release());
}

void VoiceFunctions::addTo (NativeFunctionTable& table)
{
    table.add (1, "getVoiceCount", getVoiceCount);
    table.add (33, "setTooltipsEnabled", setTooltipsEnabled);
    table.add (34, "getTooltipsEnabled", getTooltipsEnabled);
    table.add (35, "triggerNoteOn", triggerNoteOn);
    table.add (36, "triggerNoteOff", triggerNoteOff);
    table.add (37, "setGlissCustomDegrees", setGlissCustomDegrees);
    table.add (38, "getGlissCustomDegrees", getGlissCustomDegrees);
    table.add (39, "getScaleDegreeCount", getScaleDegreeCount);
}
