// The loading of the user's folder tree and folder groups.

#include "dbman/CDbManager.h"

#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbFolderTree.h"

HRESULT CDbManager::LoadFolderTree(CDbTreeFolderStorage& tree)
{
    return RunInTransaction(
        TransactionMode::ReadNoWait, [&](CDbTransaction& tr) { DbExec_E_FOLDERTREE(&m_db, &tr, tree); }, __FILE__,
        __LINE__);
}

HRESULT CDbManager::LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    return RunInTransaction(
        TransactionMode::ReadNoWait,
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
