#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** JUCE's synthesiser with its voice lock in reach.

    The lock (recursive) is the one the synthesiser holds while it renders and dispatches MIDI.
    The block loop and the preparation hold it around their work on the voices and the
    sympathetic engine, and the editor's keyboard holds it to start and stop notes and to look
    at the sounding voices, so that all of that is serialised with rendering.
*/
class HarpSynthesiser final : public juce::Synthesiser
{
public:
    const juce::CriticalSection& getLock() const noexcept { return lock; }
};
