#pragma once

#include <juce_events/juce_events.h>

#include <optional>

/** Keeps the message thread waiting while another thread builds or tears down what the message
    thread's timers use.

    A parameter tree's timer flushes parameter values into the tree on the message thread, and it
    starts as the tree is built, before the tree holds its parameters. Stopping the timer from
    another thread does not wait for a callback already running, which then writes into a tree
    being freed, and starts the timer of the freed tree again as it ends. Hosts create and free
    instances on threads of their own (an LV2 host always may), so the processor holds the
    message thread off across the tree's construction and destruction.

    Holding is the framework's message manager lock, which parks the message thread between two
    messages. It is taken only on a thread other than the message thread, and only while a
    message manager exists; the holding thread waits for the message thread to finish what it is
    doing, so it must hold nothing the message thread could be waiting for. Never on the audio
    thread.
*/
class MessageThreadHold
{
public:
    /** Engages at once. */
    MessageThreadHold() { engage(); }

    void engage();
    void release() noexcept { lock.reset(); }

private:
    std::optional<juce::MessageManagerLock> lock;
};
