#pragma once

#include "voice/HarpSynthVoice.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** JUCE's synthesiser with its voice lock in reach and voice stealing that never allocates.

    The lock (recursive) is the one the synthesiser holds while it renders and dispatches MIDI.
    The block loop and the preparation hold it around their work on the voices and the
    sympathetic engine, and the editor's keyboard holds it to start and stop notes and to look
    at the sounding voices, so that all of that is serialised with rendering.

    Stealing follows JUCE's own choice (the oldest voice on the same note, then the oldest
    released one, the oldest without a key down, the oldest unprotected one, keeping the lowest
    and highest held notes for last), but lists its candidates on the stack: JUCE's version
    empties and refills a member array, giving its storage back and allocating it again on every
    steal, on the audio thread.
*/
class HarpSynthesiser final : public juce::Synthesiser
{
public:
    /** Voices beyond this many are stolen by JUCE's own method. */
    static constexpr int maxStealableVoices = 64;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The voice at index; every voice of the instrument's synthesiser is a harp voice. */
    HarpSynthVoice& harpVoice (int index) const noexcept;

    /** The voice whose note this is, sounding or ringing, or null. */
    HarpSynthVoice* voicePlaying (int note) const noexcept;

    /** The block loop's voice step: clears every voice's own buffer, then renders the block's
        MIDI into output (under the lock, which the synthesiser takes). */
    void renderBlock (juce::AudioBuffer<float>& output, const juce::MidiBuffer& midi);

    /** Stops every voice at once, with no tail, and forgets the pedals and the pitch wheels, as
        a new synthesiser would have them. */
    void reset();

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;
};
