/*
 * Measures partials in a rendered signal. The constructor Hann-windows the samples once and takes
 * a zero-padded FFT to find a coarse peak, then direct evaluation of the windowed sum at any
 * frequency refines that peak by golden-section search. decayTime60 reuses the same evaluation on
 * short sliding frames and fits a line to their levels in dB.
 */
#include "support/SpectrumProbe.h"

#include "support/GoldenSection.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <limits>

void SpectrumProbe::WindowedSegment::assign (const float* input, int numSamples)
{
    samples.resize ((size_t) numSamples);
    windowSum = 0.0;

    for (int n = 0; n < numSamples; ++n)
    {
        // The window is sampled at sample midpoints, n + 0.5, so it is symmetric and never exactly
        // zero at either end; windowSum later normalises the amplitude.
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (n + 0.5) / numSamples);
        samples[(size_t) n] = w * input[n];
        windowSum += w;
    }
}

double SpectrumProbe::WindowedSegment::amplitudeAt (double omega) const
{
    // The phasor is rebuilt exactly every block, so its recursion cannot drift.
    constexpr size_t block = 1024;
    const auto step = std::polar (1.0, -omega);
    std::complex<double> sum;

    for (size_t start = 0; start < samples.size(); start += block)
    {
        auto phasor = std::polar (1.0, -omega * (double) start);
        const auto end = std::min (samples.size(), start + block);

        for (auto n = start; n < end; ++n)
        {
            sum += samples[n] * phasor;
            phasor *= step;
        }
    }

    // A steady sine of amplitude A at omega sums to about A times windowSum / 2, so doubling and
    // dividing returns A.
    return 2.0 * std::abs (sum) / windowSum;
}

SpectrumProbe::SpectrumProbe (const float* samples, int numSamples, double rate)
    : sampleRate (rate)
{
    segment.assign (samples, numSamples);

    // The strongest bin lies within half a bin of the true peak, which the search then brackets.
    auto order = 1;
    // The smallest power of two at least numSamples: 1000 samples give order 10 and size 1024, and
    // the buffer holds twice that, as JUCE's frequency-only transform requires.
    while ((1 << order) < numSamples)
        ++order;

    const auto size = 1 << order;
    binHz = sampleRate / size;

    std::vector<float> buffer ((size_t) size * 2, 0.0f);
    for (size_t n = 0; n < segment.samples.size(); ++n)
        buffer[n] = (float) segment.samples[n];

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (buffer.data(), true);
    magnitudes.assign (buffer.begin(), buffer.begin() + size / 2 + 1);
}

double SpectrumProbe::amplitudeAt (double hz) const
{
    return segment.amplitudeAt (juce::MathConstants<double>::twoPi * hz / sampleRate);
}

double SpectrumProbe::coarsePeak (double lowHz, double highHz) const
{
    // Bins are clamped to 1 through size/2 - 1, so DC and Nyquist are never picked and the one-bin
    // bracket around the result stays inside the spectrum.
    const auto first = juce::jlimit<int> (1, (int) magnitudes.size() - 2, (int) std::ceil (lowHz / binHz));
    const auto last = juce::jlimit<int> (first, (int) magnitudes.size() - 2, (int) std::floor (highHz / binHz));
    auto best = first;

    for (auto bin = first + 1; bin <= last; ++bin)
        if (magnitudes[(size_t) bin] > magnitudes[(size_t) best])
            best = bin;

    return best * binHz;
}

double SpectrumProbe::peakFrequency (double lowHz, double highHz) const
{
    const auto centre = coarsePeak (lowHz, highHz);
    // The bracket spans one bin either side of the coarse peak, and the search stops at a
    // ten-millionth of a bin.
    return goldenSectionMaximum ([this] (double hz) { return amplitudeAt (hz); },
                                 centre - binHz, centre + binHz, 1.0e-7 * binHz);
}

SpectrumProbe::Partial SpectrumProbe::strongestPartial (double lowHz, double highHz) const
{
    const auto hz = peakFrequency (lowHz, highHz);
    return { hz, amplitudeAt (hz) };
}

double SpectrumProbe::decayTime60 (const std::vector<float>& samples, double rate, double hz, double startSeconds)
{
    // Eight periods resolve the partial from its neighbours; hops of a quarter frame follow a
    // fast decay closely enough.
    const auto frame = juce::jmax (64, (int) std::lround (8.0 * rate / hz));
    const auto hop = frame / 4;
    const auto start = (int) std::lround (startSeconds * rate);
    const auto omega = juce::MathConstants<double>::twoPi * hz / rate;

    WindowedSegment window;
    std::vector<double> times, levels;

    for (auto offset = start; offset + frame <= (int) samples.size(); offset += hop)
    {
        window.assign (samples.data() + offset, frame);
        const auto amplitude = window.amplitudeAt (omega);

        // Frames stop once the amplitude is negligible or 50 dB below the first frame, so the fit
        // covers only that first stretch of decay.
        if (amplitude < 1.0e-9 || (! levels.empty() && 20.0 * std::log10 (amplitude) < levels.front() - 50.0))
            break;

        times.push_back ((offset + 0.5 * frame) / rate);
        levels.push_back (20.0 * std::log10 (amplitude));
    }

    if (levels.size() < 2)
        return 0.0;

    const auto count = (double) levels.size();
    auto meanTime = 0.0, meanLevel = 0.0;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        meanTime += times[i] / count;
        meanLevel += levels[i] / count;
    }

    auto covariance = 0.0, variance = 0.0;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        covariance += (times[i] - meanTime) * (levels[i] - meanLevel);
        variance += (times[i] - meanTime) * (times[i] - meanTime);
    }

    // Least-squares slope of level against time: -30 dB per second gives 2 s, and a flat or rising
    // level gives infinity.
    const auto slope = covariance / variance; // dB per second
    return slope < 0.0 ? -60.0 / slope : std::numeric_limits<double>::infinity();
}
