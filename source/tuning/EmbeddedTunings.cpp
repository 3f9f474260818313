/*
 * Defines the library's static storage and fills it with the built-in tunings, grouped by
 * category. Entries whose steps are exactly equal are computed from a single step size, while the
 * others are typed in as cents. Callers read EmbeddedTunings::tunings only after initializeTunings
 * has run. The entries are never changed after that.
 */
#include "tuning/EmbeddedTunings.h"

#include <cstddef>

// Empty until initializeTunings fills it; code that reads it earlier sees no tunings.
std::vector<EmbeddedTuning> EmbeddedTunings::tunings;
bool EmbeddedTunings::initialized = false;

namespace
{
// The step is computed once and multiplied by i: i * 1200 / n would round differently in the
// last bit for some degrees, and the stored values must stay exactly i * step.
std::vector<double> multiplesOf (double step, int count)
{
    // Each value i * step is one rounding of one product, so the values are exactly reproducible.
    // For example, with step 100 and count 12 the list is 0, 100, ..., 1100, and no period is
    // appended.
    std::vector<double> values;
    values.reserve (static_cast<std::size_t> (count));

    for (int i = 0; i < count; ++i)
        values.push_back (i * step);

    return values;
}

std::vector<double> equalDivisionsOfOctave (int divisions)
{
    // For 17 divisions the step is 70.588... cents, and the 17 values run from 0 up to 16 steps.
    // The 1200-cent period is passed separately with each entry.
    return multiplesOf (1200.0 / divisions, divisions);
}
} // namespace

void EmbeddedTunings::initializeTunings()
{
    // Set only at the end of a complete build, so a second call cannot add the entries twice.
    if (initialized)
        return;

    // Clearing matters when an earlier call threw partway through: otherwise the retry would
    // append to the half-built list.
    tunings.clear();
    // The reservation matches the number of entries pushed below, so none of the push_backs
    // reallocates.
    tunings.reserve (24);

    // Each historical entry has twelve rising degrees in a 1200-cent period. The engine derives
    // its degree count from the length of the list.
    tunings.push_back ({ "historical/young1799", "Young 1799", "Historical",
                         "Young's well-temperament from 1799. Balanced for all keys.",
                         { 0.0, 93.9, 195.8, 297.8, 391.7, 499.6, 591.7, 697.6, 795.8, 893.7, 999.6, 1091.7 },
                         1200.0 });
    tunings.push_back ({ "historical/neidhardt", "Neidhardt III", "Historical",
                         "Neidhardt's circulating temperament (1724). Popular in Germany.",
                         { 0.0, 94.1, 196.1, 296.1, 392.2, 498.0, 592.2, 698.0, 796.1, 894.1, 996.1, 1092.2 },
                         1200.0 });
    tunings.push_back ({ "historical/kellner", "Kellner Bach", "Historical",
                         "Kellner's 1975 reconstruction of Bach's tuning.",
                         { 0.0, 90.2, 194.5, 294.1, 386.3, 498.0, 588.3, 696.1, 792.2, 890.2, 996.1, 1088.3 },
                         1200.0 });
    tunings.push_back ({ "historical/lehman", "Bach/Lehman", "Historical",
                         "Lehman's 2005 interpretation of Bach's WTC tuning.",
                         { 0.0, 98.0, 196.1, 298.0, 392.2, 502.0, 596.1, 698.0, 796.1, 894.1, 1000.0, 1094.1 },
                         1200.0 });
    tunings.push_back ({ "historical/valotti", "Valotti", "Historical",
                         "Valotti's temperament (c.1754). Smooth modulations.",
                         { 0.0, 94.1, 196.1, 298.0, 392.2, 502.0, 592.2, 698.0, 796.1, 894.1, 1000.0, 1090.2 },
                         1200.0 });

    tunings.push_back ({ "just/ptolemy", "Ptolemy Intense Diatonic", "Just Intonation",
                         "Ptolemy's ancient Greek tuning, with pure 5ths and 3rds on the white keys.",
                         { 0.0, 111.7, 203.9, 315.6, 386.3, 498.0, 609.8, 702.0, 813.7, 884.4, 1017.6, 1088.3 },
                         1200.0 });
    tunings.push_back ({ "just/5limit", "5-Limit JI", "Just Intonation",
                         "5-limit just intonation. Pure major and minor triads in C.",
                         { 0.0, 111.7, 203.9, 315.6, 386.3, 498.0, 582.5, 702.0, 813.7, 884.4, 1017.6, 1088.3 },
                         1200.0 });
    tunings.push_back ({ "just/7limit", "7-Limit JI", "Just Intonation",
                         "7-limit just intonation. Includes septimal minor 7th (7/4).",
                         { 0.0, 111.7, 203.9, 315.6, 386.3, 498.0, 582.5, 702.0, 813.7, 884.4, 968.8, 1088.3 },
                         1200.0 });
    // This list has many more degrees than the others, but it still stays within the 1200-cent
    // period; its last degree is 1178.5.
    tunings.push_back ({ "just/partch43", "Partch 43-Tone", "Just Intonation",
                         "Partch's 43-tone 11-limit scale. Microtonal masterwork.",
                         { 0.0, 21.5, 53.3, 84.5, 111.7, 150.6, 182.4, 203.9, 231.2, 266.9, 294.1,
                           315.6, 347.4, 386.3, 417.5, 435.1, 470.8, 498.0, 519.5, 551.3, 582.5,
                           617.5, 648.7, 680.5, 702.0, 729.2, 764.9, 782.5, 813.7, 852.6, 884.4,
                           905.9, 933.1, 968.8, 996.1, 1017.6, 1049.4, 1088.3, 1115.5, 1146.7, 1178.5 },
                         1200.0 });

    // Generated rather than typed in, so the degrees are exact multiples of 1200 / n and the
    // period is the only hand-written number.
    tunings.push_back ({ "edo/17", "17-EDO", "Equal Divisions",
                         "17 equal divisions. Good approximation of Pythagorean tuning.",
                         equalDivisionsOfOctave (17), 1200.0 });
    tunings.push_back ({ "edo/19", "19-EDO", "Equal Divisions",
                         "19 equal divisions. Excellent 1/3-comma meantone approximation.",
                         equalDivisionsOfOctave (19), 1200.0 });
    tunings.push_back ({ "edo/22", "22-EDO", "Equal Divisions",
                         "22 equal divisions. Good septimal intervals (7-limit).",
                         equalDivisionsOfOctave (22), 1200.0 });
    tunings.push_back ({ "edo/31", "31-EDO", "Equal Divisions",
                         "31 equal divisions. Nearly pure 5ths and 3rds. Popular for xenharmonic.",
                         equalDivisionsOfOctave (31), 1200.0 });
    tunings.push_back ({ "edo/41", "41-EDO", "Equal Divisions",
                         "41 equal divisions. Excellent 5-limit and 7-limit approximations.",
                         equalDivisionsOfOctave (41), 1200.0 });
    tunings.push_back ({ "edo/53", "53-EDO", "Equal Divisions",
                         "53 equal divisions. Nearly perfect 5ths, used in Turkish music theory.",
                         equalDivisionsOfOctave (53), 1200.0 });

    // The step times 13 equals 1901.955, so the thirteen degrees (0 through 12 steps) end one step
    // below this period.
    tunings.push_back ({ "nonoctave/bohlenpierceET", "Bohlen-Pierce (Equal)", "Non-Octave",
                         "13 equal divisions of 3:1 tritave. No octaves, rich in 3:5:7 harmonies.",
                         multiplesOf (146.30423076923077, 13), 1901.955 });
    // Each of the three entries that follow has evenly spaced typed degrees and a period one step
    // above the last degree. Here that is 16 × 78 = 1248, for the others 19 × 63.8 = 1212.2 and 21
    // × 35.1 = 737.1.
    tunings.push_back ({ "nonoctave/alpha", "Carlos Alpha", "Non-Octave",
                         "Carlos's Alpha scale (78¢ steps). 15.385 steps/octave.",
                         { 0.0, 78.0, 156.0, 234.0, 312.0, 390.0, 468.0, 546.0,
                           624.0, 702.0, 780.0, 858.0, 936.0, 1014.0, 1092.0, 1170.0 },
                         1248.0 });
    tunings.push_back ({ "nonoctave/beta", "Carlos Beta", "Non-Octave",
                         "Carlos's Beta scale (63.8¢ steps). 18.809 steps/octave.",
                         { 0.0, 63.8, 127.6, 191.4, 255.2, 319.0, 382.8, 446.6, 510.4, 574.2,
                           638.0, 701.8, 765.6, 829.4, 893.2, 957.0, 1020.8, 1084.6, 1148.4 },
                         1212.2 });
    tunings.push_back ({ "nonoctave/gamma", "Carlos Gamma", "Non-Octave",
                         "Carlos's Gamma scale (35.1¢ steps). 34.188 steps/octave.",
                         { 0.0, 35.1, 70.2, 105.3, 140.4, 175.5, 210.6, 245.7, 280.8, 315.9, 351.0,
                           386.1, 421.2, 456.3, 491.4, 526.5, 561.6, 596.7, 631.8, 666.9, 702.0 },
                         737.1 });

    // The same generated form as the equal-division entries, with 24 steps of 50 cents.
    tunings.push_back ({ "world/arabic24", "Arabic 24-TET", "World",
                         "24-tone equal temperament. Includes quarter tones for Arabic maqamat.",
                         equalDivisionsOfOctave (24), 1200.0 });
    tunings.push_back ({ "world/turkish", "Turkish Makam", "World",
                         "53-comma based Turkish tuning. Traditional Makam intervals.",
                         { 0.0, 90.2, 180.5, 203.9, 294.1, 384.4, 407.8, 498.0, 588.3,
                           678.5, 701.9, 792.2, 882.4, 905.9, 996.1, 1086.3, 1109.8 },
                         1200.0 });
    tunings.push_back ({ "world/shruti22", "Indian 22-Shruti", "World",
                         "Traditional Indian 22-shruti system. Basis for raga intonation.",
                         { 0.0, 90.2, 111.7, 182.4, 203.9, 294.1, 315.6, 386.3, 407.8, 498.0, 519.6,
                           590.2, 609.8, 701.9, 792.2, 813.7, 884.4, 905.9, 996.1, 1017.6, 1088.3, 1109.8 },
                         1200.0 });
    // Five steps of 240 cents each. The last degree, 960, plus one step reaches the 1200-cent
    // period.
    tunings.push_back ({ "world/slendro", "Gamelan Slendro", "World",
                         "Javanese 5-tone slendro. Approximately equal pentatonic.",
                         { 0.0, 240.0, 480.0, 720.0, 960.0 },
                         1200.0 });
    // Unequal steps: 120, 150, 270, 130, 110, 170, and then 250 up to the period.
    tunings.push_back ({ "world/pelog", "Gamelan Pelog", "World",
                         "Javanese 7-tone pelog. Unequal, with characteristic narrow and wide steps.",
                         { 0.0, 120.0, 270.0, 540.0, 670.0, 780.0, 950.0 },
                         1200.0 });

    // Set last, so an exception thrown by any push_back above leaves this false and the next call
    // rebuilds the list from empty.
    initialized = true;
}
