/*
 * Renders a plucked note offline and measures its pitch and decay. renderNote plucks a fresh
 * string with a fixed noise seed and records when the exciter has settled. probeFreeRinging
 * windows the samples from that time on. measureNote uses the 60 dB decay time to choose between a
 * spectral peak and a damped-sinusoid fit. The cents, decibels and MIDI helpers are the units the
 * measurements are compared in.
 */
#include "support/StringMeasurements.h"

#include "support/DampedSinusoidFit.h"

#include <cmath>

namespace StringMeasurements
{
RenderedNote renderNote (const OfflineRender::StringSettings& settings, double hz, double sampleRate, double analysisSeconds)
{
    WaveguideString string;
    string.prepare (sampleRate, 512);

    // One draw of the pluck's noise for every run: a note that dies within a few periods is
    // measured from those few, and another draw moves it by a few cents.
    string.getExciter().setRandomSeed (1);
    OfflineRender::pluck (string, settings, hz);

    // Half a millisecond more lets the exciter's filters ring out.
    const auto& exciter = string.getExciter();
    // Burst length and comb delay are divided by the rate, so they are sample counts; e.g. 400 +
    // 80 samples at 48 kHz give 0.01 s, plus 0.0005 s, so a settle of 0.0105 s and, with 1 s of
    // analysis, 48504 samples rendered.
    const auto settle = (exciter.getBurstLength() + exciter.getCombDelay()) / sampleRate + 0.0005;
    const auto samples = OfflineRender::render (string, (int) std::lround ((settle + analysisSeconds) * sampleRate));
    return { samples, sampleRate, hz, settle };
}

SpectrumProbe probeFreeRinging (const RenderedNote& note, double maxSeconds)
{
    // Start is clamped to the sample count and length to what remains after it, so a settle time
    // past the end gives an empty probe rather than a read past the buffer.
    const auto start = juce::jmin ((int) note.samples.size(), (int) std::lround (note.settleSeconds * note.sampleRate));
    const auto length = juce::jmin ((int) note.samples.size() - start, (int) std::lround (maxSeconds * note.sampleRate));
    return { note.samples.data() + start, length, note.sampleRate };
}

NoteMeasurement measureNote (const RenderedNote& note)
{
    const auto decay = SpectrumProbe::decayTime60 (note.samples, note.sampleRate, note.hz, note.settleSeconds);

    if (decay >= shortNoteSeconds)
    {
        // Passing the whole rendered duration lets the probe run to the buffer's end; the band 0.8
        // to 1.25 times the target spans about −386 to +386 cents.
        const auto measured = probeFreeRinging (note, note.samples.size() / note.sampleRate).peakFrequency (0.8 * note.hz, 1.25 * note.hz);
        return { measured, cents (measured, note.hz), decay };
    }

    const auto start = juce::jmin (note.samples.size(), (size_t) std::lround (note.settleSeconds * note.sampleRate));
    // Example: 440 Hz with a 0.05 s decay gives max(16/440 ≈ 0.036, 0.075) = 0.075 s, or 3308
    // samples at 44.1 kHz, clamped to what remains.
    const auto window = juce::jmin (note.samples.size() - start, (size_t) std::lround (juce::jmax (16.0 / note.hz, 1.5 * decay) * note.sampleRate));
    // A decay reported near zero is raised to one period before the fit sees it.
    const auto fit = DampedSinusoidFit::fit (note.samples.data() + start, (int) window, note.sampleRate, note.hz, juce::jmax (decay, 1.0 / note.hz));
    return { fit.hz, cents (fit.hz, note.hz), decay };
}

double cents (double measured, double expected)
{
    // E.g. 446 Hz against 440 Hz is about +23.4 cents.
    return 1200.0 * std::log2 (measured / expected);
}

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

double midiToHz (int note)
{
    // Note 60 is 440 · 2^(−9/12) ≈ 261.63 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace StringMeasurements
