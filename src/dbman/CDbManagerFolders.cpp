// The user's folder tree and folder groups: loading them, and the changes of folders and groups.

#include "dbman/CDbManager.h"

#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolderTree.h"
#include "procs/DbFolders.h"

// Runs the loads and changes of folders and folder groups, each as a lambda handed to
// RunDbTransaction, which supplies the transaction and returns the outcome as an HRESULT. The two
// loads open it with ReadNoWait, the changes with WriteWait. The tree has to be loaded before the
// groups, which are resolved against it. Only LoadFolderGroups touches the host's in-memory tree
// directly; the bodies of the changes leave it alone, so a caller that keeps a tree on screen must
// bring it up to date itself.
HRESULT CDbManager::LoadFolderTree(CDbTreeFolderStorage& tree)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_FOLDERTREE(&GetConnection(), &tr, tree); }, __FILE__, __LINE__);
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
                // A separate tree receives the fresh read, so the caller's tree stays intact for
                // the comparison. Without a host or synchronized folders this extra read is
                // skipped.
                CDbTreeFolderStorage current;
                DbExec_E_FOLDERTREE(&GetConnection(), &tr, current);
                if (!current.HasSameFolderSet(tree)) {
                    // The host may have no tree, in which case the fresh read is dropped. When the
                    // folder sets are equal the host's tree is not replaced at all.
                    if (CDbTreeFolderStorage* managerTree = m_host->GetFolderTree())
                        managerTree->TakeTree(current);
                }
            }
            // Runs after the check and in the same transaction as the fresh tree read.
            DbExec_E_FOLDERGROUPS(&GetConnection(), &tr, tree, groups);
        },
        __FILE__, __LINE__);
}

// Each change below is one procedure in a write transaction of its own; the procedures refuse what the
// user may not do (a taken name, a system folder, another user's group) with their exceptions.

HRESULT CDbManager::CreateFolderGroup(CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_I_FOLDERGROUP(&GetConnection(), &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbManager::RenameFolderGroup(const CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDERGROUP(&GetConnection(), &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbManager::MoveFolderGroup(int groupUid, int precedingUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDERGROUP(&GetConnection(), &tr, groupUid, precedingUid); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::MoveFolderToGroup(int uid, int precedingUid, int groupUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDER2GROUP(&GetConnection(), &tr, uid, precedingUid, groupUid); },
        __FILE__, __LINE__);
}

HRESULT CDbManager::DeleteFolderGroup(int groupUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FOLDERGROUP(&GetConnection(), &tr, groupUid); }, __FILE__, __LINE__);
}

HRESULT CDbManager::CreateFolder(CDbTreeFolderElem& folder, int parentUid)
{
    // Unlike its neighbours, this goes through a member function instead of calling a procedure
    // directly. Note the argument order: the parent comes before the folder, the reverse of
    // CreateFolder's own parameters.
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { CreateFolderWithSettings(&tr, parentUid, folder); }, __FILE__, __LINE__);
}

HRESULT CDbManager::UpdateFolder(int folderUid, const CString& name)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDER(&GetConnection(), &tr, folderUid, name); }, __FILE__, __LINE__);
}

HRESULT CDbManager::SetDefaultFolder(const CDbTreeFolderElem& folder)
{
    // Only the folder's type and uid are used, so the other fields of the element need not be
    // filled in.
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_IU_FOLDERDEFAULT(&GetConnection(), &tr, folder.m_folderType, folder.m_uid); },
        __FILE__, __LINE__);
}

HRESULT CDbManager::SaveFolderUserSettings(CDbTreeFolderElem& folder)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_IU_FOLDERU(&GetConnection(), &tr, folder); }, __FILE__, __LINE__);
}

HRESULT CDbManager::MoveFolder(int folderUid, int parentUid)
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDER(&GetConnection(), &tr, folderUid, parentUid); }, __FILE__, __LINE__);
}

HRESULT CDbManager::DeleteFolder(int folderUid, BOOL permanently)
{
    // The comparison with FALSE turns any non-zero BOOL, for example 2 or -1, into true. The last
    // argument is fixed at false, so callers of this method cannot choose it.
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FOLDER(&GetConnection(), &tr, folderUid, permanently != FALSE, false); },
        __FILE__, __LINE__);
}

HRESULT CDbManager::EmptyDeletedItems()
{
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_DELETEDITEMS(&GetConnection(), &tr); }, __FILE__, __LINE__);
}
