#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What a native function asks of a file dialog. */
struct FileDialogRequest
{
    enum class Kind { open, save };

    Kind kind = Kind::open;
    juce::String title;
    juce::File startLocation;
    juce::String filePattern;
};

/** Opens file dialogs for the native functions. The dialog functions go through this seam, so
    tests can stand in a fake that chooses a file or cancels whenever the test says.

    chooseFile returns at once; onClosed runs later on the message thread with the chosen file,
    or with an empty File when the user cancelled. It may run after the editor has gone, so
    callers guard it themselves (NativeFunctions::DialogGuard).
*/
class DialogService
{
public:
    using Callback = std::function<void (const juce::File& chosen)>;

    virtual ~DialogService() = default;
    virtual void chooseFile (const FileDialogRequest& request, Callback onClosed) = 0;
};

/** The platform's own dialogs through juce::FileChooser. The newest chooser is held in
    fileChooser, replacing the one before; each dialog's callback also holds its own chooser, so
    an earlier dialog stays open and still reports when it closes. */
class NativeDialogService final : public DialogService
{
public:
    void chooseFile (const FileDialogRequest& request, Callback onClosed) override;

private:
    std::shared_ptr<juce::FileChooser> fileChooser;
};
