/*
 * Produces a self-contained HTML page that documents a tuning. take() copies the name, interval
 * list, reference and stretch from the engine. compose() then writes a metadata block, a pitch
 * circle from TuningExporter and one table row per degree. The list's last value is the period and
 * gets no row. Each degree's deviation is measured against the equal division of that period, and
 * its ratio column names the nearest common ratio. The tuning name is HTML-escaped before it goes
 * into the page text, and the export date comes in as an argument.
 */
#include "editor/tuningfiles/TuningDocument.h"

#include "editor/FixedDecimal.h"
#include "tuning/TuningExporter.h"

#include <cmath>

namespace
{
// Embedded in the page's head so the document needs no other file. The classes used below
// (metadata, interval-table, deviation pure/sharp/flat, pitch-circle, footer) are defined here.
constexpr const char* styleSheet =
    "    * { box-sizing: border-box; margin: 0; padding: 0; }\n"
    "    body {\n"
    "      font-family: Georgia, 'Times New Roman', serif;\n"
    "      background: linear-gradient(135deg, #f5f0e8 0%, #e8dfd3 100%);\n"
    "      color: #3d3325;\n"
    "      padding: 40px;\n"
    "      max-width: 900px;\n"
    "      margin: 0 auto;\n"
    "    }\n"
    "    .container {\n"
    "      background: #fffcf5;\n"
    "      border: 1px solid #c4b89a;\n"
    "      border-radius: 8px;\n"
    "      padding: 40px;\n"
    "      box-shadow: 0 4px 20px rgba(61, 51, 37, 0.1);\n"
    "    }\n"
    "    h1 { font-size: 2.2em; color: #5c4d3a; border-bottom: 2px solid #8b7355; padding-bottom: 15px; margin-bottom: 10px; }\n"
    "    .subtitle { color: #7a6a52; font-style: italic; margin-bottom: 30px; }\n"
    "    .metadata {\n"
    "      display: grid;\n"
    "      grid-template-columns: repeat(auto-fit, minmax(200px, 1fr));\n"
    "      gap: 20px;\n"
    "      margin-bottom: 30px;\n"
    "      padding: 20px;\n"
    "      background: #f9f6f0;\n"
    "      border-radius: 6px;\n"
    "      border-left: 4px solid #8b7355;\n"
    "    }\n"
    "    .metadata-item { display: flex; flex-direction: column; }\n"
    "    .metadata-label { font-size: 0.75em; text-transform: uppercase; letter-spacing: 0.1em; color: #7a6a52; margin-bottom: 4px; }\n"
    "    .metadata-value { font-size: 1.1em; font-weight: 600; color: #5c4d3a; }\n"
    "    h2 { font-size: 1.4em; color: #5c4d3a; margin: 30px 0 15px; border-bottom: 1px solid #d4c9b5; padding-bottom: 8px; }\n"
    "    .interval-table { width: 100%; border-collapse: collapse; margin: 20px 0; font-size: 0.95em; }\n"
    "    .interval-table th { background: #8b7355; color: white; padding: 12px 15px; text-align: left; font-weight: 600; }\n"
    "    .interval-table td { padding: 10px 15px; border-bottom: 1px solid #e5ddd0; }\n"
    "    .interval-table tr:nth-child(even) { background: #faf7f2; }\n"
    "    .interval-table tr:hover { background: #f0ebe0; }\n"
    "    .degree { font-weight: 600; color: #5c4d3a; }\n"
    "    .cents { font-family: 'Courier New', monospace; }\n"
    "    .ratio { color: #6b5a42; }\n"
    "    .deviation { font-family: 'Courier New', monospace; font-size: 0.9em; }\n"
    "    .deviation.pure { color: #4a7c59; }\n"
    "    .deviation.sharp { color: #c67b38; }\n"
    "    .deviation.flat { color: #4a6fa5; }\n"
    "    .pitch-circle { display: flex; justify-content: center; margin: 30px 0; }\n"
    "    .pitch-circle svg { max-width: 400px; width: 100%; height: auto; }\n"
    "    .footer { margin-top: 40px; padding-top: 20px; border-top: 1px solid #d4c9b5; font-size: 0.85em; color: #7a6a52; text-align: center; }\n"
    "    .footer a { color: #8b7355; text-decoration: none; }\n"
    "    @media print {\n"
    "      body { background: white; padding: 20px; }\n"
    "      .container { box-shadow: none; border: none; }\n"
    "    }\n";

constexpr const char* makerAddress = "https://kestrune.audio";

// The ampersand is replaced first, so the entities added by the later replacements are not escaped
// a second time.
juce::String escaped (const juce::String& text)
{
    return text.replace ("&", "&amp;")
               .replace ("<", "&lt;")
               .replace (">", "&gt;")
               .replace ("\"", "&quot;")
               .replace ("'", "&#39;");
}

juce::String metadataItem (const juce::String& label, const juce::String& value)
{
    return "    <div class=\"metadata-item\"><span class=\"metadata-label\">" + label
         + "</span><span class=\"metadata-value\">" + value + "</span></div>\n";
}

juce::String cell (const juce::String& cssClass, const juce::String& text)
{
    return "<td class=\"" + cssClass + "\">" + text + "</td>";
}

juce::String row (int degree, double cents, int degrees, double period)
{
    // With 12 degrees over 1200 cents, degree 7 at 701.96 cents gives 701.96 - 700 = 1.96, which
    // is sharp. Degree 0 is always 0 and therefore pure.
    const auto deviation = degree == 0 ? 0.0 : cents - ((double) degree / degrees) * period;
    // A deviation within 0.5 cents either way counts as pure, and anything below -0.5 counts as
    // flat.
    const bool pure = std::abs (deviation) <= 0.5;
    const bool sharp = ! pure && deviation > 0.0;
    const juce::String kind = pure ? "pure" : (sharp ? "sharp" : "flat");
    const auto deviationText = (sharp ? "+" : "") + FixedDecimal::formatSigned (deviation, 2);

    return "      <tr>" + cell ("degree", juce::String (degree)) + cell ("cents", FixedDecimal::formatSigned (cents, 2))
         + cell ("ratio", TuningDocument::ratioFor (cents)) + cell ("deviation " + kind, deviationText)
         + "</tr>\n";
}

// Thirteen values from 0 to 1200 in steps of 100. The last is the period, so the page shows twelve
// degrees.
std::vector<double> twelveTet()
{
    std::vector<double> cents;

    for (int degree = 0; degree <= 12; ++degree)
        cents.push_back (degree * 100.0);

    return cents;
}
} // namespace

TuningDocument::Tuning TuningDocument::take (const TuningEngine& engine)
{
    // In 12-TET mode the engine's interval list is not read, and the page shows twelve-tone equal
    // temperament instead.
    const bool twelveTetMode = engine.mode.load() == (int) TuningEngine::Mode::TwelveTET;
    return { engine.getActiveTuningName(), twelveTetMode ? twelveTet() : engine.getIntervals(),
             engine.referenceFrequency.load(), engine.octaveStretch.load() };
}

double TuningDocument::periodOf (const std::vector<double>& cents)
{
    // The period is the last value when it is finite and above 0, otherwise 1200. An empty list
    // also gives 1200.
    return ! cents.empty() && std::isfinite (cents.back()) && cents.back() > 0.0 ? cents.back() : 1200.0;
}

juce::String TuningDocument::ratioFor (double cents)
{
    // Only entries closer than 5 cents count. On equal distances the earlier entry stays, because
    // the comparison is strict.
    auto bestDistance = 5.0;
    const char* best = nullptr;

    for (const auto& entry : TuningExporter::getCommonRatios())
    {
        const auto distance = std::abs (cents - entry.cents);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = entry.ratio;
        }
    }

    if (best != nullptr)
        return best;

    // When no ratio is near enough, the cents are written with no decimals between "~" and "c".
    return "~" + FixedDecimal::formatSigned (cents, 0) + "c";
}

juce::String TuningDocument::dateNow()
{
    // Local time to the minute, written as year-month-day hour:minute.
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M");
}

juce::String TuningDocument::compose (const Tuning& tuning, const juce::String& exportDate)
{
    // degrees is the list's size less one, for the period. An empty or single-value list gives 0
    // degrees and an empty table.
    const auto degrees = (int) std::max ((size_t) 1, tuning.cents.size()) - 1;
    const auto period = periodOf (tuning.cents);
    const auto name = escaped (tuning.name);
    // drawn holds the degrees without the period, so the circle marks each degree once; with 0
    // degrees it is empty.
    const std::vector<double> drawn (tuning.cents.begin(), tuning.cents.begin() + degrees);

    juce::String html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
         << "  <meta charset=\"UTF-8\">\n"
         << "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
         << "  <title>" << name << " - Tuning Documentation</title>\n"
         << "  <style>\n" << styleSheet << "  </style>\n</head>\n<body>\n<div class=\"container\">\n"
         << "  <h1>" << name << "</h1>\n"
         << "  <p class=\"subtitle\">Microtonal Scale Documentation</p>\n"
         << "  <div class=\"metadata\">\n"
         << metadataItem ("Notes", juce::String (degrees))
         << metadataItem ("Period", FixedDecimal::formatSigned (period, 1) + " cents")
         << metadataItem ("Reference (A4)", FixedDecimal::formatSigned (tuning.reference, 1) + " Hz");

    // Octave stretch is listed only when it differs from 1 by more than 0.001.
    if (std::abs (tuning.stretch - 1.0f) > 0.001f)
        html << metadataItem ("Octave Stretch", FixedDecimal::formatSigned (tuning.stretch, 3));

    const auto drawing = TuningExporter::generatePitchCircleSVG (drawn, period, tuning.name);

    html << "  </div>\n  <h2>Pitch Circle</h2>\n  <div class=\"pitch-circle\">\n"
         << drawing << "  </div>\n"
         << "  <h2>Interval Table</h2>\n  <table class=\"interval-table\">\n"
         << "    <thead><tr><th>Degree</th><th>Cents</th><th>Ratio</th><th>ET Deviation</th></tr></thead>\n"
         << "    <tbody>\n";

    // Rows cover degrees 0 to degrees - 1 only, so the period value itself gets no row.
    for (int degree = 0; degree < degrees; ++degree)
        html << row (degree, tuning.cents[(size_t) degree], degrees, period);

    html << "    </tbody>\n  </table>\n  <div class=\"footer\">\n"
         << "    <p>Generated by <strong>KestruneTavren</strong> on " << exportDate << "</p>\n"
         << "    <p><a href=\"" << makerAddress << "\">Kestrune Audio</a></p>\n"
         << "  </div>\n</div>\n</body>\n</html>";

    return html;
}
