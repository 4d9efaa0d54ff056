// MessageBoxWindow: the message box as a window of our own, drawn in the flat look: the icon and the
// text (wrapped) on the window colour, the buttons of the box type right-aligned on a strip below.
// The default button comes from MB_DEFBUTTON1..4. Escape (and the close box) answers IDCANCEL when
// there is a Cancel button, IDOK when OK is the only one, and does nothing otherwise. Ctrl+C copies
// the caption, text and buttons as plain text. MB_HELP adds a Help button that sends WM_HELP to the
// owner and leaves the box open.
// CMessageBoxWindowPresenter puts it behind MessageBoxW: a display backend installs it; tests without a
// display install it too and drive the box with keys from onIdle.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

#include <functional>
#include <string>
#include <vector>

constexpr UINT WM_HELP = 0x0053;

// The buttons of a box type in their order (ids), Help last with MB_HELP.
QRVN_CONTROLS_EXPORT std::vector<int> MessageBoxButtons(UINT type);
// Paints the flat icon of a box type (MB_ICONERROR, ...) into the rectangle: a disc, or a triangle for
// the warning, with a glyph; other windows that speak like a box (the exit notice) use it too.
QRVN_CONTROLS_EXPORT void PaintMessageBoxIcon(HDC dc, UINT type, const RECT& r);
// The text Ctrl+C copies: caption, text and button names between rules of dashes, CR LF lines.
QRVN_CONTROLS_EXPORT std::u16string MessageBoxClipboardText(const MessageBoxRequest& request);

// The colours a box takes from the program's colour theme: the visual manager hands its theme's out
// (as it does the tooltips'), so that a dark theme reaches the boxes too. An entry left CLR_NONE keeps
// the system's colour; the buttons keep the system's look unless buttonFace is given.
struct QRVN_CONTROLS_EXPORT MessageBoxColors {
    COLORREF background = CLR_NONE; // behind the icon and the text
    COLORREF text = CLR_NONE;
    COLORREF strip = CLR_NONE; // the buttons' strip
    COLORREF buttonFace = CLR_NONE;
    COLORREF buttonFaceHot = CLR_NONE;
    COLORREF buttonFacePressed = CLR_NONE;
    COLORREF buttonFrame = CLR_NONE;
    COLORREF buttonFrameActive = CLR_NONE; // the focused button's frame
    COLORREF buttonText = CLR_NONE;
    COLORREF field = CLR_NONE; // the dialogs' edit fields and lists
    COLORREF fieldText = CLR_NONE;
};
// The dialogs take the same colours: while a background is given, every dialog's default procedure
// answers its colour messages and draws its push buttons in them (framework/DialogTheme.h).
QRVN_CONTROLS_EXPORT void SetMessageBoxThemeColors(const MessageBoxColors& colors);
QRVN_CONTROLS_EXPORT MessageBoxColors MessageBoxThemeColors();

// Shows the box modally (its owner's top-level window disabled meanwhile) and returns the id of the
// button chosen. onIdle, when set, is called with the box each time its queue runs empty.
QRVN_CONTROLS_EXPORT int RunMessageBoxWindow(const MessageBoxRequest& request, const std::function<void(HWND box)>& onIdle = {});

class QRVN_CONTROLS_EXPORT CMessageBoxWindowPresenter : public IMessageBoxPresenter {
public:
    int Show(const MessageBoxRequest& request) override { return RunMessageBoxWindow(request, onIdle); }
    // The warning sounds belong to the display backend; without one they are counted.
    void Beep(UINT) override { ++beeps; }
    std::function<void(HWND box)> onIdle;
    int beeps = 0;
};
