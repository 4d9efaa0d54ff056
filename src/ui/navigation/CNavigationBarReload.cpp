// The navigation bar's trees made again from the database: the four section trees from the user's
// folder groups, the Folders and Notes trees from the program's folder tree, each keeping its active
// folder. When the groups name a folder the program's folder tree lacks (the folders changed behind
// its back), the folder tree is read again and the trees made once more; only when that fails too
// does the program close.
#include "ui/navigation/CNavigationBar.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/WindowPaint.h"
#include "ui/navigation/NavigationTreeMetrics.h"

#include <memory>
#include <unordered_map>

namespace {

// The program's folders by uid, read once per reload: every entry of every group looks its folder up.
void IndexFolders(const CDbTreeFolderElem& element, std::unordered_map<int, const CDbTreeFolderElem*>& index)
{
    index.emplace(element.m_uid, &element);
    for (int i = 0; i < element.GetChildCount(); ++i)
        IndexFolders(*element.GetChildAt(i), index);
}

// The pane's drawing frozen while its trees are made again: every group expanded would repaint its tree
// otherwise. Released before the pane is painted once.
class CDrawingFrozen {
public:
    explicit CDrawingFrozen(HWND window) : m_taken(::LockWindowUpdate(window) != FALSE) {}
    ~CDrawingFrozen() { Release(); }
    CDrawingFrozen(const CDrawingFrozen&) = delete;
    CDrawingFrozen& operator=(const CDrawingFrozen&) = delete;
    void Release()
    {
        if (m_taken)
            ::LockWindowUpdate(nullptr);
        m_taken = false;
    }

private:
    bool m_taken;
};

// The reasons of the main window's pane update that leave the trees as they are.
bool LeavesTreesAlone(int reason)
{
    return reason == 3 || reason == 9 || reason == 10 || reason == 11;
}

constexpr int kSaveStateFirst = 6;

} // namespace

void CNavigationBar::ReloadFolders(BOOL connected, CDbManager* db, int reason)
{
    m_lastReloadReason = reason;
    if (!connected || LeavesTreesAlone(reason) || !GetSafeHwnd())
        return;
    if (reason == kSaveStateFirst && db)
        db->SaveNavigationTreeState(*this);
    m_db = db;

    std::unique_ptr<CFolderInfo> selectedBefore;
    if (const CFolderInfo* selected = GetSelectedFolderInfo())
        selectedBefore = std::make_unique<CFolderInfo>(*selected);
    const CCtrlTreeFolderElem* calendar = m_calendarTree.GetActiveItemData();
    const int calendarActive = calendar ? calendar->m_uid : 0;
    std::array<int, 7> activeBefore{};
    for (int section : {4, 5, 6}) {
        CNavigationTreeCtrl* tree = GetTreeOfSection(section);
        const CCtrlTreeFolderElem* active = tree->GetActiveItemData();
        if (active && !tree->HasCheckBoxes())
            activeBefore[size_t(section)] = active->m_uid;
    }
    ClearSectionTrees();
    if (!db || !db->GetConnection().IsAttached() || !m_storage) {
        Repaint();
        return;
    }
    if (RebuildTrees(*db, selectedBefore.get(), calendarActive, activeBefore))
        return;

    // The trees named a folder the program's folder tree lacks: the folders changed in the database
    // behind the tree's back. They are read again rather than ending the program over it.
    QLOG_LINE(CString(u"The navigation trees did not match the folders: the folders are read again"), 2);
    ClearSectionTrees();
    CDbTreeFolderStorage current;
    if (db->LoadFolderTree(current) == 0) {
        m_storage->TakeTree(current);
        if (RebuildTrees(*db, selectedBefore.get(), calendarActive, activeBefore))
            return;
    }
    OnFatalMismatch();
}

void CNavigationBar::ClearSectionTrees()
{
    for (int section : {3, 4, 5, 6}) {
        CNavigationTreeCtrl* tree = GetTreeOfSection(section);
        if (!tree->GetSafeHwnd())
            continue;
        tree->ClearActiveItem();
        tree->DeleteAllItems();
    }
}

void CNavigationBar::Repaint()
{
    ++m_repaints;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool CNavigationBar::RebuildTrees(CDbManager& db, const CFolderInfo* selectedBefore, int calendarActive,
                                  const std::array<int, 7>& activeBefore)
{
    CDrawingFrozen frozen(m_hWnd);
    CDbFolderGroupObjStorage groups;
    if (const HRESULT hr = db.LoadFolderGroups(*m_storage, groups); hr != 0) {
        // The section trees stay empty until the next reload.
        QLOG_ERROR(hr, CString(u"The folder groups could not be read"));
        return true;
    }
    if (!FillGroupTrees(groups))
        return false;

    m_calendarTree.RestoreActiveFolder(calendarActive, u"Calendar", 3);
    m_contactsTree.RestoreActiveFolder(activeBefore[4], u"Contacts", 4);
    m_tasksTree.RestoreActiveFolder(activeBefore[6], u"Tasks", 6);
    m_calendarTree.SetForeignFoldersDisabled(m_calendarTree.GetForeignFoldersDisabled(), FALSE);

    if (!m_foldersTree.RebuildLocked()) {
        QLOG_LINE(CString(u"The Folders tree could not be made"), 2);
        return false;
    }
    if (selectedBefore && GetActiveTreeCtrl() == &m_foldersTree && !m_foldersTree.FindFolderItemByUid(selectedBefore->m_uid))
        if (HTREEITEM system = m_foldersTree.FindSystemFolderItem(selectedBefore->m_folderType)) {
            m_foldersTree.SetActiveItem(system);
            m_foldersTree.SelectItem(system);
        }
    if (!m_notesTree.RebuildLocked()) {
        QLOG_LINE(CString(u"The Notes tree could not be made"), 2);
        return false;
    }
    // The new items take the search text of the tree that shows.
    if (CNavigationTreeCtrl* active = GetActiveTreeCtrl(); active && !m_searchText.IsEmpty())
        active->SetFilterText(m_searchText, FALSE);
    frozen.Release();
    Repaint();
    return true;
}

bool CNavigationBar::FillGroupTrees(const CDbFolderGroupObjStorage& groups)
{
    std::unordered_map<int, const CDbTreeFolderElem*> folders;
    folders.reserve(size_t(groups.GetFolderCount()) * 2);
    IndexFolders(*m_storage, folders);
    // Each group's entries, in list order, without walking the whole list once per group.
    std::unordered_map<int, std::vector<const CDbFolderObj*>> entries;
    for (int index = 0; index < groups.GetFolderCount(); ++index) {
        const CDbFolderObj* entry = groups.GetFolderAt(index);
        entries[entry->m_groupUid].push_back(entry);
    }
    for (int index = 0; index < groups.GetGroupCount(); ++index) {
        const CDbFolderGroupObj& group = *groups.GetGroupAt(index);
        if (group.m_sectionType < 3 || group.m_sectionType > 6) {
            CString text;
            text.Format(u"Folder group %d has the unknown section %d", group.m_uid, group.m_sectionType);
            QLOG_LINE(text, 2);
            continue;
        }
        // Notes have no folder groups in the pane: their tree shows the folders alone.
        CNavigationGroupTreeCtrl* tree = GroupTreeOfSection(group.m_sectionType);
        if (tree && !FillGroup(*tree, group, entries[group.m_uid], folders))
            return false;
    }
    return true;
}

bool CNavigationBar::FillGroup(CNavigationGroupTreeCtrl& tree, const CDbFolderGroupObj& group,
                               const std::vector<const CDbFolderObj*>& groupEntries,
                               const std::unordered_map<int, const CDbTreeFolderElem*>& folders)
{
    auto groupData = std::make_unique<CCtrlTreeFolderElem>(
        treeitemkind::kFolderGroup, group.m_uid, 0, 0, 0, group.IsSystem() ? folderflag::kSystem : 0,
        group.m_rootType, folderkind::kNone, group.m_folderType, group.m_name.GetString(), COLORREF(-1),
        COLORREF(-1), COLORREF(-1));
    HTREEITEM groupItem = tree.InsertFolderItem(TVI_ROOT, groupData.get(), TVI_LAST);
    if (!groupItem)
        return false;
    groupData.release();

    const CCategoryObj* hiddenDefault = m_categories ? m_categories->FindHiddenDefault() : nullptr;
    std::unique_ptr<CCtrlTreeFolderElem> heldAside;
    HTREEITEM googleContacts = nullptr;
    int counted = 0, checked = 0;
    for (const CDbFolderObj* listed : groupEntries) {
        const CDbFolderObj& entry = *listed;
        if (entry.IsDeleted())
            continue;
        ++counted;
        const int folderFlags = (entry.IsSystem() ? folderflag::kSystem : 0) | (entry.IsReadOnly() ? folderflag::kReadOnly : 0);
        int state = entry.m_selected && tree.HasCheckBoxes() ? treeitemstate::kChecked : 0;
        if (entry.IsItemFolder() && m_storage->GetDefaultFolderUid(entry.m_folderType) == entry.m_uid)
            state |= treeitemstate::kDefaultFolder;
        const auto found = folders.find(entry.m_uid);
        const CDbTreeFolderElem* element = found != folders.end() ? found->second : nullptr;
        if (!element) {
            CString text;
            text.Format(u"Folder %d of group %d is not in the folder tree", entry.m_uid, group.m_uid);
            QLOG_LINE(text, 2);
            return false;
        }
        const COLORREF colour = entry.m_backgroundColor;
        const bool contactGroup = entry.m_kind == folderkind::kLinkedFolder;
        const int parentUid = contactGroup && element->GetParent() ? element->GetParent()->m_uid : 0;
        auto data = std::make_unique<CCtrlTreeFolderElem>(
            contactGroup ? treeitemkind::kContactGroup : treeitemkind::kFolder, entry.m_uid, parentUid,
            entry.m_categoryUid, state, folderFlags, element->m_rootType, entry.m_kind, entry.m_folderType,
            entry.m_name.GetString(), entry.m_textColor, colour, colour == kNoColor ? COLORREF(-1) : ColourBoxFrameColor(colour));
        HTREEITEM parent = groupItem;
        if (contactGroup) {
            if (!googleContacts) {
                CString text;
                text.Format(u"Contact group %d has no synchronized contacts folder before it", entry.m_uid);
                QLOG_LINE(text, 2);
                continue;
            }
            parent = googleContacts;
            if (!heldAside && hiddenDefault && entry.m_name == hiddenDefault->GetName()) {
                heldAside = std::move(data);
                continue;
            }
        }
        HTREEITEM item = tree.InsertFolderItem(parent, data.get(), TVI_LAST);
        if (!item)
            return false;
        data.release();
        if (element->m_rootType == folderroot::kGoogle && entry.m_folderType == foldertype::kContacts &&
            entry.m_kind == folderkind::kFolder)
            googleContacts = item;
        if (state & treeitemstate::kChecked) {
            tree.SetCheck(item, 1);
            ++checked;
        }
    }
    if (googleContacts) {
        tree.SortChildrenByName(googleContacts);
        if (heldAside) {
            if (!tree.InsertFolderItem(googleContacts, heldAside.get(), TVI_FIRST))
                return false;
            heldAside.release();
        }
        if (GetProfileInt(u"Contacts", u"EG", 1) != 0)
            tree.Expand(googleContacts, TVE_EXPAND);
    }
    if (checked > 0)
        tree.SetCheck(groupItem, checked == counted ? 1 : 2);
    if (group.GetExpanded())
        tree.Expand(groupItem, TVE_EXPAND);
    return true;
}

void CNavigationBar::OnFatalMismatch()
{
    QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, CString(u"The navigation trees could not be made to match the folders"));
    if (m_fatal)
        m_fatal(QRVN_E_UNEXPECTED_EXCEPTION);
}

void CNavigationBar::StoreTreeState()
{
    if (m_db && m_db->GetConnection().IsAttached())
        m_db->SaveNavigationTreeState(*this);
}
