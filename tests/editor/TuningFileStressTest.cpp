#include "EditorTest.h"

#include "editor/functions/TuningInstall.h"

#include <atomic>
#include <thread>

using TuningFileStressTest = EditorTest;

TEST_F (TuningFileStressTest, AScalaFileLoadedWhileBlocksRunCompletesWithItsOwnName)
{
    // Every block sets the engine's mode from "tuningMode": a load that set the mode before the
    // parameter could see a block put 12-TET back in between, and complete with its name.
    const auto file = temporaryHome.home.getChildFile ("meantone.scl");
    ASSERT_TRUE (file.replaceWithText ("! meantone.scl\n!\nQuarter-comma meantone\n3\n193.157\n503.422\n2/1\n"));
    std::atomic<bool> running { true };

    std::thread audio ([this, &running]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (running.load())
            processor.processBlock (buffer, midi);
    });

    auto wrongNames = 0;

    for (auto load = 0; load < 300; ++load)
    {
        TuningInstall::setParameter (processor, "tuningMode", 0.0f);
        processor.tuningEngine.setMode (TuningEngine::Mode::TwelveTET);
        const auto outcome = call ("loadScalaFile");
        dialogs->close (file);
        wrongNames += (int) (outcome->value.toString() != "Quarter-comma meantone");
    }

    running = false;
    audio.join();
    EXPECT_EQ (wrongNames, 0);
}
