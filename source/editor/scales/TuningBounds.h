#pragma once

#include <vector>

/** The bounds every interval list from outside meets before it reaches the tuning engine: the
    page's arrays, generated texts handed back by the page and Scala files. The same bounds hold
    for the custom tuning state, so whatever is installed here survives a preset or a project. */
namespace TuningBounds
{
/** At most this many values once the engine has put its leading 0 in place: the length the custom
    tuning state accepts, so a saved tuning loads again. */
int maxListValues();

/** Twenty octaves either way: twice the range of hearing, far beyond any real scale, and small
    enough that no degree gives the engine a pitch it has to fall back from on its own. */
constexpr double maxAbsCents = 24000.0;

/** Finite and within maxAbsCents. */
bool acceptsCents (double cents);

/** Every value accepted and, with a 0 put in front when the list does not begin with 0, at most
    maxListValues() long. An empty list is accepted (the engine installs 12-TET for it). */
bool acceptsList (const std::vector<double>& cents);
}
