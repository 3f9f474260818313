/*
 * Exercises the native functions that save, export and load Scala and keyboard-mapping files
 * through queued dialogs, so each test decides what the user picked. A call opens a dialog and
 * must not complete until the test closes it; closing with a file, with nothing or with a folder
 * decides the outcome. The tests check suggested names and locations, the appended extension and
 * the CRLF content written. They also check that cancelled or failed operations complete with void
 * and leave files and tuning untouched. Destroying the editor first must drop every pending
 * answer.
 */
#include "EditorTest.h"

#include "editor/PluginEditor.h"
#include "editor/tuningfiles/KeyboardMappingFile.h"
#include "editor/tuningfiles/ScalaFile.h"

namespace
{
// Written files use CRLF endings, so text composed with LF is converted before comparing.
juce::String crlf (const juce::String& text)
{
    return text.replace ("\n", "\r\n");
}

// Reads raw bytes so line endings are compared exactly as written.
juce::String contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString();
}

// One save-type function with the dialog title and file extension it must use.
struct SaveCase
{
    const char* function;
    const char* title;
    const char* extension;
};

const SaveCase saves[] = {
    { "saveScalaFile", "Save Scala File", ".scl" },
    { "saveKBMFile", "Save Keyboard Mapping", ".kbm" },
    { "exportTuningHTML", "Export Tuning as HTML", ".html" },
};
} // namespace

class TuningFileFunctionsTest : public EditorTest
{
protected:
    TuningEngine& engine() { return processor.tuningEngine; }

    float parameter (const char* id) { return processor.apvts.getParameter (id)->getValue(); }

    juce::File home() const { return temporaryHome.home; }

    // Writes a fixture file into the temporary home and fails the test if that fails.
    juce::File write (const char* name, const juce::String& text)
    {
        const auto file = home().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // Passes junk arguments, which must be ignored. Checks the call waits for its dialog, answers
    // it with the given file (an empty File cancels) and then expects exactly one completion.
    std::shared_ptr<CallOutcome> closeWith (const char* function, const juce::File& chosen)
    {
        const auto outcome = call (function, list ({ "ignored", 1e300 }));
        EXPECT_EQ (outcome->completions, 0) << function << " completed before its dialog closed";
        dialogs->close (chosen);
        EXPECT_EQ (outcome->completions, 1) << function;
        return outcome;
    }
};

TEST_F (TuningFileFunctionsTest, SaveDialogsSuggestALegalNameInTheDocumentsFolder)
{
    // The first pass has no Documents folder, so the suggestion falls back to the home folder; the
    // second pass creates it.
    const auto documents = home().getChildFile ("Documents");

    for (const bool withDocuments : { false, true })
    {
        if (withDocuments)
        {
            ASSERT_TRUE (documents.createDirectory());
        }

        // Preset 3 sets the tuning whose name, plus the extension, becomes the suggested file
        // name.
        call ("setTemperamentPreset", list ({ 3 }));

        for (const auto& save : saves)
        {
            call (save.function);
            ASSERT_EQ (dialogs->open.size(), 1u);
            const auto& request = dialogs->open[0].request;
            EXPECT_EQ (request.kind, FileDialogRequest::Kind::save);
            EXPECT_EQ (request.title, save.title);
            EXPECT_EQ (request.filePattern, juce::String ("*") + save.extension);
            EXPECT_EQ (request.startLocation, (withDocuments ? documents : home()).getChildFile (juce::String ("Meantone (14 comma)") + save.extension));
            // Closing with no file cancels, so the next save starts with an empty queue.
            dialogs->close();
        }
    }
}

TEST_F (TuningFileFunctionsTest, SavesWriteTheTuningAsItStoodWhenCalled)
{
    for (const auto& save : saves)
    {
        call ("setTemperamentPreset", list ({ 0 }));
        const juce::String extension (save.extension);
        // The expected text is composed from the engine before the call. The HTML export has no
        // composer here and is checked by its heading instead.
        const auto expected = extension == ".scl" ? ScalaFile::compose (engine())
                            : extension == ".kbm" ? KeyboardMappingFile::compose (engine())
                                                  : juce::String();

        const auto outcome = call (save.function);
        // Changing the tuning while the dialog is open must not change what is written: the save
        // uses the tuning as it was when called.
        call ("loadEmbeddedTuning", list ({ "edo/19" }));
        // "Warm v1.2" does not end in the extension, so the extension is appended after ".2".
        dialogs->close (home().getChildFile ("Warm v1.2"));

        const auto file = home().getChildFile (juce::String ("Warm v1.2") + save.extension);
        EXPECT_EQ (outcome->completions, 1);
        EXPECT_EQ (outcome->value.toString(), file.getFileName());

        const auto written = contentOf (file);

        if (expected.isNotEmpty())
        {
            EXPECT_EQ (written, crlf (expected)) << save.function;
        }
        else
        {
            EXPECT_TRUE (written.contains ("<h1>12-TET Standard</h1>\r\n") && written.endsWith ("</html>")) << written.getLastCharacters (40);
        }

        // With every CRLF removed, no lone LF may remain.
        EXPECT_FALSE (written.replace ("\r\n", "").containsChar ('\n'));
    }
}

TEST_F (TuningFileFunctionsTest, TheExtensionIsAppendedUnlessTheNameEndsInIt)
{
    // The extension check ignores case, so SCALE.HTML and Scale.Scl are kept as chosen, while
    // notes.txt and map.scl gain the extension.
    const struct { const char* function; const char* chosen; const char* written; } cases[] = {
        { "exportTuningHTML", "notes.txt", "notes.txt.html" },
        { "exportTuningHTML", "SCALE.HTML", "SCALE.HTML" },
        { "saveScalaFile", "scale", "scale.scl" },
        { "saveScalaFile", "Scale.Scl", "Scale.Scl" },
        { "saveKBMFile", "map.scl", "map.scl.kbm" },
    };

    for (const auto& c : cases)
    {
        const auto outcome = closeWith (c.function, home().getChildFile (c.chosen));
        EXPECT_EQ (outcome->value.toString(), c.written);
        EXPECT_TRUE (home().getChildFile (c.written).existsAsFile()) << c.written;
    }

    // The name as chosen is never created when an extension is appended.
    EXPECT_FALSE (home().getChildFile ("notes.txt").exists());
}

TEST_F (TuningFileFunctionsTest, CancelledAndFailedSavesCompleteWithNullAndKeepTheOldFile)
{
    for (const auto& save : saves)
    {
        const auto target = write ((juce::String ("old") + save.extension).toRawUTF8(), "old content");

        // An empty file cancels the dialog.
        EXPECT_TRUE (closeWith (save.function, {})->value.isVoid());

        // Makes the next write fail; the old content must survive and no .tmp file may be left
        // beside it.
        SafeFileWriter::failWriteForTesting (1);
        EXPECT_TRUE (closeWith (save.function, target)->value.isVoid());
        EXPECT_EQ (target.loadFileAsString(), "old content");
        EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);

        const auto folder = home().getChildFile ((juce::String ("folder") + save.extension).toRawUTF8());
        ASSERT_TRUE (folder.createDirectory());
        // A folder whose name carries the extension is refused and stays a folder.
        EXPECT_TRUE (closeWith (save.function, folder)->value.isVoid());
        EXPECT_TRUE (folder.isDirectory());
    }
}

TEST_F (TuningFileFunctionsTest, AScalaFileIsInstalledAsACustomTuning)
{
    const auto file = write ("meantone.scl", "! meantone.scl\n!\nQuarter-comma meantone\n3\n193.157\n503.422 ! fourth\n2/1\n");

    call ("loadScalaFile");
    ASSERT_EQ (dialogs->open.size(), 1u);
    const auto& request = dialogs->open[0].request;
    EXPECT_EQ (request.kind, FileDialogRequest::Kind::open);
    EXPECT_EQ (request.title, "Load Scala File");
    EXPECT_EQ (request.startLocation, home());
    EXPECT_EQ (request.filePattern, "*.scl");
    // This dialog is only inspected, then cancelled; closeWith opens a fresh one.
    dialogs->close();

    const auto outcome = closeWith ("loadScalaFile", file);
    EXPECT_EQ (outcome->value.toString(), "Quarter-comma meantone");
    // A zero is put in front and 2/1 becomes 1200. The comment after 503.422 is ignored, and the
    // value is the file's description line.
    EXPECT_EQ (engine().getIntervals(), (std::vector<double> { 0, 193.157, 503.422, 1200 }));
    EXPECT_EQ (engine().mode.load(), 1);
    EXPECT_EQ (engine().builtInPreset.load(), 10);
    EXPECT_EQ (parameter ("tuningMode"), 0.5f);
    EXPECT_EQ (parameter ("temperamentPreset"), 1.0f);
}

TEST_F (TuningFileFunctionsTest, ScalaLoadsThatGiveNothingLeaveTheTuningAlone)
{
    // One character past 1 MiB, padded with comment characters after a valid scale, so only its
    // size can make it fail.
    auto big = juce::String ("Big\n1\n2/1\n").paddedRight ('!', 1024 * 1024 + 1);

    // Cancel, a missing file, a folder, comments only, zero degrees, an absurd degree count and an
    // oversized file must each complete with void.
    const juce::File choices[] = {
        {},
        home().getChildFile ("missing.scl"),
        home(),
        write ("comments.scl", "! only\n! comments\n"),
        write ("zero.scl", "Zero\n0\n100.0\n"),
        write ("huge.scl", "Huge\n2000000000\n100.0\n"),
        write ("big.scl", big),
    };

    for (const auto& chosen : choices)
        EXPECT_TRUE (closeWith ("loadScalaFile", chosen)->value.isVoid()) << chosen.getFileName();

    EXPECT_EQ (engine().getActiveTuningName(), "12-TET Standard");
    EXPECT_EQ (engine().getIntervals().size(), 13u);
    EXPECT_EQ (parameter ("tuningMode"), 0.0f);
}

TEST_F (TuningFileFunctionsTest, AKeyboardMappingIsStoredAndRetunes)
{
    // Switches to custom mode first so the mapping changes note frequencies.
    processor.apvts.getParameter ("tuningMode")->setValueNotifyingHost (0.5f);
    engine().setMode (TuningEngine::Mode::Custom);
    // Header fields in .kbm order: map size 12, first note 0, last 127, middle note 60, reference
    // note 60 at 261.625565 Hz, octave degree 12.
    const auto file = write ("middle-c.kbm", "! middle C\n12\n0\n127\n60\n60\n261.625565\n12\n");

    call ("loadKBMFile");
    ASSERT_EQ (dialogs->open.size(), 1u);
    EXPECT_EQ (dialogs->open[0].request.title, "Load Keyboard Mapping");
    EXPECT_EQ (dialogs->open[0].request.filePattern, "*.kbm");
    EXPECT_EQ (dialogs->open[0].request.kind, FileDialogRequest::Kind::open);
    dialogs->close();

    EXPECT_TRUE (closeWith ("loadKBMFile", file)->value == juce::var (true));
    EXPECT_TRUE (engine().keyboardMapping.loaded);
    EXPECT_NEAR (engine().getNoteFrequency (60), 261.625565, 1e-6);
    // The mapping's reference applies to its mapped note; the engine's own reference frequency
    // stays 440 Hz.
    EXPECT_EQ (engine().referenceFrequency.load(), 440.0);

    const auto saved = closeWith ("saveKBMFile", home().getChildFile ("again"));
    // Saving again writes the loaded mapping's values back with CRLF endings.
    EXPECT_TRUE (contentOf (home().getChildFile ("again.kbm")).contains ("\r\n60\r\n261.625565\r\n12\r\n"));
}

TEST_F (TuningFileFunctionsTest, KeyboardMappingLoadsThatGiveNothingLeaveTheMappingAlone)
{
    const juce::File choices[] = {
        {},
        home().getChildFile ("missing.kbm"),
        home(),
        write ("six.kbm", "12\n0\n127\n60\n69\n440.0\n"),
        write ("huge.kbm", "2000000000\n0\n127\n60\n69\n440.0\n12\n"),
        write ("huger.kbm", "99999999999\n0\n127\n60\n69\n440.0\n12\n"),
    };

    for (const auto& chosen : choices)
        EXPECT_TRUE (closeWith ("loadKBMFile", chosen)->value.isVoid()) << chosen.getFileName();

    EXPECT_FALSE (engine().keyboardMapping.loaded);
}

TEST_F (TuningFileFunctionsTest, ADialogOpenWhenTheEditorClosesNeverCompletesAndTouchesNothing)
{
    // A second editor on the same queued dialogs, whose functions are called directly.
    auto editor = std::make_unique<TavrenAudioProcessorEditor> (processor, TavrenAudioProcessorEditor::Setup { dialogs, {}, false });
    std::vector<std::shared_ptr<CallOutcome>> outcomes;

    for (const auto* function : { "saveScalaFile", "saveKBMFile", "exportTuningHTML", "loadScalaFile", "loadKBMFile" })
        outcomes.push_back (call (editor->getNativeFunctions(), function));

    ASSERT_EQ (dialogs->open.size(), 5u);
    const auto scale = write ("late.scl", "Late\n1\n2/1\n");
    const auto mapping = write ("late.kbm", "12\n0\n127\n60\n69\n440.0\n12\n");
    // The editor is destroyed before any dialog is answered, so the late answers below must
    // complete, write and install nothing.
    editor.reset();

    // The three save dialogs were opened first, and the queue answers oldest first.
    for (const auto* name : { "late save", "late save", "late save" })
        dialogs->close (home().getChildFile (name));

    dialogs->close (scale);
    dialogs->close (mapping);

    for (const auto& outcome : outcomes)
        EXPECT_EQ (outcome->completions, 0);

    EXPECT_EQ (home().findChildFiles (juce::File::findFiles, false, "late save*").size(), 0);
    EXPECT_EQ (engine().getActiveTuningName(), "12-TET Standard");
    EXPECT_FALSE (engine().keyboardMapping.loaded);
}

TEST_F (TuningFileFunctionsTest, ASecondDialogDoesNotStopTheFirstFromCompleting)
{
    // Two dialogs are open at once; answering the first must still complete it.
    const auto first = call ("saveScalaFile");
    const auto second = call ("loadScalaFile");

    dialogs->close (home().getChildFile ("first"));
    // The second dialog loads the file the first just saved, so it completes with the name written
    // for the current 12-TET tuning.
    dialogs->close (home().getChildFile ("first.scl"));

    EXPECT_EQ (first->completions, 1);
    EXPECT_EQ (first->value.toString(), "first.scl");
    EXPECT_EQ (second->completions, 1);
    EXPECT_EQ (second->value.toString(), "12-TET Standard");
}
