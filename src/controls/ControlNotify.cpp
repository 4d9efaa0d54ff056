/*
 * Carries a control's events to its parent as WM_COMMAND or WM_NOTIFY, asks the parent for
 * colours, and remembers keyboard use per top-level window. The sends are synchronous, so the
 * parent's handler has run before a function here returns. Colours travel through the device
 * context: ControlColors lets the parent change them there and AskFieldColors reads them back. The
 * keyboard mark is a window property shared by the controls under one top-level window.
 */
#include "controls/ControlNotify.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "draw/GdiText.h"
#include "controls/ControlData.h"
#include "controls/HeaderStyles.h"
#include "controls/ListViewStyles.h"
#include "controls/TreeViewStyles.h"
#include "platform/window/SystemColors.h"

namespace {
constexpr char16_t kKeyboardCues[] = u"QrvnKeyboardCues";

// Climbs only while WS_CHILD is set, because GetParent of a pop-up gives its owner; an owned
// dialog so keeps its own keyboard mark.
HWND TopLevelOf(HWND window)
{
    HWND top = window;
    while (top && (GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    return top;
}
} // namespace

// Judges by the message alone: for TVM_EXPAND the caller must itself check whether the item was
// once expanded.
bool ProgrammaticChangeNotifies(UINT message)
{
    switch (message) {
    case WM_SETTEXT:       // an edit field's EN_CHANGE
    case HDM_SETITEMW:     // HDN_ITEMCHANGING, HDN_ITEMCHANGED
    case TVM_SELECTITEM:   // TVN_SELCHANGING, TVN_SELCHANGED
    case TVM_EXPAND:       // TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, until the item was once expanded
    case LVM_SETITEMSTATE: // LVN_ITEMCHANGING, LVN_ITEMCHANGED
    case LVM_SETITEMW:
        return true;
    default: return false;
    }
}

void NotifyCommand(HWND control, WORD code) { NotifyCommandTo(GetParent(control), control, code); }

void NotifyCommandTo(HWND target, HWND control, WORD code)
{
    if (target)
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(control)), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* header)
{
    HWND parent = GetParent(control);
    if (!parent)
        return 0;
    header->hwndFrom = control;
    header->idFrom = UINT_PTR(GetDlgCtrlID(control));
    header->code = code;
    return SendMessageW(parent, WM_NOTIFY, WPARAM(header->idFrom), reinterpret_cast<LPARAM>(header));
}

LRESULT NotifyParent(HWND control, UINT code)
{
    NMHDR header{};
    return NotifyParent(control, code, &header);
}

HBRUSH ControlColors(HWND control, HDC dc, UINT ctlColorMessage, int textColor, int backgroundColor)
{
    // Set before the parent is asked, so a parent that changes one colour or none leaves the other
    // defaults standing.
    SetTextColor(dc, GetSysColor(textColor));
    SetBkColor(dc, GetSysColor(backgroundColor));
    HWND parent = GetParent(control);
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                                  reinterpret_cast<LPARAM>(control)))
                          : nullptr;
    return brush ? brush : GetSysColorBrush(backgroundColor);
}

FieldColors AskFieldColors(HWND control, HDC dc)
{
    // The brush is dropped; the call is made for the colours it leaves in the context.
    ControlColors(control, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
    return FieldColors{GetBkColor(dc), GetTextColor(dc)};
}

COLORREF OwnOrAskedColor(COLORREF own, COLORREF asked, int systemColor)
{
    if (own != CLR_NONE)
        return own;
    return asked != CLR_NONE ? asked : GetSysColor(systemColor);
}

bool ShowsKeyboardCues(HWND control) { return GetPropW(TopLevelOf(control), kKeyboardCues) != nullptr; }

void NoteKeyboardUse(HWND control)
{
    HWND top = TopLevelOf(control);
    // Only the first use repaints the window and its children; later key presses end here.
    if (GetPropW(top, kKeyboardCues))
        return;
    // Any non-null value would do, since GetPropW gives null for a missing property.
    SetPropW(top, kKeyboardCues, reinterpret_cast<HANDLE>(uintptr_t(1)));
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
