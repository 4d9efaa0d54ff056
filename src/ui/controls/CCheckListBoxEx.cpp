/*
 * Draws a list box with a check box before each entry and keeps the check states itself. The list
 * box's item data slot holds a Record with the entry's flags and the caller's data; WindowProc
 * translates the item data messages so that callers see just their own value, while internal code
 * reaches the record through DefWindowProc, which bypasses that translation. Clicks and Space go
 * through NextState and SetCheck and then tell the parent. Drawing, measuring and deletion come
 * back from the parent through OnChildNotify, whose Pre methods swap the record for the caller's
 * data before calling the overridable hooks. SetupMetrics has to run before the rows are measured
 * or drawn.
 */
#include "ui/controls/CCheckListBoxEx.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/ItemHeights.h"
#include "ui/controls/CCheckListBoxItemData.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckListBoxEx, CListBox)

namespace {

constexpr UINT kDisabledCheck = 0x4; // DrawThemedCheckBox's flag
constexpr COLORREF kDisabledText = 0x808080;
// Replaces the text colour when it equals the background, so the text stays readable.
constexpr COLORREF kTextLikeBackground = 0xC0C0C0;

// The theme's control colours in the dark and the custom themes, else null (the white theme's are the
// system colours).
const ControlColorSet* ThemeColors()
{
    // The result points into the manager, so it is fetched afresh for each use and not kept.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager && manager->m_bThemeOptions ? &manager->m_controlColors : nullptr;
}

// Two one-pixel rings on the rectangle's edge.
void DrawDoubleFrame(HDC dc, RECT rect, COLORREF color)
{
    FrameSolid(dc, rect, color);
    InflateRect(&rect, -1, -1);
    FrameSolid(dc, rect, color);
}

} // namespace

BOOL CCheckListBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The control paints its rows itself, so one of the two owner-draw styles is required; a
    // caller's variable style is respected.
    if (!(style & LBS_OWNERDRAWVARIABLE))
        style |= LBS_OWNERDRAWFIXED;
    if (!CListBox::Create(style, rect, parent, id))
        return FALSE;
    // As when an existing list box is taken over: the rows fit the check box whatever the styles.
    SetupMetrics();
    return TRUE;
}

CCheckListBoxEx::Record* CCheckListBoxEx::GetRecord(int index) const
{
    // Sent past WindowProc on purpose: LB_GETITEMDATA through the normal route would return the
    // caller's data instead of the record.
    const auto raw = uintptr_t(const_cast<CCheckListBoxEx*>(this)->DefWindowProc(LB_GETITEMDATA, WPARAM(index), 0));
    return Valid(raw) ? reinterpret_cast<Record*>(raw) : nullptr;
}

CCheckListBoxEx::Record* CCheckListBoxEx::EnsureRecord(int index)
{
    // The slot has three cases: -1 (LB_ERR) means no such entry, 0 an entry that has no record
    // yet, and other values are the record. Entries of a list with strings start without one and
    // get it here on first need.
    const auto raw = uintptr_t(DefWindowProc(LB_GETITEMDATA, WPARAM(index), 0));
    if (raw == uintptr_t(-1))
        return nullptr;
    if (raw)
        return reinterpret_cast<Record*>(raw);
    auto* record = new Record;
    if (DefWindowProc(LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(record)) == LB_ERR) {
        delete record;
        return nullptr;
    }
    return record;
}

bool CCheckListBoxEx::AutoStyle() const
{
    // Style 0, when none was chosen, counts as automatic and behaves as a two-state box.
    return m_checkStyle == 0 || m_checkStyle == BS_AUTOCHECKBOX || m_checkStyle == BS_AUTO3STATE;
}

void CCheckListBoxEx::SetCheck(int index, int state)
{
    // Two-state styles have no partial state, so the call is ignored and the entry keeps its old
    // state.
    if (state == 2 && (m_checkStyle == BS_CHECKBOX || m_checkStyle == BS_AUTOCHECKBOX))
        return;
    Record* record = EnsureRecord(index);
    if (!record)
        return;
    // This flag outlives the partial state itself; NextState uses it to offer partial again later.
    if (state == 2)
        record->flags |= kWasIndeterminate;
    record->flags = (record->flags & ~kStateMask) | (DWORD(state) & kStateMask);
    InvalidateCheck(index);
}

int CCheckListBoxEx::GetCheck(int index) const
{
    const Record* record = GetRecord(index);
    return record ? int(record->flags & kStateMask) : 0;
}

void CCheckListBoxEx::Enable(int index, BOOL enable)
{
    Record* record = EnsureRecord(index);
    if (!record)
        return;
    record->flags = enable ? (record->flags | kEnabled) : (record->flags & ~kEnabled);
    RECT item{};
    if (DefWindowProc(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) != LB_ERR)
        InvalidateRect(m_hWnd, &item, FALSE);
}

BOOL CCheckListBoxEx::IsEnabled(int index) const
{
    const Record* record = GetRecord(index);
    // An entry without a record was never disabled, so it counts as enabled.
    return !record || (record->flags & kEnabled);
}

CCheckListBoxItemData* CCheckListBoxEx::GetItemObject(int index) const
{
    const Record* record = GetRecord(index);
    // The cast relies on the rule that item data, when set, is a CCheckListBoxItemData.
    return record && Valid(record->data) ? reinterpret_cast<CCheckListBoxItemData*>(record->data) : nullptr;
}

int CCheckListBoxEx::FindItemByKey(DWORD key) const
{
    for (int i = 0, count = GetCount(); i < count; ++i)
        if (const CCheckListBoxItemData* object = GetItemObject(i); object && object->m_key == key)
            return i;
    return -1;
}

void CCheckListBoxEx::SetSelectionCheck(int state)
{
    // Selected but disabled entries keep their state.
    for (int i = 0, count = GetCount(); i < count; ++i)
        if (GetSel(i) > 0 && IsEnabled(i))
            SetCheck(i, state);
}

void CCheckListBoxEx::InvalidateCheck(int index)
{
    RECT item{};
    if (DefWindowProc(LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
        return;
    // The same rectangle as the check box in PreDrawItem, so a change of state repaints the box
    // without making the text flicker.
    item.right = item.left + m_checkWidth;
    InflateRect(&item, -m_margin, -m_margin);
    InvalidateRect(m_hWnd, &item, FALSE);
}

int CCheckListBoxEx::CheckFromPoint(POINT point, BOOL& inCheck) const
{
    inCheck = FALSE;
    const int count = GetCount();
    const int top = GetTopIndex();
    const DWORD style = GetStyle();
    // Equal rows allow plain arithmetic: with rows of 20, top entry 3 and y = 45 the result is 3 +
    // 45 / 20 = 5. The height is held to at least 1 because an error value or 0 would spoil the
    // division.
    if ((style & LBS_OWNERDRAWFIXED) && !(style & LBS_OWNERDRAWVARIABLE)) {
        const int row = std::max(1, GetItemHeight(0));
        if (point.y < 0 || point.y >= (count - top) * row)
            return -1;
        inCheck = point.x < m_checkWidth;
        return top + point.y / row;
    }
    // Rows of differing heights have to be tested one by one, starting at the first visible entry.
    for (int i = top; i < count; ++i) {
        RECT item{};
        if (SendMessage(LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)) == LB_ERR)
            break;
        if (PtInRect(&item, point)) {
            inCheck = point.x < item.left + m_checkWidth;
            return i;
        }
    }
    return -1;
}

int CCheckListBoxEx::NextState(int index) const
{
    const Record* record = GetRecord(index);
    // With BS_AUTO3STATE an entry that was once partial runs 2, 0, 1, 2; one that never was runs
    // 0, 1, 0. A state beyond the cycle is first cut to its last value, so 2 in a two-state cycle
    // is treated as 1 and turns to 0.
    const int cycle = m_checkStyle == BS_AUTO3STATE && (!record || (record->flags & kWasIndeterminate)) ? 3 : 2;
    int state = record ? int(record->flags & kStateMask) : 0;
    if (state >= cycle)
        state = cycle - 1;
    return (state + 1) % cycle;
}

// Sent and not posted, so the parent's handler runs before this returns; call it after SetCheck,
// so that the handler reads the new state.
void CCheckListBoxEx::NotifyParent()
{
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), kCheckChange),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

// A press anywhere on an entry turns its check, not only a press on the box.
void CCheckListBoxEx::OnButtonDown(POINT point, UINT message, WPARAM wParam, LPARAM lParam)
{
    ::SetFocus(m_hWnd);
    BOOL inCheck = FALSE;
    const int index = CheckFromPoint(point, inCheck);
    // A disabled entry swallows the press: neither its check nor the selection changes, though the
    // list has taken the focus.
    if (index >= 0 && !IsEnabled(index))
        return;
    // Without an automatic style the press just selects, and changing the check is left to the
    // owner.
    if (index < 0 || m_checkStyle == BS_CHECKBOX || m_checkStyle == BS_3STATE) {
        DefWindowProc(message, wParam, lParam);
        return;
    }
    const int state = NextState(index);
    SetCheck(index, state);
    // In a multiple selection that includes the pressed entry, all enabled selected entries take
    // the pressed entry's new state, not each its own next one. The list box does not get the
    // press then, as it would reduce or alter the selection.
    if ((GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) && GetSel(index) > 0)
        SetSelectionCheck(state);
    else
        DefWindowProc(message, wParam, lParam);
    NotifyParent();
}

// Space on the caret entry; false when the key is left to the list box.
bool CCheckListBoxEx::OnSpace()
{
    const int index = int(SendMessage(LB_GETCARETINDEX));
    // The upper bound also covers an empty list, where even index 0 is out of range.
    if (!AutoStyle() || index < 0 || index >= GetCount())
        return false;
    const DWORD style = GetStyle();
    const bool enabled = IsEnabled(index);
    // With LBS_MULTIPLESEL, Space on an unselected entry just selects it; on a selected one it
    // turns the check and then deselects it. A disabled entry ends up deselected.
    if (style & LBS_MULTIPLESEL) {
        const bool selected = GetSel(index) > 0;
        if (enabled && selected) {
            SetCheck(index, NextState(index));
            NotifyParent();
        }
        SetSel(index, enabled ? !selected : FALSE);
        return true;
    }
    if (enabled) {
        const int state = NextState(index);
        SetCheck(index, state);
        if (style & LBS_EXTENDEDSEL)
            SetSelectionCheck(state);
        // The disabled cases below send no notification, since no check changed, but still consume
        // the key.
        NotifyParent();
    } else if (style & LBS_EXTENDEDSEL) {
        SetSel(index, FALSE);
    } else {
        SetCurSel(-1);
    }
    return true;
}

void CCheckListBoxEx::SetupMetrics()
{
    HDC dc = GetDC(m_hWnd);
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetrics(dc, &metrics);
    m_textHeight = metrics.tmHeight;
    const int box = GetCheckBoxSize().cy;
    // The gap between row and box must be even to give equal margins. Example: a box of 13 and a
    // height of 20 differ by 7, so the height becomes 21, the margin 4 and the check column 13 + 2
    // * 4 = 21.
    int height = CalcItemHeight(dc, font, FALSE, TRUE) + 4;
    if ((height - box) % 2)
        ++height;
    // The font goes back out of the device context before the context is released.
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    m_margin = (height - box) / 2;
    m_checkWidth = box + 2 * m_margin;
    m_minItemHeight = height;
    DefWindowProc(LB_SETITEMHEIGHT, 0, LPARAM(height));
}

void CCheckListBoxEx::PreSubclassWindow()
{
    // A list box taken over from a dialog was created before this class saw its messages, so its
    // row height is set here.
    CListBox::PreSubclassWindow();
    SetupMetrics();
}

LRESULT CCheckListBoxEx::FindData(UINT message, int start, uintptr_t data)
{
    // The list box's own search would compare record pointers, so the caller's data is compared
    // here. A start of -1 means from the first entry, and an entry without a record matches data
    // 0.
    for (int i = std::max(0, start), count = GetCount(); i < count; ++i) {
        const Record* record = GetRecord(i);
        if ((record ? record->data : 0) == data) {
            if (message == LB_SELECTSTRING)
                SetCurSel(i);
            return i;
        }
    }
    return LB_ERR;
}

LRESULT CCheckListBoxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages can arrive while no window is attached; the style then reads as 0.
    const DWORD style = m_hWnd ? GetStyle() : 0;
    const bool hasStrings = (style & LBS_HASSTRINGS) != 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    // A double click is handled as a second press, so two quick clicks turn the check twice.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, WM_LBUTTONDOWN, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && OnSpace())
            return 0;
        break;
    case WM_CREATE:
    case WM_SETFONT: {
        // The base class goes first, because SetupMetrics asks the window for the font that this
        // message may have just set.
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        if ((style & LBS_OWNERDRAWFIXED) && hasStrings)
            SetupMetrics();
        return result;
    }
    case WM_DESTROY:
        // The list box forgets its entries without telling anyone: their records go here.
        for (int i = GetCount() - 1; i >= 0; --i)
            ReleaseRecord(i);
        break;
    case LB_DELETESTRING:
        // Before the entry goes, while its index still leads to its record.
        ReleaseRecord(int(wParam));
        break;
    case LB_RESETCONTENT:
        for (int i = GetCount() - 1; i >= 0; --i)
            ReleaseRecord(i);
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // Without strings lParam is the caller's data, so it is wrapped in an enabled record
        // before it is stored. If the insertion fails, no entry holds the record and it is deleted
        // at once.
        if (!hasStrings) {
            auto* record = new Record{kEnabled, uintptr_t(lParam)};
            const LRESULT index = CListBox::WindowProc(message, wParam, reinterpret_cast<LPARAM>(record));
            if (index < 0)
                delete record;
            return index;
        }
        break;
    case LB_FINDSTRING:
    case LB_SELECTSTRING:
        if (!hasStrings)
            return FindData(message, int(wParam), uintptr_t(lParam));
        break;
    case LB_FINDSTRINGEXACT:
        if (!hasStrings && !(style & LBS_SORT))
            return FindData(message, int(wParam), uintptr_t(lParam));
        break;
    case LB_GETITEMDATA: {
        const auto raw = uintptr_t(DefWindowProc(message, wParam, lParam));
        // A slot of 0 and the error value -1 hold no record and are returned as they are.
        return Valid(raw) ? LRESULT(reinterpret_cast<Record*>(raw)->data) : LRESULT(raw);
    }
    case LB_SETITEMDATA: {
        Record* record = EnsureRecord(int(wParam));
        if (!record)
            return LB_ERR;
        // Replaces the pointer without deleting an object stored earlier; the list frees just the
        // one present when the entry goes.
        record->data = uintptr_t(lParam);
        return 0;
    }
    case LB_SETITEMHEIGHT:
        // Callers may make rows taller but not lower than the check box and font need: with a
        // minimum of 21, a request for 10 becomes 21.
        return CListBox::WindowProc(message, wParam, std::max<LPARAM>(lParam, m_minItemHeight));
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

BOOL CCheckListBoxEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_CTLCOLORLISTBOX:
        if (const ControlColorSet* colors = ThemeColors()) {
            const bool enabled = IsWindowEnabled();
            SetTextColor(reinterpret_cast<HDC>(wParam), enabled ? colors->text : colors->textDisabled);
            SetBkColor(reinterpret_cast<HDC>(wParam), enabled ? colors->window : colors->windowDisabled);
            // The system uses the brush after this returns, so it lives in a member until the next
            // request replaces it.
            m_background.DeleteObject();
            m_background.CreateSolidBrush(enabled ? colors->window : colors->windowDisabled);
            if (result)
                *result = reinterpret_cast<LRESULT>(HBRUSH(m_background));
            return TRUE;
        }
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    case WM_DRAWITEM:
        PreDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_MEASUREITEM:
        PreMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        break;
    case WM_DELETEITEM:
        PreDeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        break;
    default:
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    }
    if (result)
        *result = TRUE;
    return TRUE;
}

void CCheckListBoxEx::GetItemColors(const DRAWITEMSTRUCT& drawItem, COLORREF& text, COLORREF& background) const
{
    const bool selected = (drawItem.itemState & ODS_SELECTED) && !m_plainSelection;
    // An entry's own colours count only when both are set, and they win even over the disabled
    // look. With plain selection a selected entry keeps them too.
    if (Valid(drawItem.itemData) && !selected) {
        const auto* object = reinterpret_cast<const CCheckListBoxItemData*>(drawItem.itemData);
        if (object->m_textColor != CCheckListBoxItemData::kNoColor &&
            object->m_backColor != CCheckListBoxItemData::kNoColor) {
            text = object->m_textColor;
            background = object->m_backColor;
            return;
        }
    }
    const int index = int(drawItem.itemID);
    const ControlColorSet* colors = ThemeColors();
    const COLORREF window = colors ? colors->window : GetSysColor(COLOR_WINDOW);
    // Disabled is tested before selected, so a disabled entry does not take the highlight colours.
    if (!IsWindowEnabled() || (index >= 0 && !IsEnabled(index))) {
        text = colors ? colors->textDisabled : kDisabledText;
        background = window;
    } else if (selected) {
        text = colors ? colors->selectionText : GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = colors ? colors->selection : GetSysColor(COLOR_HIGHLIGHT);
        return;
    } else {
        text = colors ? colors->text : GetSysColor(COLOR_WINDOWTEXT);
        background = window;
    }
    if (text == background)
        text = kTextLikeBackground;
}

void CCheckListBoxEx::PreDrawItem(DRAWITEMSTRUCT* drawItem)
{
    // Works on a copy, so the sender's structure keeps the record pointer while the hooks see the
    // caller's data.
    DRAWITEMSTRUCT copy = *drawItem;
    const int index = int(copy.itemID);
    const Record* record = index >= 0 ? GetRecord(index) : nullptr;
    copy.itemData = record ? record->data : 0;
    COLORREF text = 0, background = 0;
    GetItemColors(copy, text, background);
    const COLORREF oldText = SetTextColor(copy.hDC, text);
    const COLORREF oldBack = SetBkColor(copy.hDC, background);

    RECT check = copy.rcItem;
    check.right = check.left + m_checkWidth;
    InflateRect(&check, -m_margin, -m_margin);
    // A negative index comes with an empty list that has the focus: there is no row to fill and no
    // box to draw.
    if (index >= 0 && (copy.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        RECT fill = copy.rcItem;
        if (!m_plainSelection && (copy.itemState & ODS_SELECTED)) {
            DrawDoubleFrame(copy.hDC, fill, (copy.itemState & ODS_FOCUS) ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
            // The fill starts inside the two-pixel frame so as not to cover it.
            InflateRect(&fill, -2, -2);
        }
        FillSolid(copy.hDC, fill, background);
        const bool disabled = !IsWindowEnabled() || (record && !(record->flags & kEnabled));
        DrawThemedCheckBox(copy.hDC, check, record ? int(record->flags & kStateMask) : 0, disabled ? kDisabledCheck : 0);
    }
    // Moves the left edge past the check column: with a margin of 4 and a box of 13 that is 4 + 13
    // + 4 = 21 pixels, and DrawItem gets just the rest of the row.
    copy.rcItem.left = check.right + m_margin;
    DrawItem(&copy);
    SetTextColor(copy.hDC, oldText);
    SetBkColor(copy.hDC, oldBack);
}

void CCheckListBoxEx::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    const RECT& rect = drawItem->rcItem;
    const int index = int(drawItem->itemID);
    if (index >= 0 && (drawItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (GetStyle() & LBS_HASSTRINGS)) {
        CString text;
        GetText(index, text);
        const int dpi = GetDeviceCaps(drawItem->hDC, LOGPIXELSX);
        // An odd spare pixel goes above the text: a row of 21 with text of 16 leaves 5, so the
        // text starts 2 + 1 = 3 pixels down. Text taller than the row starts at its top.
        const int spare = RectHeight(rect) - m_textHeight;
        const int y = rect.top + std::max(0, spare / 2) + (spare > 0 && spare % 2 ? 1 : 0);
        HGDIOBJ old = SelectObject(drawItem->hDC, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
        // ETO_OPAQUE fills the whole text area with the background colour. The indent is 2 pixels
        // at 96 dpi and 3 at 144.
        ExtTextOut(drawItem->hDC, rect.left + MulDiv(2, dpi, 96), y, ETO_OPAQUE, &rect, text.GetString(),
                   UINT(text.GetLength()), nullptr);
        SelectObject(drawItem->hDC, old);
    }
    if (drawItem->itemAction & ODA_FOCUS) {
        RECT whole = rect;
        // PreDrawItem has cut off the check column; the focus mark takes it in again to span the
        // full row.
        whole.left = 0;
        if (m_plainSelection)
            DrawFocusRect(drawItem->hDC, &whole);
        else if (drawItem->itemState & ODS_SELECTED)
            DrawDoubleFrame(drawItem->hDC, whole,
                            (drawItem->itemState & ODS_FOCUS) ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT));
    }
}

void CCheckListBoxEx::PreMeasureItem(MEASUREITEMSTRUCT* measure)
{
    MEASUREITEMSTRUCT copy = *measure;
    copy.itemHeight = UINT(m_minItemHeight);
    copy.itemWidth = UINT(-1);
    // Just variable rows are measured entry by entry, so only then is there a record to look up.
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        const Record* record = GetRecord(int(copy.itemID));
        copy.itemData = record ? record->data : 0;
    }
    MeasureItem(&copy);
    // The hook may raise the height, but the row still has to hold the check box.
    measure->itemHeight = std::max(copy.itemHeight, UINT(m_minItemHeight));
    measure->itemWidth = copy.itemWidth;
}

// Entries leave through here whether or not the parent hands WM_DELETEITEM back to the list; the
// record's place is cleared first, so a reflected WM_DELETEITEM that follows finds nothing to free.
void CCheckListBoxEx::ReleaseRecord(int index)
{
    const auto raw = uintptr_t(DefWindowProc(LB_GETITEMDATA, WPARAM(index), 0));
    if (!Valid(raw))
        return;
    DefWindowProc(LB_SETITEMDATA, WPARAM(index), 0);
    // The record travels in the structure, as its slot in the list is already empty.
    DELETEITEMSTRUCT deletion{ODT_LISTBOX, UINT(GetDlgCtrlID()), UINT(index), m_hWnd, raw};
    PreDeleteItem(&deletion);
}

// The entry's own data object goes with its record. The hook hears of the data first, while the
// object still lives.
void CCheckListBoxEx::PreDeleteItem(DELETEITEMSTRUCT* deletion)
{
    uintptr_t raw = deletion->itemData;
    // A message without data falls back to the slot; after ReleaseRecord that is 0 as well, and
    // the method stops below without freeing twice.
    if (!raw)
        raw = uintptr_t(DefWindowProc(LB_GETITEMDATA, WPARAM(deletion->itemID), 0));
    if (!Valid(raw))
        return;
    auto* record = reinterpret_cast<Record*>(raw);
    DELETEITEMSTRUCT copy = *deletion;
    copy.itemData = record->data;
    DeleteItem(&copy);
    // Callers therefore hand over objects made with new and must not delete them or share one
    // between entries.
    if (Valid(record->data))
        delete reinterpret_cast<CCheckListBoxItemData*>(record->data);
    delete record;
}
