// ControlNotify: the one place where the controls tell their parents what happened, so every control
// follows the same rules:
// - A change the user makes notifies; a programmatic change notifies only where the platform does
//   (an edit field's WM_SETTEXT gives EN_CHANGE; BM_SETCHECK, CB_SETCURSEL and LB_SETCURSEL give
//   nothing). The controls ask ProgrammaticChangeNotifies rather than deciding alone.
//   Selecting a tree item (TVM_SELECTITEM), changing a list item's state (LVM_SETITEMSTATE,
//   LVM_SETITEM) or a header item (HDM_SETITEM) notifies as the user's change does; TVM_EXPAND
//   notifies until the item was once expanded.
// - Focus: the window core sends WM_KILLFOCUS to the old window before WM_SETFOCUS to the new one, and
//   the controls notify from those handlers, so the kill-focus notification always comes first.
// - Colours: the parent's WM_CTLCOLOR* answer (brush, text and background colour set on the context)
//   is honoured; a parent that does not answer leaves the control's system colours.
// - Keyboard cues: focus rectangles and mnemonic underlines show once the keyboard was used in the
//   top-level window.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"

// The programmatic changes that notify, by the message that makes them.
QRVN_CONTROLS_EXPORT bool ProgrammaticChangeNotifies(UINT message);

// WM_COMMAND with the control's id and the code to its parent.
QRVN_CONTROLS_EXPORT void NotifyCommand(HWND control, WORD code);
// The same to another window (a combo box's pop-up list tells its combo box, not its owner).
QRVN_CONTROLS_EXPORT void NotifyCommandTo(HWND target, HWND control, WORD code);

// WM_NOTIFY to the parent with the header filled in (sender, id, code); the parent's answer.
QRVN_CONTROLS_EXPORT LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);
QRVN_CONTROLS_EXPORT LRESULT NotifyParent(HWND control, UINT code); // a bare header

// Asks the parent for the control's colours (WM_CTLCOLORBTN, WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT ...);
// the parent may set the context's text and background colours. Without an answer the context gets
// the text colour and the brush of the system colours given.
QRVN_CONTROLS_EXPORT HBRUSH ControlColors(HWND control, HDC dc, UINT ctlColorMessage, int textColor, int backgroundColor);

// The background and text colours a list-like control (a tree, a list view) paints in when nobody set
// its own: what its parent answers to WM_CTLCOLORLISTBOX (a themed dialog's field colours), else the
// system's window colours. The context's colours are left as the parent set them.
struct FieldColors {
    COLORREF back;
    COLORREF text;
};
QRVN_CONTROLS_EXPORT FieldColors AskFieldColors(HWND control, HDC dc);
// The colour a list-like control paints in: its own when set (not CLR_NONE), else the one its parent
// gave, else the system colour.
QRVN_CONTROLS_EXPORT COLORREF OwnOrAskedColor(COLORREF own, COLORREF asked, int systemColor);

// Focus rectangles and mnemonic underlines: shown after keyboard use in the control's top-level
// window (a key press, or focus given with no mouse button down).
QRVN_CONTROLS_EXPORT bool ShowsKeyboardCues(HWND control);
QRVN_CONTROLS_EXPORT void NoteKeyboardUse(HWND control);
