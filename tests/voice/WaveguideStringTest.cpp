/*
 * Tests the waveguide string model and StringMaterial. They cover the derived filter cutoffs, loop
 * delay and loop gain for a note, the ranges those values are clamped to, the envelope and pedal
 * damping. They also check that the loop keeps the note's period through setter changes, glides
 * and the top of the range. PreparedString wraps a WaveguideString prepared with default settings
 * for a chosen rate and material; tests either change settings and pluck again or call the
 * string's setters directly. Tuning is checked through loopDelay, which must equal the rate over
 * the frequency, or by finding the spectral peak of a render.
 */
#include "support/StringMeasurements.h"
#include "voice/GlissandoController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace
{
using OfflineRender::StringSettings;
using namespace StringMeasurements;

/** A prepared string with the instrument's default settings. */
struct PreparedString
{
    explicit PreparedString (double rate, MaterialType material = MaterialType::Nylon) : sampleRate (rate)
    {
        string.prepare (sampleRate, 512);
        settings.material = material;
        OfflineRender::applySettings (string, settings);
    }

    // Tests change settings fields and then pluck, so the new values take effect with the note.
    void pluck (double hz) { OfflineRender::pluck (string, settings, hz); }

    /** 2d + G: what the loop takes per trip, in samples. */
    double loopDelay() { return 2.0 * string.getRailDelay() + string.calculateFilterGroupDelay(); }

    double sampleRate;
    StringSettings settings;
    WaveguideString string;
};

TEST (StringMaterial, OutOfRangeTypesGiveNylon)
{
    // -1 and 8 lie just outside the types 0 to 7, and 1000 lies far outside.
    for (const auto index : { -1, 8, 1000 })
    {
        const auto material = StringMaterial::fromIndex (index);
        EXPECT_EQ (material.name, "Nylon");
        // Nylon's damping of 0.25 and cutoff of 5000 Hz identify it beyond its name.
        EXPECT_FLOAT_EQ (material.damping, 0.25f);
        EXPECT_FLOAT_EQ (material.cutoffHz, 5000.0f);
    }
}

TEST (StringMaterial, TypesFollowTheParameterChoices)
{
    // The order of the parameter's choices; index i must give names[i].
    const char* names[] = { "Gut", "Nylon", "Wire", "Carbon", "Metal Alloy", "Glass", "Crystal", "Energy" };

    for (auto index = 0; index < StringMaterial::numTypes; ++index)
        EXPECT_EQ (StringMaterial::fromType ((MaterialType) index).name, names[index]);
}

TEST (WaveguideString, DefaultNoteAtA440)
{
    PreparedString s (44100.0);
    s.pluck (440.0);
    auto& string = s.string;

    EXPECT_NEAR (string.getBridgeCutoff(), 6468.75f, 0.01f);
    EXPECT_NEAR (string.getReturnCutoff(), 7125.0f, 0.01f);
    EXPECT_NEAR (string.getDampingCutoff(), 10700.0f, 0.01f);
    EXPECT_NEAR (string.getEffectiveStiffness(), 0.14f, 1.0e-6f);

    // Each section's coefficient is the effective stiffness 0.14 times 0.8, 0.7, 0.6 and 0.5.
    const float coefficients[] = { 0.112f, 0.098f, 0.084f, 0.07f };
    for (auto section = 0; section < StiffnessFilter::numSections; ++section)
        EXPECT_NEAR (string.getStiffnessFilter().getCoefficient (section), coefficients[section], 1.0e-6f);

    // The filters' delay at 440 Hz itself; their low-frequency estimate, sampleRate / (2 pi fc)
    // per low-pass, would give 6.06 and 47.08 and a sharp note.
    EXPECT_NEAR (string.calculateFilterGroupDelay(), 5.763f, 0.001f);
    EXPECT_NEAR (string.getRailDelay(), 47.23f, 0.005f);
    // 2 × 47.23 + 5.763 ≈ 100.22, against 44100 / 440 ≈ 100.227 samples; the unrounded values
    // match to 1e-4.
    EXPECT_NEAR (s.loopDelay(), 44100.0 / 440.0, 1.0e-4);
    EXPECT_NEAR (string.getLoopGain(), 0.99727f, 1.0e-5f);
}

TEST (WaveguideString, FrequencyOutsideTheOpenRangeIsIgnored)
{
    PreparedString s (44100.0);
    s.pluck (440.0);
    const auto delay = s.string.getRailDelay();

    // The accepted range is open: 20 Hz and 20000 Hz themselves are refused, as are zero and
    // negative values. A refusal leaves the frequency and rail delay untouched.
    for (const auto hz : { 20.0, 20000.0, 0.0, -5.0 })
    {
        s.string.setFrequency (hz);
        EXPECT_EQ (s.string.getFrequency(), 440.0);
        EXPECT_EQ (s.string.getRailDelay(), delay);
    }

    // Just inside the bottom, 20.5 Hz is accepted and the loop takes 44100 / 20.5 ≈ 2151.2
    // samples.
    s.string.setFrequency (20.5);
    EXPECT_EQ (s.string.getFrequency(), 20.5);
    EXPECT_NEAR (s.loopDelay(), 44100.0 / 20.5, 1.0e-3);
}

TEST (WaveguideString, DampingCutoffIsClamped)
{
    PreparedString gut (44100.0, MaterialType::Gut);
    gut.string.setGauge (1.0f);
    gut.string.setDamping (0.5f); // effective damping (0.5 + 0.5) x 0.5 = 0.5
    // 200 Hz is the floor the heaviest damping is clamped to.
    EXPECT_FLOAT_EQ (gut.string.getDampingCutoff(), 200.0f);

    PreparedString crystal (44100.0, MaterialType::Crystal);
    crystal.string.setGauge (0.0f);
    crystal.string.setDamping (0.0f);
    // With no gauge or damping, Crystal's cutoff is capped at 14000 Hz.
    EXPECT_FLOAT_EQ (crystal.string.getDampingCutoff(), 14000.0f);
}

TEST (WaveguideString, StiffnessAboveOneIsClampedForTheFilter)
{
    PreparedString crystal (44100.0, MaterialType::Crystal);
    crystal.settings.stiffness = 1.0f;
    crystal.pluck (440.0);

    // Crystal's effective stiffness exceeds the setting: 1.05 for a setting of 1.
    EXPECT_NEAR (crystal.string.getEffectiveStiffness(), 1.05f, 1.0e-6f);
    EXPECT_FLOAT_EQ (crystal.string.getStiffnessFilter().getStiffness(), 1.0f);
    // The filter works from the clamped 1.0, so section 0 gets 0.8 × 1.0 = 0.8, and the loop still
    // lands on the period.
    EXPECT_NEAR (crystal.string.getStiffnessFilter().getCoefficient (0), 0.8f, 1.0e-6f);
    EXPECT_NEAR (crystal.loopDelay(), 44100.0 / 440.0, 1.0e-4);
}

TEST (WaveguideString, LoopGainIsBounded)
{
    // At 192 kHz, a 0.1 s decay with zero length drives the per-trip gain down to its bounds.
    PreparedString s (192000.0);
    s.settings.decayTime = 0.1f;
    s.settings.length = 0.0f;

    s.pluck (900.0);
    // 900 Hz is clamped to the 0.9 floor, while 1000 Hz stays above it.
    EXPECT_FLOAT_EQ (s.string.getLoopGain(), 0.9f);
    s.pluck (1000.0);
    EXPECT_GT (s.string.getLoopGain(), 0.9f);

    s.settings.decayTime = 20.0f;
    s.settings.length = 1.0f;
    s.pluck (21700.0);
    // The longest decay and length, near the top of the frequency range, hit the 0.99999 ceiling.
    EXPECT_FLOAT_EQ (s.string.getLoopGain(), 0.99999f);
}

TEST (WaveguideString, EnvelopeStartsAtTheVelocity)
{
    PreparedString s (44100.0);
    s.settings.velocity = 0.8f;
    s.pluck (440.0);
    EXPECT_FLOAT_EQ (s.string.getEnvelope(), 0.8f);

    // The first sample is silent: the pluck has not reached the bridge yet.
    const juce::ScopedNoDenormals noDenormals;
    EXPECT_EQ (s.string.processSample(), 0.0f);
    // After one sample the envelope has been multiplied once by 0.9999.
    EXPECT_FLOAT_EQ (s.string.getEnvelope(), 0.8f * 0.9999f);
}

TEST (WaveguideString, ResetSilencesTheString)
{
    PreparedString s (48000.0);
    s.pluck (440.0);
    // 100 ms of ringing first, so the reset has something to silence.
    OfflineRender::render (s.string, 4800);
    s.string.reset();

    EXPECT_EQ (s.string.getEnvelope(), 0.0f);
    for (const auto sample : OfflineRender::render (s.string, 4800))
        ASSERT_EQ (sample, 0.0f);
}

class PedalDamping : public ::testing::TestWithParam<double> {};

TEST_P (PedalDamping, LevelFallsSixtyDecibelsInFiftyMilliseconds)
{
    const auto rate = GetParam();
    PreparedString s (rate);
    s.pluck (440.0);
    // 0.1 s of ringing first, so the note is sounding before the pedal is pressed.
    OfflineRender::render (s.string, (int) (0.1 * rate));

    // One period in whole samples: 44100 / 440 rounds to 100. The RMS windows are one period long,
    // so the waveform's ripple averages out.
    const auto period = (int) std::lround (rate / 440.0);
    const auto rms = [] (const std::vector<float>& samples, size_t from, size_t count)
    {
        auto sum = 0.0;
        for (auto i = from; i < from + count; ++i)
            sum += (double) samples[i] * samples[i];
        return std::sqrt (sum / (double) count);
    };

    const auto before = OfflineRender::render (s.string, period);
    s.string.setPedalDamping (true);
    const auto fiftyMilliseconds = (int) std::lround (0.05 * rate);
    const auto after = OfflineRender::render (s.string, fiftyMilliseconds + period);

    // The pedal level after N samples must be 0.001^(N / (0.05 × rate)), a factor of a thousand
    // every 50 ms; here N is 50 ms plus one period.
    EXPECT_NEAR (s.string.getPedalLevel() / std::pow (0.001, (fiftyMilliseconds + period) / (0.05 * rate)), 1.0, 1.0e-3);
    // The final period of the damped render must sit at least 60 dB below the period before the
    // pedal.
    EXPECT_LT (decibels (rms (after, (size_t) fiftyMilliseconds, (size_t) period) / rms (before, 0, (size_t) period)), -60.0);

    // Pressing the pedal again restores the plain loop gain at once: the decay slows again.
    s.string.setPedalDamping (false);
    const auto level = s.string.getPedalLevel();
    OfflineRender::render (s.string, period);
    // After release the pedal level holds where it was instead of moving back.
    EXPECT_EQ (s.string.getPedalLevel(), level);
}

TEST_P (PedalDamping, LevelIsOneThousandthAfterFiftyMilliseconds)
{
    const auto rate = GetParam();
    PreparedString s (rate);
    s.pluck (440.0);
    s.string.setPedalDamping (true);
    OfflineRender::render (s.string, (int) (0.05 * rate));

    const auto exactSamples = 0.05 * rate;
    // The render truncates 0.05 × rate, so at 22050 Hz it runs 1102 of 1102.5 samples and the
    // level ends slightly above 0.001; this formula accounts for the missing half sample.
    const auto level = 0.001 * std::pow (0.001, (std::floor (exactSamples) - exactSamples) / exactSamples);
    EXPECT_NEAR (s.string.getPedalLevel() / level, 1.0, 1.0e-3);
    EXPECT_NEAR (s.string.getPedalLevel(), 0.001f, 0.0001f);
}

INSTANTIATE_TEST_SUITE_P (Rates, PedalDamping, ::testing::Values (22050.0, 44100.0, 48000.0, 192000.0));

/** Whatever a setter does to the loop filters, the loop keeps one period. */
struct SetterCase
{
    const char* name;
    // Applies one setting change to a string that is already ringing.
    void (*change) (WaveguideString&);
};

// Lets GoogleTest print a case by its name.
std::ostream& operator<< (std::ostream& stream, const SetterCase& setter)
{
    return stream << setter.name;
}

class RetuningSetter : public ::testing::TestWithParam<SetterCase> {};

TEST_P (RetuningSetter, KeepsARingingNoteInTune)
{
    const auto rate = 44100.0;
    const auto hz = midiToHz (81);
    PreparedString s (rate, MaterialType::Nylon);
    s.pluck (hz);
    // 20 ms of ringing before the change, so the setter acts on a sounding note.
    OfflineRender::render (s.string, (int) (0.02 * rate));

    GetParam().change (s.string);
    // Read back after the change, because the frequency case moves it by 1%.
    const auto target = s.string.getFrequency();
    const auto samples = OfflineRender::render (s.string, (int) (0.4 * rate));

    // The filters need a moment to take their new state; the ringing after it is measured.
    const auto skip = (int) (0.005 * rate);
    const SpectrumProbe probe (samples.data() + skip, (int) samples.size() - skip, rate);
    // The peak is searched between 0.8 and 1.25 times the target and must be within 1 cent of it;
    // the loop delay must be within 0.05 samples of one period.
    EXPECT_NEAR (cents (probe.peakFrequency (0.8 * target, 1.25 * target), target), 0.0, 1.0);
    EXPECT_NEAR (s.loopDelay(), rate / target, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Setters, RetuningSetter, ::testing::Values (
    SetterCase { "brightness", [] (WaveguideString& s) { s.setBrightness (0.0f); } },
    SetterCase { "bridgeBrightness", [] (WaveguideString& s) { s.setBridgeBrightness (0.0f); } },
    SetterCase { "tension", [] (WaveguideString& s) { s.setTension (0.0f); } },
    SetterCase { "gauge", [] (WaveguideString& s) { s.setGauge (1.0f); } },
    SetterCase { "damping", [] (WaveguideString& s) { s.setDamping (1.0f); } },
    SetterCase { "stiffness", [] (WaveguideString& s) { s.setStiffness (1.0f); } },
    SetterCase { "decayTime", [] (WaveguideString& s) { s.setDecayTime (0.5f); } },
    SetterCase { "material", [] (WaveguideString& s) { s.setMaterial (StringMaterial::fromType (MaterialType::Glass)); } },
    SetterCase { "frequency", [] (WaveguideString& s) { s.setFrequency (s.getFrequency() * 1.01); } }),
    [] (const auto& param) { return std::string (param.param.name); });

TEST (WaveguideString, GlideRetunesLandWhereAnExactTuningPutsTheRails)
{
    // A fast S-curved octave on a stiff, dark string, whose filters' delay moves most: after
    // each stretch the rails stand where tuning the string straight to that frequency puts them.
    constexpr auto rate = 48000.0;
    constexpr auto stretch = 16;
    // 50 ms at 48 kHz is 2400 samples, or 150 stretches of 16.
    constexpr auto steps = (int) (0.05 * rate) / stretch;
    PreparedString gliding (rate, MaterialType::Crystal), exact (rate, MaterialType::Crystal);

    for (auto* s : { &gliding, &exact })
    {
        s->settings.stiffness = 1.0f;
        s->settings.brightness = 0.0f;
        s->pluck (220.0);
    }

    float block[stretch];
    auto worst = 0.0f;

    for (auto step = 1; step <= steps; ++step)
    {
        // Progress follows the S curve from 0 to 1, so the frequency rises one octave, from 220 to
        // 440 Hz, and reaches 440 on the last step.
        const auto progress = GlissandoController::shapeCurve (GlissandoController::sCurve, (double) step / steps);
        const auto hz = 220.0 * std::exp2 (progress);
        // The glide spreads the change over the 16-sample stretch, while the exact twin jumps
        // straight to the same frequency; their rails are compared after each stretch.
        gliding.string.glideTo (hz, stretch);
        gliding.string.process (block, stretch);
        exact.string.setFrequency (hz);
        worst = std::max (worst, std::abs (gliding.string.getRailDelay() - exact.string.getRailDelay()));
    }

    std::printf ("largest distance from the exact rail delay: %.2e samples\n", (double) worst);
    EXPECT_LT (worst, 2.0e-4f);
}

struct DampedGlideCase
{
    double rate;
    MaterialType material;
    double fromHz;
    double seconds;
};

// Names a case in GoogleTest output by material, start frequency, glide length and rate.
void PrintTo (const DampedGlideCase& c, std::ostream* out)
{
    *out << StringMaterial::fromType (c.material).name << " from " << c.fromHz << " Hz over " << c.seconds << " s at " << c.rate << " Hz";
}

class DampedGlide : public ::testing::TestWithParam<DampedGlideCase> {};

// A loop damped so hard that a note dies within a few periods has several roots for its pole,
// and a glide may follow another than a fresh tuning takes; but it never runs away from it. (The
// parabola through such jumping solutions once ran off, and with it the rails, to their longest.)
TEST_P (DampedGlide, RailsStayWithinAQuarterPeriodOfAnExactTuning)
{
    const auto c = GetParam();
    constexpr auto stretch = 16;
    // For example, 0.05 s at 22050 Hz is 1102 samples, which gives 68 whole stretches of 16.
    const auto steps = (int) (c.seconds * c.rate) / stretch;
    PreparedString gliding (c.rate, c.material), exact (c.rate, c.material);

    for (auto* s : { &gliding, &exact })
    {
        s->settings.brightness = 0.0f;
        s->settings.bridgeBrightness = 0.0f;
        s->settings.tension = 0.0f;
        s->settings.gauge = 1.0f;
        s->settings.dampingAmount = 1.0f;
        s->settings.decayTime = 0.1f;
        s->settings.length = 0.0f;
        s->settings.stiffness = 1.0f;
        s->pluck (c.fromHz);
    }

    float block[stretch];
    auto worst = 0.0;

    for (auto step = 1; step <= steps; ++step)
    {
        const auto hz = c.fromHz * std::exp2 (GlissandoController::shapeCurve (GlissandoController::sCurve, (double) step / steps));
        gliding.string.glideTo (hz, stretch);
        gliding.string.process (block, stretch);
        exact.string.setFrequency (hz);
        // Dividing by the period rate / hz gives the gap in periods.
        worst = std::max (worst, std::abs (gliding.string.getRailDelay() - exact.string.getRailDelay()) / (c.rate / hz));
    }

    EXPECT_LT (worst, 0.25) << "periods";
}

INSTANTIATE_TEST_SUITE_P (StrongDamping, DampedGlide, ::testing::Values (
    DampedGlideCase { 22050.0, MaterialType::Gut, 432.0, 0.05 },
    DampedGlideCase { 96000.0, MaterialType::Gut, 1500.0, 0.05 },
    DampedGlideCase { 192000.0, MaterialType::Gut, 432.0, 0.5 },
    DampedGlideCase { 192000.0, MaterialType::Gut, 1500.0, 0.05 },
    DampedGlideCase { 192000.0, MaterialType::Nylon, 1500.0, 0.5 }));

TEST (WaveguideString, GlideAcrossRailsOfThreeSamplesRendersAlikeInAnyChunks)
{
    // From rails of 3 samples up, the loop makes rail B's input a sample late, within each call;
    // rendered a sample per call it never is. Both must give the same samples on a glide down to
    // rails shorter than that, where the loop may no longer run late.
    constexpr auto rate = 48000.0;
    constexpr auto stretch = 16;
    // At 48 kHz a 3000 Hz note has a 16-sample period and 4400 Hz about 10.9, so the glide takes
    // the rails from above 4 samples to below 3.
    const auto from = 3000.0, to = 4400.0;
    PreparedString whole (rate), single (rate);

    for (auto* s : { &whole, &single })
    {
        // The same exciter seed in both gives identical plucks, so any difference comes from
        // chunking alone.
        s->string.getExciter().setRandomSeed (7);
        s->pluck (from);
    }

    ASSERT_GT (whole.string.getRailDelay(), 4.0f);
    float block[stretch], sample[stretch];
    auto mismatches = 0;

    for (auto step = 1; step <= 100; ++step)
    {
        // 100 geometric steps from 3000 to 4400 Hz.
        const auto hz = from * std::pow (to / from, step / 100.0);
        whole.string.glideTo (hz, stretch);
        single.string.glideTo (hz, stretch);
        whole.string.process (block, stretch);

        for (auto i = 0; i < stretch; ++i)
            single.string.process (sample + i, 1);

        // Counts stretches whose samples differ at all; the comparison is exact equality.
        mismatches += (int) ! std::equal (block, block + stretch, sample);
    }

    EXPECT_LT (whole.string.getRailDelay(), 3.0f);
    EXPECT_EQ (mismatches, 0);
}

TEST (WaveguideString, PluckTunesWithTheNewNotesDispersion)
{
    // The previous note's allpass coefficients must not tune the next note.
    PreparedString s (48000.0, MaterialType::Glass);
    s.settings.stiffness = 1.0f;
    s.pluck (110.0);
    // 100 ms at the low note before the new pluck.
    OfflineRender::render (s.string, 4800);

    const auto hz = 1760.0;
    s.pluck (hz);
    // The pluck moves the stiffness filter to the new note's frequency at once.
    EXPECT_EQ (s.string.getStiffnessFilter().getFrequency(), hz);
    const auto samples = OfflineRender::render (s.string, 24000);
    // The first 20 ms are skipped before the spectrum is taken.
    const SpectrumProbe probe (samples.data() + 960, (int) samples.size() - 960, 48000.0);
    EXPECT_NEAR (cents (probe.peakFrequency (0.8 * hz, 1.25 * hz), hz), 0.0, 1.0);
}

/** The highest MIDI note whose rails keep the two samples a Lagrange read needs. */
int topPlayableNote (PreparedString& s)
{
    // Stays 0 if no note from 60 up fits.
    auto top = 0;

    for (auto note = 60; note <= 135; ++note)
    {
        // Plucked for every note, because the filters' group delay depends on the note.
        s.pluck (midiToHz (note));
        // A note fits when its period minus the filters' delay leaves each of the two rails at
        // least minimumRailDelay.
        if (s.sampleRate / midiToHz (note) - s.string.calculateFilterGroupDelay() >= 2.0 * WaveguideString::minimumRailDelay)
            top = note;
    }

    return top;
}

class TopNote : public ::testing::TestWithParam<double> {};

TEST_P (TopNote, PlaysInTuneAndTheNextOneIsBounded)
{
    const auto rate = GetParam();

    // Gut's top notes die within their own pluck burst and have no pitch to measure; Crystal's
    // ring on. Above MIDI 127 there is nothing to play.
    for (const auto material : { MaterialType::Gut, MaterialType::Crystal })
    {
        PreparedString s (rate, material);
        const auto top = topPlayableNote (s);
        std::printf ("Top playable note at %.0f Hz, %s: MIDI %d\n", rate, s.string.getMaterial().name.toRawUTF8(), top);

        if (material == MaterialType::Crystal)
        {
            // The measured note is capped at MIDI 127 even when higher notes fit.
            const auto note = juce::jmin (top, 127);
            const auto measured = measureNote (renderNote (s.settings, midiToHz (note), rate, 0.3));
            // The tolerance is 1 cent for a note that rings at least shortNoteSeconds and 10 cents
            // for a shorter one.
            EXPECT_NEAR (measured.centsError, 0.0, measured.decayTime60 >= shortNoteSeconds ? 1.0 : 10.0) << note;
        }

        // One note above the top pins the rails at the minimum; the output must still stay finite
        // and below 4 in magnitude for 0.2 s.
        s.pluck (midiToHz (top + 1));
        EXPECT_EQ (s.string.getRailDelay(), WaveguideString::minimumRailDelay);

        for (const auto sample : OfflineRender::render (s.string, (int) (0.2 * rate)))
            ASSERT_TRUE (std::isfinite (sample) && std::abs (sample) < 4.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, TopNote, ::testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0));

TEST (WaveguideString, CutoffsStayBelowNyquistAtLowRates)
{
    // The brightest settings ask for cut-offs above 11 kHz, beyond the Nyquist limit here.
    const auto rate = 22050.0;
    PreparedString s (rate, MaterialType::Crystal);
    // Every brightness-raising setting at 1, with damping and gauge at 0, asks for the highest
    // cutoffs.
    s.settings.brightness = s.settings.bridgeBrightness = s.settings.tension = s.settings.hardness = 1.0f;
    s.settings.dampingAmount = s.settings.gauge = 0.0f;
    s.pluck (440.0);

    // Each cutoff, the exciter's hardness filter included, must be at most 0.45 × 22050 = 9922.5
    // Hz.
    for (const auto cutoff : { s.string.getBridgeCutoff(), s.string.getReturnCutoff(), s.string.getDampingCutoff(),
                               s.string.getExciter().getHardnessCutoff() })
        EXPECT_LE (cutoff, 0.45f * (float) rate);

    // One second of output must stay finite and below 4 in magnitude.
    for (const auto sample : OfflineRender::render (s.string, (int) rate))
        ASSERT_TRUE (std::isfinite (sample) && std::abs (sample) < 4.0f);
}
} // namespace
