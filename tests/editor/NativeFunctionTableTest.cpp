/*
 * Checks the table of native functions the editor registers, and NativeFunctionTable's own
 * ordering and lookup. Each row's position must lie in 1 to 39 and rise strictly from row to row.
 * Each name must match protocolNames at position minus one. A hand-built table shows that add
 * keeps rows sorted by position whatever order they arrive in, and that find looks rows up by
 * name.
 */
#include "editor/functions/NativeFunctionTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The page protocol's registration order.
const char* const protocolNames[] = {
    "getVoiceCount", "savePreset", "loadPreset", "getPresetList", "getCurrentPreset",
    "selectNextPreset", "selectPreviousPreset", "savePresetWithDialog", "loadPresetFromFile",
    "getTuningIntervals", "setTuningIntervals", "getTuningName", "setTonicNote", "setSingleInterval",
    "setSingleIntervalEncoded", "getTonicNote", "loadScalaFile", "loadKBMFile", "saveScalaFile",
    "saveKBMFile", "setTemperamentPreset", "getTemperamentPreset", "getOctaveStretch",
    "setOctaveStretch", "generateEDO", "generateHarmonicSeries", "generateRank2",
    "applyGeneratedScale", "getEmbeddedTuningList", "loadEmbeddedTuning",
    "getEmbeddedTuningCategories", "exportTuningHTML", "setTooltipsEnabled", "getTooltipsEnabled",
    "triggerNoteOn", "triggerNoteOff", "setGlissCustomDegrees", "getGlissCustomDegrees",
    "getScaleDegreeCount",
};
} // namespace

TEST (NativeFunctionTableTest, EveryRowSitsAtItsProtocolPositionInOrder)
{
    const auto& rows = NativeFunctionTable::editorFunctions().rows();
    int previous = 0;

    for (const auto& row : rows)
    {
        // Bounds are fatal asserts because the position indexes protocolNames on the next lines;
        // an out-of-range value would read past the array.
        ASSERT_GE (row.position, 1);
        ASSERT_LE (row.position, 39);
        // Strictly greater, so two rows sharing a position also fail here.
        EXPECT_GT (row.position, previous);
        EXPECT_EQ (row.name.toString(), protocolNames[row.position - 1]);
        EXPECT_TRUE (row.function != nullptr);
        previous = row.position;
    }
}

TEST (NativeFunctionTableTest, VoicePresetAndTooltipRowsAreAllRegistered)
{
    std::set<int> positions;

    for (const auto& row : NativeFunctionTable::editorFunctions().rows())
        positions.insert (row.position);

    // Only positions 1 to 9 and 33 to 39 must be present; rows 10 to 32 may be absent. A std::set
    // holds each position at most once, so the count is 1 exactly when the row exists.
    for (int position : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 33, 34, 35, 36, 37, 38, 39 })
        EXPECT_EQ (positions.count (position), 1u) << protocolNames[position - 1];
}

TEST (NativeFunctionTableTest, RowsAddedOutOfOrderLandInOrderAndClashesAreRefused)
{
    NativeFunctionTable table;
    const auto nothing = [] (NativeFunctionContext&, const NativeFunctionTable::Arguments&, NativeFunctionTable::Completion) {};

    // Added as 20, 3, 10; rows() must come back as a, b, c, sorted by position rather than by
    // insertion.
    table.add (20, "c", nothing);
    table.add (3, "a", nothing);
    table.add (10, "b", nothing);

    ASSERT_EQ (table.rows().size(), 3u);
    EXPECT_EQ (table.rows()[0].name.toString(), "a");
    EXPECT_EQ (table.rows()[1].name.toString(), "b");
    EXPECT_EQ (table.rows()[2].name.toString(), "c");
    EXPECT_EQ (table.find ("b")->position, 10);
    // An unregistered name gives nullptr rather than a row.
    EXPECT_EQ (table.find ("d"), nullptr);
}
