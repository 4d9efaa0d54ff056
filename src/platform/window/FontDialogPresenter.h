// FontDialogPresenter: the system's font dialog as a presenter, in the terms a font chooser speaks
// (a face, a size in points, a weight, a slant), so a display backend needs nothing of the drawing
// library's LOGFONT. ChooseFontW (draw/FontDialog.h) turns its structure into a request. Without an
// installed presenter (no display) every request is cancelled; tests install one that answers.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"

struct QRVN_PLATFORM_EXPORT FontDialogChoice {
    CString face;           // the family name; empty: the chooser's default
    int pointTenths = 100;  // the size in tenths of a point
    LONG weight = 400;      // 100 (thin) to 900 (black); 400 regular, 700 bold
    bool italic = false;
    bool underline = false; // effects: shown and kept only when the request has effects
    bool strikeOut = false;
    COLORREF color = 0;
};

struct QRVN_PLATFORM_EXPORT FontDialogRequest {
    HWND owner = nullptr;
    FontDialogChoice font;  // in: shown first; out: the user's choice
    bool effects = false;   // underline, strike-out and colour are part of the choice
    int minPoints = 0;      // the sizes the user may choose, whole points (0: no limit)
    int maxPoints = 0;
};

class QRVN_PLATFORM_EXPORT IFontDialogPresenter {
public:
    virtual ~IFontDialogPresenter() = default;
    // Shows the dialog modally; true when the user chose a font (request.font holds it).
    virtual bool Show(FontDialogRequest& request) = 0;
};

// Installs a presenter (null: none, every request cancelled); returns the previous one. The caller
// keeps the presenter alive while it is installed.
QRVN_PLATFORM_EXPORT IFontDialogPresenter* SetFontDialogPresenter(IFontDialogPresenter* presenter);
// The installed presenter, or null.
QRVN_PLATFORM_EXPORT IFontDialogPresenter* GetFontDialogPresenter();
