/*
 * Checks TuningExporter's table of named ratios and the exact SVG text of its pitch circle: a ring
 * of radius 160 centred at (200, 200) in a 400 by 400 view. Each entry gets a light reference
 * spoke at an even share of the turn. If its position is finite, it also gets a darker spoke and
 * dot turned clockwise from the top by cents / period of a turn, plus its index as a label 180
 * units out. A caption counts every entry. The helpers build exact attribute strings that the
 * tests search the output for.
 */
#include "tuning/TuningExporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
std::string drawing (const std::vector<double>& intervals, double period = 1200.0)
{
    // The name passed here appears nowhere in the full expected output of the single-degree test.
    return TuningExporter::generatePitchCircleSVG (intervals, period, "Test tuning").toStdString();
}

size_t occurrences (const std::string& text, const std::string& part)
{
    size_t count = 0;

    // The search resumes after each match, so matches are counted without overlap.
    for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + part.size()))
        ++count;

    return count;
}

bool contains (const std::string& text, const std::string& part)
{
    return text.find (part) != std::string::npos;
}

std::string dot (int x, int y)
{
    // Stops before fill and stroke, so it matches a degree dot at that point whatever attributes
    // follow.
    return "<circle cx=\"" + std::to_string (x) + "\" cy=\"" + std::to_string (y) + "\" r=\"8\"";
}

std::string label (int x, int y, int index)
{
    return "<text x=\"" + std::to_string (x) + "\" y=\"" + std::to_string (y)
           + "\" text-anchor=\"middle\" dominant-baseline=\"middle\" font-family=\"Georgia\" font-size=\"12\""
             " fill=\"#5c4d3a\">"
           + std::to_string (index) + "</text>";
}

// Only reference spokes end with this stroke; degree spokes use #8b7355 at width 2.
const std::string referenceSpoke = "stroke=\"#e5ddd0\" stroke-width=\"1\"/>";
// Matches degree dots only: the centre dot has r=4 and the rings have r=160 and r=100.
const std::string degreeDot = "r=\"8\" fill=\"#8b7355\"";

const std::string background = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 400">
  <rect width="100%" height="100%" fill="#fffcf5"/>
  <circle cx="200" cy="200" r="160" fill="none" stroke="#d4c9b5" stroke-width="2"/>
  <circle cx="200" cy="200" r="100" fill="none" stroke="#e5ddd0" stroke-width="1" stroke-dasharray="4,4"/>
  <circle cx="200" cy="200" r="4" fill="#8b7355"/>
)svg";

std::string caption (int count)
{
    return "  <text x=\"200\" y=\"250\" text-anchor=\"middle\" font-family=\"Georgia\" font-size=\"11\" fill=\"#7a6a52\">"
           + std::to_string (count) + " notes</text>\n</svg>";
}
} // namespace

TEST (TuningExporterRatios, TableHoldsTheNamedIntervalsInAscendingOrder)
{
    const auto& ratios = TuningExporter::getCommonRatios();
    ASSERT_EQ (ratios.size(), 54u);

    struct Row
    {
        size_t index;
        double cents;
        const char* ratio;
        const char* name;
    };

    const Row rows[] = {
        { 0, 0.0, "1/1", "Unison" },
        { 1, 21.5, "81/80", "Syntonic comma" },
        { 5, 100.0, "2^(1/12)", "ET semitone" },
        { 10, 165.0, "11/10", "Greater undecimal neutral second" },
        { 25, 498.0, "4/3", "Perfect fourth" },
        { 30, 617.5, "10/7", "Euler's tritone" },
        { 32, 700.0, "2^(7/12)", "ET fifth" },
        { 33, 702.0, "3/2", "Perfect fifth" },
        { 44, 968.8, "7/4", "Harmonic seventh" },
        { 51, 1109.8, "243/128", "Pythagorean major seventh" },
        { 52, 1200.0, "2/1", "Octave" },
        { 53, 1901.96, "3/1", "Tritave (BP)" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.index);
        // Cents are compared exactly, so the table must hold these literals, such as 1901.96 for
        // the tritave.
        EXPECT_EQ (ratios[row.index].cents, row.cents);
        EXPECT_STREQ (ratios[row.index].ratio, row.ratio);
        EXPECT_STREQ (ratios[row.index].name, row.name);
    }

    // Strictly rising cents means no two rows share a value.
    for (size_t i = 1; i < ratios.size(); ++i)
        EXPECT_LT (ratios[i - 1].cents, ratios[i].cents) << "row " << i;
}

TEST (TuningExporterRatios, SecondCallReturnsTheSameTable)
{
    // The same address on both calls shows the table is built once and kept.
    EXPECT_EQ (&TuningExporter::getCommonRatios(), &TuningExporter::getCommonRatios());
}

TEST (TuningExporterPitchCircle, SingleDegreeAtTheTop)
{
    // For one entry the order is reference spoke, degree spoke, dot and label, then the caption. 0
    // cents points straight up to (200, 40), with the label at (200, 20).
    const std::string expected = background
        + "  <line x1=\"200\" y1=\"200\" x2=\"200\" y2=\"40\" stroke=\"#e5ddd0\" stroke-width=\"1\"/>\n"
          "  <line x1=\"200\" y1=\"200\" x2=\"200\" y2=\"40\" stroke=\"#8b7355\" stroke-width=\"2\"/>\n"
          "  <circle cx=\"200\" cy=\"40\" r=\"8\" fill=\"#8b7355\" stroke=\"#5c4d3a\" stroke-width=\"1\"/>\n"
          "  " + label (200, 20, 0) + "\n"
        + caption (1);

    EXPECT_EQ (drawing ({ 0.0 }), expected);
}

TEST (TuningExporterPitchCircle, EmptyListDrawsOnlyBackgroundAndCaption)
{
    EXPECT_EQ (drawing ({}), background + caption (0));
}

TEST (TuningExporterPitchCircle, DegreesStandWhereTheirCentsPoint)
{
    // On a 1200 period, 300, 600 and 900 cents are a quarter, half and three quarters turn
    // clockwise: right (360, 200), bottom (200, 360) and left (40, 200). Labels sit 20 further out
    // and count from 0.
    const auto svg = drawing ({ 300.0, 600.0, 900.0 });

    EXPECT_TRUE (contains (svg, dot (360, 200)));
    EXPECT_TRUE (contains (svg, dot (200, 360)));
    EXPECT_TRUE (contains (svg, dot (40, 200)));
    EXPECT_TRUE (contains (svg, label (380, 200, 0)));
    EXPECT_TRUE (contains (svg, label (200, 380, 1)));
    EXPECT_TRUE (contains (svg, label (20, 200, 2)));
    EXPECT_TRUE (contains (svg, "x2=\"360\" y2=\"200\" stroke=\"#8b7355\" stroke-width=\"2\"/>"));
}

TEST (TuningExporterPitchCircle, ReferenceSpokesDivideTheTurnEvenly)
{
    // Three spokes a third of a turn apart from the top. The second one's y offset comes out as
    // 79.99999999999997, which truncation toward zero makes 79; the third's is 80.00000000000006.
    const auto svg = drawing ({ 0.0, 0.0, 0.0 });

    EXPECT_TRUE (contains (svg, "x2=\"200\" y2=\"40\" " + referenceSpoke));
    EXPECT_TRUE (contains (svg, "x2=\"338\" y2=\"279\" " + referenceSpoke));
    // 160 * sin(120 degrees) is 138.56, so this x is 200 - 138 = 62, not 61.
    EXPECT_TRUE (contains (svg, "x2=\"62\" y2=\"280\" " + referenceSpoke));
}

TEST (TuningExporterPitchCircle, ClosedTwelveToneListDrawsThirteenMarkers)
{
    std::vector<double> intervals;

    for (int i = 0; i <= 12; ++i)
        intervals.push_back (i * 100.0);

    // 0 and 1200 both land at the top, so labels 0 and 12 share (200, 20), with 12 written later.
    // The caption counts 13, and lines end in \n only.
    const auto svg = drawing (intervals);

    EXPECT_EQ (occurrences (svg, referenceSpoke), 13u);
    EXPECT_EQ (occurrences (svg, "stroke=\"#8b7355\" stroke-width=\"2\"/>"), 13u);
    EXPECT_EQ (occurrences (svg, degreeDot), 13u);
    EXPECT_TRUE (contains (svg, label (200, 20, 0)));
    EXPECT_TRUE (contains (svg, label (200, 20, 12)));
    EXPECT_LT (svg.find (label (200, 20, 0)), svg.find (label (200, 20, 12)));
    EXPECT_TRUE (svg.size() >= caption (13).size()
                 && svg.compare (svg.size() - caption (13).size(), std::string::npos, caption (13)) == 0);
    EXPECT_FALSE (contains (svg, "\r"));
}

TEST (TuningExporterPitchCircle, PeriodWithoutATurnGivesNoDrawing)
{
    for (const double period : { 0.0, -1200.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (period);
        // A zero, negative or non-finite period gives an empty string, not a drawing.
        EXPECT_TRUE (TuningExporter::generatePitchCircleSVG ({ 0.0, 700.0 }, period, "x").isEmpty());
    }
}

TEST (TuningExporterPitchCircle, PositionWithoutAPointGetsNoMarkerButIsCounted)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // On a 1e-10 period, 600 cents is 6e12 turns and still finite, so it gets a dot and label.
    // NaN, infinity and 1e300 / 1e-10 = 1e310, past the largest double, get none. All five entries
    // still get a reference spoke and count toward "5 notes".
    const auto svg = drawing ({ 0.0, nan, 600.0, inf, 1e300 }, 1e-10);

    EXPECT_EQ (occurrences (svg, referenceSpoke), 5u);
    EXPECT_EQ (occurrences (svg, degreeDot), 2u);
    EXPECT_TRUE (contains (svg, ">0</text>"));
    EXPECT_TRUE (contains (svg, ">2</text>"));
    EXPECT_FALSE (contains (svg, ">1</text>"));
    EXPECT_FALSE (contains (svg, ">3</text>"));
    EXPECT_FALSE (contains (svg, ">4</text>"));
    EXPECT_TRUE (contains (svg, ">5 notes</text>"));
}
