#pragma once

#include "editor/functions/DialogService.h"

#include <deque>

/** File dialogs that stay open until a test answers them, oldest first, so tests choose files
    without the platform's chooser (which differs from machine to machine). Message thread only. */
class QueuedDialogs : public DialogService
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
