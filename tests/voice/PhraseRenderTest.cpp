#include "support/OfflineRender.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Renders a short phrase for a person to listen to: a rising arpeggio, a chord, a free glide, a
// scale-locked run and a note damped by the pedal. The file is left in the build folder.
TEST (PhraseRender, ShortPhraseIsWrittenToWavForListening)
{
    VoiceRig rig;
    const auto samplesOf = [&rig] (double seconds) { return (int) (seconds * rig.sampleRate); };
    std::vector<float> phrase;

    const auto play = [&] (const juce::MidiBuffer& events, double seconds, int glissandoMode)
    {
        rig.glissandoMode = glissandoMode;
        const auto part = rig.render (events, samplesOf (seconds));
        const auto* left = part.getReadPointer (0);
        phrase.insert (phrase.end(), left, left + part.getNumSamples());
    };

    juce::MidiBuffer arpeggio;

    for (int i = 0; i < 5; ++i)
        Midi::noteOn (arpeggio, std::array { 48, 55, 60, 64, 67 }[(size_t) i], 0.7f, samplesOf (0.25 * i));

    juce::MidiBuffer chord;

    for (const auto note : { 53, 57, 60, 65 })
        Midi::noteOn (chord, note, 0.6f);

    auto damped = Midi::noteOn (62);
    damped.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), samplesOf (0.5));

    play (arpeggio, 2.0, noGlissando);
    play (chord, 2.0, noGlissando);
    play (Midi::noteOn (72), 1.0, freeGlissando);
    play (Midi::noteOn (76), 1.5, scaleLockedGlissando);
    play (damped, 1.0, noGlissando);

    const auto [lowest, highest] = std::minmax_element (phrase.begin(), phrase.end());
    EXPECT_GT (*highest, 0.01f);
    EXPECT_LT (std::max (-*lowest, *highest), 1.0f);

    const juce::File file (juce::String (TAVREN_TEST_OUTPUT_DIR) + "/voice-phrase.wav");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (OfflineRender::writeWavFile (file, phrase, rig.sampleRate));
    EXPECT_GT (file.getSize(), (juce::int64) phrase.size() * 3);
}
