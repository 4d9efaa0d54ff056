// CGtkFontChooser: ChooseFontW as GTK's font chooser: the face, size, weight and slant shown first
// carry over and the user's choice comes back; underline, strike-out and colour, which the chooser
// does not offer, stay as they were. The owner is disabled while the chooser is up.
#pragma once

#include "platform/window/FontDialogPresenter.h"

#include <functional>

typedef struct _GtkWindow GtkWindow;

class CGtkFontChooser : public IFontDialogPresenter {
public:
    // Installs itself; parentOf gives the GtkWindow of an owner (or null) to keep the chooser above it.
    explicit CGtkFontChooser(std::function<GtkWindow*(HWND)> parentOf);
    ~CGtkFontChooser() override;
    CGtkFontChooser(const CGtkFontChooser&) = delete;
    CGtkFontChooser& operator=(const CGtkFontChooser&) = delete;

    bool Show(FontDialogRequest& request) override;

private:
    std::function<GtkWindow*(HWND)> m_parentOf;
    IFontDialogPresenter* m_previous;
};
