/*
 * Implements a combo box as a parent window that paints its field and delegates the items to a
 * real list box and the typing to a real edit. ComboBoxWindowProc receives every message: CB_
 * messages go through ComboMessage to the list as LB_ messages, and what the children report comes
 * back through OnChildCommand and goes to the parent as CBN_ codes. The list holds the selection,
 * and ComboData keeps the handles, the open state and the selection to return to. Drop and CloseUp
 * work as a pair: Drop records the selection, and CloseUp compares with it or restores it.
 */
#include "controls/ComboBoxControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/EditControl.h"
#include "controls/ListBoxControl.h"
#include "controls/Themes.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"

#include <algorithm>
#include <string>

namespace {
// Child ids of the parts. The list has its id only in a CBS_SIMPLE combo, where it is a child
// window; as a pop-up it has none, so OnChildCommand tells the parts apart by handle.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// State of one combo box. The edit stays null for CBS_DROPDOWNLIST, so a test of that handle also
// decides who holds the text and the focus.
struct ComboData {
    HWND edit = nullptr;
    HWND list = nullptr;
    HFONT font = nullptr;
    bool dropped = false;
    bool buttonPressed = false;
    // Set from the combo's own focus messages, or from EN_SETFOCUS and EN_KILLFOCUS when there is
    // an edit.
    bool focused = false;
    int fieldItemHeight = 0; // 0: from the font
    // A minimum for the open list: the combo's own width wins when it is larger, so 0 means as
    // wide as the field.
    int droppedWidth = 0;
    // Selection when the list opened, -1 for none. CloseUp needs it to decide on CBN_SELCHANGE and
    // to undo a cancelled pick.
    int selectionAtDrop = -1;
    bool writingEdit = false; // the combo box itself is writing the edit's text
};

// The combo box's own writes of its edit's text are no user edits: the edit's change notifications
// stay inside (CBN_EDITCHANGE and CBN_EDITUPDATE follow typing only).
LRESULT WriteEditText(ComboData* d, const char16_t* text)
{
    // SendMessageW returns only after the edit has handled the text, so the EN_UPDATE and
    // EN_CHANGE it sends meanwhile reach OnChildCommand with the flag still set.
    d->writingEdit = true;
    LRESULT result = SendMessageW(d->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    d->writingEdit = false;
    return result;
}

// The low two style bits hold one number, not two flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
// CBS_DROPDOWNLIST 3. Compare the whole value, since 3 has the bits of both other kinds.
DWORD Kind(HWND hwnd) { return ControlStyle(hwnd) & 0x3; }
bool HasEdit(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWN || Kind(hwnd) == CBS_SIMPLE; }
bool DropsDown(HWND hwnd) { return Kind(hwnd) != CBS_SIMPLE; }
bool ComboOwnerDrawn(HWND hwnd) { return (ControlStyle(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// Measures in a temporary memory DC, so it works outside painting. The old font goes back in
// before DeleteDC, which leaves d->font free of any DC. Without a font set, the default GUI font
// counts.
int FontHeight(const ComboData* d)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

// The field is as high as a one-line edit of 14 dialog units in the same font, so that a label placed
// before a combo box lines up with its text as it does with an edit's.
int FieldItemHeight(const ComboData* d)
{
    // A height set by CB_SETITEMHEIGHT with index -1 overrides the font; setting 0 goes back to
    // the font.
    if (d->fieldItemHeight > 0)
        return d->fieldItemHeight;
    const int font = FontHeight(d);
    // Eight vertical dialog units equal one font height. With a font height of 16 and unscaled
    // insets, 14 units are 28 pixels; less 3 at top and bottom leaves 22, and FieldHeight adds
    // them again to give 28. For small fonts the first term wins: height 8 gives max(10, 8) = 10.
    return std::max(font + ScaleHeightToScreen(2), MulDiv(font, 14, 8) - 2 * ScaleHeightToScreen(3));
}
int FieldHeight(const ComboData* d) { return FieldItemHeight(d) + 2 * ScaleHeightToScreen(3); }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The arrow button in client coordinates, at the right end of the field; empty for CBS_SIMPLE,
// which has no button.
RECT ButtonRect(HWND hwnd, const ComboData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (!DropsDown(hwnd))
        return RECT{};
    return RECT{client.right - ButtonWidth(), client.top, client.right, client.top + FieldHeight(d)};
}

// The text area inside the field, shared by the edit's placement, the painting and
// GetComboBoxInfo. With a client 100 wide, a button of 17, a field height of 28 and an inset of 3,
// it is left 3, top 3, right 83 - 1 = 82, bottom 25, so its height is again FieldItemHeight.
RECT ItemRect(HWND hwnd, const ComboData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int inset = ScaleHeightToScreen(3);
    RECT button = ButtonRect(hwnd, d);
    return RECT{client.left + inset, client.top + inset, (DropsDown(hwnd) ? button.left : client.right) - inset / 2,
                client.top + FieldHeight(d) - inset};
}

void LayoutChildren(HWND hwnd, ComboData* d)
{
    RECT item = ItemRect(hwnd, d);
    if (d->edit)
        SetWindowPos(d->edit, nullptr, item.left, item.top, RectWidth(item), RectHeight(item), SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the list of a CBS_SIMPLE combo is placed here, below the field: a client 150 high with
    // a field of 28 leaves it 122. A pop-up list gets its place in Drop, in screen coordinates.
    if (!DropsDown(hwnd) && d->list) {
        RECT client;
        GetClientRect(hwnd, &client);
        SetWindowPos(d->list, nullptr, 0, FieldHeight(d), RectWidth(client), RectHeight(client) - FieldHeight(d),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The field keeps the height of its item; a drop-down combo's window is only the field.
void FitHeight(HWND hwnd, ComboData* d)
{
    if (DropsDown(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, RectWidth(r), FieldHeight(d), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Called outright, because a window whose size does not change gets no WM_SIZE, while a new
    // font or item height may still move the children.
    LayoutChildren(hwnd, d);
    RedrawControl(hwnd);
}

// Sends a message on to the list. CB_ERR and LB_ERR are both -1, so the list's failures serve as
// the combo's own answers, and a combo without a list answers the same way.
LRESULT ToList(const ComboData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    return d->list ? SendMessageW(d->list, message, wParam, lParam) : CB_ERR;
}

// Index of the selected item, or -1 when nothing is selected or there is no list.
int Selection(const ComboData* d) { return int(ToList(d, LB_GETCURSEL, 0, 0)); }

std::u16string ItemText(const ComboData* d, int index) { return ControlItemText(d->list, LB_GETTEXTLEN, LB_GETTEXT, index); }

// The edit shows the selected item's text.
void ShowSelectionInEdit(ComboData* d)
{
    if (!d->edit)
        return;
    int sel = Selection(d);
    // No selection clears the edit.
    std::u16string text = sel >= 0 ? ItemText(d, sel) : std::u16string();
    WriteEditText(d, text.c_str());
    // Start 0 and end -1 select the whole text, so that typing replaces it.
    SendMessageW(d->edit, EM_SETSEL, 0, -1);
}

// Opens the pop-up list under the field. Does nothing when it is already open or the combo is
// CBS_SIMPLE, so callers need not check.
void Drop(HWND hwnd, ComboData* d)
{
    if (d->dropped || !DropsDown(hwnd) || !d->list)
        return;
    // Sent before anything is measured: an owner may fill the list in answer to it, and the count,
    // the row height and the recorded selection below must reflect that.
    NotifyCommand(hwnd, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(hwnd, &r);
    int count = std::max(1, int(ToList(d, LB_GETCOUNT, 0, 0)));
    int rowHeight = int(ToList(d, LB_GETITEMHEIGHT, 0, 0));
    // At most eight rows show, and at least one even for an empty list. With rows of 16, twenty
    // items give 8 * 16 + 2 = 130 and no items give 18.
    int height = std::min(count, 8) * rowHeight + 2;
    int width = std::max(int(RectWidth(r)), d->droppedWidth);
    d->selectionAtDrop = Selection(d);
    SetWindowPos(d->list, HWND_TOPMOST, r.left, r.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The list scrolls for its new height: from the top, with the selection in view.
    ToList(d, LB_SETTOPINDEX, 0, 0);
    if (d->selectionAtDrop >= 0)
        ToList(d, LB_SETCARETINDEX, WPARAM(d->selectionAtDrop), 0);
    d->dropped = true;
    RedrawControl(hwnd);
}

// Closes the list; ok tells whether the pick stands (CBN_SELENDOK) or is undone (CBN_SELENDCANCEL).
void CloseUp(HWND hwnd, ComboData* d, bool ok)
{
    if (!d->dropped)
        return;
    // Cleared first, so that a nested call, such as one from a focus change during the
    // notifications below, returns at once instead of closing and notifying twice.
    d->dropped = false;
    // Read before the notifications, so the comparison below uses the pick as it stood when the
    // list closed, whatever an owner changes in answer.
    int sel = Selection(d);
    NotifyCommand(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    // The list's capture ends with it: kept, it would take the next press anywhere.
    if (GetCapture() == d->list)
        ReleaseCapture();
    ShowWindow(d->list, SW_HIDE);
    NotifyCommand(hwnd, CBN_CLOSEUP);
    if (ok) {
        // The edit gets its new text before CBN_SELCHANGE, so an owner reading the text in that
        // handler sees the picked item.
        ShowSelectionInEdit(d);
        if (sel != d->selectionAtDrop)
            NotifyCommand(hwnd, CBN_SELCHANGE);
    } else {
        // Undoes moves made while the list was open; -1 leaves nothing selected, as it was before.
        ToList(d, LB_SETCURSEL, WPARAM(d->selectionAtDrop), 0);
    }
    RedrawControl(hwnd);
}

// An arrow, page or type-ahead key moving the selection of the closed field.
void MoveSelection(HWND hwnd, ComboData* d, UINT message, WPARAM wParam)
{
    int before = Selection(d);
    // The list itself interprets the key or character; comparing the selection before and after
    // tells whether it had an effect, so a key at the end of the list notifies nobody.
    SendMessageW(d->list, message, wParam, 0);
    if (Selection(d) != before) {
        ShowSelectionInEdit(d);
        RedrawControl(hwnd);
        // With the list open, CBN_SELCHANGE waits for CloseUp, which sends it once for the whole
        // visit and only if the final pick differs.
        if (!d->dropped)
            NotifyCommand(hwnd, CBN_SELCHANGE);
    }
}

// F4, Alt+Down and Alt+Up toggle the list, and closing it that way accepts the pick. Return
// accepts and Escape cancels, both only while it is open.
LRESULT OnKeyDown(HWND hwnd, ComboData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    bool alt = KeyHeld(VK_MENU);
    switch (int(key)) {
    case VK_F4:
        d->dropped ? CloseUp(hwnd, d, true) : Drop(hwnd, d);
        return 0;
    case VK_DOWN:
    case VK_UP:
        if (alt) {
            d->dropped ? CloseUp(hwnd, d, true) : Drop(hwnd, d);
            return 0;
        }
        [[fallthrough]];
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        // In a closed combo with an edit, only Up and Down move the selection; Page Up, Page Down,
        // Home and End leave it alone. An open list, or a combo without an edit, takes them all.
        if (!HasEdit(hwnd) || d->dropped || int(key) == VK_DOWN || int(key) == VK_UP)
            MoveSelection(hwnd, d, WM_KEYDOWN, key);
        return 0;
    case VK_RETURN:
        if (d->dropped)
            CloseUp(hwnd, d, true);
        return 0;
    case VK_ESCAPE:
        if (d->dropped)
            CloseUp(hwnd, d, false);
        return 0;
    default: return 0;
    }
}

// While the list is open, Escape and Return close it and go no further: the dialog around would
// otherwise take them for Cancel and its default button. lParam: the message the dialog asks about.
LRESULT DialogCode(const ComboData* d, LPARAM lParam)
{
    const LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (!d->dropped || !msg || msg->message != WM_KEYDOWN)
        return code;
    // DLGC_WANTMESSAGE claims just this one message. With the list closed the plain code is
    // returned, so Return and Escape keep their meaning for the dialog.
    return msg->wParam == WPARAM(VK_ESCAPE) || msg->wParam == WPARAM(VK_RETURN) ? code | DLGC_WANTMESSAGE : code;
}


void PaintField(HWND hwnd, HDC dc, ComboData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The saved state brings back the DC's font, text colour and background mode at the end,
    // including what an owner changes while drawing the item.
    int saved = SaveDC(dc);
    bool enabled = IsWindowEnabled(hwnd);
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, back);
    HTHEME theme = OpenControlTheme(u"COMBOBOX");
    RECT field{client.left, client.top, client.right, client.top + FieldHeight(d)};
    // Focus shows as the accent frame, as on an edit, whether the list or the edit inside holds it.
    HWND focus = GetFocus();
    const bool focused = d->focused || (focus && IsChild(hwnd, focus));
    // The first match decides: disabled hides both open and focused, and open hides focused.
    int state = !enabled ? CBXS_DISABLED : d->dropped ? CBXS_PRESSED : focused ? CBXS_HOT : CBXS_NORMAL;
    DrawThemeBackground(theme, dc, CP_BORDER, state, &field, nullptr);
    if (DropsDown(hwnd)) {
        RECT button = ButtonRect(hwnd, d);
        button = RECT{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
        DrawThemeBackground(theme, dc, CP_DROPDOWNBUTTON, d->dropped ? CBXS_PRESSED : state, &button, nullptr);
        // A combo box one can type into has its arrow as a button apart from the text, so that it
        // does not look like a list one can only choose from.
        if (HasEdit(hwnd))
            FillSolid(dc, RECT{button.left - 1, field.top + 1, button.left, field.bottom - 1},
                      enabled ? GetSysColor(COLOR_BTNSHADOW) : MixColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), 50));
    }
    // With an edit, the child window shows the text; only CBS_DROPDOWNLIST paints the selected
    // item here.
    if (!HasEdit(hwnd)) {
        RECT item = ItemRect(hwnd, d);
        int sel = Selection(d);
        // While the list is open the highlight belongs to the list, so the field shows its item
        // plain.
        bool highlight = d->focused && !d->dropped;
        if (ComboOwnerDrawn(hwnd)) {
            // The owner draws in the combo's font, as it does the list's items.
            SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = UINT(GetDlgCtrlID(hwnd));
            // With no selection, -1 becomes 0xFFFFFFFF and itemData is 0; the owner is still asked
            // to draw, and must check for that item id.
            di.itemID = UINT(sel);
            di.itemAction = ODA_DRAWENTIRE;
            di.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            di.hwndItem = hwnd;
            di.hDC = dc;
            di.rcItem = item;
            di.itemData = sel >= 0 ? uintptr_t(ToList(d, LB_GETITEMDATA, WPARAM(sel), 0)) : 0;
            SendMessageW(GetParent(hwnd), WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
        } else {
            if (highlight)
                FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
            SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, highlight && enabled ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ThemeFieldTextColor(enabled));
            std::u16string text = sel >= 0 ? ItemText(d, sel) : std::u16string();
            RECT label{item.left + ScaleHeightToScreen(2), item.top, item.right, item.bottom};
            // DT_NOPREFIX draws an ampersand in the item as itself instead of underlining the next
            // letter.
            DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    RestoreDC(dc, saved);
}

// Makes the list and, where the kind has one, the edit. Their 10 by 10 size is provisional:
// FitHeight at the end places them, and Drop sizes a pop-up list.
void CreateParts(HWND hwnd, ComboData* d)
{
    DWORD style = ControlStyle(hwnd);
    // Scroll bars asked of the combo box are its list's, not its field's.
    if (style & (WS_VSCROLL | WS_HSCROLL)) {
        // The local style keeps the value read above, so WS_VSCROLL can still be handed to the
        // list below. SWP_FRAMECHANGED makes the window recompute its frame without the bars.
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style & ~(WS_VSCROLL | WS_HSCROLL)));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    DWORD listStyle = LBS_COMBOBOX | LBS_HASSTRINGS | WS_BORDER | (style & WS_VSCROLL);
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    // An owner-drawn combo without CBS_HASSTRINGS stores the caller's values instead of text, so
    // its list must not treat them as string pointers.
    if (ComboOwnerDrawn(hwnd) && !(style & CBS_HASSTRINGS))
        listStyle &= ~LBS_HASSTRINGS;
    // A pop-up is not clipped to the combo or its dialog, so it can reach beyond both. The combo
    // owns it but is not its parent in the child sense, which is why WM_DESTROY handles it
    // separately.
    if (DropsDown(hwnd))
        d->list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kComboListClass, u"", listStyle | WS_POPUP, 0, 0, 10, 10,
                                  hwnd, nullptr, nullptr, hwnd);
    else
        d->list = CreateWindowExW(0, kComboListClass, u"", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                  reinterpret_cast<HMENU>(uintptr_t(kListId)), nullptr, hwnd);
    if (HasEdit(hwnd)) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ((style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        d->edit = CreateWindowExW(0, WC_EDITW, u"", editStyle, 0, 0, 10, 10, hwnd,
                                  reinterpret_cast<HMENU>(uintptr_t(kEditId)), nullptr, nullptr);
    }
    FitHeight(hwnd, d);
}

// What the edit and the list tell the combo box, told on to its parent in the combo's words.
LRESULT OnChildCommand(HWND hwnd, ComboData* d, WPARAM wParam, LPARAM lParam)
{
    HWND from = reinterpret_cast<HWND>(lParam);
    WORD code = HIWORD(wParam);
    // The null test matters: a combo without an edit has a null d->edit, which a command carrying
    // no window handle would otherwise match.
    if (from && from == d->edit) {
        switch (code) {
        case EN_CHANGE:
            if (!d->writingEdit)
                NotifyCommand(hwnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!d->writingEdit)
                NotifyCommand(hwnd, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            d->focused = true;
            InvalidateRect(hwnd, nullptr, FALSE); // the frame shows the focus
            NotifyCommand(hwnd, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            d->focused = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            // Leaving the edit closes an open list and keeps the pick, so CBN_SELENDOK and
            // CBN_CLOSEUP come before CBN_KILLFOCUS.
            CloseUp(hwnd, d, true);
            NotifyCommand(hwnd, CBN_KILLFOCUS);
            break;
        default: break;
        }
        return 0;
    }
    if (from && from == d->list) {
        if (code == kComboListPicked)
            CloseUp(hwnd, d, true);
        else if (code == kComboListDismissed)
            CloseUp(hwnd, d, false);
        else if (code == LBN_DBLCLK && !DropsDown(hwnd))
            NotifyCommand(hwnd, CBN_DBLCLK);
    }
    return 0;
}

// Owner-draw messages of the list, told on as the combo box's own.
LRESULT OnListOwnerDraw(HWND hwnd, UINT message, LPARAM lParam)
{
    UINT id = UINT(GetDlgCtrlID(hwnd));
    if (message == WM_DRAWITEM) {
        // The item is the combo box's, as its owner and the combo's own reflection expect.
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        di->CtlType = ODT_COMBOBOX;
        di->CtlID = id;
        di->hwndItem = hwnd;
    } else if (message == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mi->CtlType = ODT_COMBOBOX;
        mi->CtlID = id;
    } else {
        auto* del = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        del->CtlType = ODT_COMBOBOX;
        del->CtlID = id;
        del->hwndItem = hwnd;
    }
    // The list's own structure is passed on, changed in place, so an item height the owner writes
    // for WM_MEASUREITEM gets back to the list.
    return SendMessageW(GetParent(hwnd), message, WPARAM(id), lParam);
}

// Answers the CB_ messages, most by their LB_ counterpart with the same parameters. A message in
// the range without a case here gets 0.
LRESULT ComboMessage(HWND hwnd, ComboData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: return ToList(d, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(d, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return ToList(d, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        ToList(d, LB_RESETCONTENT, 0, 0);
        if (d->edit)
            WriteEditText(d, u"");
        RedrawControl(hwnd);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(d, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(d, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return ToList(d, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(d, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return ToList(d, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(d, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ToList(d, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(d, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
        LRESULT r = ToList(d, message == CB_SETCURSEL ? LB_SETCURSEL : LB_SELECTSTRING, wParam, lParam);
        // The text is written through WriteEditText, so a selection made by the program sends
        // neither CBN_EDITCHANGE nor CBN_SELCHANGE.
        ShowSelectionInEdit(d);
        RedrawControl(hwnd);
        return r;
    }
    case CB_SHOWDROPDOWN:
        // Hiding the list this way accepts the current pick, as F4 does, and so may send
        // CBN_SELCHANGE.
        wParam ? Drop(hwnd, d) : CloseUp(hwnd, d, true);
        return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r;
        // Screen coordinates: of the list while it is open, otherwise of the combo's own window.
        GetWindowRect(d->dropped ? d->list : hwnd, &r);
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH: d->droppedWidth = int(wParam); return d->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(hwnd, &r);
        // The same rule as in Drop, so it tells the width the list would open with: a field of 120
        // and a set width of 80 give 120.
        return std::max(int(RectWidth(r)), d->droppedWidth);
    }
    case CB_SETITEMHEIGHT:
        // Index -1 means the field; other indexes mean the list's rows.
        if (int(wParam) == -1) {
            d->fieldItemHeight = int(lParam);
            FitHeight(hwnd, d);
            return CB_OKAY;
        }
        return ToList(d, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT: return int(wParam) == -1 ? FieldItemHeight(d) : ToList(d, LB_GETITEMHEIGHT, wParam, 0);
    case CB_LIMITTEXT: return d->edit ? SendMessageW(d->edit, EM_LIMITTEXT, wParam, 0), TRUE : CB_ERR;
    case CB_GETEDITSEL: return d->edit ? SendMessageW(d->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // Both ends come packed in lParam as 16-bit values. The cast to short keeps the sign:
        // 0xFFFF becomes -1, which EM_SETSEL reads as no selection for the start and as the end of
        // the text for the end, where 65535 would be a position.
        return d->edit ? SendMessageW(d->edit, EM_SETSEL, WPARAM(short(LOWORD(lParam))), LPARAM(short(HIWORD(lParam)))), TRUE : CB_ERR;
    case CB_GETCOMBOBOXINFO: return GetComboBoxInfo(hwnd, reinterpret_cast<COMBOBOXINFO*>(lParam));
    default: return 0;
    }
}
} // namespace

// Fills in the parts in the combo's client coordinates. The caller must set cbSize first; a wrong
// size, a null pointer or a window without combo data gives FALSE and leaves the structure
// untouched. hwndItem is null when there is no edit.
BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info)
{
    auto* d = ControlDataOf<ComboData>(combo);
    if (!d || !info || info->cbSize != sizeof(COMBOBOXINFO))
        return FALSE;
    info->rcItem = ItemRect(combo, d);
    info->rcButton = ButtonRect(combo, d);
    info->stateButton = (DropsDown(combo) ? 0 : STATE_SYSTEM_INVISIBLE) | (d->dropped ? STATE_SYSTEM_PRESSED : 0);
    info->hwndCombo = combo;
    info->hwndItem = d->edit;
    info->hwndList = d->list;
    return TRUE;
}

LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboData* d = TrackControlData<ComboData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: CreateParts(hwnd, d); return 0;
    case WM_DESTROY:
        // Child windows go with their parent, so only the pop-up list needs destroying here. The
        // handle is cleared afterwards so that late messages get CB_ERR from ToList.
        if (d->list && DropsDown(hwnd))
            DestroyWindow(d->list);
        d->list = nullptr;
        return 0;
    case WM_GETDLGCODE: return DialogCode(d, lParam);
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (d->edit)
            SendMessageW(d->edit, WM_SETFONT, wParam, lParam);
        if (d->list)
            SendMessageW(d->list, WM_SETFONT, wParam, lParam);
        // The field's height follows the font unless one was set, so a new font may resize the
        // window.
        FitHeight(hwnd, d);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    // Lays out the children only; FitHeight would resize the window again from within its own size
    // message.
    case WM_SIZE: LayoutChildren(hwnd, d); RedrawControl(hwnd); return 0;
    case WM_SETTEXT:
        if (d->edit)
            return WriteEditText(d, reinterpret_cast<const char16_t*>(lParam));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (d->edit)
            return SendMessageW(d->edit, message, wParam, lParam);
        // Without an edit, the combo's text is that of the selected item.
        if (Selection(d) >= 0) {
            std::u16string text = ItemText(d, Selection(d));
            if (message == WM_GETTEXTLENGTH)
                return LRESULT(text.size());
            int room = int(wParam);
            if (room <= 0)
                return 0;
            // The buffer size counts the closing null: "Hello" with room for 4 copies "Hel" and
            // returns 3. The length query returned earlier, as its wParam is no buffer size.
            int n = std::min(int(text.size()), room - 1);
            std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(lParam));
            reinterpret_cast<char16_t*>(lParam)[n] = 0;
            return n;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFOCUS:
        if (d->edit) {
            // The edit takes the focus over, and its EN_SETFOCUS then sets d->focused and sends
            // CBN_SETFOCUS.
            SetFocus(d->edit);
            return 0;
        }
        d->focused = true;
        RedrawControl(hwnd);
        NotifyCommand(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Handing the focus to the edit also brings this message; acting on it would report
        // CBN_KILLFOCUS while the user is just entering the combo. EN_KILLFOCUS covers the real
        // loss.
        if (d->edit)
            return 0;
        d->focused = false;
        CloseUp(hwnd, d, true);
        RedrawControl(hwnd);
        NotifyCommand(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (d->edit)
            EnableWindow(d->edit, BOOL(wParam));
        RedrawControl(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd && GetFocus() != d->edit)
            SetFocus(hwnd);
        // A second press on the field cancels, unlike F4, which accepts. The double-click message
        // is handled alike, so that two quick presses still open and close the list.
        d->dropped ? CloseUp(hwnd, d, false) : Drop(hwnd, d);
        return 0;
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, wParam);
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close the list: with Alt held the keys come as system keys.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            d->dropped ? CloseUp(hwnd, d, true) : Drop(hwnd, d);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // Type-ahead is the list's work: it finds the item for the character, and MoveSelection
        // reports the change.
        if (!HasEdit(hwnd))
            MoveSelection(hwnd, d, WM_CHAR, wParam);
        return 0;
    case WM_COMMAND: return OnChildCommand(hwnd, d, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM: return OnListOwnerDraw(hwnd, message, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    // The children ask the combo for their colours; the combo's parent decides, and its brush goes
    // back as the answer.
    case WM_CTLCOLORLISTBOX: return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    // Claims the background as erased, because PaintField fills the whole client area itself;
    // erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintField(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        // The CB_ messages form one contiguous range, so a bounds check picks them out.
        if (message >= CB_GETEDITSEL && message <= CB_GETCOMBOBOXINFO)
            return ComboMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterComboBoxClass()
{
    // A combo box makes its list and its field from those classes: without them it holds no item.
    RegisterListBoxClass();
    RegisterEditClass();
    // CS_DBLCLKS makes the second of two quick presses arrive as WM_LBUTTONDBLCLK, which the
    // window procedure treats as a press.
    RegisterWindowClassOnce(WC_COMBOBOXW, ComboBoxWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
