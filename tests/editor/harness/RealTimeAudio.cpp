/*
 * Drives a processor from a high-priority thread at the pace of 512-frame blocks at 48 kHz. start
 * prepares the processor, then launches run, which each cycle drains the MIDI ring into a block,
 * renders into a cleared buffer, raises the shared peak and counts the block. inject is the ring's
 * only writer and moveQueuedMidiInto its only reader.
 */
#include "RealTimeAudio.h"

RealTimeAudio::RealTimeAudio (juce::AudioProcessor& processorToRun)
    : juce::Thread ("harness audio"), processor (processorToRun)
{
}

RealTimeAudio::~RealTimeAudio()
{
    stop();
}

void RealTimeAudio::start()
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    startThread (juce::Thread::Priority::high);
}

void RealTimeAudio::stop()
{
    stopThread (5000);
}

bool RealTimeAudio::inject (const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();

    // Slots hold three bytes, so a longer message is refused, as is an empty one.
    if (size <= 0 || size > 3)
        return false;

    const auto scope = fifo.write (1);

    // A full ring grants no space, and the message is refused rather than overwriting one not yet
    // read; the write is published only when scope ends, after the copy.
    if (scope.blockSize1 + scope.blockSize2 != 1)
        return false;

    auto& slot = slots[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)];
    std::copy_n (message.getRawData(), size, slot.bytes.begin());
    slot.size = size;
    return true;
}

void RealTimeAudio::moveQueuedMidiInto (juce::MidiBuffer& midi)
{
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([&] (int index)
    {
        const auto& slot = slots[(size_t) index];
        midi.addEvent (slot.bytes.data(), slot.size, 0);
    });
}

void RealTimeAudio::raiseOutputPeak (float magnitude) noexcept
{
    auto peak = outputPeak.load();

    // A failed compare_exchange_weak reloads peak, so the loop stops once the stored value is at
    // least magnitude, even if takeOutputPeak reset it meanwhile.
    while (magnitude > peak && ! outputPeak.compare_exchange_weak (peak, magnitude)) {}
}

void RealTimeAudio::run()
{
    // At least two channels, so a processor reporting fewer outputs still gets a stereo buffer.
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    const auto blockMilliseconds = 1000.0 * blockSize / sampleRate;
    auto due = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        midi.clear();
        moveQueuedMidiInto (midi);
        buffer.clear();
        processor.processBlock (buffer, midi);
        raiseOutputPeak (buffer.getMagnitude (0, blockSize));
        ++blocksRendered;

        // Each block lasts 1000 × 512 / 48000 ≈ 10.67 ms; falling more than ten blocks (≈107 ms)
        // behind resets the schedule.
        due += blockMilliseconds;
        const auto now = juce::Time::getMillisecondCounterHiRes();

        // After a stall (a slow CI machine) the pace restarts from now rather than racing to
        // catch up.
        if (due < now - 10 * blockMilliseconds)
            due = now;
        else if (due > now)
            wait ((int) (due - now));
    }
}
