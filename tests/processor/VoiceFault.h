#pragma once

#include "processor/PluginProcessor.h"
#include "voice/HarpSynthVoice.h"

#include <limits>

/** Puts the voice playing the note out of the finite range through the crosstalk copy it
    carries from block to block, as a fault in its own state would: its next block is not
    finite, and the block loop's guard has to silence it. */
inline void poisonVoicePlaying (TavrenAudioProcessor& processor, int note)
{
    const juce::ScopedLock lock (processor.synth.getLock());

    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (auto& voice = processor.synth.harpVoice (i); voice.getCurrentlyPlayingNote() == note)
            voice.getCrosstalkState() = std::numeric_limits<float>::quiet_NaN();
}
