/*
 * Holds the fixed table of ten built-in temperaments and looks entries up by index. Each entry
 * refers to one of the degree arrays above it. Because everything lives in static storage, a
 * pointer or reference returned from here stays valid for the whole run of the program.
 */
#include "tuning/BuiltInTemperaments.h"

namespace
{
// Stored exactly as published. Zarlino and Just Intonation differ only in degree 10, and
// Bohlen-Pierce keeps twelve 146.3-cent steps under its 1902-cent tritave (so its last step is
// 292.7 cents): stored presets rely on both.
const std::array<double, 12> PRESET_EQUAL { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100 };
// In every row the degrees start at 0 and rise strictly. The period is not stored in these rows;
// it comes from the table below.
const std::array<double, 12> PRESET_PYTHAGOREAN { 0, 113.685, 203.91, 294.135, 407.82, 498.045,
                                                  611.73, 701.955, 815.64, 905.865, 996.09, 1109.775 };
const std::array<double, 12> PRESET_ZARLINO { 0, 111.73, 203.91, 315.64, 386.31, 498.04,
                                              582.51, 701.96, 813.69, 884.36, 1017.6, 1088.27 };
const std::array<double, 12> PRESET_MEANTONE_QUARTER { 0, 76.05, 193.16, 310.26, 386.31, 503.42,
                                                       579.47, 696.58, 772.63, 889.74, 1006.84, 1082.89 };
const std::array<double, 12> PRESET_WERCKMEISTER_III { 0, 90.225, 192.18, 294.135, 390.225, 498.045,
                                                       588.27, 696.09, 792.18, 888.27, 996.09, 1092.18 };
const std::array<double, 12> PRESET_KIRNBERGER_III { 0, 90.18, 193.16, 294.13, 386.31, 498.04,
                                                     590.22, 696.58, 792.18, 889.74, 996.09, 1088.27 };
const std::array<double, 12> PRESET_VALLOTTI { 0, 94.13, 196.09, 298.04, 392.18, 501.96,
                                               592.18, 698.04, 796.09, 894.13, 1000, 1090.22 };
const std::array<double, 12> PRESET_WELL_TEMPERED { 0, 94.135, 196.09, 298.045, 392.18, 500,
                                                    594.135, 698.045, 796.09, 894.135, 1000, 1092.18 };
const std::array<double, 12> PRESET_JUST_INTONATION { 0, 111.73, 203.91, 315.64, 386.31, 498.04,
                                                      582.51, 701.96, 813.69, 884.36, 996.09, 1088.27 };
const std::array<double, 12> PRESET_BOHLEN_PIERCE { 0, 146.3, 292.6, 438.9, 585.2, 731.5,
                                                    877.8, 1024.1, 1170.4, 1316.7, 1463, 1609.3 };

// The position in this table is the index that find accepts: Equal is 0 and Bohlen-Pierce is 9.
// Reordering the entries changes which temperament an index selects. Each entry's degrees member
// is a reference to one of the static arrays above, so it can never dangle.
const std::array<BuiltInTemperament, BuiltInTemperaments::count> temperaments { {
    { "Equal 12-TET", 1200.0, PRESET_EQUAL },
    { "Pythagorean", 1200.0, PRESET_PYTHAGOREAN },
    { "Zarlino (Just Major)", 1200.0, PRESET_ZARLINO },
    { "Meantone (1/4 comma)", 1200.0, PRESET_MEANTONE_QUARTER },
    { "Werckmeister III", 1200.0, PRESET_WERCKMEISTER_III },
    { "Kirnberger III", 1200.0, PRESET_KIRNBERGER_III },
    { "Vallotti", 1200.0, PRESET_VALLOTTI },
    { "Well Tempered", 1200.0, PRESET_WELL_TEMPERED },
    { "Just Intonation", 1200.0, PRESET_JUST_INTONATION },
    { "Bohlen-Pierce", 1902.0, PRESET_BOHLEN_PIERCE },
} };
}

// Both bounds are checked, so -1 and 10 give nullptr; callers must handle that instead of assuming
// a valid entry.
const BuiltInTemperament* BuiltInTemperaments::find (int index) noexcept
{
    if (index < 0 || index >= count)
        return nullptr;

    return &temperaments[(std::size_t) index];
}
