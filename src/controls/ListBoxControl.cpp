/*
 * Runs list boxes, both free-standing ones and the drop-down lists of combo boxes, from one
 * ListData per window. ListBoxWindowProc fetches that state and hands the message to
 * HandleListMessage, which sends the LB_ messages on to ListMessage, input to the key, character
 * and mouse handlers, and painting to Paint. The input handlers choose a row and leave the change
 * of selection, caret and anchor to Pick, which notifies nobody; the handlers decide whether the
 * target hears of it. Rows can differ in height, so positions are summed from the top row instead
 * of multiplied. Once a message is handled, the window procedure compares the top row and the item
 * count with what the scroll bar last showed and sets the bar again if either differs.
 */
#include "controls/ListBoxControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "controls/ControlStyles.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/base/CStringT.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// One row. The text stays empty in an owner-drawn list without strings; there the value passed
// with the add or insert message is kept in data.
struct Item {
    std::u16string text;
    uintptr_t data = 0;
    // Lists with multiple selection read this flag. A single-selection list is painted and queried
    // by ListData::current, but the flag is still set so that Snapshot sees a change.
    bool selected = false;
    int height = 0; // LBS_OWNERDRAWVARIABLE
};

// The state of one list window. Its indices point into items, with -1 for none, and have to be
// adjusted when items come or go; top stays 0 in an empty list.
struct ListData {
    std::vector<Item> items;
    HFONT font = nullptr;
    // Zero means not measured yet. It is mutable because the measuring happens inside functions
    // that take the list as const.
    mutable int fontHeight = 0; // of the font, measured once per font
    int current = -1; // the single selection, or the caret in multiple and extended lists
    // The fixed end of a Shift or drag range in an extended list.
    int anchor = -1;
    // Index of the first row shown; the list scrolls by whole rows, not pixels.
    int top = 0;
    int itemHeight = 0; // 0: from the font
    std::u16string typed; // type-ahead
    // True from a press until its release or the loss of the capture.
    bool tracking = false;
    HWND combo = nullptr; // the combo box a drop-down list belongs to
    bool scrolls = false; // made with WS_VSCROLL: the bar shows while the items do not fit
    int shownTop = 0;     // what the scroll bar shows, so a change of either sets it again
    int shownCount = 0;
};

bool Multiple(HWND hwnd) { return (ControlStyle(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDrawn(HWND hwnd) { return (ControlStyle(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// False only for an owner-drawn list without LBS_HASSTRINGS; sorting, type-ahead and text copying
// depend on it.
bool HasStrings(HWND hwnd) { return !OwnerDrawn(hwnd) || (ControlStyle(hwnd) & LBS_HASSTRINGS); }
// Where notifications and owner-draw messages go: the parent, or a combo box's list's combo box.
HWND Target(HWND hwnd)
{
    auto* d = ControlDataOf<ListData>(hwnd);
    return d && d->combo ? d->combo : GetParent(hwnd);
}

bool Valid(const ListData* d, int index) { return index >= 0 && index < int(d->items.size()); }

// Measures the font in a temporary memory DC and keeps the result until WM_SETFONT sets fontHeight
// back to zero.
int FontHeight(const ListData* d)
{
    if (d->fontHeight > 0)
        return d->fontHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The old font goes back before the DC is deleted, so that the list's font is not left
    // selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    d->fontHeight = tm.tmHeight;
    return tm.tmHeight;
}

// Takes the first height that is set: the row's own in a variable-height list, then the list-wide
// one, then the font's height plus a scaled margin of 4. An index of -1 skips the first step,
// which is how MeasureItem asks for the default.
int RowHeight(HWND hwnd, const ListData* d, int index)
{
    if ((ControlStyle(hwnd) & LBS_OWNERDRAWVARIABLE) && Valid(d, index) && d->items[size_t(index)].height > 0)
        return d->items[size_t(index)].height;
    return d->itemHeight > 0 ? d->itemHeight : FontHeight(d) + ScaleHeightToScreen(4);
}

// Asks the target for a row's height. The struct goes out filled with the default height, so a
// target that leaves it alone gets ordinary rows.
int MeasureItem(HWND hwnd, const ListData* d, int index)
{
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_LISTBOX;
    m.CtlID = UINT(GetDlgCtrlID(hwnd));
    m.itemID = UINT(index);
    m.itemHeight = UINT(RowHeight(hwnd, d, -1));
    // At WM_CREATE a fixed-height list is measured while still empty, so there may be no item to
    // take the data from.
    m.itemData = Valid(d, index) ? d->items[size_t(index)].data : 0;
    SendMessageW(Target(hwnd), WM_MEASUREITEM, WPARAM(m.CtlID), reinterpret_cast<LPARAM>(&m));
    return int(m.itemHeight);
}

// Offset from the client's top edge: with the top row 2 and rows 20 high, row 5 is at 60. Rows
// above the top row give 0, so LB_GETITEMRECT sums those itself.
int RowTop(HWND hwnd, const ListData* d, int index)
{
    int y = 0;
    for (int i = d->top; i < index; ++i)
        y += RowHeight(hwnd, d, i);
    return y;
}

// Counts the rows from the top row on that fit whole: in a client 100 high, rows of 30 end at 30,
// 60, 90 and 120, which makes 3. It returns at least 1, even for an empty list or a client lower
// than one row, so that a scroll by a page still moves.
int VisibleRows(HWND hwnd, const ListData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int rows = 0, y = 0;
    for (int i = d->top; i < int(d->items.size()); ++i) {
        y += RowHeight(hwnd, d, i);
        if (y > RectHeight(client))
            break;
        ++rows;
    }
    return std::max(1, rows);
}

// The vertical bar of a list made with WS_VSCROLL: its range the items, its page the rows that fit,
// its position the top row. The bar shows only while the items do not all fit (or, with
// LBS_DISABLENOSCROLL, stays and is disabled).
void UpdateScrollBar(HWND hwnd, ListData* d)
{
    // Noted before the early return, so that a list without a bar also counts as up to date in
    // ListBoxWindowProc.
    d->shownTop = d->top;
    d->shownCount = int(d->items.size());
    if (!d->scrolls)
        return;
    UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS | ((ControlStyle(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
    int count = int(d->items.size());
    int rows = VisibleRows(hwnd, d); // the rows that fit whole from the top
    // The range includes its end, hence count - 1. Ten items with 4 fitting give the range 0 to 9
    // and page 4, so the thumb stops at 6, the top row that shows the last four.
    SCROLLINFO info{sizeof(info), mask, 0, std::max(0, count - 1), UINT(std::max(1, rows)), d->top, 0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// The top row that shows the last rows at the bottom.
int LastTop(HWND hwnd, const ListData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int y = 0, top = int(d->items.size());
    // Adds rows from the end upwards while they still fit whole: ten rows of 20 in a client 90
    // high leave room for 4, so the result is 6.
    while (top > 0 && y + RowHeight(hwnd, d, top - 1) <= RectHeight(client)) {
        y += RowHeight(hwnd, d, top - 1);
        --top;
    }
    // If even the last row is taller than the client, top is still one past the end; this brings
    // it back to the last row, or to 0 in an empty list.
    return std::min(top, std::max(0, int(d->items.size()) - 1));
}

// Works out the new top row only; the bar itself is moved afterwards by ListBoxWindowProc, which
// sees that top has changed.
LRESULT OnVScroll(HWND hwnd, ListData* d, WPARAM wParam)
{
    int page = std::max(1, VisibleRows(hwnd, d));
    int top = d->top;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = LastTop(hwnd, d); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The message carries just 16 bits of the thumb's position, so the full value is asked for
        // and the message's is used only if that fails.
        top = GetScrollInfo(hwnd, SB_VERT, &info) ? info.nTrackPos : HIWORD(wParam);
        break;
    }
    default: return 0;
    }
    // The one bounds check for the cases above, which may step below 0 or past the last useful top
    // row.
    top = std::clamp(top, 0, LastTop(hwnd, d));
    if (top != d->top) {
        d->top = top;
        RedrawControl(hwnd);
    }
    return 0;
}

// Finds the row by height alone and ignores p.x. A point above the client gives the top row and
// one below the last row gives the last. The sum runs on past the client's bottom edge, so a drag
// below it reaches hidden rows, which Pick then scrolls in. For an empty list the result is not a
// valid index, so callers check it.
int ItemAt(HWND hwnd, const ListData* d, POINT p)
{
    if (p.y < 0)
        return d->top;
    int y = 0;
    for (int i = d->top; i < int(d->items.size()); ++i) {
        int h = RowHeight(hwnd, d, i);
        if (p.y < y + h)
            return i;
        y += h;
    }
    return int(d->items.size()) - 1;
}

// Scrolls as little as needed and leaves the redraw to the caller. Upwards the row becomes the top
// one; downwards top advances one row at a time, and the fitting rows are counted anew because
// heights differ. With 4 equal rows fitting and top 0, row 6 makes top 3.
void EnsureVisible(HWND hwnd, ListData* d, int index)
{
    if (!Valid(d, index))
        return;
    if (index < d->top)
        d->top = index;
    else
        while (index >= d->top + VisibleRows(hwnd, d) && d->top < index)
            ++d->top;
}

// Returns where the item really landed. A sorted list with strings ignores the requested index;
// otherwise an index out of range, such as the -1 from LB_ADDSTRING, appends.
int InsertAt(HWND hwnd, ListData* d, int index, Item item)
{
    if (HasStrings(hwnd) && (ControlStyle(hwnd) & LBS_SORT)) {
        // After the last item that collates equal or before: a binary search, as the items are in order.
        auto after = std::upper_bound(d->items.begin(), d->items.end(), item, [](const Item& a, const Item& b) {
            return platform::Collate(a.text, b.text, true) < 0;
        });
        index = int(after - d->items.begin());
    } else if (index < 0 || index > int(d->items.size())) {
        index = int(d->items.size());
    }
    d->items.insert(d->items.begin() + index, std::move(item));
    // Keeps the caret on the same item: with current 2, an insertion at 2 makes it 3. The value -1
    // is below any index and stays.
    if (d->current >= index)
        ++d->current;
    if (d->anchor >= index)
        ++d->anchor;
    // Done after the insertion, because MeasureItem reads the item's data through its index.
    if (ControlStyle(hwnd) & LBS_OWNERDRAWVARIABLE)
        d->items[size_t(index)].height = MeasureItem(hwnd, d, index);
    UpdateScrollBar(hwnd, d);
    RedrawControl(hwnd);
    return index;
}

// Reads lParam as a string, which is copied, or as the item's plain data, depending on the list's
// style. A null string becomes an empty text.
Item NewItem(HWND hwnd, LPARAM lParam)
{
    Item item;
    if (HasStrings(hwnd)) {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        item.text = text ? text : u"";
    } else {
        item.data = uintptr_t(lParam);
    }
    return item;
}

// The index must be valid; callers check it first. An owner-drawn list's target gets WM_DELETEITEM
// before the item is erased, while index and data still match, so it can release what the data
// refers to.
void DeleteItem(HWND hwnd, ListData* d, int index)
{
    if (OwnerDrawn(hwnd)) {
        DELETEITEMSTRUCT del{ODT_LISTBOX, UINT(GetDlgCtrlID(hwnd)), UINT(index), hwnd, d->items[size_t(index)].data};
        SendMessageW(Target(hwnd), WM_DELETEITEM, WPARAM(del.CtlID), reinterpret_cast<LPARAM>(&del));
    }
    d->items.erase(d->items.begin() + index);
    // Deleting the current item leaves none current; deleting one before it moves the index down,
    // as from 5 to 4 when item 2 goes.
    if (d->current == index)
        d->current = -1;
    else if (d->current > index)
        --d->current;
    if (d->anchor >= int(d->items.size()))
        d->anchor = -1;
    // The top row may have been the last item; in an empty list it becomes 0.
    d->top = std::clamp(d->top, 0, std::max(0, int(d->items.size()) - 1));
    UpdateScrollBar(hwnd, d);
    RedrawControl(hwnd);
}

// Searches in a circle from the item following after, which is itself tried last: with 5 items and
// after 3 the order is 4, 0, 1, 2, 3. An after of -1 or out of range starts at 0. Unless exact is
// set, the text only has to begin the item's text; case does not count.
int Find(const ListData* d, int after, const std::u16string& text, bool exact)
{
    int n = int(d->items.size());
    if (n == 0)
        return int(LB_ERR);
    int start = (after < -1 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        const std::u16string& t = d->items[size_t(i)].text;
        bool match = exact ? platform::CompareNoCase(t, text) == 0
                           : t.size() >= text.size() && platform::CompareNoCase(t.substr(0, text.size()), text) == 0;
        if (match)
            return i;
    }
    return int(LB_ERR);
}

// Selection state as one value, to tell whether a user action changed it.
std::vector<bool> Snapshot(const ListData* d)
{
    // Holds the selected flags only; a move of the caret alone does not show, so OnKeyDown
    // compares current as well.
    std::vector<bool> s;
    for (const Item& i : d->items)
        s.push_back(i.selected);
    s.push_back(false);
    return s;
}

// An index of -1 matches no item and so clears the selection.
void SelectOnly(ListData* d, int index)
{
    for (size_t i = 0; i < d->items.size(); ++i)
        d->items[i].selected = int(i) == index;
}

// Both ends are included and may come in either order; whatever lies outside the range is
// deselected.
void SelectRange(ListData* d, int from, int to)
{
    if (from > to)
        std::swap(from, to);
    for (size_t i = 0; i < d->items.size(); ++i)
        d->items[i].selected = int(i) >= from && int(i) <= to;
}

// A pick by the mouse or the keyboard at the index, with the modifiers held.
void Pick(HWND hwnd, ListData* d, int index, bool shift, bool control, bool toggle)
{
    if (!Valid(d, index) || (ControlStyle(hwnd) & LBS_NOSEL))
        return;
    // LBS_MULTIPLESEL is tested first and so wins if both styles are set. The toggle argument is
    // true for a press or Space and false for arrows, drags and type-ahead, which in such a list
    // move only the caret.
    DWORD style = ControlStyle(hwnd);
    if (style & LBS_MULTIPLESEL) {
        if (toggle)
            d->items[size_t(index)].selected = !d->items[size_t(index)].selected;
    } else if (style & LBS_EXTENDEDSEL) {
        // The anchor stays put, so later Shift picks resize the same range: from anchor 3, picking
        // 6 and then 4 leaves 3 to 4 selected. Without a valid anchor the pick counts as a Control
        // or plain one.
        if (shift && Valid(d, d->anchor)) {
            SelectRange(d, d->anchor, index);
        } else if (control) {
            if (toggle)
                d->items[size_t(index)].selected = !d->items[size_t(index)].selected;
            // Control moves the anchor even when nothing is toggled, so a following Shift pick
            // extends from here.
            d->anchor = index;
        } else {
            SelectOnly(d, index);
            d->anchor = index;
        }
    } else {
        SelectOnly(d, index);
    }
    d->current = index;
    EnsureVisible(hwnd, d, index);
    RedrawControl(hwnd);
}

// Sends nothing unless the list has LBS_NOTIFY. The focus and double-click codes pass through here
// too, while a combo box's picked and dismissed codes do not.
void NotifySelection(HWND hwnd, WORD code)
{
    if (ControlStyle(hwnd) & LBS_NOTIFY)
        NotifyCommandTo(Target(hwnd), hwnd, code);
}

LRESULT OnKeyDown(HWND hwnd, ListData* d, WPARAM key)
{
    NoteKeyboardUse(hwnd);
    int n = int(d->items.size());
    if (n == 0)
        return 0;
    // With no caret this is -1, so Down lands on row 0; Up needs its own case to do the same.
    int at = Valid(d, d->current) ? d->current : -1;
    int page = VisibleRows(hwnd, d);
    int target;
    switch (int(key)) {
    case VK_UP: target = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: target = at + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    // The page keys move by one row less than fit: with 5 fitting and the caret on 7, Page Up
    // gives 3 and Page Down 11, before the clamp below.
    case VK_PRIOR: target = at - page + 1; break;
    case VK_NEXT: target = at + page - 1; break;
    case VK_SPACE:
        if (ControlStyle(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            auto before = Snapshot(d);
            // Passed as a Control pick with toggle, so that an extended list flips this row alone
            // and keeps the others. Without a caret it acts on the first row.
            Pick(hwnd, d, std::max(at, 0), false, true, true);
            if (Snapshot(d) != before)
                NotifySelection(hwnd, LBN_SELCHANGE);
        }
        return 0;
    default: return 0;
    }
    target = std::clamp(target, 0, n - 1);
    auto before = Snapshot(d);
    int beforeCurrent = d->current;
    if (ControlStyle(hwnd) & LBS_MULTIPLESEL) {
        d->current = target; // the caret moves; Space selects
        EnsureVisible(hwnd, d, target);
        RedrawControl(hwnd);
    } else {
        Pick(hwnd, d, target, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), false);
    }
    // In a list with LBS_MULTIPLESEL an arrow changes no flag, so nothing is sent. The check on
    // current covers a single-selection list whose caret was set apart from its flags, as
    // LB_SETCARETINDEX does.
    if (Snapshot(d) != before || (!Multiple(hwnd) && d->current != beforeCurrent))
        NotifySelection(hwnd, LBN_SELCHANGE);
    return 0;
}

LRESULT OnChar(HWND hwnd, ListData* d, WPARAM wParam)
{
    char16_t c = char16_t(wParam);
    if (c < 0x20 || !HasStrings(hwnd))
        return 0;
    // Type-ahead: the same letter again steps through the items starting with it.
    bool repeat = d->typed.size() == 1 && d->typed[0] == c;
    d->typed = repeat ? d->typed : d->typed + c;
    // Find starts one past the index it gets, so current - 1 tries the current row first and a
    // growing prefix can stay on it, while a repeated letter goes on to the next match. With no
    // current row this passes -2, which Find takes as a start at 0.
    int found = Find(d, repeat ? d->current : d->current - 1, d->typed, false);
    // When the longer prefix matches nothing, the last character starts a new one: "be" followed
    // by "x" searches for "x". Apart from this, a mouse press ends the prefix.
    if (found == int(LB_ERR) && !repeat) {
        d->typed = std::u16string(1, c);
        found = Find(d, d->current, d->typed, false);
    }
    if (found == int(LB_ERR))
        return 0;
    int before = d->current;
    Pick(hwnd, d, found, false, false, false);
    if (found != before)
        NotifySelection(hwnd, LBN_SELCHANGE);
    return 0;
}

LRESULT OnMouse(HWND hwnd, ListData* d, UINT message, LPARAM lParam)
{
    // The casts to short keep the sign: with the mouse captured, a pointer above or left of the
    // client has negative coordinates.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    bool combo = ControlStyle(hwnd) & LBS_COMBOBOX;
    // A combo box's list closed before the pointer's messages that were queued for it came: they
    // are no longer its own, and acting on them would change the closed combo's choice.
    if (combo && !IsWindowVisible(hwnd))
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN: {
        d->typed.clear();
        if (!combo && GetFocus() != hwnd)
            SetFocus(hwnd);
        int index = ItemAt(hwnd, d, p);
        if (!Valid(d, index))
            return 0;
        Pick(hwnd, d, index, KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL), true);
        d->tracking = true;
        // With the capture, moves and the release still arrive when the pointer leaves the window,
        // so a drag can go on outside it.
        SetCapture(hwnd);
        // A press or move in a combo box's list sends no selection change; the release below
        // reports the outcome instead.
        if (!combo)
            NotifySelection(hwnd, LBN_SELCHANGE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // A combo box's list follows the pointer without a button held; other lists only during a
        // drag.
        if (!d->tracking && !combo)
            return 0;
        int index = ItemAt(hwnd, d, p);
        // Skipping the current row avoids a new pick and notification for each small move within
        // it.
        if (Valid(d, index) && index != d->current && !(ControlStyle(hwnd) & LBS_MULTIPLESEL)) {
            // A drag in an extended list counts as a Shift pick from the anchor the press set:
            // pressing on 2 and moving to 5 selects 2 to 5.
            Pick(hwnd, d, index, (ControlStyle(hwnd) & LBS_EXTENDEDSEL) != 0, false, false);
            if (!combo)
                NotifySelection(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (d->tracking) {
            d->tracking = false;
            ReleaseCapture();
        }
        if (combo) {
            RECT client;
            GetClientRect(hwnd, &client);
            // The client test is needed because ItemAt also gives a row for points outside. No
            // earlier press in the list is required, so a release that ends here picks too.
            NotifyCommandTo(Target(hwnd), hwnd, PtInRect(&client, p) && Valid(d, ItemAt(hwnd, d, p)) ? kComboListPicked : kComboListDismissed);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // The second press of a double click comes as this message instead of WM_LBUTTONDOWN; the
        // first press has already picked the row.
        NotifySelection(hwnd, LBN_DBLCLK);
        return 0;
    default: return 0;
    }
}

void PaintItem(HWND hwnd, HDC dc, const ListData* d, int index, RECT row, bool focused)
{
    const Item& item = d->items[size_t(index)];
    bool selected = Multiple(hwnd) ? item.selected : index == d->current;
    bool caret = index == d->current && focused && ShowsKeyboardCues(hwnd);
    // The target draws the row completely, selection and focus included, so nothing else is
    // painted over it.
    if (OwnerDrawn(hwnd)) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_LISTBOX;
        di.CtlID = UINT(GetDlgCtrlID(hwnd));
        di.itemID = UINT(index);
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (selected ? ODS_SELECTED : 0) | (caret ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = row;
        di.itemData = item.data;
        SendMessageW(Target(hwnd), WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
        return;
    }
    // The DC is shared by all the rows of one paint, so the text colour is put back at the end for
    // the next row.
    COLORREF text = GetTextColor(dc);
    if (selected) {
        // A combo box's list does not take the focus, so its selection is shown as active
        // regardless; other lists turn to the button colour without the focus.
        bool active = focused || (ControlStyle(hwnd) & LBS_COMBOBOX);
        FillRect(dc, &row, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    RECT label{row.left + ScaleHeightToScreen(4), row.top, row.right - ScaleHeightToScreen(2), row.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (ControlStyle(hwnd) & LBS_USETABSTOPS)
        format |= DT_EXPANDTABS;
    DrawTextW(dc, item.text.c_str(), int(item.text.size()), &label, format);
    SetTextColor(dc, text);
    if (caret && Multiple(hwnd))
        DrawFocusFrame(dc, row);
}

void Paint(HWND hwnd, HDC dc, ListData* d)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The matching RestoreDC undoes the font, colours and background mode set here and whatever
    // the target changed in the DC.
    int saved = SaveDC(dc);
    bool enabled = IsWindowEnabled(hwnd);
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT, COLOR_WINDOW);
    // The whole client is filled here because WM_ERASEBKGND only reports the background as erased.
    FillRect(dc, &client, back);
    SelectObject(dc, d->font ? static_cast<HGDIOBJ>(d->font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    bool focused = GetFocus() == hwnd;
    int y = 0;
    // Stops at the first row that starts below the client, so a last row that fits only in part is
    // still painted.
    for (int i = d->top; i < int(d->items.size()) && y < RectHeight(client); ++i) {
        int h = RowHeight(hwnd, d, i);
        RECT row{client.left, client.top + y, client.right, client.top + y + h};
        PaintItem(hwnd, dc, d, i, row, focused);
        y += h;
    }
    if (ControlStyle(hwnd) & LBS_COMBOBOX)
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); // the pop-up's edge against what it covers
    RestoreDC(dc, saved);
}

// The item's text, or for an owner-drawn list without strings its data.
LRESULT CopyText(HWND hwnd, const ListData* d, int index, LPARAM buffer)
{
    // The buffer's size is not passed: the caller must provide room for the text and its
    // terminator, as LB_GETTEXTLEN plus one. The length returned leaves the terminator out.
    if (!Valid(d, index) || !buffer)
        return LB_ERR;
    if (!HasStrings(hwnd)) {
        *reinterpret_cast<uintptr_t*>(buffer) = d->items[size_t(index)].data;
        return LRESULT(sizeof(uintptr_t));
    }
    const std::u16string& t = d->items[size_t(index)].text;
    std::memcpy(reinterpret_cast<char16_t*>(buffer), t.c_str(), (t.size() + 1) * sizeof(char16_t));
    return LRESULT(t.size());
}

LRESULT SetSel(HWND hwnd, ListData* d, WPARAM select, LPARAM index)
{
    if (!Multiple(hwnd))
        return LB_ERR;
    // An index of -1 sets or clears the whole list and leaves the caret and anchor where they are;
    // a single item takes both along.
    if (int(index) == -1) {
        for (Item& i : d->items)
            i.selected = select != 0;
    } else if (Valid(d, int(index))) {
        d->items[size_t(index)].selected = select != 0;
        d->current = d->anchor = int(index);
    } else {
        return LB_ERR;
    }
    RedrawControl(hwnd);
    return LB_OKAY;
}

LRESULT ListMessage(HWND hwnd, ListData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    int count = int(d->items.size());
    // For most messages this is an item index, where -1 means append for an insertion, start at
    // the top for a search and clear for LB_SETCURSEL. For LB_GETSELITEMS it is the capacity of
    // the caller's array.
    int index = int(wParam);
    switch (message) {
    case LB_ADDSTRING: return InsertAt(hwnd, d, -1, NewItem(hwnd, lParam));
    case LB_INSERTSTRING: {
        Item item = NewItem(hwnd, lParam);
        if (index < -1 || index > count)
            return LB_ERR;
        // An insertion at a place keeps that place even in a sorted list.
        DWORD style = ControlStyle(hwnd);
        // InsertAt reads LBS_SORT from the window's style, so the bit is taken out for the call
        // and the saved style put back afterwards.
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style & ~LBS_SORT));
        int at = InsertAt(hwnd, d, index, std::move(item));
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(style));
        return at;
    }
    case LB_DELETESTRING:
        if (!Valid(d, index))
            return LB_ERR;
        DeleteItem(hwnd, d, index);
        return LRESULT(d->items.size());
    case LB_RESETCONTENT:
        // Goes through DeleteItem so that an owner-drawn list's target hears of each item, and
        // from the end so that no remaining item has to move.
        while (!d->items.empty())
            DeleteItem(hwnd, d, int(d->items.size()) - 1);
        d->current = d->anchor = -1;
        d->top = 0;
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: return CopyText(hwnd, d, index, lParam);
    case LB_GETTEXTLEN: return Valid(d, index) ? LRESULT(d->items[size_t(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA: return Valid(d, index) ? LRESULT(d->items[size_t(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(d, index))
            return LB_ERR;
        d->items[size_t(index)].data = uintptr_t(lParam);
        return TRUE;
    case LB_SETCURSEL:
        if (Multiple(hwnd))
            return LB_ERR;
        if (!Valid(d, index)) {
            d->current = -1;
            SelectOnly(d, -1);
            RedrawControl(hwnd);
            return LB_ERR; // also for -1, which clears the selection

        }
        d->current = index;
        SelectOnly(d, index);
        EnsureVisible(hwnd, d, index);
        RedrawControl(hwnd);
        return index;
    case LB_GETCURSEL: return Valid(d, d->current) ? d->current : LB_ERR; // the caret in multiple lists
    case LB_SETSEL: return SetSel(hwnd, d, wParam, lParam);
    case LB_GETSEL:
        if (!Valid(d, index))
            return LB_ERR;
        return Multiple(hwnd) ? (d->items[size_t(index)].selected ? 1 : 0) : (index == d->current ? 1 : 0);
    case LB_GETSELCOUNT: {
        if (!Multiple(hwnd))
            return LB_ERR;
        return LRESULT(std::count_if(d->items.begin(), d->items.end(), [](const Item& i) { return i.selected; }));
    }
    case LB_GETSELITEMS: {
        if (!Multiple(hwnd))
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < count && n < index; ++i)
            if (d->items[size_t(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return Find(d, index, text ? text : u"", message == LB_FINDSTRINGEXACT);
    }
    case LB_SELECTSTRING: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        int found = Find(d, index, text ? text : u"", false);
        if (found == int(LB_ERR) || Multiple(hwnd))
            return LB_ERR;
        // Reuses LB_SETCURSEL for the scrolling, the redraw and the returned index. Selections
        // made by message send no LBN_SELCHANGE; only user input does.
        return ListMessage(hwnd, d, LB_SETCURSEL, WPARAM(found), 0);
    }
    case LB_GETTOPINDEX: return d->top;
    case LB_SETTOPINDEX:
        if (!Valid(d, index) && !(index == 0 && count == 0))
            return LB_ERR;
        d->top = index;
        RedrawControl(hwnd);
        return LB_OKAY;
    case LB_GETCARETINDEX: return d->current;
    case LB_SETCARETINDEX:
        if (!Valid(d, index))
            return LB_ERR;
        d->current = index;
        EnsureVisible(hwnd, d, index);
        RedrawControl(hwnd);
        return LB_OKAY;
    case LB_GETANCHORINDEX: return d->anchor;
    case LB_SETANCHORINDEX:
        d->anchor = Valid(d, index) ? index : -1;
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return RowHeight(hwnd, d, index);
    case LB_SETITEMHEIGHT:
        // Zero is refused because a stored height of 0 means not set, in the items as well as in
        // the list.
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        if ((ControlStyle(hwnd) & LBS_OWNERDRAWVARIABLE) && Valid(d, index))
            d->items[size_t(index)].height = LOWORD(lParam);
        else
            d->itemHeight = LOWORD(lParam);
        RedrawControl(hwnd);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        if (!Valid(d, index) && !(index == 0 && count == 0))
            return LB_ERR;
        RECT client;
        GetClientRect(hwnd, &client);
        int top = 0;
        // Rows above the top row lie at negative offsets: with top 3 and rows 20 high, row 1
        // starts at -40.
        for (int i = index; i < d->top; ++i)
            top -= RowHeight(hwnd, d, i);
        if (index >= d->top)
            top = RowTop(hwnd, d, index);
        *reinterpret_cast<RECT*>(lParam) = RECT{client.left, top, client.right, top + RowHeight(hwnd, d, index)};
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        RECT client;
        GetClientRect(hwnd, &client);
        int item = ItemAt(hwnd, d, p);
        bool outside = !PtInRect(&client, p) || item < 0;
        // The low word is the nearest row and the high word tells whether the point was outside:
        // row 7 from outside gives 0x00010007. An empty list gives row 0, marked as outside.
        return LRESULT(MAKELONG(WORD(std::max(item, 0)), WORD(outside ? 1 : 0)));
    }
    default: return 0;
    }
}
} // namespace

namespace {
LRESULT HandleListMessage(HWND hwnd, ListData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // Remembered from creation, as hiding the bar may take WS_VSCROLL out of the style.
        d->scrolls = ControlStyle(hwnd) & WS_VSCROLL;
        UpdateScrollBar(hwnd, d);
        // The combo box passes its own handle as the creation parameter. It has to be stored
        // before the measuring below, so that WM_MEASUREITEM goes to the combo box.
        if (ControlStyle(hwnd) & LBS_COMBOBOX)
            d->combo = static_cast<HWND>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Fixed rows are measured once, here; variable ones are measured as each item is inserted.
        if (ControlStyle(hwnd) & LBS_OWNERDRAWFIXED)
            d->itemHeight = MeasureItem(hwnd, d, 0);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // Makes FontHeight measure the new font at its next use. The font itself remains the
        // sender's; the list keeps only the handle.
        d->fontHeight = 0;
        if (lParam)
            RedrawControl(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        RedrawControl(hwnd);
        NotifySelection(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_SIZE:
        UpdateScrollBar(hwnd, d);
        RedrawControl(hwnd);
        return 0;
    case WM_ENABLE: RedrawControl(hwnd); return 0;
    case WM_KEYDOWN: return OnKeyDown(hwnd, d, wParam);
    case WM_CHAR: return OnChar(hwnd, d, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK: return OnMouse(hwnd, d, message, lParam);
    // If another window takes the capture, the release may never come here, so the drag ends now.
    case WM_CAPTURECHANGED: d->tracking = false; return 0;
    case WM_MOUSEACTIVATE:
        // A combo box's open list leaves the activation and the focus with its combo box: taking them
        // would close it under the press before the press could pick.
        if (ControlStyle(hwnd) & LBS_COMBOBOX)
            return MA_NOACTIVATE;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_VSCROLL: return OnVScroll(hwnd, d, wParam);
    default:
        if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
            return ListMessage(hwnd, d, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
} // namespace

LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListData* d = TrackControlData<ListData>(hwnd, message);
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Handling a message can call out to the parent, which may destroy this window, so the state
    // is looked up again afterwards and may then be null.
    LRESULT result = HandleListMessage(hwnd, d, message, wParam, lParam);
    // Whatever moved the top row or changed the items, the bar follows.
    d = ControlDataOf<ListData>(hwnd);
    if (d && (d->top != d->shownTop || int(d->items.size()) != d->shownCount))
        UpdateScrollBar(hwnd, d);
    return result;
}

void RegisterListBoxClass()
{
    // Both classes share one procedure; the LBS_COMBOBOX style, not the class, selects the
    // drop-down behaviour. Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive.
    RegisterWindowClassOnce(WC_LISTBOXW, ListBoxWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
    RegisterWindowClassOnce(kComboListClass, ListBoxWindowProc, nullptr, kControlDataBytes, CS_DBLCLKS);
}
