/*
 * Registers the scale generator and tuning library functions. The three generators read their
 * numeric arguments, build a cent list through GeneratedScale and answer with it as text, or with
 * the empty list text when an argument cannot be read. applyGeneratedScale parses such text back
 * and installs it through TuningInstall. The library functions answer with texts from
 * TuningLibraryList, and loading one entry by id installs its intervals with its period appended.
 */
#include "editor/functions/ScaleFunctions.h"

#include "editor/functions/NativeArguments.h"
#include "editor/functions/TuningInstall.h"
#include "editor/scales/GeneratedScale.h"
#include "editor/scales/TuningLibraryList.h"
#include "processor/PluginProcessor.h"
#include "tuning/EmbeddedTunings.h"

namespace
{
using Arguments = NativeFunctionTable::Arguments;
using Completion = NativeFunctionTable::Completion;

// Answered by a generator whose arguments could not be read, so the page gets a list text and not
// a void var.
const juce::String noScale ("[]");

void generateEDO (NativeFunctionContext&, const Arguments& arguments, Completion done)
{
    const auto divisions = NativeArguments::integer (arguments, 0, 2, 72);
    const auto period = NativeArguments::real (arguments, 1);

    // The period is passed on as read; equalDivisions clamps it to 100-2400 cents and clamps the
    // count again.
    done (divisions && period ? GeneratedScale::toText (GeneratedScale::equalDivisions (*divisions, *period)) : noScale);
}

void generateHarmonicSeries (NativeFunctionContext&, const Arguments& arguments, Completion done)
{
    const auto lowest = NativeArguments::integer (arguments, 0);
    const auto highest = NativeArguments::integer (arguments, 1);

    // Both bounds are passed on unchecked; harmonicSeries clamps lowest to 1-32 and highest to
    // between lowest + 1 and 64.
    done (lowest && highest ? GeneratedScale::toText (GeneratedScale::harmonicSeries (*lowest, *highest)) : noScale);
}

void generateRank2 (NativeFunctionContext&, const Arguments& arguments, Completion done)
{
    const auto generator = NativeArguments::real (arguments, 0);
    const auto period = NativeArguments::real (arguments, 1);
    const auto notes = NativeArguments::integer (arguments, 2);

    done (generator && period && notes ? GeneratedScale::toText (GeneratedScale::rank2 (*generator, *period, *notes))
                                       : noScale);
}

void applyGeneratedScale (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto text = NativeArguments::text (arguments, 0);
    const auto name = NativeArguments::text (arguments, 1);
    // Parsing happens only when both texts are present; fromText refuses a list that is empty, too
    // long or out of bounds, and then nothing is installed and the answer is false.
    const auto cents = text && name ? GeneratedScale::fromText (*text) : std::nullopt;

    if (cents)
        TuningInstall::installCustom (context.processor, *cents, *name, false);

    done (cents.has_value());
}

void getEmbeddedTuningList (NativeFunctionContext&, const Arguments&, Completion done)
{
    done (TuningLibraryList::listText());
}

void getEmbeddedTuningCategories (NativeFunctionContext&, const Arguments&, Completion done)
{
    done (TuningLibraryList::categoriesText());
}

void loadEmbeddedTuning (NativeFunctionContext& context, const Arguments& arguments, Completion done)
{
    const auto id = NativeArguments::text (arguments, 0);
    const auto* tuning = id ? TuningLibraryList::find (*id) : nullptr;

    if (tuning != nullptr)
    {
        auto cents = tuning->intervals;
        // The library entry keeps its period apart from its intervals; appending it ends the list
        // with the period, as an equalDivisions list ends with count × step.
        cents.push_back (tuning->period);
        TuningInstall::installCustom (context.processor, cents, juce::String::fromUTF8 (tuning->name), true);
    }

    done (tuning != nullptr);
}
} // namespace

void ScaleFunctions::addTo (NativeFunctionTable& table)
{
    table.add (25, "generateEDO", generateEDO);
    table.add (26, "generateHarmonicSeries", generateHarmonicSeries);
    table.add (27, "generateRank2", generateRank2);
    table.add (28, "applyGeneratedScale", applyGeneratedScale);
    table.add (29, "getEmbeddedTuningList", getEmbeddedTuningList);
    table.add (30, "loadEmbeddedTuning", loadEmbeddedTuning);
    table.add (31, "getEmbeddedTuningCategories", getEmbeddedTuningCategories);
}
