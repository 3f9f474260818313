/*
 * Tests the Scala scale writer and reader together. A TuningEngine given custom intervals is
 * composed to text, and that text is parsed back into a description and a list of cents, starting
 * with 0. Files written in styles met in practice, malformed files, count and size bounds, and
 * non-UTF-8 bytes are first decoded or read by TuningFileText and then parsed. Single pitch lines
 * are checked through pitchCents.
 */
#include "editor/scales/TuningBounds.h"
#include "editor/tuningfiles/ScalaFile.h"
#include "editor/tuningfiles/TuningFileText.h"
#include "presets/WellFormedUtf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Converts a frequency ratio to cents: 3/2 gives 1200 * log2 (1.5), about 701.955, and 2/1 gives
// exactly 1200.
double ratio (double numerator, double denominator)
{
    return 1200.0 * std::log2 (numerator / denominator);
}

// Fails at once on a size mismatch, so the element loop never indexes past the shorter list.
void expectCents (const std::vector<double>& actual, const std::vector<double>& expected, const juce::String& what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-9) << what << " value " << i;
}

TEST (ScalaFile, WritesTheFourHeaderLinesAndEveryPitchInCents)
{
    TuningEngine engine;
    engine.setCustomIntervals ({ 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 }, "12-TET Standard");

    // Four header lines come first: the file name as a comment, a bare comment, the name, and the
    // count. The count is 12 for 13 intervals because the leading 0 is not written.
    juce::String expected ("! 12-TET Standard.scl\n!\n12-TET Standard\n12\n");

    // Each degree is written with six decimals, for example 700.000000.
    for (int degree = 1; degree <= 12; ++degree)
        expected << degree * 100 << ".000000\n";

    EXPECT_EQ (ScalaFile::compose (engine), expected);
}

TEST (ScalaFile, WriteReadWriteGivesTheSameBytesAndCents)
{
    // An empty list stands for 19-EDO, built below. The names cover an empty name, names starting
    // with "!" with and without leading spaces, and one already behind a zero-width space; each
    // must read back unchanged.
    const struct { juce::String name; std::vector<double> cents; } tunings[] = {
        { "12-TET Standard", { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200 } },
        { "19-EDO", {} },
        { "Negative and unsorted", { 0, -100.25, 701.955000865, 350.5, 1200 } },
        { "Bohlen-Pierce", { 0, 146.304, 292.608, 1901.955 } },
        { "", { 0, 1200 } },
        { juce::CharPointer_UTF8 ("Pr\xc3\xa8s de la table \xc2\xa2"), { 0, 386.313714, 1200 } },
        { "!Bang", { 0, 700, 1200 } },
        { " ! Spaced bang", { 0, 700, 1200 } },
        { juce::CharPointer_UTF8 ("\xe2\x80\x8b!Guarded already"), { 0, 700, 1200 } },
    };

    for (const auto& tuning : tunings)
    {
        auto cents = tuning.cents;

        // Builds 20 values, i * 1200 / 19 for i = 0..19, so the last is exactly 1200.
        if (cents.empty())
            for (int i = 0; i <= 19; ++i)
                cents.push_back (i * 1200.0 / 19.0);

        TuningEngine first;
        first.setCustomIntervals (cents, tuning.name);
        const auto written = ScalaFile::compose (first);

        const auto scale = ScalaFile::parse (written);
        ASSERT_TRUE (scale.has_value()) << tuning.name;
        EXPECT_EQ (scale->description, juce::String (tuning.name));

        TuningEngine second;
        second.setCustomIntervals (scale->cents, scale->description);
        // Recomposing from the parsed scale must give the same bytes, so nothing is lost or added
        // by the reader.
        EXPECT_EQ (ScalaFile::compose (second), written) << tuning.name;

        ASSERT_EQ (scale->cents.size(), cents.size());

        // The tolerance is 1e-6 because cents are written with six decimals.
        for (size_t i = 0; i < cents.size(); ++i)
            EXPECT_NEAR (scale->cents[i], cents[i], 1e-6) << tuning.name;
    }
}

// Every reader takes a line beginning with "!" as a comment: such a name is written behind a
// zero-width space, which keeps the line a description and is all another reader shows of it.
TEST (ScalaFile, ANameBeginningWithAnExclamationMarkIsWrittenAsADescription)
{
    TuningEngine engine;
    engine.setCustomIntervals ({ 0, 700, 1200 }, "!Bang");

    const auto lines = TuningFileText::lines (ScalaFile::compose (engine));
    EXPECT_EQ (lines[0], "! !Bang.scl");
    // The name line is the name behind the zero-width space, so after trimming it no longer starts
    // with "!". The first header line stays a comment as written.
    EXPECT_EQ (lines[2], juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x8b!Bang")));
    EXPECT_FALSE (lines[2].trim().startsWithChar ('!'));

    const auto scale = ScalaFile::parse (ScalaFile::compose (engine));
    ASSERT_TRUE (scale.has_value());
    EXPECT_EQ (scale->description, "!Bang");
    expectCents (scale->cents, { 0, 700, 1200 }, "!Bang");

    // A zero-width space of a file's own, before anything but a comment mark, stays in the name.
    const auto own = ScalaFile::parse (juce::CharPointer_UTF8 ("\xe2\x80\x8bZero width\n1\n2/1\n"));
    ASSERT_TRUE (own.has_value());
    // The parser removes only a zero-width space that it would itself have written, one placed
    // before a "!".
    EXPECT_EQ (own->description, juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x8bZero width")));
}

TEST (ScalaFile, ControlCharactersOfTheNameBecomeSpacesInTheFile)
{
    TuningEngine engine;
    engine.setCustomIntervals ({ 0, 1200 }, "Two\r\nlines\tand a tab");

    const auto lines = TuningFileText::lines (ScalaFile::compose (engine));
    // The \r\n pair becomes two spaces and the tab one space, in both the file-name comment and
    // the name line.
    EXPECT_EQ (lines[0], "! Two  lines and a tab.scl");
    EXPECT_EQ (lines[2], "Two  lines and a tab");
    EXPECT_EQ (lines[3], "1");
    // Only the file text is changed; the engine keeps the name with its control characters.
    EXPECT_EQ (engine.getTuningName(), "Two\r\nlines\tand a tab");
}

struct PitchCase
{
    const char* line;
    std::optional<double> cents;
};

TEST (ScalaFile, PitchLinesReadOnlyTheirPitchToken)
{
    // A token with a dot is read as cents, and one without is read as a ratio, so "2" and "2/1"
    // are both 1200. ".abc" is taken as 0 cents. Zero, negative or missing parts of a ratio,
    // non-numbers, "30000.0" and a ratio that overflows to infinity are refused.
    const PitchCase cases[] = {
        { "3/2", ratio (3, 2) },
        { "2", 1200.0 },
        { "2/1", 1200.0 },
        { "1200.0", 1200.0 },
        { "701.955 ! 3/2", 701.955 },
        { "5 ! a comment.", ratio (5, 1) },
        { "5/4 major third", ratio (5, 4) },
        { "100.0cents", 100.0 },
        { "-100.0", -100.0 },
        { "1/1", 0.0 },
        { "1", 0.0 },
        { "0.0", 0.0 },
        { ".abc", 0.0 },
        { "0/1", std::nullopt },
        { "3/0", std::nullopt },
        { "/2", std::nullopt },
        { "-3/2", std::nullopt },
        { "0", std::nullopt },
        { "-2", std::nullopt },
        { "abc", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "30000.0", std::nullopt },
        { "1e300/1e-300", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto cents = ScalaFile::pitchCents (c.line);
        ASSERT_EQ (cents.has_value(), c.cents.has_value()) << c.line;

        if (c.cents.has_value())
        {
            EXPECT_NEAR (*cents, *c.cents, 1e-9) << c.line;
        }
    }

    // Traced value: 1200 * log2 (5) is about 2786.31.
    EXPECT_NEAR (*ScalaFile::pitchCents ("5 ! a comment."), 2786.31, 0.01);
}

struct FileCase
{
    const char* what;
    const char* bytes;
    const char* description;
    std::vector<double> cents;
};

TEST (ScalaFile, RealWorldStyleFilesLoad)
{
    // In the cases, a blank line is the description only when the next non-comment line is the
    // count. "Real description" is taken because a blank description would leave it as the count.
    // Rejected pitch lines do not use up the count. Values beyond the count are ignored, and a
    // count larger than the lines left gives fewer values.
    const FileCase cases[] = {
        { "cents, CR LF", "! meantone.scl\r\n!\r\nQuarter-comma meantone\r\n 3\r\n!\r\n 193.157\r\n 503.422\r\n 1200.0\r\n",
          "Quarter-comma meantone", { 0, 193.157, 503.422, 1200 } },
        { "ratios", "! just.scl\n!\nJust major\n4\n!\n9/8\n5/4\n3/2\n2/1\n",
          "Just major", { 0, ratio (9, 8), ratio (5, 4), ratio (3, 2), 1200 } },
        { "bare integers", "Harmonics\n3\n3\n5\n2\n", "Harmonics", { 0, ratio (3, 1), ratio (5, 1), 1200 } },
        { "comments after values", "Commented\n3\n701.955 ! 3/2\n5 ! a comment.\n2/1 octave\n",
          "Commented", { 0, 701.955, ratio (5, 1), 1200 } },
        { "negative cents", "Negative\n2\n-100.0\n1200.0\n", "Negative", { 0, -100, 1200 } },
        { "CR only", "CR only\r2\r100.0\r1200.0\r", "CR only", { 0, 100, 1200 } },
        { "no final newline", "No final newline\n1\n1200.0", "No final newline", { 0, 1200 } },
        { "empty description", "! empty.scl\n!\n\n2\n100.0\n1200.0\n", "", { 0, 100, 1200 } },
        { "empty description behind comments", "! empty.scl\n   \n!\n! count next\n 2\n100.0\n1200.0\n", "", { 0, 100, 1200 } },
        { "blank line before the description", "! blank.scl\n\nReal description\n2\n100.0\n1200.0\n",
          "Real description", { 0, 100, 1200 } },
        { "count larger than the lines", "Short\n5\n100.0\n1200.0\n", "Short", { 0, 100, 1200 } },
        { "more lines than the count", "Long\n1\n1200.0\n100.0\n", "Long", { 0, 1200 } },
        { "indented comments and tabs", "  ! indented\n\tTabbed\n\t2\n  ! between\n\t100.0\tcents\n  2/1\n",
          "Tabbed", { 0, 100, 1200 } },
        { "rejected lines are not counted", "Skips\n2\nabc\n0/1\n3/0\n/2\n0\n-2\nnan\n100.0\n1200.0\n9/8\n",
          "Skips", { 0, 100, 1200 } },
        { "a dot without a number", "Dot\n2\n.abc\n1200.0\n", "Dot", { 0, 0, 1200 } },
        { "byte-order mark", "\xef\xbb\xbf! bom.scl\nWith a mark\n1\n2/1\n", "With a mark", { 0, 1200 } },
        { "count with a comment", "Counted\n2 ! degrees\n100.0\n1200.0\n", "Counted", { 0, 100, 1200 } },
    };

    for (const auto& c : cases)
    {
        // The bytes go through the same decoding as a file read from disk, so the byte-order mark
        // and the line endings are handled before parsing.
        const auto text = TuningFileText::decode (c.bytes, strlen (c.bytes));
        const auto scale = ScalaFile::parse (text);
        ASSERT_TRUE (scale.has_value()) << c.what;
        EXPECT_EQ (scale->description, juce::String (c.description)) << c.what;
        expectCents (scale->cents, c.cents, c.what);
    }
}

TEST (ScalaFile, MalformedFilesAreRefused)
{
    // The folder comes from the test data directory set at build time. At least 13 files are
    // required, so an empty or wrong folder does not pass with no checks.
    const auto folder = juce::File (TAVREN_TEST_DATA_DIR).getChildFile ("scala/malformed");
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.scl");
    ASSERT_GE (files.size(), 13);

    for (const auto& file : files)
    {
        const auto text = TuningFileText::read (file);
        ASSERT_TRUE (text.has_value()) << file.getFileName();
        // Each file must read as text but be refused by the parser.
        EXPECT_FALSE (ScalaFile::parse (*text).has_value()) << file.getFileName();
    }
}

TEST (ScalaFile, TheCountIsBoundByTheDegreeLimit)
{
    const auto withCount = [] (int64_t count) { return "Bounded\n" + juce::String (count) + "\n100.0\n1200.0\n"; };

    // With a count of maxListValues() - 1, the parsed list holds maxListValues() values, counting
    // the leading 0. One more is refused.
    EXPECT_TRUE (ScalaFile::parse (withCount (TuningBounds::maxListValues() - 1)).has_value());
    EXPECT_FALSE (ScalaFile::parse (withCount (TuningBounds::maxListValues())).has_value());
    EXPECT_FALSE (ScalaFile::parse (withCount (2000000000)).has_value());
    // A count too large for any integer type is refused rather than wrapped.
    EXPECT_FALSE (ScalaFile::parse ("Bounded\n99999999999999999999999999\n100.0\n").has_value());
}

TEST (ScalaFile, TextThatIsNotUtf8IsReadAsWindows1252)
{
    const char bytes[] = "Caf\xe9 \x80 scale \x93quoted\x94\n1\n2/1\n";
    const auto scale = ScalaFile::parse (TuningFileText::decode (bytes, sizeof (bytes) - 1));

    ASSERT_TRUE (scale.has_value());
    // The expected name is compared byte for byte, and it must also be well-formed UTF-8 once
    // converted to a std::string.
    EXPECT_EQ (scale->description, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac scale \xe2\x80\x9cquoted\xe2\x80\x9d")));

    const auto name = scale->description.toStdString();
    EXPECT_TRUE (isWellFormedUtf8 (name.data(), name.size()));

    const char withNul[] = "A\0B\n1\n2/1\n";
    // The NUL byte in the middle does not end the name: a replacement is put in its place and "B"
    // still follows.
    const auto nulName = ScalaFile::parse (TuningFileText::decode (withNul, sizeof (withNul) - 1))->description;
    EXPECT_EQ (nulName, juce::String (juce::CharPointer_UTF8 ("A\xef\xbf\xbd" "B")));
}

TEST (TuningFileText, FilesAboveTheSizeBoundAreNotRead)
{
    const auto file = juce::File::createTempFile (".scl");
    const juce::String header ("Big\n1\n2/1\n");

    juce::MemoryBlock bytes (header.toRawUTF8(), header.getNumBytesAsUTF8());
    // setSize with true zero-fills the padding, so the file is exactly maxFileBytes long and still
    // begins with a valid scale.
    bytes.setSize ((size_t) TuningFileText::maxFileBytes, true);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_TRUE (TuningFileText::read (file).has_value());

    // One byte over the bound makes the read fail.
    bytes.setSize ((size_t) TuningFileText::maxFileBytes + 1, true);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_FALSE (TuningFileText::read (file).has_value());

    // A directory and, after deletion, a missing file are also refused.
    EXPECT_FALSE (TuningFileText::read (file.getParentDirectory()).has_value());
    EXPECT_TRUE (file.deleteFile());
    EXPECT_FALSE (TuningFileText::read (file).has_value());
}
} // namespace
