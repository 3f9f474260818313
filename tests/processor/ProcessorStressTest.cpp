#include "processor/PreparedProcessor.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
/** Waits for a piece of work on another thread; a hang (two threads waiting for each other)
    ends the program, since the stuck threads can be neither joined nor stopped. */
void finishWithin (std::future<void>& work, std::chrono::seconds limit, const char* what)
{
    if (work.wait_for (limit) == std::future_status::timeout)
    {
        std::fprintf (stderr, "%s did not finish within %d s: threads are waiting for each other\n",
                      what, (int) limit.count());
        std::fflush (stderr);
        std::_Exit (1);
    }

    work.get();
}

/** What the editor's keyboard does on the message thread. */
void playFromTheKeyboard (TavrenAudioProcessor& processor, int note, float velocity)
{
    {
        const juce::ScopedLock lock (processor.synth.getLock());

        if (velocity > 0.0f)
            processor.synth.noteOn (1, note, velocity);
        else
            processor.synth.noteOff (1, note, 0.0f, true);
    }

    processor.pushNoteEvent (note, velocity);
}

bool isOn (juce::RangedAudioParameter& toggle)
{
    return toggle.getValue() >= 0.5f;
}
} // namespace

// The render thread plays MIDI, this (message) thread plays the on-screen keyboard and drains
// the note-event queue as the editor's timer does, and a third thread moves parameters (the
// glissando toggles among them) and saves the state, all at once.
TEST (ProcessorStress, RenderKeyboardParametersAndStateSavesRunTogether)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PreparedProcessor p;
    p.set ("delayMix", 0.3f);
    p.set ("reverbMix", 0.3f);
    p.set ("chorusMix", 0.3f);

    std::atomic<bool> running { true };
    std::atomic<bool> outputFinite { true };

    auto render = std::async (std::launch::async, [&]
    {
        juce::AudioBuffer<float> buffer (2, PreparedProcessor::blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; running.load(); ++block)
        {
            midi.clear();
            Midi::noteOn (midi, 36 + (block * 5) % 48, 0.7f, 64);
            Midi::noteOff (midi, 36 + (block * 5 + 20) % 48, 128);

            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, block % 32 == 0 ? 12 : 14, 0.9f), 0);

            p.processor.processBlock (buffer, midi);

            if (! ProcessorRender::allFinite (buffer))
                outputFinite = false;
        }
    });

    auto automate = std::async (std::launch::async, [&]
    {
        juce::MemoryBlock state;

        for (int step = 0; running.load(); ++step)
        {
            ProcessorRender::setPlain (p.processor.apvts, step % 2 == 0 ? "freeToggle" : "scaleToggle", 1.0f);
            ProcessorRender::setPlain (p.processor.apvts, "masterTune", 430.0f + (float) (step % 20));
            ProcessorRender::setPlain (p.processor.apvts, "sympatheticAmount", 0.01f * (float) (step % 100));
            ProcessorRender::setPlain (p.processor.apvts, "sympatheticQ", 1.0f + 0.1f * (float) (step % 50));
            ProcessorRender::setPlain (p.processor.apvts, "tuningMode", (float) (step % 2));
            ProcessorRender::setPlain (p.processor.apvts, "eqMidGain", -6.0f + 0.1f * (float) (step % 120));
            p.processor.getStateInformation (state);
        }
    });

    NoteEvent event;

    for (int i = 0; i < 4000; ++i)
    {
        const auto note = 48 + i % 24;
        playFromTheKeyboard (p.processor, note, 0.6f);
        playFromTheKeyboard (p.processor, note, 0.0f);

        while (p.processor.noteEventQueue.pop (event))
            ASSERT_TRUE (event.note >= 0 && event.note < 128);
    }

    running = false;
    finishWithin (render, std::chrono::seconds (120), "rendering");
    finishWithin (automate, std::chrono::seconds (120), "automation");
    EXPECT_TRUE (outputFinite.load());
}

// Host automation switches one glissando toggle on the render thread while the editor switches
// the other on the message thread. The framework holds each toggle's listener locks while the
// listener switches the other toggle off, so the two switches must neither wait for each other
// for ever nor leave both toggles on.
TEST (ProcessorStress, TogglesSwitchedOnFromTwoThreadsAtOnceNeverEndUpBothOn)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    PreparedProcessor p;
    auto& free = *p.processor.apvts.getParameter ("freeToggle");
    auto& scale = *p.processor.apvts.getParameter ("scaleToggle");
    int bothOn = 0;

    for (int round = 0; round < 1000; ++round)
    {
        free.setValueNotifyingHost (0.0f);
        scale.setValueNotifyingHost (0.0f);

        std::atomic<int> ready { 0 };
        const auto switchOn = [&ready] (juce::RangedAudioParameter& toggle)
        {
            ++ready;

            while (ready.load() < 2)
                std::this_thread::yield();

            toggle.setValueNotifyingHost (1.0f);
        };

        auto first = std::async (std::launch::async, switchOn, std::ref (free));
        auto second = std::async (std::launch::async, switchOn, std::ref (scale));
        finishWithin (first, std::chrono::seconds (30), "switching the free toggle");
        finishWithin (second, std::chrono::seconds (30), "switching the scale toggle");

        bothOn += isOn (free) && isOn (scale) ? 1 : 0;
    }

    EXPECT_EQ (bothOn, 0);

    p.render ({}, PreparedProcessor::blockSize);
    EXPECT_EQ (p.processor.glissandoMode.load(), isOn (scale) ? 2 : isOn (free) ? 1 : 0);
}
