/*
 * Renders a 0.2 s pluck at 48 kHz, writes it as a WAV file and reads it back, checking that the
 * rate, channel count, length and every sample survive the round trip. A second test checks that
 * writing into a folder that does not exist reports failure.
 */
#include "support/OfflineRender.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
TEST (OfflineRender, WavFileHoldsTheRenderedNote)
{
    const auto rate = 48000.0;
    const auto samples = OfflineRender::renderPluck ({}, 440.0, rate, 0.2);
    const juce::TemporaryFile file (".wav");
    ASSERT_TRUE (OfflineRender::writeWavFile (file.getFile(), samples, rate));

    juce::WavAudioFormat format;
    // Passing true hands the released input stream to the reader, which then owns and deletes it.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.getFile().createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, rate);
    EXPECT_EQ (reader->numChannels, 1u);
    ASSERT_EQ (reader->lengthInSamples, (juce::int64) samples.size());

    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    ASSERT_TRUE (reader->read (&buffer, 0, (int) samples.size(), 0, true, false));

    // 24 bits keep every sample to within one step of 2^-23.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR (buffer.getSample (0, (int) i), samples[i], 1.5e-7f) << "sample " << i;
}

TEST (OfflineRender, WavFileInAMissingFolderFails)
{
    // Nothing creates this folder, so the write can only succeed if writeWavFile made missing
    // directories itself.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("no-such-folder-for-tavren").getChildFile ("note.wav");
    EXPECT_FALSE (OfflineRender::writeWavFile (file, { 0.0f, 0.5f }, 44100.0));
}
} // namespace
