/*
 * Answers OLE drags over a navigation tree, telling folder drags from table-row drags by their
 * clipboard format. Entering counts as a first move; each move works out the effect anew and
 * updates the lit row, and leaving clears it. A dragged folder lands on the row the last move left
 * lit, so FolderDrop relies on FolderDragOver having run, while table rows are looked up again
 * from the drop point. Group trees show an insertion line for folders instead and keep that
 * position themselves. Edge scrolling runs beside this with its own state, m_scrollCode and
 * m_nextScroll.
 */
#include "ui/navigation/CNavigationDropTarget.h"

#include "items/CCtrlTreeFolderElem.h"
#include "platform/window/ScrollBars.h"
#include "items/ItemFlags.h"
#include "ui/common/FixedNameTable.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CNavigationGroupTreeCtrl.h"
#include "ui/navigation/CNavigationTreeCtrl.h"

#include <algorithm>

namespace {

// The data object of a drag of table rows ("QRVN_DD_Table").
bool IsTableDrag(COleDataObject* data)
{
    // Registering the same name gives the same id in every process of the session, so the static
    // only saves repeating the call on each mouse move.
    static const UINT format = RegisterClipboardFormatW(GetFixedName(kFixedNameTableDragFormat));
    return data != nullptr && data->IsDataAvailable(CLIPFORMAT(format));
}

// The data object of a folder dragged inside a navigation tree ("QRVN_DD_NavTree").
bool IsFolderDrag(COleDataObject* data)
{
    static const UINT format = RegisterClipboardFormatW(GetFixedName(kFixedNameNavTreeFormat));
    return data != nullptr && data->IsDataAvailable(CLIPFORMAT(format));
}

} // namespace

HTREEITEM CNavigationDropTarget::ItemAt(CPoint point) const
{
    // The label, its icon and the space to the right of the label count as the item; the indent
    // and the expand button do not, so pointing there gives null.
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(POINT{point.x, point.y}, &flags);
    return item && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)) ? item : nullptr;
}

DROPEFFECT CNavigationDropTarget::FolderDragOver(DWORD keyState, CPoint point)
{
    // Only the tree the drag started in knows the folder; a connection the user only reads takes none.
    CNavigationBar* bar = m_tree.GetNavigationBar();
    if (m_tree.IsGroupTree()) {
        auto& groups = static_cast<CNavigationGroupTreeCtrl&>(m_tree);
        // The insertion line is taken away before refusing, otherwise it would stay where an
        // earlier, accepted move had drawn it.
        if (!m_tree.GetDragSourceItem() || !bar || bar->IsDatabaseReadOnly()) {
            groups.HideInsertionLine();
            return DROPEFFECT_NONE;
        }
        return groups.InsertionDragOver(point);
    }
    const HTREEITEM item = ItemAt(point);
    // The highlight is touched only when the row changes, since this runs on every mouse move and
    // each change repaints rows.
    if (m_tree.GetDropHilightItem() != item)
        m_tree.SelectDropTarget(item);
    if (!item || !m_tree.GetDragSourceItem() || m_tree.GetSection() != CNavigationTreeCtrl::kFoldersSection ||
        !bar || bar->IsDatabaseReadOnly())
        return DROPEFFECT_NONE;
    return m_tree.GetFolderDropEffect(item, keyState);
}

BOOL CNavigationDropTarget::FolderDrop(DROPEFFECT effect)
{
    // The target of a group tree is the insertion position from the last move, so no lit row is
    // read here.
    if (m_tree.IsGroupTree())
        return effect == DROPEFFECT_MOVE && static_cast<CNavigationGroupTreeCtrl&>(m_tree).InsertionDrop();
    // Both handles are fetched before the two calls below, which clear the highlight and end the
    // drag that they come from.
    const HTREEITEM target = m_tree.GetDropHilightItem();
    const HTREEITEM dragged = m_tree.GetDragSourceItem();
    m_tree.SelectDropTarget(nullptr);
    m_tree.EndFolderDrag();
    CNavigationBar* bar = m_tree.GetNavigationBar();
    const CCtrlTreeFolderElem* folder = m_tree.GetFolderData(dragged);
    const CCtrlTreeFolderElem* onto = m_tree.GetFolderData(target);
    if (!bar || !folder || !onto || effect != DROPEFFECT_MOVE)
        return FALSE;
    // Only the direct children of the target are compared, by exact name. The test comes before
    // the choice between deleting and moving, so it holds for the deleted place too.
    for (HTREEITEM child = m_tree.GetChildItem(target); child; child = m_tree.GetNextSiblingItem(child))
        if (const CCtrlTreeFolderElem* data = m_tree.GetFolderData(child); data && data->m_name == folder->m_name) {
            CNavigationBar::WarnSameNameInDestination(m_tree.GetSafeHwnd());
            return FALSE;
        }
    BOOL done = FALSE;
    if (CNavigationTreeCtrl::IsDeletedPlace(*onto)) {
        done = bar->DeleteTreeItem(m_tree, dragged, FALSE);
    } else {
        // Read before the move, because it tells where the folder came from; a restored folder is
        // opened afterwards, a plain move leaves the open folder alone.
        const bool restore = folder->IsDeleted();
        done = bar->MoveFolderTo(m_tree, dragged, target);
        if (done && restore)
            m_tree.PostFolderRequest(CNavigationTreeCtrl::kOpenFolderFocus);
    }
    return done;
}

const CCtrlTreeFolderElem* CNavigationDropTarget::NodeAt(COleDataObject* data, DWORD keyState, CPoint point,
                                                         DROPEFFECT& effect, HTREEITEM& item) const
{
    // Both outputs are reset first, but item can still be set when null is returned, for example
    // over a disabled folder. Callers must therefore use item only together with a returned node.
    effect = DROPEFFECT_NONE;
    item = nullptr;
    if (!IsTableDrag(data))
        return nullptr;
    UINT flags = 0;
    item = m_tree.HitTest(POINT{point.x, point.y}, &flags);
    if (item == nullptr || !(flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)))
        return nullptr;
    const CCtrlTreeFolderElem* node = m_tree.GetFolderData(item);
    if (node == nullptr || (node->m_stateFlags & treeitemstate::kDisabled))
        return nullptr;
    const bool category = node->m_itemKind == treeitemkind::kContactGroup;
    if (node->m_itemKind != treeitemkind::kFolder && !category)
        return nullptr;
    // The keys pick among the effects the node allows. A contact category offers only a move, so
    // keys that ask for something it lacks can end in no effect, and then the node is refused as
    // well.
    effect = DropEffectFromKeys(keyState, category ? DROPEFFECT_MOVE : DROPEFFECT_COPY | DROPEFFECT_MOVE);
    return effect == DROPEFFECT_NONE ? nullptr : node;
}

int CNavigationDropTarget::ScrollCodeAt(CPoint point) const
{
    // Without a vertical scroll bar or range there is nothing to scroll, and a point outside the
    // client area asks for nothing either.
    SCROLLINFO info{sizeof(info), SIF_ALL};
    if (!::GetScrollInfo(m_tree.GetSafeHwnd(), SB_VERT, &info) || info.nMax <= 0)
        return -1;
    RECT client{};
    m_tree.GetClientRect(&client);
    if (!PtInRect(&client, POINT{point.x, point.y}))
        return -1;
    const bool canUp = info.nPos > info.nMin;
    // The last visible line is nPos + nPage - 1. With nMax 49 and a page of 10, position 39 gives
    // 48 and can still go down, position 40 gives 49 and cannot. A page of 0 counts as one line.
    const bool canDown = info.nPos + std::max<int>(1, int(info.nPage)) - 1 < info.nMax;
    if (canUp && point.y < client.top + m_nScrollInset)
        return SB_LINEUP;
    if (canDown && point.y >= client.bottom - m_nScrollInset)
        return SB_LINEDOWN;
    return -1;
}

DROPEFFECT CNavigationDropTarget::OnDragScroll(CWnd*, DWORD, CPoint point)
{
    const int code = ScrollCodeAt(point);
    if (code < 0) {
        // Forgetting the direction makes the next entry into a band start afresh, with a line at
        // once and the longer wait after it.
        m_scrollCode = -1;
        return DROPEFFECT_NONE;
    }
    const DWORD now = GetTickCount();
    // The signed difference keeps working when the tick count wraps: with now at 0xFFFFFFF0 and
    // the next scroll due at 0x10 it is -32, so the wait goes on.
    if (code == m_scrollCode && int(now - m_nextScroll) < 0)
        return DROPEFFECT_SCROLL;
    // Must compare with the old m_scrollCode before it is overwritten below: a new direction waits
    // the delay, a continued one the interval.
    m_nextScroll = now + (code == m_scrollCode ? m_nScrollInterval : m_nScrollDelay);
    m_scrollCode = code;
    if (m_tree.IsGroupTree())
        static_cast<CNavigationGroupTreeCtrl&>(m_tree).ScrollDuringDrag(code);
    else
        m_tree.SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    return DROPEFFECT_SCROLL;
}

DROPEFFECT CNavigationDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT CNavigationDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    if (IsFolderDrag(data))
        return FolderDragOver(keyState, point);
    DROPEFFECT effect = DROPEFFECT_NONE;
    HTREEITEM item = nullptr;
    const CCtrlTreeFolderElem* node = NodeAt(data, keyState, point, effect, item);
    // NodeAt may report an item it refuses, so the highlight follows the node and not the item.
    const HTREEITEM lit = node != nullptr ? item : nullptr;
    if (m_tree.GetDropHilightItem() != lit)
        m_tree.SelectDropTarget(lit);
    return effect;
}

void CNavigationDropTarget::OnDragLeave(CWnd*)
{
    // A drag that comes back starts its scrolling anew, and neither kind of marker is left behind
    // in the tree.
    m_scrollCode = -1;
    if (m_tree.IsGroupTree())
        static_cast<CNavigationGroupTreeCtrl&>(m_tree).HideInsertionLine();
    m_tree.SelectDropTarget(nullptr);
}

BOOL CNavigationDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    if (IsFolderDrag(data))
        return FolderDrop(effect);
    m_tree.SelectDropTarget(nullptr);
    // The effect NodeAt computes for no keys is not compared with the drag's own effect; the call
    // serves to find a node that accepts drops.
    DROPEFFECT allowed = DROPEFFECT_NONE;
    HTREEITEM item = nullptr;
    // The node as the last move over it found it; the effect is the one the drag settled on.
    const CCtrlTreeFolderElem* node = NodeAt(data, 0, point, allowed, item);
    if (node == nullptr || (effect != DROPEFFECT_MOVE && effect != DROPEFFECT_COPY))
        return FALSE;
    // The move-only rule for categories is tested again here, because effect comes from the caller
    // and not from NodeAt.
    if (node->m_itemKind == treeitemkind::kContactGroup && effect != DROPEFFECT_MOVE)
        return FALSE;
    IMainFrame* frame = GetMainFrame();
    ICanvasView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    if (view == nullptr)
        return FALSE;
    // A copy of the node: the view's work may rebuild the tree under it.
    const CCtrlTreeFolderElem target(*node);
    return view->DropItemsOnFolder(target, target.m_itemKind, target.m_name, int(effect));
}
