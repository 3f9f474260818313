#pragma once

/** Least-squares fit of one exponentially decaying sinusoid plus a constant offset to a short
    segment: the frequency measurement for notes that die within a few dozen periods.

    A spectral peak is a poor tuner for such a note: its peak is as wide as the decay is fast,
    and the tails of the negative-frequency image and of the neighbouring partials lean on it
    by tens of cents. Fitting the decaying oscillation itself has no such bias: for a given
    frequency and decay the amplitude, phase and offset follow by linear least squares, and a
    search over frequency and decay finds the pair that explains the most energy.

    The other partials would still pull a one-sinusoid fit, so the segment first passes a short
    band-pass around the guess (a Hann-windowed cosine two periods long, whose zeros fall on
    the other harmonics). A finite filter
    leaves a damped sinusoid a damped sinusoid of the same frequency and decay once it has
    filled, so the fit then sees the fundamental alone.
*/
struct DampedSinusoidFit
{
    double hz = 0.0;
    double decayTime60 = 0.0; // seconds

    /** Searches within 5 % of guessHz and a factor of five either side of guessDecayTime60. */
    static DampedSinusoidFit fit (const float* samples, int numSamples, double sampleRate,
                                  double guessHz, double guessDecayTime60);
};
