#pragma once

#include "voice/StringMaterial.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Sympathetic ringing between the sounding strings.

    Every voice that starts a note claims one of 16 resonator slots, tuned to its frequency. Once
    per block the routes between claimed slots are rebuilt: slot i routes to slot j when their
    frequencies form a unison, octave, fifth or major third within a small tolerance, with a
    weight that falls off with the mistuning. While rendering, each voice drives the resonators
    of its routes with its own samples and adds their soft-clipped sum to its output, so a route's
    resonance is heard in the voice that excites it.

    Each route has a resonator of its own (a leaky energy accumulator into a band-pass), while the
    band-pass coefficients are designed once per target slot and shared by the routes into it.
    That way every resonator advances exactly once per sample however many voices excite the same
    string, and it keeps its phase across block and MIDI-event boundaries. A voice drives its
    routes a block at a time, all of them side by side in SIMD lanes. The band-pass runs in
    direct form, so that a sample waits on the previous output through one multiply and one
    subtraction only. A voice that is all but silent while its routes have rung out skips them:
    what they would add lies far below anything audible, and they restart from rest.

    Route gains are stored without the sympathetic amount, which is applied when the route is
    used: the resonance follows an automated amount exactly, however slowly it moves.

    Threading: the engine takes no lock and holds no atomics. Every member function, including
    prepare, setAmount, setResonatorQ and rebuildRouting, must be called with the synthesiser's
    lock held (the lock under which the voices render and under which notes start and stop on
    the message thread), or from one thread only. Under that lock no design can be seen half
    written, and no claim can be lost between a rebuild's reading and clearing of the dirty flag.
    Nothing here allocates after construction.
*/
class SympatheticResonanceEngine
{
public:
    static constexpr int numSlots = 16;
    static constexpr int maxRoutes = numSlots - 1;

    struct ResonatorSlot
    {
        bool active = false;
        int voiceId = -1;           // owning voice, -1 when free
        double frequency = 440.0;   // the owner's frequency at the claim, Hz
        float level = 0.5f;         // the owner material's sympathetic coupling
        juce::dsp::IIR::Coefficients<float>::Ptr coefficients; // band-pass shared by the routes into this slot
        float decay = 0.9995f;      // per-sample retention of the route energies into this slot
    };

    struct RoutingEntry
    {
        int targetSlot = -1;
        float gain = 0.0f;          // weight x both levels x 0.05; the amount is applied on use
    };

    struct RoutingList
    {
        std::array<RoutingEntry, maxRoutes> entries {};
        int count = 0;
    };

    SympatheticResonanceEngine();

    /** Stores the rate, redesigns every active slot and marks the routes. */
    void prepare (double newSampleRate);

    /** The "sympatheticAmount", 0..1. */
    void setAmount (float newAmount) noexcept;

    /** Redesigns every active slot when q has moved by 0.05 or more since the last design. */
    void setResonatorQ (float q) noexcept;

    /** Rebuilds the routes when a claim, release or prepare has marked them. */
    void rebuildRouting() noexcept;

    /** Claims a slot for a starting note; the voice's own slot is reused when it still holds
        one. Returns the slot, or -1 when all 16 are held (the note then sounds dry). */
    int claimSlot (int voiceId, double frequency, const StringMaterial& material) noexcept;

    /** Frees the voice's slot, if it holds one. */
    void releaseSlot (int voiceId) noexcept;

    /** Drives the routes of the voice's slot with one output sample and returns their
        soft-clipped resonance, to be added to that sample. 0 for a slot outside 0..15. */
    float processVoiceSample (int slot, float voiceSample) noexcept;

    /** The same for numSamples consecutive samples of the voice: resonance[i] is what
        processVoiceSample would return for voiceSamples[i]. */
    void processVoiceBlock (int slot, const float* voiceSamples, float* resonance, int numSamples) noexcept;

    int findSlotForVoice (int voiceId) const noexcept;

    /** Keeps a resonance sum within -0.15..0.15, unchanged within -0.1..0.1. */
    static float softClip (float sum) noexcept;

    /** The gain a route applies at the current amount. */
    float getRouteGain (const RoutingEntry& entry) const noexcept  { return entry.gain * amount; }

    /** The routes that the voices currently read for a source slot. */
    const RoutingList& getRouting (int sourceSlot) const noexcept;

    const ResonatorSlot& getSlot (int slot) const noexcept;
    float getAmount() const noexcept                               { return amount; }
    float getResonatorQ() const noexcept                           { return resonatorQ; }
    bool isRoutingDirty() const noexcept                           { return routingDirty; }

private:
    using Lanes = juce::dsp::SIMDRegister<float>;

    /** Route values below this are taken as rung out (about -180 dB). */
    static constexpr float quietLevel = 1.0e-9f;

    /** The energy and the band-pass memory (its last two inputs and outputs) of one route; the
        coefficients are the target slot's. */
    struct RouteResonator
    {
        float energy = 0.0f;
        float energy1 = 0.0f, energy2 = 0.0f;
        float output1 = 0.0f, output2 = 0.0f;

        bool isQuiet() const noexcept;
    };

    template <int numRegisters>
    void runRoutes (RouteResonator* const* routes, const float* const* coefficients, const float* gains,
                    const float* decays, int numRoutes, const float* voiceSamples, float* sum,
                    int numSamples) noexcept;

    void designResonatorFilter (int slot, double frequency, float q) noexcept;
    void clearRoutesInto (int slot) noexcept;
    void clearRoutesTouching (int slot) noexcept;
    static float intervalWeight (double ratio) noexcept;

    std::array<ResonatorSlot, numSlots> slots;
    std::array<std::array<RouteResonator, numSlots>, numSlots> resonators; // [source][target]
    std::array<std::array<RoutingList, numSlots>, 2> routingBanks;
    int activeBank = 0;
    bool routingDirty = false;
    float amount = 0.3f;
    float resonatorQ = 5.0f;
    double sampleRate = 44100.0;
};
