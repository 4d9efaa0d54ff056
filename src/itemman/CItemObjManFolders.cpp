// Folder, folder-group and category operations: one database manager operation each, inside the
// lost-connection retry, then the in-memory folder tree and its stamp follow.

#include "itemman/CItemObjMan.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryObj.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTreeFolderElem.h"
#include "procs/DbFolders.h"

#include <memory>

namespace {

// Each operation hands its database call to RunWithRetry as a lambda, which may run more than
// once, so objects that the call alters need a way back to their earlier state. Edits of the
// folder tree follow a fixed order: the database first, then m_folderTree, then the stamp, and the
// last two only after a result of 0. A failed write therefore leaves the tree in memory as it was.
// The reloads differ in that they read straight into the members.
constexpr HRESULT kFolderOutOfMemory = static_cast<HRESULT>(0x8007000E);

// The folder types the tree keeps a default of: 3 events ... 7; the tree counts them from 0.
constexpr int kFirstDefaultFolderType = 3;
constexpr int kLastDefaultFolderType = 7;

} // namespace

// Called only after the database operation has succeeded, so a failed change does not move the
// stamp.
void CItemObjMan::TouchFolderTree() { m_folderTreeStamp = DateTimeToFileTime(GetCurrentDateTime()); }

HRESULT CItemObjMan::InsertFolderGroup(CDbFolderGroupObj& group)
{
    return RunWithRetry([&] { return m_db.CreateFolderGroup(group); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::UpdateFolderGroup(const CDbFolderGroupObj& group)
{
    return RunWithRetry([&] { return m_db.RenameFolderGroup(group); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::MoveFolderGroup(int groupUid, int precedingUid)
{
    return RunWithRetry([&] { return m_db.MoveFolderGroup(groupUid, precedingUid); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::MoveFolderToGroup(int folderUid, int precedingUid, int groupUid, int fromGroupUid)
{
    return RunWithRetry([&] { return m_db.MoveFolderToGroup(folderUid, precedingUid, groupUid, fromGroupUid); }, nullptr,
                        __FILE__, __LINE__);
}

HRESULT CItemObjMan::DeleteFolderGroup(int groupUid)
{
    return RunWithRetry([&] { return m_db.DeleteFolderGroup(groupUid); }, nullptr, __FILE__, __LINE__);
}

// The caller's element comes back with the uid and name the store gave it, while the tree receives
// its own copy. On failure the caller's element gets its old uid and name again.
HRESULT CItemObjMan::InsertFolder(int parentUid, CDbTreeFolderElem& folder)
{
    // The store gives the element its uid and, for a taken name, the numbered one before it commits.
    const int keptUid = folder.m_uid;
    const CString keptName = folder.GetName();
    const auto putBack = [&] {
        folder.m_uid = keptUid;
        folder.SetName(keptName);
    };
    // The same lambda serves twice: RunWithRetry gets it for use between attempts, and the failure
    // branch below calls it once more for the final result.
    const HRESULT hr = RunWithRetry([&] { return m_db.CreateFolder(folder, parentUid); }, putBack, __FILE__, __LINE__);
    if (hr != 0) {
        putBack();
        return hr;
    }
    CDbTreeFolderElem* parent = m_folderTree.FindByUid(parentUid);
    // The folder is already stored at this point, so a parent that the tree does not hold is no
    // error; the tree and its stamp simply stay as they are.
    if (parent == nullptr)
        return 0;
    // The unique_ptr owns the copy until AddChild accepts it. If AddChild refuses, the copy is
    // freed on return; after success, release() leaves it to the parent, and without that call it
    // would be deleted while still in the tree.
    auto copy = std::make_unique<CDbTreeFolderElem>(folder);
    if (!parent->AddChild(copy.get()))
        return QLOG_ERROR(kFolderOutOfMemory, CString());
    copy.release();
    TouchFolderTree();
    return 0;
}

HRESULT CItemObjMan::RenameFolder(int folderUid, const CString& name)
{
    const HRESULT hr = RunWithRetry([&] { return m_db.UpdateFolder(folderUid, name); }, nullptr, __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    // The new name is already stored, so a folder that the tree does not hold is passed over, and
    // the stamp still moves.
    if (CDbTreeFolderElem* folder = m_folderTree.FindByUid(folderUid))
        folder->SetName(name);
    TouchFolderTree();
    return 0;
}

HRESULT CItemObjMan::SetDefaultFolder(const CDbTreeFolderElem& folder)
{
    const HRESULT hr = RunWithRetry([&] { return m_db.SetDefaultFolder(folder); }, nullptr, __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    // Written whatever the detail switch says: which folder became the default matters in every log.
    CString text;
    text.Format(u"%d %d", folder.m_folderType, folder.m_uid);
    if (GetAppLog()->IsOpen())
        GetAppLog()->WriteLine(text, 1, __FILE__, __LINE__);
    // The tree's index is the type less 3: type 3 goes to index 0 and type 7 to index 4. A type
    // outside 3 to 7, such as 2, would give an index the tree has no default for, so the tree is
    // left alone although the database call succeeded.
    if (folder.m_folderType >= kFirstDefaultFolderType && folder.m_folderType <= kLastDefaultFolderType)
        m_folderTree.SetDefaultFolder(folder.m_uid, folder.m_folderType - kFirstDefaultFolderType);
    return 0;
}

HRESULT CItemObjMan::SaveFolderSettings(CDbTreeFolderElem& folder)
{
    const HRESULT hr = RunWithRetry([&] { return m_db.SaveFolderUserSettings(folder); }, nullptr, __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    // The caller may pass the very element that the tree holds; it already has the new settings,
    // so only a separate object is copied into the tree.
    if (CDbTreeFolderElem* held = m_folderTree.FindByUid(folder.m_uid); held != nullptr && held != &folder)
        held->CopySettings(folder);
    return 0;
}

HRESULT CItemObjMan::SaveFoldersUserSettings(std::vector<CDbTreeFolderElem>& folders)
{
    // An empty list returns before any transaction is opened.
    if (folders.empty())
        return 0;
    return RunWithRetry(
        [&] {
            // One transaction covers the whole list, so after a lost connection the retry starts
            // again from the first folder and not from where the last attempt stopped.
            return RunDbTransaction(
                m_db.GetConnection(), TransactionMode::WriteNoWait,
                [&](CDbTransaction& tr) {
                    for (CDbTreeFolderElem& folder : folders)
                        DbExec_IU_FOLDERU(&m_db.GetConnection(), &tr, folder);
                },
                __FILE__, __LINE__);
        },
        nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::MoveFolder(int folderUid, int parentUid)
{
    const HRESULT hr = RunWithRetry([&] { return m_db.MoveFolder(folderUid, parentUid); }, nullptr, __FILE__, __LINE__);
    if (hr == 0)
        TouchFolderTree();
    return hr;
}

HRESULT CItemObjMan::DeleteFolder(int folderUid, BOOL permanently)
{
    const HRESULT hr =
        RunWithRetry([&] { return m_db.DeleteFolder(folderUid, permanently); }, nullptr, __FILE__, __LINE__);
    if (hr != 0)
        return hr;
    // Without this the tree could go on giving the deleted folder as the default of its type, and
    // the item deletes take their target folder from those defaults.
    m_folderTree.ForgetDefaultFolder(folderUid);
    TouchFolderTree();
    return 0;
}

HRESULT CItemObjMan::EmptyDeletedItems()
{
    const HRESULT hr = RunWithRetry([&] { return m_db.EmptyDeletedItems(); }, nullptr, __FILE__, __LINE__);
    if (hr == 0)
        TouchFolderTree();
    return hr;
}

// Saves all the categories in one transaction. The list is const, but the categories it points to
// are not: the store writes into them, which is why their earlier values are kept and put back
// before a repeat and after a final failure.
HRESULT CItemObjMan::SaveCategories(const CCategoryMan& changed, int secondId)
{
    // Each store gives its category a uid and order numbers before the transaction commits.
    CCategoryMan kept;
    kept.Assign(changed);
    const auto putBack = [&] {
        // Entries are matched by position, so the list must keep its order during the save. The
        // loop stops at the shorter list and skips null entries on either side.
        for (int i = 0; i < changed.GetCount() && i < kept.GetCount(); ++i)
            if (CCategoryObj* category = changed.GetAt(i); category && kept.GetAt(i))
                *category = *kept.GetAt(i);
    };
    const HRESULT hr = RunWithRetry(
        [&] {
            return RunDbTransaction(
                m_db.GetConnection(), TransactionMode::WriteWait,
                [&](CDbTransaction& tr) {
                    for (int i = 0; i < changed.GetCount(); ++i)
                        if (CCategoryObj* category = changed.GetAt(i))
                            m_db.SaveCategoryIn(tr, *category, secondId);
                },
                __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
        },
        putBack, __FILE__, __LINE__);
    // A transaction that failed has stored none of the categories, so uids and order numbers given
    // during it must not stay in the caller's objects.
    if (hr != 0)
        putBack();
    return hr;
}

HRESULT CItemObjMan::DeleteCategory(int categoryUid)
{
    return RunWithRetry([&] { return m_db.DeleteCategory(categoryUid); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::MoveCategory(CCategoryObj& category, int targetUid, int itemKind)
{
    return RunWithRetry([&] { return m_db.MoveCategory(category, targetUid, itemKind); }, nullptr, __FILE__,
                        __LINE__);
}

HRESULT CItemObjMan::GetMasterCategory(CCategoryObj& category)
{
    return RunWithRetry([&] { return m_db.LoadCategory(category); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::SortCategories(int itemKind)
{
    return RunWithRetry([&] { return m_db.SortCategories(itemKind); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::ReloadCategories()
{
    return RunWithRetry([&] { return m_db.LoadCategories(m_categories, m_db.GetUserName()); }, nullptr, __FILE__,
                        __LINE__);
}

HRESULT CItemObjMan::UnhideCategories(int itemKind)
{
    return RunWithRetry([&] { return m_db.UnhideCategories(itemKind); }, nullptr, __FILE__, __LINE__);
}

HRESULT CItemObjMan::ReloadCustomFields()
{
    return RunWithRetry([&] { return m_db.LoadCustomFieldDescriptions(m_customColumns); }, nullptr, __FILE__,
                        __LINE__);
}

HRESULT CItemObjMan::ReloadFolderTree()
{
    const HRESULT hr = RunWithRetry([&] { return m_db.LoadFolderTree(m_folderTree); }, nullptr, __FILE__, __LINE__);
    // The flags are refreshed only after a successful load, since they belong to the folders just
    // read.
    if (hr == 0)
        RefreshFolderFlags();
    return hr;
}
