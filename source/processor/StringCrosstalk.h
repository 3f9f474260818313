#pragma once

/** Crosstalk between neighbouring strings: each pair of sounding strings a semitone or a whole
    tone apart leaks a little of both strings' low-passed signals into the output, as strings
    sharing one bridge do.

    For a pair at distance d (1 or 2 semitones) the output gains (s_i + s_j) x w x amount x 0.05,
    with w 1 for a semitone and 0.5 for a whole tone, where s is each string's signal through a
    one-pole low-pass at 2 kHz. Unisons and wider pairs add nothing, and a voice with two close
    neighbours contributes once per pair. The low-pass is linear, so the pairs' sum is each
    string's smoothed signal times the summed weights of its pairs: one smoothing state per
    string, which the caller keeps from block to block (a state restarted at every block would
    drop the first samples' crosstalk, a faint click at the block rate).

    Plain arithmetic on caller-owned buffers and states; no allocation, no lock.
*/
class StringCrosstalk
{
public:
    /** One sounding string: its MIDI note, what its voice rendered in this block and its
        smoothing state, which apply advances by the block. */
    struct Source
    {
        int note;
        const float* samples;
        float* smoothed;
    };

    /** Amounts at or below this add nothing (the parameter's smallest step is 0.01). */
    static constexpr float minimumAmount = 0.0001f;

    static constexpr float gainPerPair = 0.05f;

    /** The one-pole coefficient of the 2 kHz smoothing, 1 - e^(-2 pi 2000 / rate). */
    static float smoothingCoefficient (double sampleRate) noexcept;

    /** Adds every close pair's crosstalk to output[0 .. numSamples) and advances every
        source's smoothing state, neighbours or not. */
    static void apply (float* output, int numSamples, const Source* sources, int numSources,
                       float amount, float coefficient) noexcept;

private:
    static float pairWeight (int noteDistance) noexcept;
    static float neighbourWeight (const Source* sources, int numSources, int index) noexcept;
};
