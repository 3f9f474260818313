#pragma once

#include "processor/effects/BlockChunker.h"
#include "processor/effects/DelayRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Stereo echo with a low-passed feedback path and a ping-pong mode.

    Each channel has its own delay line. The echoes are output unfiltered; only their repetitions
    pass an 8 kHz low-pass on their way back into a line. In Normal mode each channel feeds its own
    line; in PingPong mode each feeds the other's, so an echo of the left channel repeats on the
    right, then on the left again. A one-channel block uses that channel for both sides.

    Settings are pushed once per block with setParameters and are constant within it (the dry/wet
    balance is smoothed by juce's mixer). A block whose mix is at or below 0.001 is left alone and
    the lines keep what they held. Time is bounded to the lines' 192000 samples (2 s up to 96 kHz).

    The lines are DelayRings and the feedback low-pass is juce's state-variable filter written out
    for the loop, each rendering what juce's own line and filter render.

    Used on the audio thread and in prepare only; no lock. Nothing allocates after prepare.
*/
class DelayProcessor
{
public:
    static constexpr int maximumDelaySamples = 192000;
    static constexpr float feedbackCutoffHz = 8000.0f;

    enum Mode { normal = 0, pingPong = 1 };

    /** Stores the rate, clears the lines and filters and sets the time to 0.375 s. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the lines and filters and brings the dry/wet balance straight to its target. */
    void reset() noexcept;

    /** timeSeconds > 0; feedback 0..0.95 (not clamped); mode 0 Normal, anything else PingPong;
        mix 0..1, the wet proportion. */
    void setParameters (float timeSeconds, float feedback, int mode, float mix) noexcept;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The delay the lines run at, in samples, after bounding to their capacity. */
    float getDelayInSamples() const noexcept;

private:
    /** juce's topology-preserving state-variable low-pass at its default resonance, one state per
        channel. */
    struct FeedbackLowPass
    {
        float g = 0.0f, h = 0.0f, r2 = 0.0f;
        float state1 = 0.0f, state2 = 0.0f;

        void setCutoff (float frequency, double sampleRate) noexcept;
        void reset() noexcept { state1 = state2 = 0.0f; }
        float process (float input) noexcept;
    };

    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;

    DelayRing delayLineLeft;
    DelayRing delayLineRight;
    FeedbackLowPass feedbackFilterLeft;
    FeedbackLowPass feedbackFilterRight;
    juce::dsp::DryWetMixer<float> dryWetMixer;
    float delaySamples = 0.0f;
    float feedback = 0.3f;
    int mode = normal;
    float mix = 0.0f;
    float sampleRate = 44100.0f;
    std::array<float, 2> feedbackSamples {}; // the last filtered echo of each channel
    BlockChunker chunker;
};
