/*
 * Makes a temporary home. The constructor makes three folders under a fresh temporary path and
 * moves the working directory into one of them. It points HOME and XDG_DATA_HOME at the others
 * through setEnvironment, which records each variable's prior value before changing it. The
 * destructor undoes those changes newest first, restores the old working directory, then deletes
 * the whole tree.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>

namespace
{
std::optional<std::string> environmentValue (const char* name)
{
    // Keeps an unset variable (nullopt) apart from one set to empty text, so restoring can unset
    // it instead of leaving it empty.
    if (const auto* value = std::getenv (name))
        return std::string (value);

    return std::nullopt;
}

void applyEnvironment (const std::string& name, const std::optional<std::string>& value)
{
    if (value.has_value())
        ::setenv (name.c_str(), value->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}
} // namespace

TemporaryHome::TemporaryHome()
    : root (juce::File::createTempFile ("home")),
      home (root.getChildFile ("home")),
      dataHome (root.getChildFile ("data")),
      workingDirectory (root.getChildFile ("cwd")),
      previousWorkingDirectory (juce::File::getCurrentWorkingDirectory())
{
    home.createDirectory();
    dataHome.createDirectory();
    workingDirectory.createDirectory();
    workingDirectory.setAsCurrentWorkingDirectory();
    setEnvironment ("HOME", home.getFullPathName().toStdString());
    setEnvironment ("XDG_DATA_HOME", dataHome.getFullPathName().toStdString());
}

TemporaryHome::~TemporaryHome()
{
    // Restoring in reverse means a variable set twice ends at the value saved first, its value
    // before this object.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        applyEnvironment (it->name, it->value);

    // The old directory is made current before the delete, since the current one lies inside root.
    previousWorkingDirectory.setAsCurrentWorkingDirectory();
    root.deleteRecursively();
}

void TemporaryHome::setEnvironment (const char* name, const std::optional<std::string>& value)
{
    saved.push_back ({ name, environmentValue (name) });
    applyEnvironment (name, value);
}

juce::StringArray TemporaryHome::listEverything() const
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (root));

    paths.sort (false);
    return paths;
}
