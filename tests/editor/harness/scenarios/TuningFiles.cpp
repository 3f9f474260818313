// The file buttons through the editor's dialog service: Scala and keyboard-mapping files saved
// and loaded, the HTML export, a cancelled dialog, and a scale name from a file that is markup
// shown as the text it is.

#include "TuningPage.h"

namespace
{
using namespace steps;
using namespace tuningpage;

// A scale name made of markup: if the page inserted it as HTML, the image's error handler would
// set window.pwned and the b tag would become a child element. The steps below check that neither
// happens and that the name reads back exactly as written. The ampersand also shows whether the
// HTML export escapes the name.
const juce::String hostileTuningName = "<img src=x onerror=\"window.pwned = 1\">Meantone & <b>1/4</b>";

// Every dialog answer, writeFile and fileHolds use this one folder, and the first step of the
// scenario creates it.
juce::File folder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tuning-files");
}

/** The result of the newest call of the native function, once it has completed. */
juce::var lastResult (EditorSession& s, const juce::String& name, int calls)
{
    // Gives the native call up to ten seconds, measured on the high-resolution millisecond
    // counter.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

    for (;;)
    {
        const auto made = s.nativeCallsNamed (name);

        // Returns only when exactly `calls` calls of that name are logged and the newest has
        // completed, so a result left by an earlier call of the same function is never taken. For
        // example, the second Load Scala File waits until made.size() is 2.
        if ((int) made.size() == calls && made.back().completed)
            return made.back().result;

        // Past the deadline the step fails, naming the count it expected against the count it saw.
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            s.fail (name + ": expected " + juce::String (calls) + " completed calls, saw " + juce::String ((int) made.size()));

        // Reads the call log again every 50 ms.
        EditorSession::pause (0.05);
    }
}

/** Clicks a file button, answers its dialog with the file and checks the call's result. */
Step fileButton (const juce::String& button, const juce::String& title, const juce::String& fileName,
                 const juce::String& native, int calls, const juce::var& result)
{
    return check (button + " with " + (fileName.isEmpty() ? juce::String ("the dialog cancelled") : fileName),
                  [=] (EditorSession& s)
    {
        // The click raises the native dialog's request, which answerDialog then answers, so the
        // two must run in this order.
        revealAndClick (button).run (s);
        // An empty fileName answers with a default juce::File, which this scenario treats as the
        // cancelled dialog. The name given may lack an extension: the rows expect "saved" to come
        // back as "saved.scl".
        const auto request = s.answerDialog (fileName.isEmpty() ? juce::File() : folder().getChildFile (fileName));
        s.expectEqual (request.title, title, "the dialog's title");
        // `calls` counts this native function's calls across the whole scenario, not just in this
        // step.
        s.expectEqual (lastResult (s, native, calls), result, native + "'s result");
    });
}

// Writes the file into the dialogs' folder ahead of a load, replacing any file left there. A false
// result from replaceWithText fails the step.
Step writeFile (const juce::String& name, const juce::String& text)
{
    return check ("write " + name, [=] (EditorSession& s)
    {
        s.expect (folder().getChildFile (name).replaceWithText (text),
                  "cannot write " + name);
    });
}

// Checks only that the file contains the fragment. On failure the message prints the whole file,
// so wrong line ends or precision can be seen.
Step fileHolds (const juce::String& name, const juce::String& expected)
{
    return check (name + " holds " + expected.quoted(), [=] (EditorSession& s)
    {
        const auto text = folder().getChildFile (name).loadFileAsString();
        s.expect (text.contains (expected), name + " lacks " + expected.quoted() + ":\n" + text);
    });
}

// A Scala file: lines starting with "!" are comments, then come the description line (the markup
// name), the count 7, and seven pitches whose last, 2/1, is the period. Loading it should give 7
// rows.
const juce::String hostileScale = "! hostile.scl\n!\n" + hostileTuningName + "\n7\n!\n100.0\n200.0\n300.0\n"
                                  "400.0\n500.0\n600.0\n2/1\n";
// A keyboard mapping in the .kbm layout: size 12, keys 0 to 127, middle key 60, reference key 69
// at 440.0 Hz, octave degree 12, then twelve mapping entries. Saving it back is checked for
// 440.000000.
const juce::String mapping = "! plain.kbm\n12\n0\n127\n60\n69\n440.0\n12\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n";

std::vector<Step> tuningFiles()
{
    std::vector<Step> rows = openTab (12);
    // The order is fixed. The cancelled load must leave the 12-TET name. The save and load counts
    // go 1 then 2. The markup scale must be loaded before the mapping, the second Scala save and
    // the export, because those checks expect its name and 7 notes. Saved files are expected to
    // use CRLF line ends and six decimals.
    const std::vector<Step> files {
        check ("make the folder the dialogs choose in", [] (EditorSession& s)
        {
            // Every later dialog answer and file check depends on this folder.
            s.expect (folder().createDirectory().wasOk(), "cannot make " + folder().getFullPathName());
        }),
        fileButton ("#save-scl", "Save Scala File", "saved", "saveScalaFile", 1, "saved.scl"),
        fileHolds ("saved.scl", "1100.000000\r\n1200.000000\r\n"),
        fileButton ("#load-scl", "Load Scala File", "", "loadScalaFile", 1, juce::var()),
        pageEquals (text ("scale-name"), "12-TET Standard"),

        writeFile ("hostile.scl", hostileScale),
        fileButton ("#load-scl", "Load Scala File", "hostile.scl", "loadScalaFile", 2, hostileTuningName),
        waitUntil (text ("scale-name") + " === " + EditorSession::quote (hostileTuningName)),
        pageEquals ("document.getElementById('scale-name').children.length", 0),
        pageEquals ("document.querySelectorAll('img:not(#botanicalOverlay)').length", 0),
        pageEquals ("typeof window.pwned", "undefined"),
        waitUntil (rowCount() + " === 7 && " + text ("interval-header") + " === 'Intervals (7 notes)'"),
        parameterEquals ("tuningMode", 1.0f),
        screenshot ("files-hostile-name"),

        writeFile ("plain.kbm", mapping),
        fileButton ("#load-kbm", "Load Keyboard Mapping", "plain.kbm", "loadKBMFile", 1, true),
        pageEquals (text ("scale-name"), hostileTuningName),
        fileButton ("#save-kbm", "Save Keyboard Mapping", "mapped.kbm", "saveKBMFile", 1, "mapped.kbm"),
        fileHolds ("mapped.kbm", "\r\n440.000000\r\n"),
        fileButton ("#save-scl", "Save Scala File", "again.scl", "saveScalaFile", 2, "again.scl"),
        fileHolds ("again.scl", "\r\n7\r\n100.000000\r\n"),

        fileButton ("#export-html", "Export Tuning as HTML", "document", "exportTuningHTML", 1, "document.html"),
        fileHolds ("document.html", "&lt;img src=x"),
        check ("the document holds the name only escaped", [] (EditorSession& s)
        {
            // The step above finds the escaped form. This one makes sure the raw markup appears
            // nowhere in the exported document.
            s.expect (! folder().getChildFile ("document.html").loadFileAsString().contains ("<img src=x"),
                      "the name stands unescaped in the document");
        }),
    };
    // The file steps run after the steps openTab gives, in vector order.
    rows.insert (rows.end(), files.begin(), files.end());
    return rows;
}

// Registers the steps under "TuningFiles" when this object is constructed at static
// initialisation.
const ScenarioRegistration tuningFilesScenario { "TuningFiles", tuningFiles };
} // namespace
