#pragma once

#include "presets/KestrunePresetManager.h"
#include "presets/SafeFileWriter.h"
#include "support/TemporaryHome.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

/** A preset manager on the real parameter tree, in a temporary home and working directory. */
class PresetTest : public ::testing::Test
{
protected:
    void TearDown() override { SafeFileWriter::failWriteForTesting (0); }

    juce::File factoryFolder() const { return manager.getPresetsDirectory().getChildFile ("Factory"); }
    juce::File userFolder() const { return manager.getPresetsDirectory().getChildFile ("User"); }

    /** Puts a preset file in place without going through the manager. */
    static juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::String& text)
    {
        folder.createDirectory();
        auto file = folder.getChildFile (name + ".json");
        file.replaceWithText (text);
        return file;
    }

    /** Sets every parameter far from the value it has, so a later apply shows in every one. */
    void moveEveryParameter()
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    }

    TemporaryHome temporaryHome;
    TestProcessor processor;
    KestrunePresetManager manager { processor.apvts, "Tavren" };
};
