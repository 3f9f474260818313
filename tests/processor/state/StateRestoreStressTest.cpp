#include "processor/PluginProcessor.h"
#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
/** What a session saved: the values that a restore must bring back and that the automation
    below leaves alone. */
struct SavedSession
{
    juce::String presetName;
    float decayTime;
    float reverbSize;
    juce::MemoryBlock state;
};

SavedSession makeSession (const juce::String& presetName, float decayTime, float reverbSize)
{
    TavrenAudioProcessor processor;
    ProcessorRender::setPlain (processor.apvts, "decayTime", decayTime);
    ProcessorRender::setPlain (processor.apvts, "reverbSize", reverbSize);
    processor.presetManager.setCurrentPresetName (presetName);

    SavedSession session { presetName, decayTime, reverbSize, {} };
    processor.getStateInformation (session.state);
    return session;
}

/** True when a state the processor gave holds the session's own values. */
bool holdsSession (const juce::MemoryBlock& state, const SavedSession& session)
{
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (root == nullptr)
        return false;

    const auto value = [&root] (const char* id)
    {
        const auto* child = root->getChildByAttribute ("id", id);
        return child != nullptr ? (float) child->getDoubleAttribute ("value", -1.0) : -1.0f;
    };

    return root->getStringAttribute ("currentPreset") == session.presetName
        && juce::approximatelyEqual (value ("decayTime"), session.decayTime)
        && juce::approximatelyEqual (value ("reverbSize"), session.reverbSize);
}

/** Host automation on the render thread: the parameters move every block, so the message
    thread finds new values to flush into the tree at every turn of its timer. */
constexpr std::array automatedParameters { "masterTune", "brightness", "timbre", "bodySize", "bodyResonance",
                                           "pluckPosition", "fingerHardness", "stringTension", "chorusMix",
                                           "delayMix", "reverbMix", "eqMidGain", "sympatheticAmount",
                                           "stringCrosstalk", "freeToggle", "scaleToggle" };

/** One instance playing: a render thread that automates and renders until stopped. */
class PlayingInstance
{
public:
    PlayingInstance()
    {
        processor->prepareToPlay (48000.0, blockSize);
        render = std::thread ([this] { play(); });
    }

    ~PlayingInstance()
    {
        playing = false;
        render.join();
    }

    /** Waits until the render thread has played this many more blocks. */
    void waitForBlocks (int count) const
    {
        const auto target = blocksPlayed.load() + count;

        while (blocksPlayed.load() < target)
            std::this_thread::yield();
    }

    std::unique_ptr<TavrenAudioProcessor> processor = std::make_unique<TavrenAudioProcessor>();

private:
    static constexpr int blockSize = 256;

    void play()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; playing.load(); ++block)
        {
            for (size_t i = 0; i < automatedParameters.size(); ++i)
            {
                auto* parameter = processor->apvts.getParameter (automatedParameters[i]);
                parameter->setValueNotifyingHost ((float) ((block + (int) i * 7) % 41) / 40.0f);
            }

            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block % 48, (juce::uint8) 90), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 40 + (block + 24) % 48), blockSize / 2);
            processor->processBlock (buffer, midi);
            ++blocksPlayed;
        }
    }

    std::atomic<bool> playing { true };
    std::atomic<int> blocksPlayed { 0 };
    std::thread render;
};

/** Ends the program when the host thread has not finished by the deadline: a thread stuck
    waiting for the message thread (or the other way round) can be neither joined nor stopped,
    and the message loop it should end would run for ever. */
class HangWatch
{
public:
    explicit HangWatch (std::chrono::seconds limit)
        : watcher ([this, limit]
                   {
                       std::unique_lock lock (mutex);

                       if (! finishedChanged.wait_for (lock, limit, [this] { return finished; }))
                       {
                           std::fprintf (stderr, "the host thread did not finish within %d s: it and the message "
                                                 "thread are waiting for each other\n", (int) limit.count());
                           std::fflush (stderr);
                           std::_Exit (1);
                       }
                   })
    {
    }

    ~HangWatch()
    {
        {
            const std::scoped_lock lock (mutex);
            finished = true;
        }

        finishedChanged.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    std::thread watcher;
};
} // namespace

// A host's own thread creates instances, restores saved sessions into them and frees them while
// their render threads automate parameters, as LV2 hosts do, and this thread runs the message
// loop on which every instance's parameter tree flushes its values. ThreadSanitizer sees any
// part of a tree that two of them reach without the other knowing; the plain build would crash
// on a tree torn down under the message thread's flush. Each restore is also read back at once
// on the host thread, as hosts do after loading a session, and must give the session's values.
TEST (StateRestoreStress, HostThreadCreatesRestoresAndFreesInstancesWhileTheMessageThreadFlushes)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const std::array sessions { makeSession ("Session A", 3.0f, 0.8f), makeSession ("Session B", 9.0f, 0.2f) };

    constexpr int rounds = 40;
    std::atomic<int> restoresLost { 0 };
    std::atomic<int> restores { 0 };

    std::thread host;
    {
        const HangWatch watch (std::chrono::seconds (600));

        host = std::thread ([&]
        {
            for (int round = 0; round < rounds; ++round)
            {
                PlayingInstance instance;

                for (int restore = 0; restore < round % 4; ++restore)
                {
                    const auto& session = sessions[(size_t) ((round + restore) % 2)];
                    instance.processor->setStateInformation (session.state.getData(), (int) session.state.getSize());

                    juce::MemoryBlock saved;
                    instance.processor->getStateInformation (saved);
                    restoresLost += holdsSession (saved, session) ? 0 : 1;
                    ++restores;

                    instance.waitForBlocks (5);
                }

                // Instances live from a few blocks to many turns of the message thread's timer.
                instance.waitForBlocks (1 + (round * 37) % 150);
            }

            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

        juce::MessageManager::getInstance()->runDispatchLoop();
        host.join();
    }

    EXPECT_GT (restores.load(), 0);
    EXPECT_EQ (restoresLost.load(), 0);
}
