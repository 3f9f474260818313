/*
 * Records parameter listener callbacks into a locked vector of entries. The constructor registers
 * with each parameter the processor lists and the destructor unregisters from them. Value and
 * gesture callbacks both go through record, which turns the index back into an ID. Readers take a
 * copy under the lock, so entriesFor filters without holding it.
 */
#include "ParameterLog.h"

namespace
{
// Parameters without an ID are logged under their name, cut to at most 100 characters, so
// entriesFor must be given that name for them.
juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withID->getParameterID();

    return parameter.getName (100);
}
} // namespace

ParameterLog::ParameterLog (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterLog::~ParameterLog()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

std::vector<ParameterLog::Entry> ParameterLog::entries() const
{
    const juce::ScopedLock scope (lock);
    return log;
}

std::vector<ParameterLog::Entry> ParameterLog::entriesFor (const juce::String& parameterID) const
{
    std::vector<Entry> result;

    for (const auto& entry : entries())
        if (entry.parameterID == parameterID)
            result.push_back (entry);

    return result;
}

void ParameterLog::clear()
{
    const juce::ScopedLock scope (lock);
    log.clear();
}

void ParameterLog::parameterValueChanged (int parameterIndex, float newValue)
{
    record (parameterIndex, Kind::value, newValue);
}

void ParameterLog::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Gesture entries carry no value; 0 is stored only to fill the field.
    record (parameterIndex, gestureIsStarting ? Kind::gestureBegin : Kind::gestureEnd, 0.0f);
}

void ParameterLog::record (int parameterIndex, Kind kind, float value)
{
    // An index outside the parameter array yields null here, and the event is then dropped rather
    // than logged.
    auto* parameter = processor.getParameters()[parameterIndex];

    if (parameter == nullptr)
        return;

    const juce::ScopedLock scope (lock);
    log.push_back ({ idOf (*parameter), kind, value });
}
