#pragma once

#include "processor/effects/BlockChunker.h"
#include "processor/effects/CombReverberator.h"
#include "processor/effects/DelayRing.h"

#include <juce_dsp/juce_dsp.h>

/** Reverb with a pre-delay: juce's reverberator (as CombReverberator renders it), run fully wet, behind two linear-interpolated
    pre-delay lines, with juce's dry/wet mixer setting the balance.

    Settings are stored by setParameters and take effect when the next block is processed: the
    reverberator is retuned only when room size or damping changed, the mixer only when the mix
    changed. A block whose mix is at or below 0.001 is left alone and the reverberator keeps its
    tail. The pre-delay is bounded to its lines' 19200 samples (200 ms up to 96 kHz) and skipped
    entirely at 0. A two-channel block reverberates as a stereo pair, a one-channel block in mono;
    channels past the second pass through dry.

    Used on the audio thread and in prepare only; no lock. Nothing allocates after prepare.
*/
class ReverbProcessor
{
public:
    static constexpr int maximumPreDelaySamples = 19200;

    /** Stores the rate, sizes and clears the reverberator, the pre-delay lines and the mixer. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the reverberator and the pre-delay lines and brings the mixer straight to its
        target. */
    void reset() noexcept;

    /** roomSize and damping 0..1, preDelayMs 0..200, mix 0..1 (the wet proportion). */
    void setParameters (float roomSize, float damping, float preDelayMs, float mix) noexcept;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The pre-delay in samples, after bounding to the lines' capacity. */
    float getPreDelayInSamples() const noexcept;

private:
    void updateReverbParameters() noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, float preDelaySamples) noexcept;

    CombReverberator reverb;
    DelayRing preDelayLeft;
    DelayRing preDelayRight;
    juce::dsp::DryWetMixer<float> dryWetMixer;
    float sampleRate = 44100.0f;
    float roomSize = 0.5f;
    float damping = 0.5f;
    float preDelayMs = 0.0f;
    float mix = 0.0f;
    // The values last handed to the reverberator and the mixer; -999 makes the first block do so.
    float lastRoomSize = -999.0f;
    float lastDamping = -999.0f;
    float lastMix = -999.0f;
    BlockChunker chunker;
};
