#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

/** Points HOME and XDG_DATA_HOME at a fresh temporary folder, and the working directory at
    another, for the object's life, so that code which writes to the user's folders never touches
    the real ones. Everything is restored and deleted afterwards. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File root;
    const juce::File home;
    const juce::File dataHome;
    const juce::File workingDirectory;

    /** Every file and folder below the root, as sorted relative paths. */
    juce::StringArray listEverything() const;

    /** Sets or, with nothing, unsets an environment variable until the object goes. */
    void setEnvironment (const char* name, const std::optional<std::string>& value);

private:
    struct SavedVariable
    {
        std::string name;
        std::optional<std::string> value;
    };

    std::vector<SavedVariable> saved;
    juce::File previousWorkingDirectory;
};
