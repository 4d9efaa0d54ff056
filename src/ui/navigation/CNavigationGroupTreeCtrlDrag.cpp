// CNavigationGroupTreeCtrl: folders and groups dragged between the rows. A line between two rows shows
// where the dragged one would go; dropped, the item manager stores the new place and the tree moves
// the item with its checks, expansion and active folder.
#include "ui/navigation/CNavigationGroupTreeCtrl.h"

#include "core/log/CLogMan.h"
#include "draw/WindowSurfaces.h"
#include "items/CCtrlTreeFolderElem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/navigation/CNavigationBar.h"

namespace {

// The 2-pixel bar across the row width on a row edge (one pixel above it, one below).
RECT LineOnEdge(int width, int y)
{
    // With y = 40 the rectangle runs from 39 to 41; FillRect leaves out the bottom edge, so pixel
    // rows 39 and 40 are painted.
    return RECT{0, y - 1, width, y + 1};
}

} // namespace

// Walks the siblings to the end; null for a group without folders, which the caller has to handle.
HTREEITEM CNavigationGroupTreeCtrl::LastFolderOf(HTREEITEM group) const
{
    HTREEITEM last = nullptr;
    for (HTREEITEM child = GetChildItem(group); child; child = GetNextSiblingItem(child))
        last = child;
    return last;
}

// On false, after is null but line may already be filled in (a folder over another kind's groups),
// so line counts only on true. For a dragged folder, after is the folder to follow or the group to
// enter at the top; for a dragged group it is TVI_FIRST, a group, or a folder standing for its
// group.
bool CNavigationGroupTreeCtrl::FindInsertionPlace(CPoint point, RECT& line, HTREEITEM& after) const
{
    after = nullptr;
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    const HTREEITEM c = HitTest(POINT{point.x, point.y}, nullptr);
    if (!c) {
        // Below the rows: after the last visible one.
        HTREEITEM last = nullptr;
        for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item))
            last = item;
        if (!last)
            return false;
        RECT row{};
        GetItemRect(last, &row, FALSE);
        line = LineOnEdge(width, row.bottom);
        // With a group dragged this can be a folder row; DropGroup then goes up to its group.
        after = last;
        return true;
    }
    RECT row{};
    GetItemRect(c, &row, FALSE);
    // A row from 20 to 40 splits at 30: y = 29 means before the row, y = 30 after it.
    const bool lower = point.y >= (row.top + row.bottom) / 2;
    const bool isGroup = GetParentItem(c) == nullptr;
    if (GetDragMode() == treeitemkind::kFolderGroup) {
        if (!isGroup) {
            // Only under a group's last folder: the dragged group goes after that group.
            if (!lower || GetNextSiblingItem(c))
                return false;
            line = LineOnEdge(width, row.bottom);
            after = GetParentItem(c);
            return true;
        }
        if (!lower) {
            if (c == GetRootItem()) {
                // Drawn wholly inside the row: with the tree scrolled to the top, a line on the
                // edge would lose its upper pixel outside the client area.
                line = RECT{0, row.top, width, row.top + 2};
                after = TVI_FIRST;
            } else {
                line = LineOnEdge(width, row.top);
                after = GetPrevSiblingItem(c);
            }
            return true;
        }
        // Below an open group's own row the line would part the group from its folders. The place
        // after such a group is reached from the lower half of its last folder or the upper half
        // of the next group.
        if (GetChildItem(c))
            return false;
        line = LineOnEdge(width, row.bottom);
        after = c;
        return true;
    }
    if (lower) {
        line = LineOnEdge(width, row.bottom);
        after = c;
    } else if (c == GetRootItem()) {
        // Above the first group a folder would belong to no group.
        return false;
    } else {
        line = LineOnEdge(width, row.top);
        if (!isGroup) {
            // Before the first folder of a group: following the group item itself means its top
            // place.
            const HTREEITEM previous = GetPrevSiblingItem(c);
            after = previous ? previous : GetParentItem(c);
        } else {
            // The group is not the first, so one precedes it. The line above a group means the end
            // of the previous group, or its top place when that group is empty.
            const HTREEITEM previousGroup = GetPrevSiblingItem(c);
            const HTREEITEM last = LastFolderOf(previousGroup);
            after = last ? last : previousGroup;
        }
    }
    // A folder stays among the groups of its own kind (this database's, an account's).
    const CCtrlTreeFolderElem* dragged = GetFolderData(GetDragSourceItem());
    // Always a real item here: TVI_FIRST arises only for a dragged group, and that branch has
    // returned.
    const CCtrlTreeFolderElem* place = GetFolderData(after);
    if (!dragged || !place || place->m_rootType != dragged->m_rootType) {
        MessageBeep(MB_ICONWARNING);
        after = nullptr;
        return false;
    }
    return true;
}

DROPEFFECT CNavigationGroupTreeCtrl::InsertionDragOver(CPoint point)
{
    // At the start of a drag the pointer still rests on the dragged row: the move cursor shows,
    // but without a line InsertionDrop does nothing.
    if (HitTest(POINT{point.x, point.y}, nullptr) == GetDragSourceItem() && !m_lineShown)
        return DROPEFFECT_MOVE;
    RECT line{};
    HTREEITEM after = nullptr;
    const bool found = FindInsertionPlace(point, line, after);
    if (m_lineShown && found && EqualRect(&line, &m_insertionLine)) {
        // The same line can stand for another item: with a group dragged, the lower half of the
        // last folder gives its group, the space below the rows gives the folder. So the place is
        // stored even when nothing is redrawn.
        m_dropInsertAfter = after;
        return DROPEFFECT_MOVE;
    }
    // The old line goes first: hiding it repaints at once and would otherwise wipe a new line that
    // overlaps it.
    HideInsertionLine();
    m_dropInsertAfter = found ? after : nullptr;
    if (!found)
        return DROPEFFECT_NONE;
    // Painted straight onto the window and not from WM_PAINT, so repainting the rows beneath is
    // enough to remove it.
    if (HDC dc = ::GetDC(m_hWnd)) {
        const COLORREF colour = IsDarkColor(PaneBackground()) ? RGB(255, 255, 255) : RGB(0, 0, 0);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &line, brush);
        DeleteObject(brush);
        ::ReleaseDC(m_hWnd, dc);
    }
    m_insertionLine = line;
    m_lineShown = true;
    return DROPEFFECT_MOVE;
}

void CNavigationGroupTreeCtrl::HideInsertionLine()
{
    if (!m_lineShown)
        return;
    // Cleared before UpdateWindow paints, so GetInsertionLine already gives null during that
    // paint.
    m_lineShown = false;
    ::InvalidateRect(m_hWnd, &m_insertionLine, TRUE);
    UpdateWindow();
}

void CNavigationGroupTreeCtrl::ScrollDuringDrag(int code)
{
    HideInsertionLine();
    SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

BOOL CNavigationGroupTreeCtrl::InsertionDrop()
{
    // Copied out first: the line and the place are reset below, and the source and mode belong to
    // the drag that EndFolderDrag ends.
    const HTREEITEM dragged = GetDragSourceItem();
    const int mode = GetDragMode();
    const bool shown = m_lineShown;
    const HTREEITEM after = m_dropInsertAfter;
    HideInsertionLine();
    m_dropInsertAfter = nullptr;
    EndFolderDrag();
    if (!shown || !after || after == dragged)
        return FALSE;
    CNavigationBar* bar = GetNavigationBar();
    const CCtrlTreeFolderElem* data = GetFolderData(dragged);
    if (!data) {
        GetAppLog()->WriteLine(u"the dragged item has no data", 1, __FILE__, __LINE__);
        return FALSE;
    }
    if (!bar)
        return FALSE;
    return mode == treeitemkind::kFolderGroup ? DropGroup(*bar, dragged, after) : DropFolder(*bar, dragged, after);
}

BOOL CNavigationGroupTreeCtrl::DropGroup(CNavigationBar& bar, HTREEITEM group, HTREEITEM after)
{
    int afterUid = 0;
    // TVI_FIRST is a marker, not an item, and must not reach GetParentItem or GetFolderData; the
    // very top is stored as uid 0.
    if (after != TVI_FIRST) {
        // Climbing comes before the comparison, so a place after one of the dragged group's own
        // folders counts as after itself.
        if (GetParentItem(after))
            after = GetParentItem(after);
        // After itself, or after the group already before it: the order stays.
        if (after == group || after == GetPrevSiblingItem(group))
            return FALSE;
        const CCtrlTreeFolderElem* place = GetFolderData(after);
        if (!place) {
            GetAppLog()->WriteLine(u"the drop place has no data", 1, __FILE__, __LINE__);
            return FALSE;
        }
        afterUid = place->m_uid;
    } else if (group == GetRootItem()) {
        return FALSE;
    }
    if (!bar.StoreGroupMove(GetFolderData(group)->m_uid, afterUid))
        return FALSE;
    // The new order is already stored here, so a failing tree move leaves the two in disagreement.
    if (!MoveGroupItem(group, after)) {
        bar.OnFatalMismatch();
        return FALSE;
    }
    return TRUE;
}

BOOL CNavigationGroupTreeCtrl::DropFolder(CNavigationBar& bar, HTREEITEM folder, HTREEITEM after)
{
    const HTREEITEM oldGroup = GetParentItem(folder);
    HTREEITEM newGroup = nullptr, insertAfter = nullptr;
    int afterUid = 0;
    // An item without a parent is a group; its top place is stored as afterUid 0 and inserted with
    // TVI_FIRST.
    if (!GetParentItem(after)) {
        // Onto a group: its first folder (nothing to do when it already is).
        if (GetChildItem(after) == folder)
            return FALSE;
        newGroup = after;
        insertAfter = TVI_FIRST;
    } else {
        newGroup = GetParentItem(after);
        insertAfter = after;
        afterUid = GetFolderData(after) ? GetFolderData(after)->m_uid : 0;
    }
    const CCtrlTreeFolderElem* groupData = GetFolderData(newGroup);
    const CCtrlTreeFolderElem* oldGroupData = GetFolderData(oldGroup);
    if (!groupData || !oldGroupData)
        return FALSE;
    // The folder leaves the group it was dragged out of, and only that one.
    if (!bar.StoreFolderGroupMove(GetFolderData(folder)->m_uid, afterUid, groupData->m_uid, oldGroupData->m_uid))
        return FALSE;
    if (!MoveFolderItem(folder, newGroup, insertAfter)) {
        bar.OnFatalMismatch();
        return FALSE;
    }
    if (newGroup != oldGroup) {
        // EnsureActiveChecked may check a folder, so it runs before the two group checks are
        // worked out from their folders. A move inside one group changes neither group's set of
        // folders.
        EnsureActiveChecked();
        UpdateGroupCheck(newGroup);
        UpdateGroupCheck(oldGroup);
    }
    return TRUE;
}
