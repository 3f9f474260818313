/*
 * Builds cent lists for the scale generator and turns them into and out of the bracketed text the
 * page exchanges. Each generator clamps its inputs (periods to 100-2400 cents, counts to fixed
 * ranges) before building, so every number in range of a double yields a list. Harmonic and rank-2
 * lists are then folded into the period and sorted by ScaleGenerator::reduceAndSort. fromText
 * parses through PresetFile and keeps only lists that TuningBounds accepts.
 */
#include "editor/scales/GeneratedScale.h"

#include "editor/scales/TuningBounds.h"
#include "editor/FixedDecimal.h"
#include "editor/text/NumberText.h"
#include "presets/PresetFile.h"
#include "tuning/ScaleGenerator.h"

#include <cmath>

namespace
{
/** Clamped while a double, then cut towards zero: narrowing a huge double to int is undefined. */
int boundedCount (double value, int lowest, int highest)
{
    return (int) juce::jlimit ((double) lowest, (double) highest, value);
}

double boundedPeriod (double period)
{
    return juce::jlimit (100.0, 2400.0, period);
}

std::optional<double> elementCents (const juce::var& element)
{
    if (element.isString())
        return NumberText::leadingNumber (element.toString());

    if (element.isInt() || element.isInt64() || element.isDouble() || element.isBool())
        return (double) element;

    // Elements of other kinds read as 0 cents; only a string with no leading number fails the
    // list.
    return 0.0;
}
} // namespace

std::vector<double> GeneratedScale::equalDivisions (double divisions, double period)
{
    const auto count = boundedCount (divisions, 2, 72);
    // For example, 12 divisions of 1200 give a step of 100 and 13 values from 0 to 1200, the
    // period included.
    const auto step = boundedPeriod (period) / count;

    std::vector<double> cents;

    for (int i = 0; i <= count; ++i)
        cents.push_back (i * step);

    return cents;
}

std::vector<double> GeneratedScale::harmonicSeries (double lowest, double highest)
{
    const auto a = boundedCount (lowest, 1, 32);
    // highest is clamped to between a + 1 and 64, so at least one harmonic follows a. With lowest
    // 4 and highest 8, harmonics 5-8 are added, and 6 gives 1200 × log2(1.5) ≈ 701.955 cents.
    const auto b = (int) juce::jlimit ((double) a + 1.0, 64.0, highest);

    std::vector<double> cents { 0.0 };

    for (int h = a + 1; h <= b; ++h)
        cents.push_back (1200.0 * std::log2 ((double) h / (double) a));

    return ScaleGenerator::reduceAndSort (cents, 1200.0);
}

std::vector<double> GeneratedScale::rank2 (double generator, double period, double notes)
{
    const auto p = boundedPeriod (period);
    // The generator is kept between 1 cent and one cent below the period.
    const auto g = juce::jlimit (1.0, p - 1.0, generator);
    const auto c = boundedCount (notes, 3, 31);

    std::vector<double> cents { 0.0 };

    for (int k = 1; k < c; ++k)
    {
        // The chain alternates up and down: k = 1, 2, 3, 4 give +g, -g, +2g, -2g. With g = 700 and
        // c = 5, the raw list is 0, 700, -700, 1400, -1400 before reduction.
        const auto multiple = (k + 1) / 2;
        cents.push_back ((k % 2 == 1 ? multiple : -multiple) * g);
    }

    return ScaleGenerator::reduceAndSort (cents, p);
}

juce::String GeneratedScale::toText (const std::vector<double>& cents)
{
    juce::StringArray values;

    for (const auto value : cents)
        values.add (FixedDecimal::format (value, 6));

    // Six fixed decimals per value, joined by commas inside brackets, which is the form fromText
    // reads back.
    return "[" + values.joinIntoString (",") + "]";
}

std::optional<std::vector<double>> GeneratedScale::fromText (const juce::String& text)
{
    const auto parsed = PresetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto* elements = parsed.getArray();

    // A non-array, an empty list and one longer than TuningBounds allows all give nothing.
    if (elements == nullptr || elements->isEmpty() || elements->size() > TuningBounds::maxListValues())
        return std::nullopt;

    std::vector<double> cents;

    for (const auto& element : *elements)
    {
        const auto value = elementCents (element);

        if (! value.has_value())
            return std::nullopt;

        cents.push_back (*value);
    }

    if (! TuningBounds::acceptsList (cents))
        return std::nullopt;

    return cents;
}
