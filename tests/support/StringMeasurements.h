#pragma once

#include "support/OfflineRender.h"
#include "support/SpectrumProbe.h"

#include <vector>

/** What a tuner and a level meter would say about a plucked note. */
namespace StringMeasurements
{
struct NoteMeasurement
{
    double measuredHz;
    double centsError;  // measured against requested
    double decayTime60; // of the fundamental, in seconds
};

/** A rendered note and the time from which its string rings freely. */
struct RenderedNote
{
    std::vector<float> samples;
    double sampleRate;
    double hz;
    double settleSeconds;
};

/** A fresh string plucked at hz with the settings, rendered until analysisSeconds after the
    exciter has finished: its burst and the comb's delayed copy of it. */
RenderedNote renderNote (const OfflineRender::StringSettings& settings, double hz, double sampleRate, double analysisSeconds);

/** Notes whose fundamental dies faster than this are measured by fitting their decay. */
constexpr double shortNoteSeconds = 0.2;

/** The fundamental of a note in its free ringing. Its decay time comes from the level at the
    requested frequency. A note ringing for shortNoteSeconds or more is measured by the peak of
    its spectrum between 0.8 and 1.25 times the requested frequency; a shorter one by a fit of a
    damped sinusoid over one and a half decay times (at least 16 periods), so it is measured while it
    still sounds. */
NoteMeasurement measureNote (const RenderedNote& note);

/** A probe over the free ringing of a note, up to maxSeconds long. */
SpectrumProbe probeFreeRinging (const RenderedNote& note, double maxSeconds);

/** 1200 log2 (measured / expected). */
double cents (double measured, double expected);

double decibels (double ratio);

/** Equal-tempered frequency of a MIDI note, A4 = 440 Hz. */
double midiToHz (int note);
} // namespace StringMeasurements
