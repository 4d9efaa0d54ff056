// CDbFolderFamily: the user's folder tree and folder groups: loading them, and the changes of folders and groups.

#include "dbman/CDbFolderFamily.h"

#include "dbman/CDbManager.h"

#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbFolderContent.h"
#include "procs/DbFolderReminderValues.h"
#include "procs/DbFolderGroups.h"
#include "procs/DbFolderTree.h"
#include "procs/DbFolders.h"

#include <memory>
#include <vector>

namespace {

// The user's calendar folders that have no colour yet (a new database's Calendar, the folders of a
// database from before calendar folders were coloured when they were made).
std::vector<CDbTreeFolderElem*> UncolouredCalendars(CDbTreeFolderStorage& tree)
{
    CArray<CFolderInfo> calendars;
    tree.CollectFoldersByFolderType(foldertype::kEvents, calendars);
    std::vector<CDbTreeFolderElem*> uncoloured;
    for (int i = 0; i < calendars.GetSize(); ++i) {
        CDbTreeFolderElem* folder = tree.FindByUid(calendars[i].m_uid);
        if (folder && folder->m_folderType == foldertype::kEvents && folder->m_backgroundColor == kNoColor)
            uncoloured.push_back(folder);
    }
    return uncoloured;
}

} // namespace

HRESULT CDbFolderFamily::LoadFolderTree(CDbTreeFolderStorage& tree)
{
    const HRESULT hr = RunDbTransaction(
        m_session.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_E_FOLDERTREE(&m_session.GetConnection(), &tr, tree); }, __FILE__, __LINE__);
    if (SUCCEEDED(hr))
        ColourUncolouredCalendars(tree);
    return hr;
}

// The calendar views paint events in their folder's colour: a calendar folder without one takes the
// next palette entry once, when the tree is first read, and keeps it. A failure is logged where it
// happens and leaves the folders as they were read; the tree is still usable.
void CDbFolderFamily::ColourUncolouredCalendars(CDbTreeFolderStorage& tree)
{
    const std::vector<CDbTreeFolderElem*> uncoloured = UncolouredCalendars(tree);
    if (uncoloured.empty())
        return;
    std::vector<std::unique_ptr<CDbTreeFolderElem>> written;
    const HRESULT hr = RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            written.clear();
            for (const CDbTreeFolderElem* folder : uncoloured) {
                written.push_back(std::make_unique<CDbTreeFolderElem>(*folder));
                // The settings are written whole. The reminder times are shared by every user: stored
                // ones go back as they are; with none stored, the folder keeps the times its tree shows (the
                // default for a folder the user never set up), since once the user has a settings row the
                // next start reads only the stored times, and an empty list there would take the default
                // reminder away from new events.
                ReminderSpanArray stored;
                DbExec_FOLDER_REMINDER_VALUES(&m_session.GetConnection(), &tr, folder->m_uid, stored);
                if (stored.GetSize() > 0)
                    written.back()->SetReminderSpans(stored);
                DbExec_IU_FOLDERU(&m_session.GetConnection(), &tr, *written.back());
            }
        },
        __FILE__, __LINE__);
    if (FAILED(hr))
        return;
    // Only the colours change in the tree: the rest is as it was read.
    for (size_t i = 0; i < uncoloured.size(); ++i)
        uncoloured[i]->SetColors(written[i]->m_textColor, written[i]->m_backgroundColor, written[i]->m_darkBackground);
}

HRESULT CDbFolderFamily::LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            // While folders are synchronized with Google the synchronization may have changed the
            // folders since the tree was read: the groups must be resolved against the folders as
            // they are now.
            if (m_session.m_host && m_session.m_host->HasSyncFolders()) {
                CDbTreeFolderStorage current;
                DbExec_E_FOLDERTREE(&m_session.GetConnection(), &tr, current);
                if (!current.HasSameFolderSet(tree)) {
                    if (CDbTreeFolderStorage* managerTree = m_session.m_host->GetFolderTree())
                        managerTree->TakeTree(current);
                }
            }
            DbExec_E_FOLDERGROUPS(&m_session.GetConnection(), &tr, tree, groups);
        },
        __FILE__, __LINE__);
}

// Each change below is one procedure in a write transaction of its own; the procedures refuse what the
// user may not do (a taken name, a system folder, another user's group) with their exceptions.

HRESULT CDbFolderFamily::CreateFolderGroup(CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_I_FOLDERGROUP(&m_session.GetConnection(), &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::RenameFolderGroup(const CDbFolderGroupObj& group)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDERGROUP(&m_session.GetConnection(), &tr, group); }, __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::MoveFolderGroup(int groupUid, int precedingUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDERGROUP(&m_session.GetConnection(), &tr, groupUid, precedingUid); },
        __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::MoveFolderToGroup(int uid, int precedingUid, int groupUid, int fromGroupUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_M_FOLDER2GROUP(&m_session.GetConnection(), &tr, uid, precedingUid, groupUid, fromGroupUid);
        },
        __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::DeleteFolderGroup(int groupUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_FOLDERGROUP(&m_session.GetConnection(), &tr, groupUid); }, __FILE__,
        __LINE__);
}

HRESULT CDbFolderFamily::CreateFolder(CDbTreeFolderElem& folder, int parentUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { m_session.CreateFolderWithSettings(&tr, parentUid, folder); }, __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::UpdateFolder(int folderUid, const CString& name)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_U_FOLDER(&m_session.GetConnection(), &tr, folderUid, name); }, __FILE__,
        __LINE__);
}

HRESULT CDbFolderFamily::SetDefaultFolder(const CDbTreeFolderElem& folder)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_IU_FOLDERDEFAULT(&m_session.GetConnection(), &tr, folder.m_folderType, folder.m_uid);
        },
        __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::SaveFolderUserSettings(CDbTreeFolderElem& folder)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_IU_FOLDERU(&m_session.GetConnection(), &tr, folder); }, __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::MoveFolder(int folderUid, int parentUid)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_M_FOLDER(&m_session.GetConnection(), &tr, folderUid, parentUid); }, __FILE__,
        __LINE__);
}

HRESULT CDbFolderFamily::DeleteFolder(int folderUid, BOOL permanently)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_D_FOLDER(&m_session.GetConnection(), &tr, folderUid, permanently != FALSE, false);
        },
        __FILE__, __LINE__);
}

HRESULT CDbFolderFamily::EmptyDeletedItems()
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { DbExec_D_DELETEDITEMS(&m_session.GetConnection(), &tr); }, __FILE__, __LINE__);
}

void CDbFolderFamily::SetFolderCheckedIn(CDbTransaction& tr, int section, int folderUid, int checked)
{
    DbExec_U_FOLDERCHECK(&m_session.GetConnection(), &tr, section, folderUid, checked);
}

void CDbFolderFamily::SetFolderExpandedIn(CDbTransaction& tr, int folderUid, int expanded)
{
    DbExec_IU_FOLDERU_EXPAND(&m_session.GetConnection(), &tr, folderUid, expanded);
}

void CDbFolderFamily::ListFolderContentIn(CDbTransaction& tr, int folderUid, int itemKind, CUIntArray& uids)
{
    DbExec_E_FOLDERCONTENT(&m_session.GetConnection(), &tr, folderUid, itemKind, uids);
}
