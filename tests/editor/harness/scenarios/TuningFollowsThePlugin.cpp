// The tuning tab shows the plug-in's tuning whatever changed it: a library entry clicked with the
// pointer, a preset chosen with the pointer in the preset bar, projects the host restores, and the
// host's automation of the tuning mode and the octave stretch. Each time the rows, the scale name,
// the circle, the tonic, the stretch slider and the library's marked entry (the one named as the
// engine's tuning, or none) come to show what the engine holds.

#include "TuningPage.h"

#include "editor/functions/TuningInstall.h"
#include "processor/state/CustomTuningState.h"

namespace tuningFollowsThePlugin
{
using namespace steps;
using namespace tuningpage;

const juce::String presetName { "Nineteen Stretched" };

std::vector<double> equalSteps (int degrees)
{
    std::vector<double> cents;

    for (int degree = 0; degree <= degrees; ++degree)
        cents.push_back (1200.0 * degree / degrees);

    return cents;
}

TavrenAudioProcessor& tavren (EditorSession& s)
{
    return dynamic_cast<TavrenAudioProcessor&> (s.processor());
}

void setStretch (TavrenAudioProcessor& processor, float stretch)
{
    TuningInstall::setParameter (processor, "octaveStretch", (stretch - 0.95f) / 0.3f);
    processor.tuningEngine.octaveStretch = stretch;
    processor.tuningEngine.updateNoteFrequencies();
}

/** A project saved with the tuning that install gives it, as a host keeps it. */
template <typename Install>
juce::MemoryBlock projectWith (Install install)
{
    TavrenAudioProcessor saved;
    install (saved);
    juce::MemoryBlock state;
    saved.getStateInformation (state);
    return state;
}

/** Werckmeister III on the tonic D, which the library does not hold. */
juce::MemoryBlock werckmeisterOnD()
{
    return projectWith ([] (TavrenAudioProcessor& saved)
    {
        saved.tuningEngine.setBuiltInPreset (TuningEngine::BuiltInPreset::WerckmeisterIII);
        TuningInstall::setParameter (saved, "tuningMode", 0.5f);
        CustomTuningState::applyTonic (saved.tuningEngine, 2);
    });
}

/** 17 equal steps under the name of the library's entry for them. */
juce::MemoryBlock seventeenEdo()
{
    return projectWith ([] (TavrenAudioProcessor& saved) { TuningInstall::installCustom (saved, equalSteps (17), "17-EDO", true); });
}

juce::var marked (const juce::String& idsJson)
{
    return juce::JSON::parse (idsJson);
}

/** What the tab shows: the degree fields, the scale name, the tonic, the number of spokes, the
    stretch slider with its read-out, and each library entry's name with whether it is marked. */
const juce::String shownTuning =
    "JSON.stringify([[...document.querySelectorAll('#interval-rows .interval-input')].map(e => Number(e.value)),"
    " document.getElementById('scale-name').textContent, document.getElementById('tonic-name').textContent,"
    " document.querySelectorAll('#pitch-circle line').length, Number(document.getElementById('octaveStretch').value),"
    " document.getElementById('octaveStretchValue').textContent,"
    " [...document.querySelectorAll('#library-list .library-entry')].map(e =>"
    " [e.querySelector('.library-entry-name').textContent, e.classList.contains('selected')])])";

/** Empty when the page shows the engine's tuning, else what differs. */
juce::String differences (EditorSession& s)
{
    const auto shown = juce::JSON::parse (s.read (shownTuning).toString());

    if (! shown.isArray() || shown.size() != 7 || ! shown[0].isArray() || ! shown[6].isArray())
        return "the page's tab is not there: " + EditorSession::toJson (shown);

    std::vector<double> degrees;
    juce::String name;
    int tonic = 0;
    float stretch = 0.0f;

    s.onMessageThread ([&]
    {
        const auto& engine = tavren (s).tuningEngine;
        degrees = engine.getIntervals();
        degrees.pop_back();
        name = engine.getActiveTuningName();
        tonic = engine.tonic.load();
        stretch = engine.octaveStretch.load();
    });

    static const char* noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray wrong;
    const auto* fields = shown[0].getArray();

    if (fields->size() != (int) degrees.size())
        wrong.add (juce::String (fields->size()) + " rows for " + juce::String ((int) degrees.size()) + " degrees");
    else
        for (size_t i = 0; i < degrees.size(); ++i)
            if (std::abs ((double) (*fields)[(int) i] - degrees[i]) > 0.051)
                wrong.add ("row " + juce::String ((int) i) + " holds " + (*fields)[(int) i].toString() + " for "
                           + juce::String (degrees[i]));

    if (shown[1].toString() != name)
        wrong.add ("the scale name reads " + shown[1].toString() + " for " + name);

    if (shown[2].toString() != noteNames[tonic])
        wrong.add ("the tonic reads " + shown[2].toString() + " for " + noteNames[tonic]);

    if ((int) shown[3] != (int) degrees.size())
        wrong.add ("the circle has " + shown[3].toString() + " spokes");

    if (std::abs ((double) shown[4] - stretch) > 0.0051 || shown[5].toString() != juce::String ((double) stretch, 2))
        wrong.add ("the stretch slider stands at " + shown[4].toString() + " reading " + shown[5].toString() + " for "
                   + juce::String (stretch));

    for (const auto& entry : *shown[6].getArray())
        if ((bool) entry[1] != (entry[0].toString() == name))
            wrong.add ("the library " + juce::String ((bool) entry[1] ? "marks " : "does not mark ") + entry[0].toString()
                       + " for " + name);

    return wrong.joinIntoString ("; ");
}

Step tabShowsTheEngine (const juce::String& what)
{
    return check ("the tab shows the engine's tuning " + what, [] (EditorSession& s)
    {
        juce::String wrong;
        s.poll ([&] { wrong = differences (s); return wrong.isEmpty(); }, 10.0, [&] { return wrong; });
    });
}

Step engineNamed (const juce::String& name)
{
    return check ("the engine's tuning is named " + name, [name] (EditorSession& s)
    {
        juce::String active;
        s.poll ([&] { s.onMessageThread ([&] { active = tavren (s).tuningEngine.getActiveTuningName(); }); return active == name; },
                10.0, [&] { return "the engine's tuning is " + active; });
    });
}

std::vector<Step> followsThePlugin (const juce::MemoryBlock& restored, const juce::MemoryBlock& restoredFromTheLibrary)
{
    std::vector<Step> rows = openTab (12);
    const std::vector<Step> table {
        check ("a user preset is saved with 19-EDO and a stretch of 1.05", [] (EditorSession& s)
        {
            bool saved = false;

            // One message-thread task: the editor's timer sees the tuning only as it ends.
            s.onMessageThread ([&]
            {
                auto& processor = tavren (s);
                TuningInstall::installCustom (processor, equalSteps (19), "19-EDO", true);
                setStretch (processor, 1.05f);
                saved = processor.presetManager.savePreset (presetName);
                processor.tuningEngine.setBuiltInPreset (TuningEngine::BuiltInPreset::Equal);
                TuningInstall::setParameter (processor, "tuningMode", 0.0f);
                setStretch (processor, 1.0f);
            });
            s.expect (saved, "the preset was not saved");
        }),
        tabShowsTheEngine ("in 12-TET"),

        // The library, opened and clicked with the real pointer: 12-TET is none of its entries. Its
        // equal divisions all fit in the list's view.
        revealAndClick ("#library-header"),
        waitUntil (libraryEntries() + ".length === 24"),
        pageEquals (markedLibraryEntries(), marked ("[]")),
        selectValue ("#library-filter", "Equal Divisions"),
        pageEquals (libraryEntries() + ".length", 6),
        revealAndClick (libraryEntry ("edo/31")),
        engineNamed ("31-EDO"),
        tabShowsTheEngine ("after a library click"),
        pageEquals (markedLibraryEntries(), marked ("[\"edo/31\"]")),
        hover ("#library-filter"),
        screenshot ("library-click"),

        // The preset bar, with the real pointer.
        click ("#preset-name-display"),
        waitUntil ("[...document.querySelectorAll('#preset-dropdown .preset-dropdown-item')].some(r => r.textContent === "
                   + EditorSession::quote (presetName) + ")"),
        check ("choose " + presetName + " in the list", [] (EditorSession& s)
        {
            s.read ("(function () { const row = [...document.querySelectorAll('#preset-dropdown .preset-dropdown-item')]"
                    ".find(r => r.textContent === " + EditorSession::quote (presetName) + "); row.id = 'row-under-test';"
                    " row.scrollIntoView({ block: 'nearest' }); return true; })()");
            s.click ("#row-under-test");
        }),
        engineNamed ("19-EDO"),
        tabShowsTheEngine ("after the preset"),
        pageEquals (text ("interval-header"), "Intervals (19 notes)"),
        pageEquals (markedLibraryEntries(), marked ("[\"edo/19\"]")),
        screenshot ("after-preset"),

        // The host restores a project in one of the library's tunings, and switches the mode away
        // from it and back.
        restoreState (restoredFromTheLibrary),
        engineNamed ("17-EDO"),
        tabShowsTheEngine ("after restoring a library tuning"),
        pageEquals (markedLibraryEntries(), marked ("[\"edo/17\"]")),
        screenshot ("after-library-restore"),
        setParameter ("tuningMode", 0.0f),
        engineNamed ("12-TET Standard"),
        tabShowsTheEngine ("in 12-TET mode over the library tuning"),
        pageEquals (markedLibraryEntries(), marked ("[]")),
        setParameter ("tuningMode", 1.0f),
        engineNamed ("17-EDO"),
        tabShowsTheEngine ("back on the library tuning"),
        pageEquals (markedLibraryEntries(), marked ("[\"edo/17\"]")),

        // The host restores a project in a tuning the library does not hold.
        restoreState (restored),
        engineNamed ("Werckmeister III"),
        tabShowsTheEngine ("after the restore"),
        pageEquals ("document.querySelector('#interval-rows .interval-label').textContent", "D"),
        pageEquals (markedLibraryEntries(), marked ("[]")),
        screenshot ("after-restore"),

        // The host automates the mode and the stretch.
        setParameter ("tuningMode", 0.0f),
        engineNamed ("12-TET Standard"),
        tabShowsTheEngine ("in 12-TET mode"),
        setParameter ("tuningMode", 1.0f),
        engineNamed ("Werckmeister III"),
        tabShowsTheEngine ("back in Custom mode"),
        setParameter ("octaveStretch", 1.1f),
        check ("the engine takes the stretch", [] (EditorSession& s)
        {
            s.poll ([&] { return std::abs (tavren (s).tuningEngine.octaveStretch.load() - 1.1f) < 1.0e-4f; }, 10.0,
                    [&] { return "the engine's stretch is " + juce::String (tavren (s).tuningEngine.octaveStretch.load()); });
        }),
        tabShowsTheEngine ("with the automated stretch"),
        screenshot ("after-automation"),
    };
    rows.insert (rows.end(), table.begin(), table.end());
    return rows;
}

const ScenarioRegistration tuningFollowsThePluginScenario { "TuningFollowsThePlugin",
                                                            [] { return followsThePlugin (werckmeisterOnD(), seventeenEdo()); } };
} // namespace tuningFollowsThePlugin
