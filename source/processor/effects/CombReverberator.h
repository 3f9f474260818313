#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** juce's reverberator (juce::Reverb: eight damped combs into four all-passes per channel, with
    its settings glided over 10 ms), computed with the same operations in the same order, so that
    it renders the very samples juce's renders. Its rings wrap by a comparison instead of a
    division per filter and sample, its settings are read once per block while none glides, and
    once the input has been silent for ten seconds and the tail has died down to the residue that
    juce's denormal guard holds on to, the state is cleared and silent blocks cost nothing until
    sound arrives again.

    prepare allocates; everything else is for the audio thread and allocates nothing. No lock.
*/
class CombReverberator
{
public:
    using Parameters = juce::Reverb::Parameters;

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;

    /** Tail values at or below this count as rung out. juce's rounding holds a dying tail on a
        grid of 2^-27, at up to 25 steps for the largest room (feedback 0.98), so this is 32
        steps: what the state then still sends out lies near -120 dB. */
    static constexpr float residue = 32.0f / 134217728.0f;

    /** How long the input must have been silent before a tail at its residue is cleared. */
    static constexpr double clearingSeconds = 10.0;

    CombReverberator();

    // The rings point into the storage.
    CombReverberator (const CombReverberator&) = delete;
    CombReverberator& operator= (const CombReverberator&) = delete;

    /** Sizes and clears every filter for the rate and starts the settings where they are. */
    void prepare (double sampleRate);

    /** Clears every filter; the settings stay. */
    void reset() noexcept;

    void setParameters (const Parameters& newParameters) noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

    /** True while the state is cleared: a silent block then stays silent untouched. */
    bool isSilent() const noexcept { return silent; }

private:
    struct Ring
    {
        float* data = nullptr;
        int size = 1;
        int index = 0;

        float advance (float value) noexcept
        {
            const auto output = data[index];
            data[index] = value;
            index = index + 1 < size ? index + 1 : 0;
            return output;
        }
    };

    /** The gliding settings of one sample. */
    struct Settings
    {
        float damp, feedback, dry, wet1, wet2;
    };

    struct Channel
    {
        std::array<Ring, numCombs> combs;
        std::array<float, numCombs> last {};
        std::array<Ring, numAllPasses> allPasses;

        void process (const float* input, const Settings* settings, float* output, int numSamples) noexcept;
    };

    template <bool stereo, typename NextSettings>
    void run (float* left, float* right, int numSamples, NextSettings&& next) noexcept;

    template <bool stereo>
    void process (float* left, float* right, int numSamples) noexcept;

    bool isGliding (bool stereo) const noexcept;
    bool hasRungOut() const noexcept;
    static bool isZero (const float* samples, int numSamples) noexcept;

    std::vector<float> storage;
    std::array<Channel, 2> channels;
    float gain = 0.015f;
    double silentSamples = 0.0, clearingSamples = 441000.0;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    bool silent = true;
};
