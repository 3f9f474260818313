/*
 * Opens a platform file chooser without waiting and forwards its result to the caller's callback.
 */
#include "editor/functions/DialogService.h"

void NativeDialogService::chooseFile (const FileDialogRequest& request, Callback onClosed)
{
    // The final true asks for the platform's native dialog box.
    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.startLocation,
                                                        request.filePattern, true);
    fileChooser = chooser;

    // Files are always selectable; the request's kind picks save mode or open mode.
    const auto flags = juce::FileBrowserComponent::canSelectFiles
                     | (request.kind == FileDialogRequest::Kind::save ? juce::FileBrowserComponent::saveMode
                                                                      : juce::FileBrowserComponent::openMode);

    chooser->launchAsync (flags, [chooser, onClosed = std::move (onClosed)] (const juce::FileChooser& closed)
    {
        onClosed (closed.getResult());
    });
}
