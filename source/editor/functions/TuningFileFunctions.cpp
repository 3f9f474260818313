/*
 * Registers the functions that write the current tuning as Scala, keyboard-mapping or HTML text,
 * and that read Scala or mapping files back. A save composes its text at once and passes it with a
 * FileKind to saveThroughDialog, which opens a save dialog and writes through SafeFileWriter. A
 * load passes a parse-and-apply callback to loadThroughDialog, which reads the chosen file's text
 * and hands it over. Both helpers wrap their dialog callback in context.guard and answer a
 * cancelled dialog with a void var.
 */
#include "editor/functions/TuningFileFunctions.h"

#include "editor/functions/TuningInstall.h"
#include "editor/tuningfiles/KeyboardMappingFile.h"
#include "editor/tuningfiles/ScalaFile.h"
#include "editor/tuningfiles/SuggestedFile.h"
#include "editor/tuningfiles/TuningDocument.h"
#include "editor/tuningfiles/TuningFileText.h"
#include "presets/SafeFileWriter.h"
#include "processor/PluginProcessor.h"

namespace
{
using Arguments = NativeFunctionTable::Arguments;
using Completion = NativeFunctionTable::Completion;

// The strings one file format needs for its dialogs: a title for each direction, the extension
// given to saved files and the dialog's filter pattern.
struct FileKind
{
    const char* saveTitle;
    const char* loadTitle;
    const char* extension;
    const char* pattern;
};

const FileKind scala { "Save Scala File", "Load Scala File", ".scl", "*.scl" };
const FileKind mapping { "Save Keyboard Mapping", "Load Keyboard Mapping", ".kbm", "*.kbm" };
// The HTML document is only ever saved, so its load title is empty.
const FileKind document { "Export Tuning as HTML", "", ".html", "*.html" };

/** Completes with the written file's name, or with nothing when cancelled or the write failed. */
void saveThroughDialog (NativeFunctionContext& context, const FileKind& kind, const juce::String& suggestedName,
                        const juce::String& text, Completion done)
{
    const auto suggested = SuggestedFile::inDocuments (suggestedName, kind.extension);
    // The text and the extension are captured by value, so the callback, which runs after this
    // call has returned, holds its own copies.
    const juce::String extension (kind.extension);

    context.dialogs.chooseFile ({ FileDialogRequest::Kind::save, kind.saveTitle, suggested, kind.pattern },
                                context.guard ([text, extension, done] (const juce::File& chosen)
    {
        if (chosen == juce::File())
        {
            done (juce::var());
            return;
        }

        // The chosen file passes through SuggestedFile::withExtension, so the file written and
        // reported is target, which can differ from chosen.
        const auto target = SuggestedFile::withExtension (chosen, extension);
        // Only the file name is reported, not the full path.
        done (SafeFileWriter::writeText (target, text) ? juce::var (target.getFileName()) : juce::var());
    }));
}

/** Hands the chosen file's text to read, which completes; cancelling, a missing file or one that
    cannot be read completes with nothing. */
void loadThroughDialog (NativeFunctionContext& context, const FileKind& kind,
                        std::function<void (const juce::String& text, const Completion&)> read, Completion done)
{
    context.dialogs.chooseFile ({ FileDialogRequest::Kind::open, kind.loadTitle, SuggestedFile::documentsFolder(), kind.pattern },
                                context.guard ([read = std::move (read), done] (const juce::File& chosen)
    {
        // A cancelled dialog and a file that TuningFileText::read cannot read both leave text
        // empty; read is then not called, and the answer is void.
        const auto text = chosen == juce::File() ? std::nullopt : TuningFileText::read (chosen);

        if (text)
            read (*text, done);
        else
            done (juce::var());
    }));
}

void saveScalaFile (NativeFunctionContext& context, const Arguments&, Completion done)
{
    const auto& engine = context.processor.tuningEngine;
    // The name and the text are taken when the call is made, not when the dialog closes.
    saveThroughDialog (context, scala, engine.getActiveTuningName(), ScalaFile::compose (engine), std::move (done));
}

void saveKBMFile (NativeFunctionContext& context, const Arguments&, Completion done)
{
    const auto& engine = context.processor.tuningEngine;
    saveThroughDialog (context, mapping, engine.getActiveTuningName(), KeyboardMappingFile::compose (engine), std::move (done));
}

void exportTuningHTML (NativeFunctionContext& context, const Arguments&, Completion done)
{
    // The tuning is taken once and used for both the document text and the suggested name, so the
    // two agree.
    const auto tuning = TuningDocument::take (context.processor.tuningEngine);
    const auto text = TuningDocument::compose (tuning, TuningDocument::dateNow());
    saveThroughDialog (context, document, tuning.name, text, std::move (done));
}

void loadScalaFile (NativeFunctionContext& context, const Arguments&, Completion done)
{
    auto& processor = context.processor;

    loadThroughDialog (context, scala, [&processor] (const juce::String& text, const Completion& loaded)
    {
        const auto scale = ScalaFile::parse (text);

        if (! scale)
        {
            loaded (juce::var());
            return;
        }

        // With true, the temperament preset parameter is set as well; the answer is the name the
        // engine reports after installing, not the description that was passed in.
        TuningInstall::installCustom (processor, scale->cents, scale->description, true);
        loaded (processor.tuningEngine.getActiveTuningName());
    }, std::move (done));
}

void loadKBMFile (NativeFunctionContext& context, const Arguments&, Completion done)
{
    auto& engine = context.processor.tuningEngine;

    loadThroughDialog (context, mapping, [&engine] (const juce::String& text, const Completion& loaded)
    {
        const auto read = KeyboardMappingFile::parse (text);

        // A parsed mapping is stored straight into the engine without TuningInstall, so no
        // parameter is touched.
        if (read)
            KeyboardMappingFile::store (engine, *read);

        // Success answers true, and failure answers a void var rather than false.
        loaded (read ? juce::var (true) : juce::var());
    }, std::move (done));
}
} // namespace

void TuningFileFunctions::addTo (NativeFunctionTable& table)
{
    table.add (17, "loadScalaFile", loadScalaFile);
    table.add (18, "loadKBMFile", loadKBMFile);
    table.add (19, "saveScalaFile", saveScalaFile);
    table.add (20, "saveKBMFile", saveKBMFile);
    table.add (32, "exportTuningHTML", exportTuningHTML);
}
