#include "processor/NoteEventQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <atomic>
#include <thread>

// Two producers (the render thread and the editor's keyboard) push numbered events while the
// editor's timer drains them: every event read is complete, and each producer's events arrive
// in the order it pushed them, with the dropped ones simply missing.
TEST (NoteEventQueueStress, TwoProducersAndOneConsumerSeeCompleteOrderedEvents)
{
    NoteEventQueue queue;
    constexpr int eventsPerProducer = 200000;
    std::atomic<int> producersDone { 0 };

    // Producer p sends notes p, p + 2, p + 4, ... (mod 128) with a velocity that encodes the
    // sequence number, so that a torn entry or a reordering shows.
    const auto produce = [&] (int producer)
    {
        for (int i = 0; i < eventsPerProducer; ++i)
            queue.push ((producer + 2 * i) % 128, (float) (i + 1) / (float) eventsPerProducer);

        ++producersDone;
    };

    std::thread first (produce, 0);
    std::thread second (produce, 1);

    std::array<float, 2> lastVelocity { 0.0f, 0.0f };
    int received = 0;
    bool consistent = true;
    NoteEvent event;

    const auto drain = [&]
    {
        while (queue.pop (event))
        {
            const auto producer = event.note % 2;
            const auto sequence = (int) std::lround (event.velocity * (float) eventsPerProducer) - 1;
            consistent = consistent && (producer + 2 * sequence) % 128 == event.note
                                    && event.velocity > lastVelocity[(size_t) producer];
            lastVelocity[(size_t) producer] = event.velocity;
            ++received;
        }
    };

    while (producersDone.load() < 2)
        drain();

    first.join();
    second.join();
    drain();

    EXPECT_TRUE (consistent);
    EXPECT_GT (received, 0);
}
