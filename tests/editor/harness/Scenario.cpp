/*
 * Keeps scenarios in a function-local static list, filled by registrations during static
 * initialisation, and looks them up by name in order.
 */
#include "Scenario.h"

namespace
{
struct Entry
{
    juce::String name;
    Subject subject;
    ScenarioRegistry::Factory factory;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}
} // namespace

void ScenarioRegistry::add (const juce::String& name, Subject subject, Factory factory)
{
    // A duplicate name trips this assertion in debug builds; otherwise find returns the earlier
    // entry.
    jassert (! find (name).has_value());
    entries().push_back ({ name, subject, std::move (factory) });
}

std::optional<Scenario> ScenarioRegistry::find (const juce::String& name)
{
    for (const auto& entry : entries())
        if (entry.name == name)
            return Scenario { entry.name, entry.subject, entry.factory() };

    return std::nullopt;
}

juce::StringArray ScenarioRegistry::names()
{
    juce::StringArray result;

    for (const auto& entry : entries())
        result.add (entry.name);

    return result;
}
