#pragma once

#include "EditorSession.h"
#include "Scenario.h"

/** The rows scenarios are written from. Each returns a Step whose description says what it does
    or expects; anything these do not cover goes in a `check` with its own code. */
namespace steps
{
Step check (const juce::String& description, std::function<void (EditorSession&)> run);

// The page
Step pageEquals (const juce::String& expression, const juce::var& expected);
/** Waits until the page's value of `expression` equals `expected`: for what the page shows once
    the plug-in's answer or report has come back. */
Step pageBecomes (const juce::String& expression, const juce::var& expected, double seconds = 10.0);
Step awaitEquals (const juce::String& expression, const juce::var& expected);
Step waitUntil (const juce::String& condition, double seconds = 10.0);
Step click (const juce::String& selector);
Step doubleClick (const juce::String& selector);
Step hover (const juce::String& selector);
Step drag (const juce::String& selector, int dx, int dy);
Step wheel (const juce::String& selector, int notches);
Step selectValue (const juce::String& selector, const juce::String& value);

// The processor
Step parameterEquals (const juce::String& parameterID, float plainValue, float tolerance = 1.0e-4f);
/** Waits until the parameter reaches the value (changes from the page arrive asynchronously). */
Step parameterBecomes (const juce::String& parameterID, float plainValue, float tolerance = 1.0e-4f, double seconds = 10.0);
Step setParameter (const juce::String& parameterID, float plainValue);
/** Waits until the host has seen a gesture begin and, after it, end on the parameter since the
    log was cleared. */
Step gestureSeen (const juce::String& parameterID);
Step clearParameterLog();
Step noteOn (int note, int velocity);
Step noteOff (int note);
Step restoreState (const juce::MemoryBlock& state);
/** Saves the processor's state and restores it at once, as a host reopening a project does. */
Step roundTripState();

// The editor's logs
/** Waits until the page has called the function and every call of it has completed. */
Step nativeCalled (const juce::String& name);
/** The page requested exactly these paths, each as often as listed (in any order). */
Step requestedExactly (const juce::StringArray& paths);

// Artefacts
Step screenshot (const juce::String& name);
Step pause (double seconds);
/** The page has caught up with everything done so far (EditorSession::catchUp). */
Step catchUp();
} // namespace steps
