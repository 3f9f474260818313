/*
 * Checks the note-event queue's single-threaded rules: events come out first in, first out, and
 * push reports false and drops the event once 31 are waiting. Repeated push and pop cycles keep
 * working as the indices wrap.
 */
#include "processor/NoteEventQueue.h"

#include <gtest/gtest.h>

TEST (NoteEventQueue, HandsEventsOutInTheOrderTheyWerePushed)
{
    NoteEventQueue queue;
    EXPECT_TRUE (queue.push (60, 0.5f));
    EXPECT_TRUE (queue.push (64, 0.0f));

    NoteEvent event;
    ASSERT_TRUE (queue.pop (event));
    EXPECT_EQ (event.note, 60);
    EXPECT_FLOAT_EQ (event.velocity, 0.5f);
    ASSERT_TRUE (queue.pop (event));
    EXPECT_EQ (event.note, 64);
    EXPECT_FLOAT_EQ (event.velocity, 0.0f);
    EXPECT_FALSE (queue.pop (event));
}

TEST (NoteEventQueue, HoldsThirtyOneEventsAndDropsTheRest)
{
    NoteEventQueue queue;

    // Of 40 pushes, the first 31 succeed and pushes 31 to 39 return false; the pops then give
    // notes 0 to 30.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (queue.push (i, 1.0f), i < 31) << i;

    NoteEvent event;

    for (int i = 0; i < 31; ++i)
    {
        ASSERT_TRUE (queue.pop (event));
        EXPECT_EQ (event.note, i);
    }

    EXPECT_FALSE (queue.pop (event));
}

TEST (NoteEventQueue, KeepsWorkingAcrossTheWrapOfItsIndices)
{
    NoteEventQueue queue;
    NoteEvent event;

    // 100 push and pop rounds carry the indices well past the 31-event capacity.
    for (int round = 0; round < 100; ++round)
    {
        ASSERT_TRUE (queue.push (round % 128, 0.25f));
        ASSERT_TRUE (queue.pop (event));
        EXPECT_EQ (event.note, round % 128);
    }

    EXPECT_FALSE (queue.pop (event));
}
