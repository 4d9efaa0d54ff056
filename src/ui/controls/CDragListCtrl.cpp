/*
 * Turns a drag within the list into a row move. OnBeginDrag notes the row and stays in DoDragDrop
 * while the drop target calls back into this same object: hovering works out m_dropPosition and
 * m_indicator, and OnDrop uses them for MoveRow and NotifyMoved. m_draggedRow links the two ends.
 * It is -1 unless this list started the drag, so a row from another such list can hover here but
 * moves nothing.
 */
#include "ui/controls/CDragListCtrl.h"

#include "core/log/CLogMan.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/base/Exceptions.h"
#include "platform/window/Cursors.h"
#include "platform/window/DataObject.h"
#include "platform/window/InputRouting.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FixedNameTable.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CDragListCtrl, CCustomListCtrl)

BEGIN_MESSAGE_MAP(CDragListCtrl, CCustomListCtrl)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

namespace {
// Windows gives the same id for the same registered name, so every list using this name recognises
// the others' data.
CLIPFORMAT RowDragFormat()
{
    static const CLIPFORMAT format = CLIPFORMAT(RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat)));
    return format;
}
} // namespace

CDragListCtrl::~CDragListCtrl()
{
    m_dropTarget.Revoke();
}

void CDragListCtrl::RegisterDropTarget()
{
    m_dropTarget.m_pImpl = this;
    m_dropTarget.Register(this);
}

void CDragListCtrl::PreSubclassWindow()
{
    CCustomListCtrl::PreSubclassWindow();
    // Needed for an existing control taken over by subclassing, which receives no WM_CREATE.
    RegisterDropTarget();
}

LRESULT CDragListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        m_dropTarget.Revoke(); // a window made again under this object registers afresh
    const LRESULT result = CCustomListCtrl::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result != -1)
        RegisterDropTarget();
    else if (message == WM_PAINT && !m_indicator.IsRectEmpty())
        FillIndicator(); // the line stays over rows repainted beneath it
    return result;
}

void CDragListCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* record = reinterpret_cast<const NMLISTVIEW*>(header);
    COleDataSource* source = new COleDataSource;
    source->CacheData(RowDragFormat(), "", 0);
    m_draggedRow = record->iItem;
    SetFocus();
    SetItemState(m_draggedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    // The drag starts once the pointer leaves this rectangle, at least 3 pixels each way; a system
    // value of 4 makes it 4.
    const int drag = std::max(3, GetSystemMetrics(SM_CXDRAG));
    const RECT start{cursor.x - drag, cursor.y - drag, cursor.x + drag, cursor.y + drag};
    // Paints the new selection now, since DoDragDrop does not return until the drag has ended.
    UpdateWindow();
    try {
        COleDropSource plain;
        source->DoDragDrop(DROPEFFECT_MOVE, &start, &plain);
    } catch (CException*) {
        QLOG_ERROR(HRESULT(1), CString());
        delete source;
        // Reset on this path too; otherwise a later drop from another list would move this row.
        m_draggedRow = -1;
        throw;
    }
    delete source;
    m_draggedRow = -1;
}

void CDragListCtrl::OnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* record = reinterpret_cast<const NMITEMACTIVATE*>(header);
    LVHITTESTINFO hit{};
    hit.pt = record->ptAction;
    HitTest(&hit);
    // LVHT_ABOVE has the same value as LVHT_ONITEMSTATEICON, so the flag means the check box only
    // together with a valid row.
    if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMSTATEICON))
        SetItemState(hit.iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDragListCtrl::FillIndicator()
{
    // Draws straight on the window outside WM_PAINT, so a repaint can wipe the line; WindowProc
    // therefore draws it again after each WM_PAINT while it is set.
    HDC dc = ::GetDC(m_hWnd);
    HBRUSH brush = CreateSolidBrush(GetColors() ? GetColors()->text : GetSysColor(COLOR_WINDOWTEXT));
    FillRect(dc, &m_indicator, brush);
    DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

void CDragListCtrl::RemoveIndicator(bool update)
{
    if (m_indicator.IsRectEmpty())
        return;
    // The member is emptied before the repaint, because UpdateWindow sends WM_PAINT at once and
    // WindowProc would draw the old line again.
    const CRect shown = m_indicator;
    m_indicator = CRect();
    ::InvalidateRect(m_hWnd, &shown, TRUE);
    if (update)
        UpdateWindow();
}

DROPEFFECT CDragListCtrl::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    // Forgets the previous zone, so entering directly into a scroll zone scrolls a line at once.
    m_lastScrollCode = kNoDragScroll;
    return OnDragOver(data, keyState, point);
}

DROPEFFECT CDragListCtrl::OnDragOver(COleDataObject* data, DWORD, CPoint point)
{
    if (!data || !data->IsDataAvailable(RowDragFormat()))
        return DROPEFFECT_NONE;
    const int row = HitTest(point);
    // Over the dragged row itself no line appears until one has been shown elsewhere; a drop
    // before that does nothing, as OnDrop needs a line.
    if (row >= 0 && row == m_draggedRow && m_indicator.IsRectEmpty())
        return DROPEFFECT_MOVE;
    CRect line;
    int position = -1;
    if (row >= 0) {
        CRect bounds;
        GetItemRect(row, bounds, m_indicatorRectCode);
        line = bounds;
        // The nearer edge wins. For row 3 from 60 to 80 the middle is 70: y 72 puts the line at 78
        // to 81 with position 4, y 65 at 58 to 61 with position 3. The upper half of row 0 keeps
        // its line inside the row. With no row under the pointer the line stays empty and the drop
        // is refused.
        if (point.y >= bounds.top + (bounds.bottom - bounds.top) / 2) {
            line.top = bounds.bottom - 2;
            line.bottom = bounds.bottom + 1;
            position = row + 1;
        } else if (row > 0) {
            line.top = bounds.top - 2;
            line.bottom = bounds.top + 1;
            position = row;
        } else {
            line.bottom = bounds.top + 3;
            position = 0;
        }
    }
    m_dropPosition = position;
    if (!m_indicator.IsRectEmpty() && m_indicator != line)
        RemoveIndicator(true);
    m_indicator = line;
    if (!m_indicator.IsRectEmpty())
        FillIndicator();
    return m_indicator.IsRectEmpty() ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
}

DROPEFFECT CDragListCtrl::OnDragScroll(DWORD, CPoint point, WORD* scrollCode)
{
    *scrollCode = kNoDragScroll;
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &info) || info.nMax == 0)
        return DROPEFFECT_NONE;
    CRect client;
    GetClientRect(client);
    CRect inner = client;
    // An edge is a scroll zone only if there are rows left that way. With nMax 99 and a page of
    // 10, position 89 still has a bottom zone (99 <= 99), position 90 has none.
    if (info.nPos > info.nMin)
        inner.top += m_dropTarget.m_nScrollInset;
    if (info.nPos + int(std::max<UINT>(info.nPage, 1)) <= info.nMax)
        inner.bottom -= m_dropTarget.m_nScrollInset;
    WORD code = kNoDragScroll;
    // The vertical scroll code goes in the high byte and 0xFF, for no horizontal scrolling, in the
    // low one: SB_LINEDOWN (1) gives 0x01FF. OnDragScrollStep unpacks it by the same rule.
    if (client.PtInRect(point) && !inner.PtInRect(point))
        code = WORD((point.y < inner.top ? SB_LINEUP : SB_LINEDOWN) << 8 | 0xFF);
    // A line at once on coming into a zone; the drop target repeats it after its delay.
    if (code != kNoDragScroll && code != m_lastScrollCode)
        OnDragScrollStep(code);
    m_lastScrollCode = code;
    *scrollCode = code;
    return DROPEFFECT_SCROLL;
}

int CDragListCtrl::OnDragScrollStep(WORD scrollCode)
{
    const int vertical = scrollCode >> 8;
    if (vertical == 0xFF)
        return 0;
    // Erased first, since scrolling moves the pixels already on screen and would carry the line
    // along with the rows.
    RemoveIndicator(true);
    SendMessage(WM_VSCROLL, WPARAM(vertical));
    return 1;
}

void CDragListCtrl::OnDragLeave()
{
    RemoveIndicator(false);
}

// Inserts a copy and then deletes the original, so the position counts rows as they were before
// the move. With A B C D, MoveRow(0, 3) makes A B C A D, deletes row 0 and returns 2; MoveRow(3,
// 1) makes A D B C D, deletes row 4 and returns 1.
int CDragListCtrl::MoveRow(int from, int position)
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // A list without a header, or with an empty one, counts as having one column, so texts[0]
    // exists.
    const int columns = std::max(1, header ? int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1);
    std::vector<CString> texts;
    for (int column = 0; column < columns; ++column)
        texts.push_back(GetItemText(from, column));
    LVITEMW item{};
    item.mask = LVIF_STATE | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = from;
    item.stateMask = UINT(-1);
    GetItem(&item);

    const int row = InsertItem(position, texts[0].GetString());
    for (int column = 1; column < columns; ++column)
        SetItemText(row, column, texts[size_t(column)].GetString());
    LVITEMW copy = item;
    // State is left out here because SetItemState below sets it in full, with selection and focus
    // added.
    copy.mask = LVIF_IMAGE | LVIF_PARAM;
    copy.iItem = row;
    SetItem(&copy);
    SetItemState(row, item.state | LVIS_SELECTED | LVIS_FOCUSED, UINT(-1));
    DeleteItem(from < position ? from : from + 1);
    return from < position ? std::max(0, position - 1) : std::min(position, GetItemCount() - 1);
}

void CDragListCtrl::NotifyMoved(int newIndex)
{
    CWnd* owner = GetParent();
    if (!owner)
        return;
    // The record lives on the stack, which is enough because SendMessage returns only after the
    // owner has handled it; the owner must copy what it wants to keep.
    NMDRAGLISTMOVE record{{m_hWnd, UINT_PTR(GetDlgCtrlID()), kRowMoved}, newIndex};
    owner->SendMessage(WM_NOTIFY, WPARAM(record.hdr.idFrom), reinterpret_cast<LPARAM>(&record));
}

BOOL CDragListCtrl::OnDrop(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // Saved and reset first, so the drag state is already clear when the owner hears of the move.
    const int dragged = m_draggedRow;
    m_draggedRow = -1;
    m_lastScrollCode = kNoDragScroll;
    if (m_indicator.IsRectEmpty())
        return FALSE;
    RemoveIndicator(false);
    // A position equal to the dragged row means just before itself, so nothing is moved or
    // reported.
    if (dragged >= 0 && m_dropPosition != -1 && m_dropPosition != dragged)
        NotifyMoved(MoveRow(dragged, m_dropPosition));
    return TRUE;
}
