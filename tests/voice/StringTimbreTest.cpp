#include "support/StringMeasurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using namespace StringMeasurements;

/** The partials of one plucked note, relative to its fundamental, in dB. */
struct Spectrum
{
    Spectrum (double rate, double hz, float pluckPosition)
        : note (render (rate, hz, pluckPosition)),
          probe (probeFreeRinging (note, 1.0)),
          fundamental (probe.strongestPartial (0.9 * hz, 1.1 * hz))
    {
    }

    double relative (double lowHz, double highHz) const
    {
        return decibels (probe.strongestPartial (lowHz, highHz).amplitude / fundamental.amplitude);
    }

    /** The output's mean over the analysis (Hann-weighted), against its RMS. */
    double dcToRms() const
    {
        const auto start = (size_t) std::lround (note.settleSeconds * note.sampleRate);
        auto sum = 0.0;
        for (auto i = start; i < note.samples.size(); ++i)
            sum += (double) note.samples[i] * note.samples[i];

        const auto rms = std::sqrt (sum / (double) (note.samples.size() - start));
        return decibels (0.5 * probe.amplitudeAt (0.0) / rms);
    }

    // The noise share of the burst is 0, so the partials do not depend on the draw.
    static RenderedNote render (double rate, double hz, float pluckPosition)
    {
        OfflineRender::StringSettings settings;
        settings.attackNoise = 0.0f;
        settings.pluckPosition = pluckPosition;
        return renderNote (settings, hz, rate, 1.0);
    }

    RenderedNote note;
    SpectrumProbe probe;
    SpectrumProbe::Partial fundamental;
};

struct TimbreCase
{
    double sampleRate, hz;
};

std::ostream& operator<< (std::ostream& stream, const TimbreCase& c)
{
    return stream << c.hz << " Hz at " << c.sampleRate;
}

class StringTimbre : public ::testing::TestWithParam<TimbreCase> {};

/** A mid-range note sounds at its own pitch with its full harmonic series. A loop that repeats
    only every second trip puts a partial at half the frequency; one that cancels its
    fundamental makes the second harmonic the strongest; one that cancels the even harmonics
    leaves none even off the middle of the string. */
TEST_P (StringTimbre, FundamentalLeadsTheHarmonicSeries)
{
    const auto [rate, hz] = GetParam();

    for (const auto position : { 0.3f, 0.5f })
    {
        const Spectrum spectrum (rate, hz, position);
        SCOPED_TRACE (::testing::Message() << "pluck position " << position);

        EXPECT_NEAR (cents (spectrum.fundamental.hz, hz), 0.0, 1.0);
        EXPECT_LT (spectrum.relative (0.4 * hz, 0.6 * hz), -60.0) << "a component at half the frequency";

        for (auto harmonic = 2; harmonic <= 8; ++harmonic)
            EXPECT_LT (spectrum.relative (0.97 * harmonic * hz, 1.03 * harmonic * hz), 0.0) << "harmonic " << harmonic;

        EXPECT_LT (spectrum.dcToRms(), -30.0) << "DC";
    }
}

TEST_P (StringTimbre, SecondHarmonicDependsOnThePluckPosition)
{
    // Plucked at its middle a string has no even harmonics; off the middle it has. (The notes
    // keep their second harmonic clear of the nulls in the burst's own spectrum.)
    const auto [rate, hz] = GetParam();
    const auto offMiddle = Spectrum (rate, hz, 0.3f).relative (1.9 * hz, 2.1 * hz);
    const auto middle = Spectrum (rate, hz, 0.5f).relative (1.9 * hz, 2.1 * hz);
    std::printf ("%s: second harmonic %.1f dB at pluck position 0.3, %.1f dB at 0.5\n",
                 ::testing::PrintToString (GetParam()).c_str(), offMiddle, middle);

    EXPECT_GT (offMiddle, -40.0);
    EXPECT_GT (offMiddle - middle, 10.0);
}

INSTANTIATE_TEST_SUITE_P (MidRange, StringTimbre, ::testing::Values (TimbreCase { 44100.0, 440.0 },
                                                                      TimbreCase { 48000.0, 220.0 },
                                                                      TimbreCase { 96000.0, 415.3 }));
} // namespace
