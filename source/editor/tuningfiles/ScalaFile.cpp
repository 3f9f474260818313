#include "editor/tuningfiles/ScalaFile.h"

#include "editor/scales/TuningBounds.h"
#include "editor/FixedDecimal.h"
#include "editor/text/NumberText.h"
#include "editor/tuningfiles/TuningFileText.h"
#include "processor/state/StateNumbers.h"

#include <cmath>

namespace
{
// A description beginning with "!" would be read as a comment, by this reader and by every other:
// a zero-width space in front keeps it a description, and this reader takes the space away again.
constexpr juce::juce_wchar descriptionGuard = 0x200B;

bool isComment (const juce::String& trimmed)
{
    return trimmed.startsWithChar ('!');
}

/** Whether a name needs the guard: one that would read as a comment, or that begins with the guard
    itself (so that a name's own leading zero-width space comes back too). */
bool needsGuard (const juce::String& name)
{
    const auto start = name.trimStart();
    return isComment (start) || start.startsWithChar (descriptionGuard);
}

juce::String guardedDescription (const juce::String& name)
{
    return needsGuard (name) ? juce::String::charToString (descriptionGuard) + name : name;
}

juce::String unguardedDescription (const juce::String& line)
{
    const auto rest = line.substring (1);
    return line.startsWithChar (descriptionGuard) && needsGuard (rest) ? rest : line;
}

bool isBareInteger (const juce::String& trimmed)
{
    const auto digits = trimmed.startsWithChar ('+') || trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

/** A blank line stands for an empty description only when the count follows it: files with a
    blank line before their real description must still load. */
bool isEmptyDescription (const juce::StringArray& lines, int blankLine)
{
    for (int i = blankLine + 1; i < lines.size(); ++i)
    {
        const auto trimmed = lines[i].trim();

        if (! isComment (trimmed))
            return isBareInteger (trimmed);
    }

    return false;
}

std::optional<double> positiveNumber (const juce::String& text)
{
    const auto number = NumberText::leadingNumber (text);
    return number.has_value() && *number > 0.0 ? number : std::nullopt;
}

std::optional<double> ratioCents (const juce::String& token)
{
    const auto numerator = positiveNumber (token.upToFirstOccurrenceOf ("/", false, false));
    const auto denominator = positiveNumber (token.fromFirstOccurrenceOf ("/", false, false));

    if (! numerator.has_value() || ! denominator.has_value())
        return std::nullopt;

    return 1200.0 * std::log2 (*numerator / *denominator);
}

std::optional<double> tokenCents (const juce::String& token)
{
    if (token.containsChar ('/'))
        return ratioCents (token);

    if (token.containsChar ('.'))
        return NumberText::leadingNumber (token);

    const auto multiple = positiveNumber (token);
    return multiple.has_value() ? std::optional<double> (1200.0 * std::log2 (*multiple)) : std::nullopt;
}

int maxDegrees()
{
    return TuningBounds::maxListValues() - 1;
}
} // namespace

juce::String ScalaFile::compose (const TuningEngine& engine)
{
    const std::lock_guard<std::mutex> lock (engine.tuningMutex);

    const auto name = TuningFileText::oneLine (engine.getTuningName());
    juce::String text;
    text << "! " << name << ".scl\n"
         << "!\n"
         << guardedDescription (name) << "\n"
         << engine.scaleDegreeCount.load() << "\n";

    for (size_t i = 1; i < engine.intervals.size(); ++i)
        text << FixedDecimal::format (engine.intervals[i], 6) << "\n";

    return text;
}

std::optional<double> ScalaFile::pitchCents (const juce::String& line)
{
    const auto trimmed = line.trim();
    const auto end = trimmed.indexOfAnyOf (" \t\v\f!");
    const auto cents = tokenCents (end < 0 ? trimmed : trimmed.substring (0, end));

    return cents.has_value() && TuningBounds::acceptsCents (*cents) ? cents : std::nullopt;
}

std::optional<ScalaFile::Scale> ScalaFile::parse (const juce::String& text)
{
    const auto lines = TuningFileText::lines (text);

    Scale scale { { 0.0 }, {} };
    bool hasDescription = false;
    std::optional<int64_t> count;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto trimmed = lines[i].trim();

        if (isComment (trimmed))
            continue;

        if (! hasDescription)
        {
            hasDescription = trimmed.isNotEmpty() || isEmptyDescription (lines, i);
            scale.description = unguardedDescription (trimmed);
            continue;
        }

        if (trimmed.isEmpty())
            continue;

        if (! count.has_value())
        {
            count = StateNumbers::leadingInteger (trimmed);

            if (*count > maxDegrees())
                return std::nullopt;

            continue;
        }

        if ((int64_t) scale.cents.size() - 1 >= *count)
            break;

        if (const auto cents = pitchCents (trimmed))
            scale.cents.push_back (*cents);
    }

    if (scale.cents.size() < 2)
        return std::nullopt;

    return scale;
}
