/*
 * Fills a tree control from the folder storage and keeps one item as the active folder, apart from
 * the control's own selection. Each item's lParam owns a CCtrlTreeFolderElem, freed when the
 * control reports the item deleted. Rebuild saves the active and collapsed uids, fills the tree
 * through AddFolderSubtree and puts both back. A mouse choice runs from OnLButtonDown through the
 * control to OnSelChanged, then SetActiveItem, and a request is posted to the main window. Derived
 * trees change this path by overriding the virtual steps.
 */
#include "ui/navigation/CNavigationTreeCtrl.h"

#include "controls/ItemShared.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "framework/CWinApp.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/IMainFrame.h"

#include <memory>

IMPLEMENT_DYNAMIC(CNavigationTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CNavigationTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, OnDeleteItem)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, OnSelChangedReflect)
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
    ON_MESSAGE(WM_HSCROLL, OnScrollChange)
    ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
    ON_MESSAGE(WM_SIZE, OnSizeMessage)
    ON_MESSAGE(WM_PAINT, OnPaintMessage)
    ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDED, OnItemExpanded)
    ON_NOTIFY_REFLECT_EX(TVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

namespace {

// Bold marks the active folder even while the selection is elsewhere; used as a mask, the pair
// clears both at once.
constexpr UINT kActiveState = TVIS_BOLD | TVIS_SELECTED;
// A filter argument for PassesFilter, not a folder type to compare with m_folderType.
constexpr int kEveryFolder = 1;
// The Folders tree's fallback: the system contacts folder.
constexpr int kFoldersFallbackType = foldertype::kContacts;
// Compared with m_folderType in RefusesActivation; that it equals kEveryFolder has no meaning.
constexpr int kFolderTypeOfNoItems = 1;

// Roots and folder groups do not count, so searches built on this pass over them but still look at
// their children.
bool IsFolderItem(const CCtrlTreeFolderElem& data)
{
    return data.m_itemKind == treeitemkind::kFolder || data.m_itemKind == treeitemkind::kContactGroup;
}

bool IsSystemFolderOfType(const CCtrlTreeFolderElem& data, int folderType)
{
    return data.IsSystem() && data.m_folderType == folderType;
}

// The callers do not go below an element that fails, so its whole subtree stays out of the tree.
bool PassesFilter(const CDbTreeFolderElem& element, int typeFilter)
{
    return typeFilter == kEveryFolder || element.ContainsFolderOfType(typeFilter);
}

} // namespace

// Null for an unknown section; Rebuild then gives up before it has deleted anything.
LPCWSTR NavigationTreeProfileSection(int section)
{
    switch (section) {
    case CNavigationTreeCtrl::kFoldersSection:
    case CNavigationTreeCtrl::kAnySection: return u"Folders";
    case foldertype::kEvents: return u"Calendar";
    case foldertype::kContacts: return u"Contacts";
    case foldertype::kNotes: return u"Notes";
    case foldertype::kTasks: return u"Tasks";
    default: return nullptr;
    }
}

BOOL CNavigationTreeCtrl::CreateTree(int section, int defaultFolderType, COLORREF backColor, CWnd* parent, UINT id)
{
    DWORD style = WS_CHILD | WS_VISIBLE | TVS_FULLROWSELECT | TVS_TRACKSELECT | TVS_SHOWSELALWAYS | TVS_LINESATROOT |
                  TVS_HASBUTTONS;
    // Only the Folders tree and the group trees reorder by dragging.
    if (!IsGroupTree() && section != kFoldersSection)
        style |= TVS_DISABLEDRAGDROP;
    if (!Create(style, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    // Set before ReadOptions, which decides by the section. Messages handled during Create still
    // see the former values.
    m_section = section;
    m_defaultFolderType = defaultFolderType;
    m_dropTarget.Register(this);
    SetBkColor(backColor);
    // The calendar tree's check boxes carry the calendars' colours instead.
    if (section == foldertype::kEvents)
        m_showColourBoxes = FALSE;
    // Virtual, so a derived tree reads its own options here, when the window already exists.
    ReadOptions();
    return TRUE;
}

// A missing entry counts as on. The calendar tree leaves m_colourFolders as it was. FALSE because
// no check boxes come or go in this class.
BOOL CNavigationTreeCtrl::ReadOptions()
{
    if (m_section != foldertype::kEvents)
        m_colourFolders = GetProfileInt(u"Nav", u"DCF", 1) != 0;
    return FALSE;
}

// A contact group is not a section folder, although the file-local IsFolderItem accepts it: it can
// be found by uid but not activated.
BOOL CNavigationTreeCtrl::IsSectionFolder(const CCtrlTreeFolderElem* data) const
{
    if (!data || data->m_itemKind != treeitemkind::kFolder)
        return FALSE;
    if (m_section == kFoldersSection || m_section == kAnySection)
        return TRUE;
    return data->m_folderType == m_section;
}

// The item keeps ownership of the result, which is valid only until the item is deleted. Pass a
// real item or null, not a marker such as TVI_ROOT or TVI_FIRST.
CCtrlTreeFolderElem* CNavigationTreeCtrl::GetFolderData(HTREEITEM item) const
{
    return item ? reinterpret_cast<CCtrlTreeFolderElem*>(GetItemData(item)) : nullptr;
}

// Runs for each deleted item, also the children of a deleted parent and the rows of
// DeleteAllItems. The remembered handles are dropped here so that none outlives its item;
// ReinsertMovedFolder relies on this to see that the active folder went.
BOOL CNavigationTreeCtrl::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    if (change->itemOld.hItem == m_activeItem)
        m_activeItem = nullptr;
    if (change->itemOld.hItem == m_dragSourceItem)
        m_dragSourceItem = nullptr;
    // The label editor must not stay open for an item that is going.
    if (change->itemOld.hItem == m_editedItem)
        EndEditItemLabel(FALSE, FALSE);
    // Data handed over to another item must first be taken out of the old item's lParam, or it is
    // freed here; deleting null does nothing.
    delete reinterpret_cast<CCtrlTreeFolderElem*>(change->itemOld.lParam);
    *result = 0;
    return TRUE; // the data was the tree's: nothing for the owner to do
}

BOOL CNavigationTreeCtrl::OnSelChangedReflect(NMHDR* header, LRESULT* result)
{
    // The result is dropped: the notification ends here in either case and the parent does not see
    // it.
    OnSelChanged(reinterpret_cast<const NMTREEVIEW*>(header));
    *result = 0;
    return TRUE;
}

// ---- Keys and presses ------------------------------------------------------------------------------

BOOL CNavigationTreeCtrl::NotifyKeyDown(WORD key)
{
    // An explicitly set key window comes before the parent.
    HWND parent = m_keyWindow ? m_keyWindow : ::GetParent(m_hWnd);
    if (!parent)
        return FALSE;
    // Built like the control's own TVN_KEYDOWN, so the receiver needs only one handler.
    NMTVKEYDOWN notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    notify.hdr.code = TVN_KEYDOWN;
    notify.wVKey = key;
    notify.flags = 0;
    ::SendMessageW(parent, WM_NOTIFY, WPARAM(notify.hdr.idFrom), reinterpret_cast<LPARAM>(&notify));
    // TRUE means that a window was there to be told, not that it used the key; PreTranslateMessage
    // then swallows the key either way.
    return TRUE;
}

BOOL CNavigationTreeCtrl::PreTranslateMessage(MSG* msg)
{
    // Only with the focus on the tree itself: while a label is edited the focus is in the edit
    // control, which needs Enter, Escape, Space and Delete for itself.
    if (msg->message == WM_KEYDOWN && ::GetFocus() == m_hWnd) {
        const WORD key = WORD(msg->wParam);
        // The high bit says the key is down now; the low bit is only the toggle state. Ctrl+Enter
        // is not sent to the owner and goes on to the base class.
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        // F2 too, which the control reports to its parent (a page of the pane), not to the owner.
        const bool toOwner = key == VK_TAB || (key == VK_RETURN && !ctrl) || key == VK_ESCAPE || key == VK_SPACE ||
                             key == VK_DELETE || key == VK_F2;
        if (toOwner && NotifyKeyDown(key))
            return TRUE;
    }
    if (msg->message == WM_RBUTTONDOWN && msg->hwnd == m_hWnd) {
        // The context menu comes from WM_CONTEXTMENU; the control never starts its own right drag.
        CloseLabelEditor();
        return TRUE;
    }
    return CTreeCtrl::PreTranslateMessage(msg);
}

// ---- Building ---------------------------------------------------------------------------------------

void CNavigationTreeCtrl::CollectCollapsedUids(HTREEITEM item, CArray<int, int>& uids) const
{
    // Walks the item, its later siblings and all levels below. Items without children have nothing
    // to collapse and are skipped; collapsed items inside a collapsed parent are recorded too.
    for (; item; item = GetNextSiblingItem(item)) {
        HTREEITEM child = GetChildItem(item);
        if (!child)
            continue;
        const CCtrlTreeFolderElem* data = GetFolderData(item);
        if (data && (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
            uids.Add(data->m_uid);
        CollectCollapsedUids(child, uids);
    }
}

// With uid 0 the search is for the system folder of folderType, otherwise for the uid alone.
// Groups do not match, but the folders in them do.
HTREEITEM CNavigationTreeCtrl::FindOverRoots(int uid, int folderType) const
{
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
        if (HTREEITEM found = FindInSubtree(root, uid, folderType, FALSE))
            return found;
    return nullptr;
}

// FALSE can also come after the tree was emptied: when an insertion fails, or when not even the
// fallback folder exists. There is then no active item.
BOOL CNavigationTreeCtrl::Rebuild()
{
    // Read before DeleteAllItems, which frees this data; from then on only the uid can be used.
    const CCtrlTreeFolderElem* active = GetActiveItemData();
    int activeUid = active ? active->m_uid : 0;
    CArray<int, int> collapsed;
    CollectCollapsedUids(GetRootItem(), collapsed);

    LPCWSTR profileSection = NavigationTreeProfileSection(m_section);
    if (!profileSection)
        return FALSE;
    const bool allFolders = m_section == kFoldersSection || m_section == kAnySection;
    const int typeFilter = allFolders ? kEveryFolder : m_section;
    const int fallbackType = allFolders ? kFoldersFallbackType : m_section;

    m_activeItem = nullptr;
    DeleteAllItems();
    if (m_storage) {
        for (int i = 0; i < m_storage->GetChildCount(); ++i) {
            const CDbTreeFolderElem& element = *m_storage->GetChildAt(i);
            // Roots without children are left out, as are those that fail the filter.
            if (element.GetChildCount() == 0 || !PassesFilter(element, typeFilter))
                continue;
            // The Folders trees open as the storage says; a tree of one section opens everything,
            // and the collapsed items are closed again below.
            if (!AddFolderSubtree(*m_storage, TVI_ROOT, element, typeFilter, allFolders ? element.m_expanded : TRUE))
                return FALSE;
        }
    }
    // Searched with FindAnyItem because roots and groups can be collapsed too, and the folder
    // searches would not match them. Uids no longer in the tree are skipped.
    for (int i = 0; i < collapsed.GetSize(); ++i)
        if (HTREEITEM item = FindAnyItem(GetRootItem(), collapsed[i]))
            Expand(item, TVE_COLLAPSE);

    // The order is the folder active before, then the one remembered in the profile, then the
    // system folder.
    if (activeUid == 0)
        activeUid = int(GetProfileInt(profileSection, u"LF", 0));
    // Uid 0 must not reach FindOverRoots here: it would switch to a search by type, with type 0.
    HTREEITEM item = activeUid != 0 ? FindOverRoots(activeUid, 0) : nullptr;
    if (!item)
        item = FindSystemFolderItem(fallbackType);
    if (!item)
        return FALSE;
    m_activeItem = item;
    SetItemState(item, kActiveState, kActiveState);
    // Selecting by code does not arrive as TVC_BYMOUSE, so OnSelChanged of this class posts no
    // request and the view is not opened again.
    SelectItem(item);
    SyncScrollBars();
    return TRUE;
}

BOOL CNavigationTreeCtrl::RebuildLocked()
{
    // While a window above holds the lock (the pane made again whole), it releases it.
    const BOOL locked = ::LockWindowUpdate(m_hWnd);
    const BOOL built = Rebuild();
    // Windows allows one locked window at a time. Unlocking without having got the lock would end
    // the one held by the window above.
    if (locked)
        ::LockWindowUpdate(nullptr);
    Invalidate();
    return built;
}

// Adds the element and, recursively, its children. A folder that does not belong in the tree is
// skipped with its subtree and still gives TRUE; FALSE means an insertion failed, and the whole
// build stops with the items added so far left in place.
BOOL CNavigationTreeCtrl::AddFolderSubtree(const CDbTreeFolderStorage& storage, HTREEITEM parent,
                                           const CDbTreeFolderElem& element, int typeFilter, BOOL expand)
{
    const int folderFlags = element.m_flags & (folderflag::kDeleted | folderflag::kSystem | folderflag::kReadOnly);
    int stateFlags = 0;
    if (element.IsItemFolder() && element.m_uid != 0 &&
        storage.GetDefaultFolderUid(element.m_folderType) == element.m_uid)
        stateFlags = treeitemstate::kDefaultFolder;

    // Only the top call for a root passes TVI_ROOT, so the skipping rules below do not touch
    // roots.
    int itemKind = treeitemkind::kRoot;
    if (parent != TVI_ROOT) {
        if (element.m_kind == folderkind::kLinkedFolder || element.m_folderType == foldertype::kCalendarNotes ||
            element.m_folderType == foldertype::kCalendarTasks || (element.IsDeleted() && !m_showDeletedFolders))
            return TRUE;
        itemKind = treeitemkind::kFolder;
    }
    CString name = element.GetName();
    if (element.m_rootType == folderroot::kAllFolders && element.m_kind == folderkind::kRootEntry &&
        m_section == foldertype::kNotes)
        name = u"My Notes";

    // Owned here until the insertion succeeds: a failure frees the data on return, and after
    // success release leaves it to the item, to be freed by OnDeleteItem.
    auto data = std::make_unique<CCtrlTreeFolderElem>(
        itemKind, element.m_uid, element.m_secondId, element.m_categoryUid, stateFlags, folderFlags, element.m_rootType,
        element.m_kind, element.m_folderType, name, element.m_textColor, element.m_backgroundColor,
        element.m_darkBackground);
    // Siblings go in storage order; the parent sorts them by name once they are all in.
    HTREEITEM item = InsertFolderItem(parent, data.get(), TVI_LAST);
    if (!item)
        return FALSE;
    data.release();

    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CDbTreeFolderElem& child = *element.GetChildAt(i);
        if (!PassesFilter(child, typeFilter))
            continue;
        // In the Folders trees each child follows its stored state; in the others the caller's
        // choice passes down to every level.
        const BOOL childExpand = m_section == kFoldersSection || m_section == kAnySection ? child.m_expanded : expand;
        if (!AddFolderSubtree(storage, item, child, typeFilter, childExpand))
            return FALSE;
    }
    if (element.GetChildCount() > 0)
        SortChildrenByName(item);
    // After the children: the control does not expand an item that has none yet.
    if (expand) {
        Expand(item, TVE_EXPAND);
        SyncScrollBars();
    }
    return TRUE;
}

// Sorts the direct children only; deeper levels were sorted by their own AddFolderSubtree calls.
void CNavigationTreeCtrl::SortChildrenByName(HTREEITEM item)
{
    TVSORTCB sort{item, &CNavigationTreeCtrl::CompareItemNames, 0};
    SortChildrenCB(&sort);
}

// Ignores case, so "work" and "Work" compare as equal. An item without data comes before one that
// has it, and two without are equal.
int CALLBACK CNavigationTreeCtrl::CompareItemNames(LPARAM first, LPARAM second, LPARAM)
{
    const auto* a = reinterpret_cast<const CCtrlTreeFolderElem*>(first);
    const auto* b = reinterpret_cast<const CCtrlTreeFolderElem*>(second);
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return a->m_name.CompareNoCase(b->m_name);
}

HTREEITEM CNavigationTreeCtrl::InsertFolderItem(HTREEITEM parent, CCtrlTreeFolderElem* data, HTREEITEM insertAfter)
{
    // Name and data in one message: a reload inserts thousands.
    HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_PARAM, data->m_name, 0, 0, 0, 0, reinterpret_cast<LPARAM>(data), parent,
                                insertAfter);
    // On failure the data still belongs to the caller.
    if (!item) {
        CString text;
        text.Format(u"The navigation tree could not take the folder %d", data->m_uid);
        QLOG_ERROR(E_FAIL, text);
        return nullptr;
    }
    return item;
}

// Works from the element's subtree in the storage, so that must be up to date when this is called.
// The new parent must not lie inside the moved folder, since its item would be deleted with the
// old subtree before the insertion.
BOOL CNavigationTreeCtrl::ReinsertMovedFolder(const CDbTreeFolderElem& element, const CDbTreeFolderElem& newParent)
{
    if (m_section != kFoldersSection || !m_storage)
        return FALSE;
    // The folder that was active when the drag began, if one was noted, else the moved folder
    // itself.
    const int keptUid = m_dragActiveUid != 0 ? m_dragActiveUid : element.m_uid;
    HTREEITEM parentItem = FindFolderItemByUid(newParent.m_uid);
    HTREEITEM movedItem = FindFolderItemByUid(element.m_uid);
    if (!parentItem || !movedItem) {
        CString text;
        text.Format(u"The navigation tree has no item of the moved folder %d or of its new parent %d", element.m_uid,
                    newParent.m_uid);
        QLOG_ERROR(E_FAIL, text);
        return FALSE;
    }
    DeleteItem(movedItem);
    if (!AddFolderSubtree(*m_storage, parentItem, element, kEveryFolder, element.m_expanded)) {
        CString text;
        text.Format(u"The navigation tree could not insert the moved folder %d again", element.m_uid);
        QLOG_ERROR(E_FAIL, text);
        return FALSE;
    }
    Expand(parentItem, TVE_EXPAND);
    SyncScrollBars();
    // Still set when the active item lay outside the deleted subtree; OnDeleteItem has cleared it
    // otherwise.
    if (m_activeItem)
        return TRUE;
    // The active folder was inside the moved subtree.
    if (HTREEITEM kept = FindFolderItemByUid(keptUid)) {
        m_activeItem = kept;
        SetItemState(kept, kActiveState, kActiveState);
        SelectItem(kept);
    } else if (HTREEITEM fallback = FindSystemFolderItem(kFoldersFallbackType)) {
        // The kept folder is gone from the tree, so another one becomes active and the main window
        // must be asked to open it; putting the kept one back needs no request.
        m_activeItem = fallback;
        SetItemState(fallback, kActiveState, kActiveState);
        SelectItem(fallback);
        PostFolderRequest(kOpenFolderFocus);
    }
    return TRUE;
}

// ---- Finding ----------------------------------------------------------------------------------------

HTREEITEM CNavigationTreeCtrl::FindInSubtree(HTREEITEM item, int uid, int folderType, BOOL includeGroups) const
{
    if (!item)
        return nullptr;
    if (const CCtrlTreeFolderElem* data = GetFolderData(item)) {
        const bool candidate =
            IsFolderItem(*data) || (includeGroups && data->m_itemKind == treeitemkind::kFolderGroup);
        // Uid 0 selects by type: with the contacts type, the first system folder of contacts in
        // tree order matches. With any other uid the type is ignored.
        if (candidate && (uid == 0 ? IsSystemFolderOfType(*data, folderType) : data->m_uid == uid))
            return item;
    }
    // Groups stand only at the top, so below the starting item they are no longer accepted.
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        if (HTREEITEM found = FindInSubtree(child, uid, folderType, FALSE))
            return found;
    return nullptr;
}

// Matches every kind of item by uid, roots and groups included, depth first: an item's children
// come before its next sibling.
HTREEITEM CNavigationTreeCtrl::FindAnyItem(HTREEITEM item, int uid) const
{
    for (; item; item = GetNextSiblingItem(item)) {
        const CCtrlTreeFolderElem* data = GetFolderData(item);
        if (data && data->m_uid == uid)
            return item;
        if (HTREEITEM found = FindAnyItem(GetChildItem(item), uid))
            return found;
    }
    return nullptr;
}

// Needs a uid other than 0, which would turn the search into one by type.
HTREEITEM CNavigationTreeCtrl::FindFolderItem(int uid, BOOL includeGroups) const
{
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
        if (HTREEITEM found = FindInSubtree(root, uid, 0, includeGroups))
            return found;
    return nullptr;
}

// Unlike FindFolderItem it also matches a plain root, which can be the parent of a moved folder. A
// group with the same uid is passed over, but its folders are searched.
HTREEITEM CNavigationTreeCtrl::FindFolderItemByUid(int uid) const
{
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
        const CCtrlTreeFolderElem* data = GetFolderData(root);
        if (data && data->m_itemKind != treeitemkind::kFolderGroup && data->m_uid == uid)
            return root;
        if (HTREEITEM found = FindInSubtree(root, uid, 0, FALSE))
            return found;
    }
    return nullptr;
}

HTREEITEM CNavigationTreeCtrl::FindSystemFolderItem(int folderType) const
{
    return FindOverRoots(0, folderType);
}

HTREEITEM CNavigationTreeCtrl::FindSystemGroupItem(int folderType) const
{
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
        const CCtrlTreeFolderElem* data = GetFolderData(root);
        // The internet-calendar group is a system group too, but new and restored folders never go there.
        if (data && data->m_itemKind == treeitemkind::kFolderGroup && IsSystemFolderOfType(*data, folderType) &&
            data->m_rootType != folderroot::kInternetCalendars)
            return root;
    }
    return nullptr;
}

// Finds a folder to go to in place of the item. Among siblings A, B, C, D and for C it tries B, A,
// then D; after that the parent, and then the same again one level up. Null when the top is
// reached without a match.
HTREEITEM CNavigationTreeCtrl::FindNeighbourFolder(HTREEITEM item) const
{
    auto holdsItems = [this](HTREEITEM candidate) {
        const CCtrlTreeFolderElem* data = GetFolderData(candidate);
        return data && data->m_folderType >= foldertype::kAnyItem && data->m_folderType <= foldertype::kTasks;
    };
    while (item) {
        for (HTREEITEM sibling = GetPrevSiblingItem(item); sibling; sibling = GetPrevSiblingItem(sibling))
            if (holdsItems(sibling))
                return sibling;
        for (HTREEITEM sibling = GetNextSiblingItem(item); sibling; sibling = GetNextSiblingItem(sibling))
            if (holdsItems(sibling))
                return sibling;
        HTREEITEM parent = GetParentItem(item);
        if (!parent)
            return nullptr;
        const CCtrlTreeFolderElem* data = GetFolderData(parent);
        // Leaving the internet calendars leads to the default calendar, not to a folder in a
        // neighbouring group.
        if (data && data->m_rootType == folderroot::kInternetCalendars && m_storage) {
            const CDbTreeFolderElem* calendar = m_storage->GetDefaultFolder(foldertype::kEvents, false);
            return calendar ? FindFolderItemByUid(calendar->m_uid) : nullptr;
        }
        if (holdsItems(parent))
            return parent;
        item = parent;
    }
    return nullptr;
}

// Replaces what the array held; direct children only, and empty for an item without data.
void CNavigationTreeCtrl::GetChildFolderUids(HTREEITEM item, CArray<int, int>& uids) const
{
    uids.RemoveAll();
    if (!GetFolderData(item))
        return;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        if (const CCtrlTreeFolderElem* data = GetFolderData(child))
            uids.Add(data->m_uid);
}

// Strict: an item is not its own ancestor.
BOOL CNavigationTreeCtrl::IsAncestor(HTREEITEM ancestor, HTREEITEM item) const
{
    if (!ancestor || !item)
        return FALSE;
    for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(parent))
        if (parent == ancestor)
            return TRUE;
    return FALSE;
}

// ---- The active folder ------------------------------------------------------------------------------

UINT CNavigationTreeCtrl::ActiveStateOf(HTREEITEM) const
{
    return kActiveState;
}

// TRUE only when the active item really changed; callers post their request on that, so choosing
// the active folder again or a disabled one posts nothing.
BOOL CNavigationTreeCtrl::SetActiveItem(HTREEITEM item)
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    if (!item || item == m_activeItem || (data && (data->m_stateFlags & treeitemstate::kDisabled)))
        return FALSE;
    const UINT state = ActiveStateOf(item);
    // State and mask are the same value, so only the named bits are set and the others stay, such
    // as the expansion and the check box image.
    SetItemState(item, state, state);
    if (m_activeItem)
        SetItemState(m_activeItem, 0, kActiveState);
    // Stored before SelectItem, which sends TVN_SELCHANGED before it returns: handlers must
    // already see the new active item, and a nested call for it stops at the test above.
    m_activeItem = item;
    SelectItem(item);
    return TRUE;
}

// Without a system contacts folder SetActiveItem gets null and refuses it, so there may still be
// no active item afterwards.
void CNavigationTreeCtrl::EnsureActiveItem()
{
    if (!m_activeItem)
        SetActiveItem(FindSystemFolderItem(kFoldersFallbackType));
}

void CNavigationTreeCtrl::PostRequest(WPARAM request, LPARAM value) const
{
    // The set request window comes first, then the main frame, then the application's main window;
    // with none of them the request is dropped. It is posted, so it is handled only after the
    // current tree work has returned.
    HWND target = m_requestWindow ? m_requestWindow : GetMainFrameHwnd();
    if (!target)
        if (CWnd* main = AfxGetMainWnd())
            target = main->GetSafeHwnd();
    if (target)
        ::PostMessageW(target, WM_APP, request, value);
}

void CNavigationTreeCtrl::PostFolderRequest(WPARAM request) const
{
    if (const CCtrlTreeFolderElem* active = GetActiveItemData())
        PostRequest(request, LPARAM(active->m_uid));
}

int CNavigationTreeCtrl::GetCheck(HTREEITEM item) const
{
    if (!item || !HasCheckBoxes())
        return 0;
    const UINT image = STATEIMAGEMASKTOINDEX(GetItemState(item, TVIS_STATEIMAGEMASK));
    // State image 1 gives 0, image 2 gives 1 and image 3 gives 2. Image 0 (no box) and higher ones
    // also count as 0.
    return image >= 2 && image <= 3 ? int(image) - 1 : 0;
}

void CNavigationTreeCtrl::SetCheck(HTREEITEM item, int check)
{
    // Check 0 becomes image 1, the empty box; image 0 would show no box at all. The mask keeps the
    // other state bits.
    if (item)
        SetItemState(item, INDEXTOSTATEIMAGEMASK(UINT(check) + 1), TVIS_STATEIMAGEMASK);
}

void CNavigationTreeCtrl::OnLButtonDown(UINT, CPoint point)
{
    CloseLabelEditor();
    UINT hitFlags = 0;
    HTREEITEM item = HitTest(point, &hitFlags);
    // The button is handled here and not passed on, so opening or closing a branch does not select
    // it.
    if (item && (hitFlags & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE);
        SyncScrollBars();
        return;
    }
    if (item && (hitFlags & TVHT_ONITEMSTATEICON) && OnCheckBoxPress(item))
        return;
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    // Stopped before Default, or the control would select the disabled folder.
    if (data && (data->m_stateFlags & treeitemstate::kDisabled)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The control reports no change for a press on the selected item. With the selection cleared
    // first, Default selects it anew and OnSelChanged runs as for any other item; the clearing
    // itself is not by mouse and is ignored there.
    if (item && item == GetSelectedItem())
        SelectItem(nullptr);
    Default();
}

// Refuses top-level items, whatever their type, and lower ones whose type holds no items. An item
// without data is not refused here; IsSectionFolder turns it down in the callers. It beeps on
// refusal, so ask once per attempt.
bool CNavigationTreeCtrl::RefusesActivation(HTREEITEM item) const
{
    const CCtrlTreeFolderElem* data = GetFolderData(item);
    if (!data || (GetParentItem(item) && data->m_folderType != kFolderTypeOfNoItems))
        return false;
    MessageBeep(MB_ICONWARNING);
    return true;
}

// TRUE also when the item was already active; nothing is posted then, nor while the tree is
// hidden.
BOOL CNavigationTreeCtrl::ActivateItem(HTREEITEM item)
{
    if (!item || RefusesActivation(item) || !IsSectionFolder(GetFolderData(item)))
        return FALSE;
    if (SetActiveItem(item) && IsWindowVisible())
        PostFolderRequest(kOpenFolder);
    return TRUE;
}

BOOL CNavigationTreeCtrl::OnSelChanged(const NMTREEVIEW* change)
{
    SyncScrollBars();
    // Selections made by code or by the arrow keys only move the highlight; the active folder
    // stays. Besides avoiding needless requests, this keeps the SelectItem in SetActiveItem from
    // starting another round.
    if (!change || change->action != TVC_BYMOUSE)
        return FALSE;
    HTREEITEM item = change->itemNew.hItem;
    if (!item || RefusesActivation(item))
        return FALSE;
    if (!IsSectionFolder(GetFolderData(item)))
        return FALSE;
    if (SetActiveItem(item) && IsWindowVisible())
        PostFolderRequest(m_inExtendedPane ? kOpenFolder : kOpenFolderFocus);
    return TRUE;
}

// At most one folder here, and an empty array without an active item.
void CNavigationTreeCtrl::GetActiveFolders(CArray<CFolderInfo>& folders) const
{
    folders.RemoveAll();
    if (const CCtrlTreeFolderElem* active = GetActiveItemData()) {
        CFolderInfo folder;
        folder.CopyFolderInfo(*active);
        folders.Add(folder);
    }
}

BOOL CNavigationTreeCtrl::AddFolder(CDbTreeFolderElem*)
{
    // The argument is not used: the tree is read anew, so the storage must already hold the new
    // folder.
    return RebuildLocked();
}

// The Folders tree deletes single items and so keeps its scroll place and open branches; the
// others are rebuilt from a storage that must already lack the folder.
BOOL CNavigationTreeCtrl::RemoveFolder(CDbTreeFolderElem* element)
{
    if (m_section != kFoldersSection)
        return RebuildLocked();
    if (!element)
        return TRUE;
    // Depth first through the element's own children, so their items go even where they are not
    // below its item. A folder without an item is no error.
    for (int i = 0; i < element->GetChildCount(); ++i)
        if (!RemoveFolder(element->GetChildAt(i)))
            return FALSE;
    // If this was the active item, OnDeleteItem leaves none; choosing another is up to the caller,
    // for example with EnsureActiveItem.
    if (HTREEITEM item = FindFolderItemByUid(element->m_uid))
        DeleteItem(item);
    return TRUE;
}
