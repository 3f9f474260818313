#pragma once

#include "editor/functions/DialogService.h"

#include <deque>

/** The editor's file dialogs in the harness: each stays open until the scenario answers it, so
    scenarios choose files without the platform's chooser (which differs from machine to machine).
    Message thread only; EditorSession::answerDialog reaches it from the scenario thread. */
class HarnessDialogs final : public DialogService
{
public:
    struct OpenDialog
    {
        FileDialogRequest request;
        Callback onClosed;
    };

    void chooseFile (const FileDialogRequest& request, Callback onClosed) override
    {
        open.push_back ({ request, std::move (onClosed) });
    }

    std::deque<OpenDialog> open;
};
