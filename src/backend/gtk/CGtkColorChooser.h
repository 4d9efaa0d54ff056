// CGtkColorChooser: ChooseColorW as GTK's colour chooser. The colour shown first carries over, the
// caller's 16 custom colours are offered as a palette of their own, CC_FULLOPEN opens the editor at
// once, and the owner is disabled while the chooser is up. The custom colours come back unchanged:
// GTK keeps the colours a user made in its own settings.
#pragma once

#include "platform/window/ColorDialog.h"

#include <functional>

typedef struct _GtkWindow GtkWindow;

class CGtkColorChooser : public IColorDialogPresenter {
public:
    // Installs itself; parentOf gives the GtkWindow of an owner (or null) to keep the chooser above it.
    explicit CGtkColorChooser(std::function<GtkWindow*(HWND)> parentOf);
    ~CGtkColorChooser() override;
    CGtkColorChooser(const CGtkColorChooser&) = delete;
    CGtkColorChooser& operator=(const CGtkColorChooser&) = delete;

    BOOL Show(CHOOSECOLORW& request) override;

private:
    std::function<GtkWindow*(HWND)> m_parentOf;
    IColorDialogPresenter* m_previous;
};
