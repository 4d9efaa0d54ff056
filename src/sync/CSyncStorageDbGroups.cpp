// The contact groups of the database side: every Google contact group of the account is a master category
// bound by its S_MCATEGORY row. A contacts session loads the account's groups with the folder's categories
// that have no group yet, and stores what the group step decided (new, renamed and removed groups) in one
// transaction: a renamed group whose new name another category holds fails the whole save.
#include "sync/CSyncStorageDatabase.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "online/CGoogleContactsInfo.h"
#include "online/DbSyncFolders.h"
#include "procs/DbCategories.h"
#include "procs/DomainWidths.h"
#include "sync/CDbManagerSync.h"
#include "sync/SyncStorageDbLog.h"

namespace {

constexpr int kGroupText = 255;
constexpr int kCategoryText = 63;

CString GroupLine(const char16_t* action, const CGoogleContactGroupInfo& group)
{
    return CString(action) + group.m_name + u" " + group.m_resourceName;
}

} // namespace

HRESULT CSyncStorageDatabase::LoadContactGroups(GoogleContactGroupList& groups, bool& changed)
{
    changed = false;
    size_t bound = 0;
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            ReadContactGroupsIn(tr, groups);
            bound = groups.size();
            ReadUnboundCategoriesIn(tr, groups);
        },
        syncdbside::kLogSource, __LINE__);
    changed = groups.size() != bound;
    if (changed) {
        CString line;
        line.Format(u"%d %d", int(bound), int(groups.size()));
        DB_LOG_LINE(line, 0);
    }
    return DB_LOG_ERROR(hr, CString());
}

void CSyncStorageDatabase::ReadContactGroupsIn(CDbTransaction& tr, GoogleContactGroupList& groups)
{
    CGoogleContactsInfo read;
    DbExec_S_E_MCATEGORY(m_manager->GetSyncDb(), &tr, m_deviceId, read);
    for (auto& group : read.m_groups) {
        group->m_rowAction = 14;
        group->m_googleAction = 0;
        groups.push_back(std::move(group));
    }
}

void CSyncStorageDatabase::ReadUnboundCategoriesIn(CDbTransaction& tr, GoogleContactGroupList& groups)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDFOLDER, m_manager->GetCurrentFolder());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID_CATEGORY);
    row.AddStringColumn(COLID_SZ_CATEGORY, kCategoryText);
    CDbRowSet rows(m_manager->GetSyncDb(), &tr);
    rows.Open(BuildProcedureSelectText(row, "S_E_NCATEGORY", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        auto group = std::make_unique<CGoogleContactGroupInfo>();
        group->m_category = row.GetLong(COLID_UID_CATEGORY);
        group->m_categoryName = row.GetString(COLID_SZ_CATEGORY);
        group->m_rowAction = 11;
        group->m_googleAction = 11;
        groups.push_back(std::move(group));
    }
    rows.Drop(QDB_SITE);
}

HRESULT CSyncStorageDatabase::SaveContactGroups(GoogleContactGroupList& groups)
{
    const HRESULT hr = RunDbTransaction(
        m_manager->GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) { SaveContactGroupsIn(tr, groups); }, syncdbside::kLogSource, __LINE__);
    return DB_LOG_ERROR(hr, CString());
}

void CSyncStorageDatabase::SaveContactGroupsIn(CDbTransaction& tr, GoogleContactGroupList& groups)
{
    for (auto& group : groups) {
        switch (group->m_rowAction) {
        case 11:
            InsertContactGroupIn(tr, *group);
            break;
        case 12:
            UpdateContactGroupIn(tr, *group);
            break;
        case 13:
            DeleteContactGroupIn(tr, *group);
            break;
        default:
            continue;
        }
        m_manager->SetFoldersChanged();
        m_manager->SetCategoriesChanged();
    }
    // Removed groups, and categories that were not bound, leave the list.
    for (size_t i = groups.size(); i-- > 0;) {
        if (groups[i]->m_storedRow == 0)
            groups.erase(groups.begin() + std::ptrdiff_t(i));
    }
    if (m_manager->GetCategoriesChanged())
        DbExec_ST_MCATEGORIES(m_manager->GetSyncDb(), &tr, 4, true);
}

void CSyncStorageDatabase::InsertContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group)
{
    DbExec_S_I_MCATEGORY(m_manager->GetSyncDb(), &tr, m_manager->GetSyncUserName(), m_deviceId, group);
    DB_LOG_LINE(GroupLine(u"ADDED GROUP ", group), 0);
}

void CSyncStorageDatabase::UpdateContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, m_manager->GetSyncUserName());
    parameters.AddLong(COLID_UIDS, group.m_storedRow);
    parameters.AddString(COLID_SZ_NAME, kGroupText, group.m_name.Left(kGroupText));
    parameters.AddString(COLID_SZ_ETAG, kGroupText, group.m_etag.Left(kGroupText));
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDD);
    row.AddLongColumn(COLID_UIDFOLDER);
    row.AddLongColumn(COLID_UIDR);
    row.AddStringColumn(COLID_SZ_TEXT, kCategoryText);
    try {
        DbExecOneRow(m_manager->GetSyncDb(), &tr, "S_U_MCATEGORY", &parameters, row, QDB_SITE);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        if (code != QRVN_E_DB_UNIQUE_KEY)
            throw;
        delete status;
        QDB_THROW_CODE(QRVN_E_NAME_EXISTS, group.m_name);
    }
    // The database keeps a category's name when another category holds the new one: the rename did not
    // happen, and the group must not be stored as renamed.
    CString wanted = group.m_name;
    wanted.Trim();
    wanted = wanted.Left(kCategoryText);
    const CString kept = row.GetString(COLID_SZ_TEXT);
    if (row.GetLong(COLID_UIDR) != 0 && !wanted.IsEmpty() && kept != wanted)
        QDB_THROW_CODE(QRVN_E_NAME_EXISTS, group.m_name);
    // UIDD answers the group's account, not its row: the group keeps its own row.
    group.m_folder = row.GetLong(COLID_UIDFOLDER);
    group.m_category = row.GetLong(COLID_UIDR);
    group.m_categoryName = kept;
    DB_LOG_LINE(GroupLine(u"UPDATED GROUP ", group), 0);
}

void CSyncStorageDatabase::DeleteContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDS, group.m_storedRow);
    DbExecNoResult(m_manager->GetSyncDb(), &tr, "S_D_MCATEGORY", &parameters, QDB_SITE);
    DB_LOG_LINE(GroupLine(u"DELETED GROUP ", group), 0);
    group.m_storedRow = 0;
}
