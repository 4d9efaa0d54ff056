// EditControl: the "Edit" window class, single- and multi-line over one text model (CEditText).
// Typing, deleting, the clipboard messages, undo and WM_SETTEXT notify EN_UPDATE then EN_CHANGE; a
// change the limit stops gives EN_MAXTEXT; EM_SETSEL, EM_REPLACESEL with nothing to replace and
// EM_SETLIMITTEXT do not notify. Focus gives EN_SETFOCUS and EN_KILLFOCUS (kill before set, as the
// window core sends the focus messages). Multi-line fields wrap at the client width (unless
// ES_AUTOHSCROLL) and keep the caret's line in view, telling EN_VSCROLL when the user scrolls them.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_CONTROLS_EXPORT LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterEditClass();
// Whether the window is of the "Edit" class (a subclassed field included).
QRVN_CONTROLS_EXPORT bool IsEditWindow(HWND hwnd);
// The brush an edit field's background is painted with: its parent's answer to WM_CTLCOLOREDIT, or to
// WM_CTLCOLORSTATIC for a read-only or disabled field, else the system colour; sets the context's text
// and background colours as the field paints its text.
QRVN_CONTROLS_EXPORT HBRUSH EditBackgroundBrush(HWND hwnd, HDC dc);
