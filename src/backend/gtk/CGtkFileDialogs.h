// CGtkFileDialogs: the program's "Save As" and open dialogs as the desktop's file chooser (GtkFileChooserNative,
// which is the desktop portal's dialog where one runs). The filters, the proposed name, the folder and
// the title carry over; the owner is disabled while the chooser is up, as under a modal dialog, and the
// chooser is kept above it (the window manager gives the keyboard back to it); the chosen filter comes
// back.
#pragma once

#include "platform/files/FileDialogs.h"

#include <functional>

typedef struct _GtkWindow GtkWindow;

class CGtkFileDialogs : public IFileDialogPresenter {
public:
    // Installs itself; parentOf gives the GtkWindow of an owner (or null).
    explicit CGtkFileDialogs(std::function<GtkWindow*(HWND)> parentOf);
    ~CGtkFileDialogs() override;
    CGtkFileDialogs(const CGtkFileDialogs&) = delete;
    CGtkFileDialogs& operator=(const CGtkFileDialogs&) = delete;

    FileDialogAnswer ShowSaveDialog(const FileDialogRequest& request) override;

private:
    std::function<GtkWindow*(HWND)> m_parentOf;
    IFileDialogPresenter* m_previous;
};
