#pragma once

#include <vector>

/** Measurements on a rendered segment: the frequency and amplitude of a partial, and the
    60 dB decay time of one partial.

    The segment is Hann-windowed once. A zero-padded FFT finds the strongest bin of a band; a
    golden-section search on the windowed spectrum itself (evaluated directly at any frequency)
    then finds the top of that peak. For a sinusoid, constant or exponentially decaying, that top
    is its frequency, up to the leakage of other components, so the result does not depend on
    where the partial falls between bins.
*/
class SpectrumProbe
{
public:
    SpectrumProbe (const float* samples, int numSamples, double sampleRate);

    /** Amplitude of a component at hz, scaled so that a steady sine of amplitude A gives A. */
    double amplitudeAt (double hz) const;

    /** Frequency of the strongest peak between lowHz and highHz. */
    double peakFrequency (double lowHz, double highHz) const;

    /** Peak frequency and its amplitude. */
    struct Partial
    {
        double hz, amplitude;
    };
    Partial strongestPartial (double lowHz, double highHz) const;

    /** 60 dB decay time in seconds of the partial at hz, from its level in successive short
        frames from startSeconds on: a line fitted to the level in dB while it stays within
        50 dB of its first frame. 0 when the partial is already gone. */
    static double decayTime60 (const std::vector<float>& samples, double sampleRate, double hz, double startSeconds);

private:
    /** A Hann-windowed segment and its spectrum at any single frequency. */
    struct WindowedSegment
    {
        void assign (const float* samples, int numSamples);
        double amplitudeAt (double omega) const;

        std::vector<double> samples;
        double windowSum = 0.0;
    };

    double coarsePeak (double lowHz, double highHz) const;

    double sampleRate;
    WindowedSegment segment;
    std::vector<float> magnitudes; // zero-padded FFT of the windowed segment
    double binHz = 0.0;
};
