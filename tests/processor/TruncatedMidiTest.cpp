/*
 * Feeds the processor channel messages cut short, each placed at sample 700 between a note 57 at
 * the start and a note 64 at that same position. The audio must match a render without the cut
 * message sample for sample, and the editor's note-event queue must hold exactly two entries. Two
 * separate PreparedProcessor instances, with the random parts switched off, make the comparison
 * exact.
 */
#include "processor/PreparedProcessor.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A channel message cut short, as a host can hand one in. */
struct TruncatedMessage
{
    const char* name;
    std::vector<juce::uint8> bytes;
};

const TruncatedMessage truncatedMessages[] = {
    { "NoteOnWithoutVelocity", { 0x90, 0x3c } },
    { "NoteOffWithoutVelocity", { 0x80, 0x39 } },
    { "LoneController", { 0xb0 } },
    { "SustainPedalWithoutValue", { 0xb0, 0x40 } },
    { "OneBytePitchBend", { 0xe0 } },
    { "PitchBendWithoutItsHighByte", { 0xe0, 0x00 } },
    { "AftertouchWithoutPressure", { 0xa0, 0x39 } },
    { "LoneProgramChange", { 0xc0 } },
    { "LoneChannelPressure", { 0xd0 } },
};

// Sample 700 falls inside the second 512-sample block.
constexpr int cutAt = 700;

/** Note 57 from the start and note 64 after the cut, which must still sound. */
juce::MidiBuffer notesAround (const TruncatedMessage* cut)
{
    juce::MidiBuffer midi;
    Midi::noteOn (midi, 57, 0.8f, 0);

    // With nullptr, the buffer holds only the two whole note-ons, which is the reference.
    if (cut != nullptr)
        midi.addEvent (cut->bytes.data(), (int) cut->bytes.size(), cutAt);

    Midi::noteOn (midi, 64, 0.8f, cutAt);
    return midi;
}

class TruncatedMidi : public ::testing::TestWithParam<TruncatedMessage>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P (TruncatedMidi, IsDroppedBeforeTheSynthesiserReadsIt)
{
    const auto& cut = GetParam();

    juce::MidiBuffer midi = notesAround (&cut);
    // The cut message was added before note 64 at the same position, so it is the first event
    // found at 700; its byte count shows the buffer kept it short.
    ASSERT_EQ ((*midi.findNextSamplePosition (cutAt)).numBytes, (int) cut.bytes.size()) << "the buffer keeps it short";

    PreparedProcessor withCut, without;
    const auto heard = withCut.render (midi, 8 * PreparedProcessor::blockSize);
    const auto expected = without.render (notesAround (nullptr), 8 * PreparedProcessor::blockSize);

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int n = 0; n < expected.getNumSamples(); ++n)
            ASSERT_EQ (heard.getSample (channel, n), expected.getSample (channel, n)) << "channel " << channel << ", sample " << n;

    NoteEvent event;
    auto queued = 0;

    while (withCut.processor.noteEventQueue.pop (event))
        ++queued;

    EXPECT_EQ (queued, 2) << "only the two whole note-ons reach the editor's queue";
}

INSTANTIATE_TEST_SUITE_P (ChannelMessages, TruncatedMidi, ::testing::ValuesIn (truncatedMessages),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
