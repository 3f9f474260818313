#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Stands in for the audio device CI lacks: runs the processor's processBlock on a thread of its
    own at about real-time pace (blocks of 512 frames at 48 kHz), with the MIDI a scenario injects.

    The MIDI passes through a single-producer, single-consumer ring (juce::AbstractFifo over fixed
    slots): the scenario thread is its only producer, the render thread its only consumer, so
    neither waits for the other and the render thread never allocates. */
class RealTimeAudio final : private juce::Thread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit RealTimeAudio (juce::AudioProcessor& processorToRun);
    ~RealTimeAudio() override;

    /** Calls prepareToPlay, then starts rendering. */
    void start();
    void stop();

    /** Queues a short MIDI message for the next block; false when the ring is full or the
        message is longer than three bytes. */
    bool inject (const juce::MidiMessage& message);

    /** Blocks rendered so far. */
    int getBlocksRendered() const noexcept { return blocksRendered.load(); }

    /** The largest output sample magnitude since the last call, which starts the next span. */
    float takeOutputPeak() noexcept { return outputPeak.exchange (0.0f); }

private:
    struct ShortMessage
    {
        std::array<juce::uint8, 3> bytes {};
        int size = 0;
    };

    void run() override;
    void raiseOutputPeak (float magnitude) noexcept;
    void moveQueuedMidiInto (juce::MidiBuffer& midi);

    juce::AudioProcessor& processor;
    juce::AbstractFifo fifo { 256 };
    std::array<ShortMessage, 256> slots;
    std::atomic<int> blocksRendered { 0 };
    std::atomic<float> outputPeak { 0.0f }; // raised by the render thread, taken by the scenario's
};
