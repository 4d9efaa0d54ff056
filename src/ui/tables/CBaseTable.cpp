/*
 * Holds what the drawn tables share: the visual items, their state bits, the saving of the
 * selection around a reload, redraw requests and the routing of window messages. WindowProc turns
 * messages into calls of virtual methods, so derived tables supply layout, drawing and
 * hit-testing. Rows are matched either by uid alone, which covers all rows of an item, or by uid
 * and start, which means one occurrence. The hot, focus and anchor members are indexes into
 * m_items and go stale when rows are replaced, so SaveSelection and RestoreSelection carry them
 * over a reload as uids and starts.
 */
#include "ui/tables/CBaseTable.h"

#include "ui/extensions/IMainFrame.h"

#include "draw/CDC.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/IVisualItemTable.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/COccurrenceSet.h"
#include "ui/extensions/MainCommands.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CBaseTable, CBaseWnd)

namespace {

// Lines one notch of the wheel scrolls (the desktop's usual setting).
constexpr int kWheelScrollLines = 3;

} // namespace

CBaseTable::CBaseTable() = default;

CBaseTable::~CBaseTable()
{
    m_items.DeleteAll();
    m_categoryFonts.RemoveAll();
}

CString CBaseTable::SectionName()
{
    CString name;
    return GetKindName(name);
}

// Answers null for an index outside the list, so callers may pass an unset index such as the -1 of
// m_nHotIndex.
CBaseVisualItem* CBaseTable::GetVisualItem(int index) const
{
    return index >= 0 && index < m_items.GetSize() ? m_items.GetAt(index) : nullptr;
}

void CBaseTable::GetItemRect(int index, RECT& rect)
{
    GetVisualItemRect(GetVisualItem(index), rect);
}

BOOL CBaseTable::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!item) {
        rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    rect = *item;
    return TRUE;
}

void CBaseTable::InvalidateItem(const CBaseVisualItem* item)
{
    if (!item || !m_hWnd)
        return;
    RECT rect;
    GetVisualItemRect(item, rect);
    if (rect.bottom != rect.top)
        InvalidateRect(m_hWnd, &rect, TRUE);
}

void CBaseTable::DeleteAllVisualItems()
{
    m_items.DeleteAll();
    m_nHotIndex = -1;
}

void CBaseTable::RemoveVisualItemsOfType(int kind)
{
    // Walks backwards because a removal moves the later rows down by one; going forwards would
    // skip the row after each one removed.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items.GetAt(i)->m_kind == kind)
            RemoveVisualItem(i);
}

// Takes over the item even when it fails: without memory for the list the item is deleted, so
// after FALSE the caller must not use its pointer.
BOOL CBaseTable::AddVisualItem(CBaseVisualItem* item)
{
    if (RunUnlessOutOfMemory([&] { m_items.Add(item); }))
        return TRUE;
    delete item;
    return FALSE;
}

// The rows go in either case and have to be loaded again; a null request only skips the settings.
void CBaseTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    if (request && request->m_reloadSettings)
        LoadSettings(0);
    DeleteAllVisualItems();
}

// Metrics are measured after the new fonts are made, and the layout follows the metrics, so the
// order matters. Without a window GetDC gives the screen's context, the client rectangle stays
// empty and no relayout runs.
void CBaseTable::RefreshFonts()
{
    HDC dc = GetDC(m_hWnd);
    CreateFonts(dc, SectionName());
    CalcRowMetrics(dc);
    ReleaseDC(m_hWnd, dc);
    UpdateLayoutMetrics();
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    if (client.right > client.left && client.bottom > client.top)
        Relayout(FALSE);
}

void CBaseTable::ClearAll()
{
    DeleteAllVisualItems();
    m_categoryFonts.RemoveAll();
}

const IVisualItemTable* CBaseTable::GetRowSource() const
{
    return dynamic_cast<const IVisualItemTable*>(this);
}

CWnd* CBaseTable::GetViewWnd()
{
    HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return owner ? CWnd::FromHandle(owner) : nullptr;
}

void CBaseTable::ScheduleDetailsUpdate()
{
    if (IMainFrame* frame = GetMainFrame())
        frame->RestartFocusTimer();
}

LRESULT CBaseTable::SendNotify(int code)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    NMHDR header{m_hWnd, UINT_PTR(::GetDlgCtrlID(m_hWnd)), UINT(code)};
    return ::SendMessageW(parent, WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

void CBaseTable::NotifyKeyDown(UINT key, UINT flags)
{
    SendKeyDownNotify(m_hWnd ? ::GetParent(m_hWnd) : nullptr, key, flags);
}

void CBaseTable::ReloadSettings()
{
    LoadSettings(0);
    HDC dc = GetDC(m_hWnd);
    CreateFonts(dc, SectionName());
    CalcRowMetrics(dc);
    ReleaseDC(m_hWnd, dc);
    UpdateColors();
    UpdateLayoutMetrics();
    Relayout(FALSE);
    InvalidateAll();
}

void CBaseTable::OnFolderRemoved(int folderUid)
{
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if (m_items.GetAt(i)->m_folderUid == folderUid)
            RemoveVisualItem(i);
}

// Without matchOccurrence every row of the uid goes. With it, for an item shown on Monday, Tuesday
// and Wednesday and given Tuesday's start, the Tuesday row goes and the other two stay, stamped
// with the new modified time if updateOthers is set. The answer tells only whether a row was
// removed.
BOOL CBaseTable::RemoveItemVisuals(int uid, const COleDateTime& start, BOOL matchOccurrence, BOOL updateOthers,
                                   const FILETIME& modified)
{
    BOOL removed = FALSE;
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        CBaseVisualItem* item = m_items.GetAt(i);
        if (item->m_uid != uid)
            continue;
        if (!matchOccurrence || item->IsSameOccurrence(uid, start)) {
            RemoveVisualItem(i);
            removed = TRUE;
        } else if (updateOthers) {
            item->m_modified = modified;
        }
    }
    return removed;
}

BOOL CBaseTable::RemoveVisualItemsWithFlags(DWORD mask)
{
    BOOL removed = FALSE;
    // A row needs every bit of the mask: mask 3 passes over a state of 1, and mask 0 would remove
    // all rows.
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        if ((m_items.GetAt(i)->m_state & mask) == mask) {
            RemoveVisualItem(i);
            removed = TRUE;
        }
    return removed;
}

// The index must be valid, as it is not checked here. The hot index keeps pointing at its row:
// with 5 hot, removing row 3 makes it 4, removing row 5 makes it -1 and removing row 8 leaves it.
int CBaseTable::RemoveVisualItem(int index)
{
    m_items.RemoveAt(index);
    if (m_nHotIndex == index)
        m_nHotIndex = -1;
    else if (m_nHotIndex > index)
        --m_nHotIndex;
    return m_nHotIndex;
}

void CBaseTable::OpenSelectedItem()
{
    HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (owner)
        ::SendMessageW(owner, WM_COMMAND, cmd::kOpenItem, 0);
}

void CBaseTable::InvalidateAll()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CBaseTable::GetContentRect(RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rect);
}

// The table deletes itself, so it must have been made with new, must have no other owner, and must
// not be touched after the call.
void CBaseTable::Destroy()
{
    DeleteAllVisualItems();
    delete this;
}

// Collects the selected rows, leaving out group rows. An owning list gets clones that outlast the
// table's rows; any other list gets the table's own pointers, which hold only until those rows are
// removed.
int CBaseTable::GetSelectedObjects(CVisualItemList& list, int kind, BOOL distinctOccurrences)
{
    list.RemoveAll();
    COccurrenceSet seen(size_t(m_items.GetSize()), distinctOccurrences != FALSE);
    for (CBaseVisualItem* item : m_items) {
        if (!item->HasState(visualstate::kSelected) || item->IsGroupItem())
            continue;
        if (kind != kAnyItemKind && item->m_kind != kind)
            continue;
        if (seen.Insert(item->m_uid, item->m_start))
            list.Add(list.OwnsItems() ? item->Clone() : item);
    }
    return list.GetSize();
}

// Works like GetSelectedObjects but tests neither for the selection nor for group rows.
int CBaseTable::GetObjectsOfType(CVisualItemList& list, int kind, BOOL distinctOccurrences)
{
    list.RemoveAll();
    COccurrenceSet seen(size_t(m_items.GetSize()), distinctOccurrences != FALSE);
    for (CBaseVisualItem* item : m_items) {
        if (kind != kAnyItemKind && item->m_kind != kind)
            continue;
        if (seen.Insert(item->m_uid, item->m_start))
            list.Add(list.OwnsItems() ? item->Clone() : item);
    }
    return list.GetSize();
}

CBaseVisualItem* CBaseTable::FindVisualItem(int uid, const COleDateTime& start)
{
    for (CBaseVisualItem* item : m_items)
        if (item->IsSameOccurrence(uid, start))
            return item;
    return nullptr;
}

CBaseVisualItem* CBaseTable::FindVisualItemById(int uid)
{
    for (CBaseVisualItem* item : m_items)
        if (item->m_uid == uid)
            return item;
    return nullptr;
}

// Distinct occurrences at every size, so the count the status bar shows keeps its meaning at any
// number of items.
int CBaseTable::GetDisplayedItemCount()
{
    COccurrenceSet seen(size_t(m_items.GetSize()));
    int count = 0;
    for (const CBaseVisualItem* item : m_items)
        count += seen.Insert(item->m_uid, item->m_start) ? 1 : 0;
    return count;
}

void CBaseTable::SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort)
{
    m_sortingColumns = columns;
    if (save)
        WriteStoredSortingColumns(SectionName(), m_sortingColumns);
}

void CBaseTable::PreparePrinting(HDC printerDc, CTablePrintJob& job)
{
    CreateFonts(printerDc, job.section);
    CalcRowMetrics(printerDc);
}

// Counts rows, hidden ones too, so an occurrence shown in several rows counts several times;
// IsSingleItemSelected compares occurrences instead.
int CBaseTable::GetSelectedCount() const
{
    int count = 0;
    for (const CBaseVisualItem* item : m_items)
        count += item->HasState(visualstate::kSelected) ? 1 : 0;
    return count;
}

int CBaseTable::GetFirstSelectedIndex() const
{
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* item = m_items.GetAt(i);
        if (item->HasState(visualstate::kSelected) && !item->HasState(visualstate::kHidden | visualstate::kNotPlaced))
            return i;
    }
    return -1;
}

BOOL CBaseTable::IsSingleItemSelected() const
{
    const CBaseVisualItem* first = nullptr;
    for (const CBaseVisualItem* item : m_items) {
        if (!item->HasState(visualstate::kSelected))
            continue;
        if (!first)
            first = item;
        else if (!first->IsSameOccurrence(*item))
            return FALSE;
    }
    return first != nullptr;
}

int CBaseTable::FindVisualItemIndex(const CBaseVisualItem* item) const
{
    if (!item)
        return -1;
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (m_items.GetAt(i)->IsSameOccurrence(*item))
            return i;
    return -1;
}

int CBaseTable::FindOccurrenceIndex(const tagSELECTEDVITEMINFOEX& record) const
{
    COleDateTime start(record.start);
    // The status is restored separately, since the double alone cannot tell an invalid or null
    // date from a real one.
    start.SetStatus(COleDateTime::DateTimeStatus(record.startStatus));
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* item = m_items.GetAt(i);
        if (record.matchOccurrence ? item->IsSameOccurrence(record.uid, start) : item->m_uid == record.uid)
            return i;
    }
    return -1;
}

BOOL CBaseTable::ModifyItemFlags(int uid, const COleDateTime& start, BOOL matchOccurrence, DWORD value, DWORD mask,
                                 BOOL redraw)
{
    BOOL changed = FALSE;
    for (CBaseVisualItem* item : m_items) {
        if (item->m_uid != uid || (matchOccurrence && !item->IsSameOccurrence(uid, start)))
            continue;
        // With state 6, value 1 and mask 3, the value gives 1 and the old state keeps 4, so the
        // row ends at 5.
        const DWORD state = (value & mask) | (item->m_state & ~mask & ~value);
        if (state == item->m_state)
            continue;
        item->m_state = state;
        changed = TRUE;
        if (redraw)
            InvalidateItem(item);
    }
    return changed;
}

BOOL CBaseTable::ModifyAllItemFlags(DWORD value, DWORD mask, BOOL redraw)
{
    BOOL changed = FALSE;
    for (CBaseVisualItem* item : m_items) {
        if (item->HasState(visualstate::kHidden | visualstate::kNotPlaced))
            continue;
        const DWORD state = (value & mask) | (item->m_state & ~mask & ~value);
        if (state == item->m_state)
            continue;
        item->m_state = state;
        changed = TRUE;
        if (redraw)
            InvalidateItem(item);
    }
    return changed;
}

namespace {
// TRUE means that a row passed the test, not that something was redrawn, since InvalidateItem
// skips rows without height.
template <typename Test>
BOOL InvalidateWhere(CBaseTable& table, Test test)
{
    BOOL any = FALSE;
    for (CBaseVisualItem* item : table.m_items)
        if (test(*item)) {
            table.InvalidateItem(item);
            any = TRUE;
        }
    return any;
}

// A task in the task list or task pad is recorded by uid alone, so it is found again after its
// start has changed; elsewhere the start has to match too.
tagSELECTEDVITEMINFOEX SelectionRecord(const CBaseVisualItem& item, int tableType, DWORD state)
{
    const bool byUid =
        item.m_kind == itemkind::kTask && (tableType == tabletype::kTasks || tableType == tabletype::kTaskPad);
    return tagSELECTEDVITEMINFOEX{item.m_uid, byUid ? 0 : 1, double(item.m_start), int(item.m_start.GetStatus()),
                                  state};
}
} // namespace

BOOL CBaseTable::InvalidateSelected()
{
    return InvalidateWhere(*this, [](const CBaseVisualItem& i) { return i.HasState(visualstate::kSelected); });
}

BOOL CBaseTable::InvalidateFolderItems(int folderUid)
{
    return InvalidateWhere(*this, [&](const CBaseVisualItem& i) { return i.m_folderUid == folderUid; });
}

BOOL CBaseTable::InvalidateNoteItems()
{
    return InvalidateWhere(*this, [](const CBaseVisualItem& i) { return i.m_kind == itemkind::kNote; });
}

BOOL CBaseTable::InvalidateTaskItems()
{
    return InvalidateWhere(*this, [](const CBaseVisualItem& i) { return i.m_kind == itemkind::kTask; });
}

// Call it before the rows are dropped. A uid of 0 in the focus or anchor record stands for none,
// which is why both are cleared first.
void CBaseTable::SaveSelection(std::vector<tagSELECTEDVITEMINFOEX>& selection, tagSELECTEDVITEMINFOEX& focus,
                               tagSELECTEDVITEMINFOEX& anchor)
{
    focus = tagSELECTEDVITEMINFOEX{};
    anchor = tagSELECTEDVITEMINFOEX{};
    selection.clear();
    for (const CBaseVisualItem* item : m_items)
        if (item->HasState(visualstate::kFocused | visualstate::kSelected))
            selection.push_back(SelectionRecord(*item, m_nTableType, item->m_state & 3));
    const bool reportLike = IsReportLike();
    // Report-like tables track a focus row, the others a hot row; an index outside the list gives
    // null and leaves the record empty.
    if (const CBaseVisualItem* item = GetVisualItem(reportLike ? m_nFocusIndex : m_nHotIndex))
        focus = SelectionRecord(*item, m_nTableType, 0);
    if (reportLike)
        if (const CBaseVisualItem* item = GetVisualItem(m_nAnchorIndex))
            anchor = SelectionRecord(*item, m_nTableType, 0);
}

// Expects the rows to be loaded again. A saved row that is gone is passed over, rows not in the
// records keep the state they have, and the state changes ask for no redraw.
void CBaseTable::RestoreSelection(const std::vector<tagSELECTEDVITEMINFOEX>& selection,
                                  const tagSELECTEDVITEMINFOEX& focus, const tagSELECTEDVITEMINFOEX& anchor)
{
    for (const tagSELECTEDVITEMINFOEX& record : selection) {
        COleDateTime start(record.start);
        start.SetStatus(COleDateTime::DateTimeStatus(record.startStatus));
        ModifyItemFlags(record.uid, start, record.matchOccurrence, record.state & 3, 3, FALSE);
    }
    if (focus.uid == 0)
        return;
    const int index = FindOccurrenceIndex(focus);
    if (index < 0)
        return;
    if (IsReportLike()) {
        SetFocusIndex(index);
        const int anchorIndex = anchor.uid != 0 ? FindOccurrenceIndex(anchor) : -1;
        // An anchor that was not saved or is gone falls back to the focus row, so a range
        // selection still has a start.
        SetAnchorIndex(anchorIndex >= 0 ? anchorIndex : index);
    } else {
        m_nHotIndex = index;
    }
}

// An empty folder list also answers TRUE.
BOOL CBaseTable::AreAllFoldersReadOnly() const
{
    for (const CFolderInfo& folder : m_folders)
        if (!folder.IsReadOnly() || folder.m_folderType == foldertype::kCalendarNotes ||
            folder.m_folderType == foldertype::kCalendarTasks)
            return FALSE;
    return TRUE;
}

void CBaseTable::OnMouseMoveBase(UINT keys, CPoint point)
{
    if (GetCapture() != m_hWnd) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    if (!m_bButtonDown)
        return;
    // The pointer must pass the threshold in one direction: with a threshold of 4, a move of 4
    // pixels starts nothing and one of 5 starts the drag.
    const int threshold = DragThreshold();
    if (std::abs(point.x - m_ptButtonDown.x) <= threshold && std::abs(point.y - m_ptButtonDown.y) <= threshold)
        return;
    // The press is ended before the drag loop runs, so that a later move cannot start a second
    // drag from the same point.
    m_bButtonDown = FALSE;
    m_nClickState = 0;
    ReleaseCapture();
    UpdateWindow();
    if (StartDrag(dragkind::kMouse))
        BeginDragDrop(m_ptButtonDown.x, m_ptButtonDown.y);
    // The capture was given up for the drag; report-like tables take it back if the pointer is
    // still over them.
    if (IsReportLike()) {
        POINT cursor;
        GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (PtInRect(&client, cursor))
            SetCapture(m_hWnd);
    }
}

void CBaseTable::OnContextMenuRequest(HWND window, CPoint screen)
{
    CPoint client;
    // From the keyboard the menu is the selected row's, shown below that row (the point there lies past
    // the row, so it must not choose the menu).
    const bool fromKeyboard = screen.x == -1 && screen.y == -1;
    if (fromKeyboard) {
        const int selected = GetFirstSelectedIndex();
        RECT rect{};
        if (selected >= 0) {
            GetItemRect(selected, rect);
            client = CPoint(rect.left, rect.bottom);
        } else if (IsReportLike()) {
            client = CPoint(0, GetHeaderHeight());
        }
        screen = client;
        ::ClientToScreen(m_hWnd, &screen);
    } else {
        if (window != m_hWnd)
            return;
        client = screen;
        ::ScreenToClient(m_hWnd, &client);
    }
    const int popup = GetContextMenuId(fromKeyboard ? CPoint(-1, -1) : client);
    if (popup != -1)
        NotifyParent(popup, screen.x, screen.y);
}

BOOL CBaseTable::OnMouseWheel(int delta, CPoint screen)
{
    // Wheel messages go to the window with the focus, which need not be the one under the pointer.
    if (WindowFromPoint(screen) != m_hWnd)
        return FALSE;
    // One notch up is a delta of 120 and gives -3, three lines up; a finer step of 60 gives -1,
    // and one of 30 is cut to 0 lines.
    const int lines = -(delta * kWheelScrollLines / WHEEL_DELTA);
    // A month steps one period per message, whatever the size of the delta.
    if (m_nTableType == tabletype::kMonth) {
        // The period steps are the main window's commands (its ribbon's Previous and Next).
        if (CWnd* frame = GetTopLevelParent())
            frame->SendMessage(WM_COMMAND, delta > 0 ? cmd::kPreviousPeriod : cmd::kNextPeriod);
        return TRUE;
    }
    BOOL scrolled = FALSE;
    const DWORD style = GetStyle();
    if ((style & WS_VSCROLL) || CustomScrollBar_GetState(m_hWnd)) {
        // OnScroll stands before the or, so it runs for each line even after one has scrolled; the
        // other way round the calls would stop at the first success.
        for (int i = 0; i < std::abs(lines); ++i)
            scrolled = OnScroll(lines > 0 ? 0x1FF : 0x0FF, 0) || scrolled;
    } else if (style & WS_HSCROLL) {
        // Sideways there is one step per message, however many lines were worked out.
        scrolled = OnScroll(lines > 0 ? 0xFF01 : 0xFF00, 0);
    }
    if (scrolled)
        UpdateWindow();
    return scrolled;
}

LRESULT CBaseTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // Registering needs the window handle, so it follows the base call, and the target knows
        // its table before the first drag can reach it.
        m_dropTarget.m_pImpl = this;
        m_dropTarget.Register(this);
        return result;
    }
    case WM_DESTROY:
        m_dropTarget.Revoke();
        return CWnd::WindowProc(message, wParam, lParam);
    // Claims the background as erased, since Draw paints into a memory context first and a
    // separate erase would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        // The memory context is declared after the paint context and so is destroyed first, while
        // the paint context is still open.
        CPaintDC paint(m_hWnd);
        CVLMemDC memory(&paint, this);
        Draw(memory.GetDrawDC()->GetSafeHdc());
        return 0;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A size of 0 by 0, as when the window is minimised, keeps the old layout and any open
        // edit.
        if (lParam != 0) {
            EndInplaceEdit(TRUE);
            UpdateLayoutMetrics();
            Relayout(FALSE);
        }
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnFocusGained();
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnFocusLost();
        return result;
    }
    case WM_LBUTTONDOWN:
        OnItemButtonDown(UINT(wParam), CPoint(lParam).x, CPoint(lParam).y);
        return 0;
    case WM_LBUTTONUP:
        // Both press flags are cleared before the handler runs, and the details update is
        // scheduled after it, when the handler has settled the selection.
        m_bButtonDown = FALSE;
        m_bSecondPress = FALSE;
        OnItemButtonUp(UINT(wParam), CPoint(lParam).x, CPoint(lParam).y);
        ScheduleDetailsUpdate();
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        OnItemDoubleClick(UINT(wParam), CPoint(lParam).x, CPoint(lParam).y);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMoveBase(UINT(wParam), CPoint(lParam));
        return 0;
    case WM_CONTEXTMENU:
        OnContextMenuRequest(HWND(wParam), CPoint(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        OnItemRightButtonDown(UINT(wParam), CPoint(lParam).x, CPoint(lParam).y);
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_RBUTTONUP:
        ScheduleDetailsUpdate();
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_SETCURSOR:
        // Answering TRUE keeps the default handling from putting back the class cursor; over
        // borders and scroll bars the default still decides.
        if (HWND(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT)
            return TRUE;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_MOUSEWHEEL:
        // What the table does not scroll itself goes on to the view that holds it (DefWindowProc hands
        // it to the parent): the day and week views scroll their hours there.
        if (OnMouseWheel(int16_t(HIWORD(wParam)), CPoint(lParam)))
            return TRUE;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_CANCELMODE: {
        // The base call comes first so that the default handling can release the capture before
        // the drag is undone.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        EndDrag();
        return result;
    }
    // Asks a dialog to pass on keys it would take itself, such as Tab, Enter and the arrows.
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (OnItemKey(UINT(wParam)))
            return 0;
        return CBaseWnd::WindowProc(message, wParam, lParam);
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
