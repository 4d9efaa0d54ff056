/*
 * Builds a filtered copy of the program's folder tree and turns mouse, keyboard and focus events
 * into one closing message to the picker. Fill compares stamps, then AddFolder walks the source
 * depth first with the current chain in m_path, and InsertPath creates that chain's items once a
 * match is reached. The caret item carries the choice: hovering and clicking move it, and the
 * picker is told only that something was chosen. Each item's data points into m_records, so items
 * and records have to be discarded together.
 */
#include "ui/controls/CCustomComboTreeFolders.h"

#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/extensions/CustomScrollBarSync.h"

IMPLEMENT_DYNAMIC(CCustomComboTreeFolders, CFolderTreeCtrl)

namespace {
constexpr UINT IDS_ALL_CALENDAR_FOLDERS = 61960; // folder types 3 to 6 in order

bool SameStamp(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

POINT PointOf(LPARAM lParam)
{
    // The casts to short keep the sign: while the mouse is captured, a point left of or above the
    // client area has negative coordinates, 0xFFFB meaning -5.
    return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
}
} // namespace

CCustomComboTreeFolders::~CCustomComboTreeFolders()
{
    // Destroyed here, while the records and this class's WindowProc still exist for messages sent
    // during destruction; in the base destructor virtual calls would no longer reach this class.
    if (m_hWnd)
        DestroyWindow();
}

CString CCustomComboTreeFolders::AllFoldersText(int folderType)
{
    if (folderType < foldertype::kEvents || folderType > foldertype::kTasks)
        return CString();
    // The strings follow the type order, so type 5 loads 61960 + 2 = 61962.
    return LoadResourceString(IDS_ALL_CALENDAR_FOLDERS + UINT(folderType - foldertype::kEvents));
}

void CCustomComboTreeFolders::SetFolderType(int folderType, BOOL allFolders, BOOL showReadOnly)
{
    m_nFolderType = folderType;
    m_bAllFolders = allFolders;
    m_bShowReadOnly = showReadOnly;
    // The stamp only notices changes in the source tree, so a changed filter has to force the
    // refill itself.
    ResetLoadStamp();
}

BOOL CCustomComboTreeFolders::Fill()
{
    // Read before the walk and stored after it, so a change of stamp in between makes the next
    // call refill.
    const FILETIME stamp = GetSourceFolderTreeStamp();
    if (m_bLoaded && SameStamp(stamp, m_loadStamp))
        return TRUE;
    ++m_nFillCount;
    // The items go before the records their data points to.
    DeleteAllItems();
    m_records.clear();
    m_itemOfUid.clear();
    // AddFolder leaves its chain here when it fails, so a new filling has to start from an empty
    // one.
    m_path.clear();
    m_pressedItem = nullptr;
    if (m_pOwner && (m_pOwner->GetFolder() != 0 || m_bAllFolders)) {
        const CDbTreeFolderElem* chosen = FindSourceFolder(m_pOwner->GetFolder());
        m_pOwner->SelectFolder(chosen && !chosen->IsDeleted() ? m_pOwner->GetFolder() : 0);
    }
    BOOL filled = TRUE;
    if (const CDbTreeFolderStorage* root = GetSourceFolderTree()) {
        if (m_bAllFolders) {
            filled = AddFolder(root);
        } else {
            // Without the all-folders entry the root gets no item: each of its children that has
            // children of its own starts a separate top-level branch.
            for (int i = 0; filled && i < root->GetChildCount(); ++i) {
                const CDbTreeFolderElem* child = root->GetChildAt(i);
                if (child->GetChildCount() == 0)
                    continue;
                filled = AddFolder(child);
                if (!GetSelectedItem() && GetRootItem())
                    SelectItem(GetRootItem());
            }
        }
    }
    m_loadStamp = stamp;
    m_bLoaded = TRUE;

    Invalidate(FALSE);
    CustomScrollBar_SyncFromWindow(m_hWnd);
    return filled;
}

BOOL CCustomComboTreeFolders::Matches(const CDbTreeFolderElem& element) const
{
    if (m_nFolderType == kAnyFolderType)
        return element.m_folderType != foldertype::kCalendarNotes && element.m_folderType != foldertype::kCalendarTasks;
    return element.m_folderType == m_nFolderType;
}

BOOL CCustomComboTreeFolders::InsertPath()
{
    // Walks the chain from the top down, reusing items made for earlier matches. For two matching
    // folders C and D under A and B, C creates A, B and C; D then finds A and B filled in and adds
    // only itself.
    HTREEITEM parent = TVI_ROOT;
    for (PathEntry& entry : m_path) {
        if (entry.item) {
            parent = entry.item;
            continue;
        }
        const CDbTreeFolderElem& element = *entry.element;
        // An empty root entry gets no item, and the parent stays as it was.
        if (element.m_kind == folderkind::kRootEntry && element.GetChildCount() == 0)
            continue;
        CString text = element.GetName();
        if (m_bAllFolders && element.m_uid == 0) {
            const CString all = AllFoldersText(m_nFolderType);
            if (!all.IsEmpty())
                text = all;
        }
        auto record = std::make_unique<CFolderInfo>(element);
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
        insert.item.lParam = reinterpret_cast<LPARAM>(record.get());
        HTREEITEM item = InsertItem(&insert);
        if (!item) {
            QLOG_LINE(CString(u"Folder tree: an item could not be inserted"), 1);
            return FALSE;
        }
        // Moving the pointer into the vector leaves the record's address unchanged, so the item's
        // data stays valid even when the vector grows.
        m_records.push_back(std::move(record));
        // emplace keeps the first item when a uid occurs again, which SelectFolder relies on.
        m_itemOfUid.emplace(element.m_uid, item);
        // Expanded only now because a tree item without children cannot be expanded.
        if (parent != TVI_ROOT)
            Expand(parent, TVE_EXPAND);
        entry.item = item;
        parent = item;
    }
    return TRUE;
}

BOOL CCustomComboTreeFolders::AddFolder(const CDbTreeFolderElem* element)
{
    // A null element counts as nothing to insert, not as a failure.
    if (!element)
        return TRUE;
    // The chain entry is pushed before the test, so that this element can become an ancestor of a
    // match further down even when it does not match itself.
    m_path.push_back(PathEntry{element, nullptr});
    if (Matches(*element) && !InsertPath())
        return FALSE;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = element->GetChildAt(i);
        // Skipping a child drops its whole subtree, matching folders included.
        if (child->IsDeleted() && !m_bShowDeleted)
            continue;
        // The read-only test applies to real folders only; other kinds are still walked for what
        // lies below them.
        if (child->m_kind == folderkind::kFolder && child->IsReadOnly() && !m_bShowReadOnly)
            continue;
        if (!AddFolder(child))
            return FALSE;
    }
    m_path.pop_back();
    return TRUE;
}

const CFolderInfo* CCustomComboTreeFolders::GetSelectedFolderInfo() const
{
    return GetItemFolder(GetSelectedItem());
}

BOOL CCustomComboTreeFolders::SelectFolder(int uid)
{
    // The filling inserts in tree order, so the first item it made for the uid is the one a search
    // from the top finds.
    if (const auto found = m_itemOfUid.find(uid); found != m_itemOfUid.end()) {
        SelectItem(found->second);
        EnsureVisible(found->second);
        return TRUE;
    }
    // Covers items that InsertPath did not record, comparing the uid in each item's own record.
    for (HTREEITEM item = GetRootItem(); item; item = GetNextItemInOrder(item)) {
        const CFolderInfo* folder = GetItemFolder(item);
        if (folder && folder->m_uid == uid) {
            SelectItem(item);
            EnsureVisible(item);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CCustomComboTreeFolders::IsChoosable(const CFolderInfo& folder) const
{
    if (m_bAllFolders)
        return TRUE;
    // Matches lists folders of type 0 under kAnyFolderType, but they cannot be chosen.
    if (folder.m_folderType == 0)
        return FALSE;
    return m_nFolderType == kAnyFolderType || folder.m_folderType == m_nFolderType;
}

void CCustomComboTreeFolders::Close(WPARAM chosen, LPARAM how)
{
    // Posted, not sent, so the tree's current handler finishes before the picker reacts.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_FOLDER_TREE_CLOSED, chosen, how);
}

BOOL CCustomComboTreeFolders::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return CFolderTreeCtrl::PreTranslateMessage(msg);
    const bool alt = msg->message == WM_SYSKEYDOWN;
    switch (msg->wParam) {
    case VK_DOWN:
        // Plain Down moves the caret through the base class; only Alt+Down closes.
        if (!alt)
            break;
        Close(0, 0);
        return TRUE;
    case VK_ESCAPE:
    // Alt+F4 arrives here too as a system key, and returning TRUE makes it close just the tree.
    case VK_F4:
        Close(0, 0);
        return TRUE;
    case VK_TAB:
        if (GetKeyState(VK_CONTROL) & 0x8000)
            break;
        Close(0, kFolderTreeClosedByTab);
        return TRUE;
    case VK_RETURN: {
        // Enter applies the click's test, so that a folder group, the storage root or a folder of
        // another type never becomes the item's folder.
        const CFolderInfo* folder = GetSelectedFolderInfo();
        if (folder && IsChoosable(*folder))
            Close(1, 0);
        else
            ::MessageBeep(MB_ICONWARNING);
        return TRUE;
    }
    default: break;
    }
    return CFolderTreeCtrl::PreTranslateMessage(msg);
}

void CCustomComboTreeFolders::OnButtonDown(LPARAM lParam)
{
    const POINT p = PointOf(lParam);
    RECT client;
    GetClientRect(&client);
    TVHITTESTINFO hit{};
    hit.pt = p;
    HitTest(&hit);
    if (!PtInRect(&client, p)) {
        RECT window;
        GetWindowRect(&window);
        POINT screen = p;
        ::ClientToScreen(m_hWnd, &screen);
        if (!PtInRect(&window, screen)) {
            // A click outside the open tree closes it without a choice.
            m_pressedItem = nullptr;
            Close(0, 0);
            return;
        }
    }
    // A press on an expand button is not remembered, so its release only expands or collapses.
    m_pressedItem = (hit.flags & TVHT_ONITEMBUTTON) ? nullptr : hit.hItem;
    Default();
}

void CCustomComboTreeFolders::OnButtonUp(LPARAM lParam)
{
    Default();
    HTREEITEM pressed = m_pressedItem;
    m_pressedItem = nullptr;
    if (pressed) {
        TVHITTESTINFO hit{};
        hit.pt = PointOf(lParam);
        // Press and release must hit the same item; sliding off before letting go cancels the
        // choice.
        if (HitTest(&hit) == pressed) {
            SelectItem(pressed);
            const CFolderInfo* folder = GetSelectedFolderInfo();
            if (folder && IsChoosable(*folder))
                Close(1, 0);
            else
                ::MessageBeep(MB_ICONWARNING);
        }
    }
    // The tree keeps the pointer while it is open, so that a click anywhere else closes it.
    if (m_pOwner && m_pOwner->IsDroppedDown() && ::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
}

void CCustomComboTreeFolders::OnMouseMove(LPARAM lParam)
{
    const POINT p = PointOf(lParam);
    RECT client;
    GetClientRect(&client);
    const bool dropped = m_pOwner && m_pOwner->IsDroppedDown();
    if (!PtInRect(&client, p)) {
        // Over its own scroll bars the tree lets go of the pointer, so that they can be used.
        RECT window;
        GetWindowRect(&window);
        POINT screen = p;
        ::ClientToScreen(m_hWnd, &screen);
        // A press in progress keeps the capture, so that its release still arrives here.
        if (::GetCapture() == m_hWnd && PtInRect(&window, screen) && !m_pressedItem)
            ::ReleaseCapture();
        return;
    }
    // Back over the items the capture is taken again, but not while the left button is held, as in
    // a scroll bar drag.
    if (dropped && ::GetCapture() != m_hWnd && !(GetKeyState(VK_LBUTTON) & 0x8000))
        ::SetCapture(m_hWnd);
    TVHITTESTINFO hit{};
    hit.pt = p;
    // The caret follows the pointer over an item's text, its indent and the space to its right,
    // but not over the expand button.
    if (HTREEITEM item = HitTest(&hit); item && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)))
        if (item != GetSelectedItem())
            SelectItem(item);
}

LRESULT CCustomComboTreeFolders::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The button handlers call Default themselves, so passing these messages on would process them
    // twice; a mouse move still needs the base class.
    case WM_LBUTTONDOWN: OnButtonDown(lParam); return 0;
    case WM_LBUTTONUP: OnButtonUp(lParam); return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(lParam);
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = CFolderTreeCtrl::WindowProc(message, wParam, lParam);
        // Only an open tree closes: the focus that leaves a tree being hidden must not close the
        // next opening before it is seen.
        if (m_pOwner && m_pOwner->IsDroppedDown())
            Close(0, 0);
        return result;
    }
    default: break;
    }
    return CFolderTreeCtrl::WindowProc(message, wParam, lParam);
}
