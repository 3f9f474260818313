/*
 * Extends JUCE's synthesiser with typed access to its harp voices, a block render that clears each
 * voice's own buffer first, a reset to a fresh state and a voice-stealing choice that ranks its
 * candidates in a fixed-size stack array. Stealing sorts candidates oldest first and tries ever
 * looser filters, sparing the lowest and highest held notes until nothing else is left.
 */
#include "processor/HarpSynthesiser.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace
{
// The centre of the 14-bit pitch wheel (0..16383).
constexpr int centredPitchWheel = 0x2000;
} // namespace

HarpSynthVoice& HarpSynthesiser::harpVoice (int index) const noexcept
{
    // Unchecked: index must lie in 0..voices.size() - 1, and the cast holds only because every
    // voice is a HarpSynthVoice.
    return *static_cast<HarpSynthVoice*> (voices.getUnchecked (index));
}

HarpSynthVoice* HarpSynthesiser::voicePlaying (int note) const noexcept
{
    for (int i = 0; i < voices.size(); ++i)
        if (harpVoice (i).getCurrentlyPlayingNote() == note)
            return &harpVoice (i);

    return nullptr;
}

void HarpSynthesiser::renderBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi)
{
    // Cleared before renderNextBlock, so whatever a voice's buffer holds afterwards comes from
    // this block alone.
    for (int i = 0; i < voices.size(); ++i)
        harpVoice (i).getVoiceBuffer().clear();

    renderNextBlock (output, midi, 0, output.getNumSamples());
}

void HarpSynthesiser::reset()
{
    // Taking the lock keeps the reset from landing in the middle of a render or a MIDI dispatch on
    // another thread.
    const juce::ScopedLock sl (lock);
    allNotesOff (0, false);
    std::fill (std::begin (lastPitchWheelValues), std::end (lastPitchWheelValues), centredPitchWheel);
}

juce::SynthesiserVoice* HarpSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                           int midiNoteNumber) const
{
    // Past the array's size the candidates would not fit, so JUCE's allocating version decides.
    if (voices.size() > maxStealableVoices)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    // Every caller holds the synthesiser's lock (note-ons take it), so the candidates need no
    // lock of their own.
    std::array<juce::SynthesiserVoice*, maxStealableVoices> candidates {};
    auto numCandidates = 0;
    juce::SynthesiserVoice* low = nullptr;  // lowest held note, protected
    juce::SynthesiserVoice* top = nullptr;  // highest held note, protected

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        candidates[(size_t) numCandidates++] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    const auto begin = candidates.begin();
    const auto end = begin + numCandidates;
    // Oldest first, so each find_if below returns the longest-sounding match.
    std::sort (begin, end, [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
    {
        return a->wasStartedBefore (*b);
    });

    // With a single held note, only the lowest is protected.
    if (top == low)
        top = nullptr;

    const auto oldest = [&] (auto&& isSuitable) -> juce::SynthesiserVoice*
    {
        const auto found = std::find_if (begin, end, isSuitable);
        return found != end ? *found : nullptr;
    };

    const auto unprotected = [&] (const juce::SynthesiserVoice* voice) { return voice != low && voice != top; };

    // A voice already on the requested note is reused before anything else, even a protected one;
    // e.g. with held notes 40 and 60 and a released 52, a new note 70 takes the voice of 52.
    if (auto* voice = oldest ([&] (auto* v) { return v->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return voice;

    if (auto* voice = oldest ([&] (auto* v) { return unprotected (v) && v->isPlayingButReleased(); }))
        return voice;

    if (auto* voice = oldest ([&] (auto* v) { return unprotected (v) && ! v->isKeyDown(); }))
        return voice;

    if (auto* voice = oldest (unprotected))
        return voice;

    // Only protected voices are left: the bass note is kept longest.
    return top != nullptr ? top : low;
}
