/*
 * Builds two pieces of the tuning document: a read-only table of named intervals, and an SVG pitch
 * circle written as text. generatePitchCircleSVG first writes a fixed background. It then adds one
 * faint spoke per entry at equal fractions of a turn, then a spoke, a dot and an index label at
 * each interval's own fraction of the period, and finally a count caption. The helpers in the
 * anonymous namespace turn a fraction of a turn into a canvas angle, and an angle and a radius
 * into an integer pixel point around the centre. The only state kept between calls is the static
 * table.
 */
#include "tuning/TuningExporter.h"

#include <cmath>

const std::vector<TuningExporter::RatioEntry>& TuningExporter::getCommonRatios()
{
    // A function-local static is built once, on the first call, and C++11 makes that first
    // construction thread-safe. Callers get a reference that stays valid until the program exits.
    static const std::vector<RatioEntry> ratios {
        { 0.0, "1/1", "Unison" },
        { 21.5, "81/80", "Syntonic comma" },
        { 70.7, "25/24", "Small semitone" },
        { 84.5, "21/20", "Minor semitone" },
        { 90.2, "256/243", "Pythagorean limma" },
        { 100.0, "2^(1/12)", "ET semitone" },
        { 111.7, "16/15", "Just semitone" },
        { 119.4, "15/14", "Major diatonic semitone" },
        { 133.2, "27/25", "Large limma" },
        { 150.6, "12/11", "Undecimal neutral second" },
        { 165.0, "11/10", "Greater undecimal neutral second" },
        { 182.4, "10/9", "Minor whole tone" },
        { 200.0, "2^(2/12)", "ET whole tone" },
        { 203.9, "9/8", "Major whole tone" },
        { 231.2, "8/7", "Septimal whole tone" },
        { 266.9, "7/6", "Septimal minor third" },
        { 294.1, "32/27", "Pythagorean minor third" },
        { 300.0, "2^(3/12)", "ET minor third" },
        { 315.6, "6/5", "Just minor third" },
        { 347.4, "11/9", "Undecimal neutral third" },
        { 386.3, "5/4", "Just major third" },
        { 400.0, "2^(4/12)", "ET major third" },
        { 407.8, "81/64", "Pythagorean major third" },
        { 435.1, "9/7", "Septimal major third" },
        { 470.8, "21/16", "Narrow fourth" },
        { 498.0, "4/3", "Perfect fourth" },
        { 500.0, "2^(5/12)", "ET fourth" },
        { 551.3, "11/8", "Undecimal tritone" },
        { 582.5, "7/5", "Septimal tritone" },
        { 600.0, "2^(6/12)", "ET tritone" },
        { 617.5, "10/7", "Euler's tritone" },
        { 648.7, "16/11", "Undecimal diminished fifth" },
        { 700.0, "2^(7/12)", "ET fifth" },
        { 702.0, "3/2", "Perfect fifth" },
        { 729.2, "32/21", "Wide fifth" },
        { 764.9, "14/9", "Septimal minor sixth" },
        { 782.5, "11/7", "Undecimal minor sixth" },
        { 800.0, "2^(8/12)", "ET minor sixth" },
        { 813.7, "8/5", "Just minor sixth" },
        { 852.6, "18/11", "Undecimal neutral sixth" },
        { 884.4, "5/3", "Just major sixth" },
        { 900.0, "2^(9/12)", "ET major sixth" },
        { 905.9, "27/16", "Pythagorean major sixth" },
        { 933.1, "12/7", "Septimal major sixth" },
        { 968.8, "7/4", "Harmonic seventh" },
        { 996.1, "16/9", "Pythagorean minor seventh" },
        { 1000.0, "2^(10/12)", "ET minor seventh" },
        { 1017.6, "9/5", "Just minor seventh" },
        { 1049.4, "11/6", "Undecimal neutral seventh" },
        { 1088.3, "15/8", "Just major seventh" },
        { 1100.0, "2^(11/12)", "ET major seventh" },
        { 1109.8, "243/128", "Pythagorean major seventh" },
        { 1200.0, "2/1", "Octave" },
        { 1901.96, "3/1", "Tritave (BP)" },
    };

    return ratios;
}

namespace
{
// The SVG text below writes 200, 160 and r="160" as literals, so these constants must change
// together with them. Labels sit 20 pixels beyond the dots, clear of the dots' radius of 8.
constexpr int centre = 200;
constexpr double referenceRadius = 160.0;
constexpr double labelRadius = 180.0;
constexpr double twoPi = 6.283185307179586;
// Minus a quarter turn: SVG's y axis points down, so this angle points straight up, and larger
// angles then run clockwise.
constexpr double top = -1.5707963267948966;

struct CanvasPoint
{
    int x;
    int y;
};

// Truncates before adding the centre, so points left of or above it round toward the centre.
CanvasPoint pointAt (double angle, double radius)
{
    // For example, the top at radius 160: the cosine is about 6e-17, which truncates to 0, and the
    // sine is -1, so the point is (200, 40).
    return { centre + static_cast<int> (radius * std::cos (angle)),
             centre + static_cast<int> (radius * std::sin (angle)) };
}

// Two statements, so that no compiler fuses the product and the sum into one rounding, which
// could move a truncated coordinate by a pixel between platforms.
double angleOfTurnFraction (double fraction)
{
    // For example, fraction 0.25 gives 0.5 pi minus 0.5 pi, which is 0: the point lies straight
    // right of the centre.
    const double turned = fraction * twoPi;
    return turned + top;
}

void appendSpoke (juce::String& svg, CanvasPoint end, const char* stroke, int strokeWidth)
{
    // Every spoke starts at the literal centre (200, 200), which must track the centre constant.
    svg << "  <line x1=\"200\" y1=\"200\" x2=\"" << end.x << "\" y2=\"" << end.y
        << "\" stroke=\"" << stroke << "\" stroke-width=\"" << strokeWidth << "\"/>\n";
}

void appendDegreeMarker (juce::String& svg, double angle, size_t index)
{
    const auto dot = pointAt (angle, referenceRadius);
    const auto label = pointAt (angle, labelRadius);

    // SVG paints later elements over earlier ones, so the dot covers the end of its spoke.
    appendSpoke (svg, dot, "#8b7355", 2);
    svg << "  <circle cx=\"" << dot.x << "\" cy=\"" << dot.y
        << "\" r=\"8\" fill=\"#8b7355\" stroke=\"#5c4d3a\" stroke-width=\"1\"/>\n";
    svg << "  <text x=\"" << label.x << "\" y=\"" << label.y
        << "\" text-anchor=\"middle\" dominant-baseline=\"middle\" font-family=\"Georgia\""
           " font-size=\"12\" fill=\"#5c4d3a\">"
        << juce::String (index) << "</text>\n";
}
} // namespace

juce::String TuningExporter::generatePitchCircleSVG (const std::vector<double>& intervals,
                                                     double period,
                                                     const juce::String& name)
{
    // The name has no use in the drawing.
    juce::ignoreUnused (name);

    // A period of zero would make every position infinite, and a negative one would reverse the
    // direction of the turn, so both return an empty string.
    if (! std::isfinite (period) || period <= 0.0)
        return {};

    const auto count = intervals.size();

    juce::String svg;
    // This is only a reservation sized for the fixed text plus one faint spoke and one marker per
    // entry; longer output still grows the string.
    svg.preallocateBytes (600 + count * 420);

    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 400\">\n"
           "  <rect width=\"100%\" height=\"100%\" fill=\"#fffcf5\"/>\n"
           "  <circle cx=\"200\" cy=\"200\" r=\"160\" fill=\"none\" stroke=\"#d4c9b5\" stroke-width=\"2\"/>\n"
           "  <circle cx=\"200\" cy=\"200\" r=\"100\" fill=\"none\" stroke=\"#e5ddd0\" stroke-width=\"1\""
           " stroke-dasharray=\"4,4\"/>\n"
           "  <circle cx=\"200\" cy=\"200\" r=\"4\" fill=\"#8b7355\"/>\n";

    // These spokes mark equal divisions of the circle and do not depend on the interval values.
    // With 12 entries, spoke i lies i × 30 degrees clockwise from the top. An empty list draws no
    // spokes and gets the caption "0 notes".
    for (size_t i = 0; i < count; ++i)
        appendSpoke (svg,
                     pointAt (angleOfTurnFraction (static_cast<double> (i) / static_cast<double> (count)),
                              referenceRadius),
                     "#e5ddd0",
                     1);

    for (size_t i = 0; i < count; ++i)
    {
        // A non-finite position (a NaN or infinite interval, or an overflowing ratio) has no
        // point on the canvas, and converting it to int would be undefined.
        const auto angle = angleOfTurnFraction (intervals[i] / period);

        if (std::isfinite (angle))
            appendDegreeMarker (svg, angle, i);
    }

    // The caption counts every entry, including any whose marker was skipped. At y=250 it sits
    // inside the dashed circle of radius 100.
    svg << "  <text x=\"200\" y=\"250\" text-anchor=\"middle\" font-family=\"Georgia\" font-size=\"11\""
           " fill=\"#7a6a52\">"
        << juce::String (count) << " notes</text>\n"
           "</svg>";

    return svg;
}
