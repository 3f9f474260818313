/*
 * Renders notes from MIDI 24 to 99 in steps of five for every string material, under four setting
 * groups at three sample rates, and measures each note's pitch error. Notes whose fundamental
 * rings for at least the short-note threshold must be within 1 cent; faster-dying notes must be
 * within 10. Each group prints its worst ringing note and its worst short note.
 */
#include "support/StringMeasurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using OfflineRender::StringSettings;
using namespace StringMeasurements;

enum class Setting
{
    defaults,
    maximumStiffness,
    minimumBrightness,
    maximumBrightness
};

// The trailing return covers values outside the enum, which the switch does not handle.
const char* nameOf (Setting setting)
{
    switch (setting)
    {
        case Setting::defaults:          return "defaults";
        case Setting::maximumStiffness:  return "maximum stiffness";
        case Setting::minimumBrightness: return "minimum brightness";
        case Setting::maximumBrightness: return "maximum brightness";
    }

    return "";
}

// The defaults group leaves StringSettings untouched. Each other group changes only one field, so
// any pitch error can be traced to that one setting.
StringSettings settingsFor (Setting setting, MaterialType material)
{
    StringSettings settings;
    settings.material = material;

    if (setting == Setting::maximumStiffness)  settings.stiffness = 1.0f;
    if (setting == Setting::minimumBrightness) settings.brightness = 0.0f;
    if (setting == Setting::maximumBrightness) settings.brightness = 1.0f;

    return settings;
}

struct PitchGroup
{
    Setting setting;
    double sampleRate;
};

std::ostream& operator<< (std::ostream& stream, const PitchGroup& group)
{
    return stream << nameOf (group.setting) << " at " << group.sampleRate << " Hz";
}

/** Where the fundamental rings for 0.2 s or more a player hears a cent; a note that dies faster
    has too little pitch left for that. */
constexpr double ringingDecay = shortNoteSeconds;
// Both tolerances are in cents.
constexpr double ringingTolerance = 1.0;
constexpr double shortTolerance = 10.0;

struct WorstCase
{
    double cents = 0.0;
    int note = 0;
    MaterialType material = MaterialType::Gut;
    double decay = 0.0;

    // The test is >= rather than >, so a tie goes to the later note. Because cents starts at 0,
    // the first note considered always replaces the empty record, even if its error is 0.
    void consider (double error, int newNote, MaterialType newMaterial, double newDecay)
    {
        if (std::abs (error) >= std::abs (cents))
            *this = { error, newNote, newMaterial, newDecay };
    }

    void print (const char* label) const
    {
        std::printf ("  %s: %+.3f cents (MIDI %d, %s, T60 %.3f s)\n", label, cents, note,
                     StringMaterial::fromType (material).name.toRawUTF8(), decay);
    }
};

class StringPitch : public ::testing::TestWithParam<PitchGroup> {};

TEST_P (StringPitch, EveryMaterialAndNoteIsInTune)
{
    const auto group = GetParam();
    WorstCase ringing, shortLived;

    for (auto type = 0; type < StringMaterial::numTypes; ++type)
    {
        const auto material = (MaterialType) type;
        const auto settings = settingsFor (group.setting, material);

        // Steps of five from 24 reach 99 as the last note, giving 16 notes per material.
        for (auto note = 24; note <= 103; note += 5)
        {
            const auto hz = midiToHz (note);
            const auto m = measureNote (renderNote (settings, hz, group.sampleRate, 0.5));
            // The measured T60 decides which tolerance and which worst-case record a note is
            // counted under.
            const auto rings = m.decayTime60 >= ringingDecay;

            EXPECT_NEAR (m.centsError, 0.0, rings ? ringingTolerance : shortTolerance)
                << StringMaterial::fromType (material).name << ", MIDI " << note << ", T60 " << m.decayTime60 << " s";

            (rings ? ringing : shortLived).consider (m.centsError, note, material, m.decayTime60);
        }
    }

    std::printf ("Worst pitch error, %s at %.0f Hz:\n", nameOf (group.setting), group.sampleRate);
    ringing.print ("ringing notes");
    shortLived.print ("short notes");
}

std::vector<PitchGroup> allGroups()
{
    std::vector<PitchGroup> groups;

    // 4 settings × 3 rates gives 12 test instances.
    for (const auto setting : { Setting::defaults, Setting::maximumStiffness, Setting::minimumBrightness, Setting::maximumBrightness })
        for (const auto rate : { 44100.0, 48000.0, 96000.0 })
            groups.push_back ({ setting, rate });

    return groups;
}

INSTANTIATE_TEST_SUITE_P (Groups, StringPitch, ::testing::ValuesIn (allGroups()));
} // namespace
