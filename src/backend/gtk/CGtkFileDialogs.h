// CGtkFileDialogs: the program's "Save As" and open dialogs as the desktop's file chooser (GtkFileChooserNative,
// which is the desktop portal's dialog where one runs). The filters, the proposed name, the folder and
// the title carry over; the owner is disabled while the chooser is up, as under a modal dialog; the
// chosen filter comes back.
#pragma once

#include "platform/files/FileDialogs.h"

class CGtkFileDialogs : public IFileDialogPresenter {
public:
    CGtkFileDialogs(); // installs itself
    ~CGtkFileDialogs() override;
    CGtkFileDialogs(const CGtkFileDialogs&) = delete;
    CGtkFileDialogs& operator=(const CGtkFileDialogs&) = delete;

    FileDialogAnswer ShowSaveDialog(const FileDialogRequest& request) override;

private:
    IFileDialogPresenter* m_previous;
};
