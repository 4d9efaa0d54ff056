// The user's folder tree and folder groups: loading them, and the changes of folders and groups.

#include "dbman/CDbManager.h"

#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolderTree.h"
#include "procs/DbFolders.h"

HRESULT CDbManager::LoadFolderTree(CDbTreeFolderStorage& tree)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_FOLDERTREE(&m_db, &tr, tree); }, __FILE__, __LINE__);
}

HRESULT CDbManager::LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            // While folders are synchronized with Google the synchronization may have changed the
            // folders since the tree was read: the groups must be resolved against the folders as
            // they are now.
            if (m_host && m_host->HasSyncFolders()) {
                CDbTreeFolderStorage current;
                DbExec_E_FOLDERTREE(&m_db, &tr, current);
                if (!current.HasSameFolderSet(tree)) {
                    if (CDbTreeFolderStorage* managerTree = m_host->GetFolderTree())
                        managerTree->TakeTree(current);
                }
            }
            DbExec_E_FOLDERGROUPS(&m_db, &tr, tree, groups);
        },
        __FILE__, __LINE__);
}

// Each change below is one procedure in a write transaction of its own; the procedures refuse what the
// user may not do (a taken name, a system folder, another user's group) with their exceptions.

HRESULT CDbManager::CreateFolderGroup(CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_I_FOLDERGROUP(&m_db, &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbManager::RenameFolderGroup(const CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDERGROUP(&m_db, &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbManager::MoveFolderGroup(int groupUid, int precedingUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDERGROUP(&m_db, &tr, groupUid, precedingUid); }, __FILE__, __LINE__);
}

HRESULT CDbManager::MoveFolderToGroup(int uid, int precedingUid, int groupUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDER2GROUP(&m_db, &tr, uid, precedingUid, groupUid); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::DeleteFolderGroup(int groupUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FOLDERGROUP(&m_db, &tr, groupUid); }, __FILE__, __LINE__);
}

HRESULT CDbManager::CreateFolder(CDbTreeFolderElem& folder, int parentUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { CreateFolderWithSettings(&tr, parentUid, folder); }, __FILE__, __LINE__);
}

HRESULT CDbManager::UpdateFolder(int folderUid, const CString& name)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDER(&m_db, &tr, folderUid, name); }, __FILE__, __LINE__);
}

HRESULT CDbManager::SetDefaultFolder(const CDbTreeFolderElem& folder)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_IU_FOLDERDEFAULT(&m_db, &tr, folder.m_folderType, folder.m_uid); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::SaveFolderUserSettings(CDbTreeFolderElem& folder)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait, [&](CDbTransaction& tr) { DbExec_IU_FOLDERU(&m_db, &tr, folder); },
        __FILE__, __LINE__);
}

HRESULT CDbManager::MoveFolder(int folderUid, int parentUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDER(&m_db, &tr, folderUid, parentUid); }, __FILE__, __LINE__);
}

HRESULT CDbManager::DeleteFolder(int folderUid, BOOL permanently)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FOLDER(&m_db, &tr, folderUid, permanently != FALSE, false); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::EmptyDeletedItems()
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait, [&](CDbTransaction& tr) { DbExec_D_DELETEDITEMS(&m_db, &tr); },
        __FILE__, __LINE__);
}
