// The database users the session knows: the records the rights and permission checks read, and the
// names shown for them.

#include "dbman/CDbManager.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"

#include <algorithm>
#include <iterator>

namespace {

// Keeps the session's list of database users and answers from it which name to show and which
// levels apply. RebuildUsers resets the list to the built-in administrator and sorts it; the
// lookups all go through FindUser. LoadUserRights does not use the list: it asks the server for
// the connection's role and derives m_rights from it.
constexpr char16_t kSyncAccountPrefix = u'#';
constexpr const char16_t* kSyncAccountSuffix = u" (sync)";
constexpr const char16_t* kStandardRoleName = u"STANDARD";
constexpr int kDbRoleNameLength = 31;

// The built-in administrator: visible, no rights value of its own, the sharing levels 4, 5, 5 and the
// three permission flags set.
CDbUserObj MakeAdministratorRecord()
{
    CDbUserObj admin;
    admin.m_userName = kDbAdminUser;
    admin.m_displayName = kDbAdminDisplayName;
    // The order must match the dbuservalue indexes by which FindUserLevels reads these values.
    const int values[CDbUserObj::kValueCount] = {1, -1, 4, 5, 5, 1, 1, 1};
    std::copy(std::begin(values), std::end(values), admin.m_values);
    return admin;
}

} // namespace

// Compares exactly, including case. The pointer leads into m_users, so it must not be kept across
// a RebuildUsers.
const CDbUserObj* CDbManager::FindUser(const CString& userName) const
{
    for (const CDbUserObj& user : m_users)
        if (user.m_userName == userName)
            return &user;
    return nullptr;
}

CString CDbManager::FormatUserName(const CString& name) const
{
    // A leading # marks a synchronization account and is removed for the lookup: an unknown
    // "#USER1" is shown as "USER1 (sync)".
    const bool syncAccount = !name.IsEmpty() && name[0] == kSyncAccountPrefix;
    const CString userName = syncAccount ? name.Mid(1) : name;
    const CDbUserObj* user = FindUser(userName);
    CString text = user ? user->m_displayName : userName;
    if (syncAccount)
        text += kSyncAccountSuffix;
    return text;
}

bool CDbManager::FindUserLevels(const CString& name, DbUserLevels& levels) const
{
    const CDbUserObj* user = FindUser(name);
    // For an unknown name levels stays untouched, so the caller must check the result first.
    if (user == nullptr)
        return false;
    levels.rights = user->m_values[dbuservalue::kRightsToUser];
    levels.inheritedRights = user->m_values[dbuservalue::kRightsToAll];
    levels.permission = user->m_values[dbuservalue::kPermissionToUser];
    levels.inheritedPermission = user->m_values[dbuservalue::kPermissionToAll];
    return true;
}

void CDbManager::RebuildUsers()
{
    m_users.RemoveAll();
    if (FindUser(kDbAdminUser) == nullptr)
        m_users.Add(MakeAdministratorRecord());
    std::stable_sort(m_users.begin(), m_users.end(), [](const CDbUserObj& a, const CDbUserObj& b) {
        const int byDisplayName = a.m_displayName.Compare(b.m_displayName);
        // Equal display names are ordered by user name, which keeps their order the same on each
        // rebuild.
        return byDisplayName != 0 ? byDisplayName < 0 : a.m_userName.Compare(b.m_userName) < 0;
    });
}

HRESULT CDbManager::LoadUserRights()
{
    CString role;
    const HRESULT hr = RunDbTransaction(
        GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CSQLDataGetter row;
            // The width equals the VARCHAR(31) the statement casts to; change both together.
            row.AddStringColumn(COLID_SZ_USER, kDbRoleNameLength);
            CDbRowSet rows(&GetConnection(), &tr);
            // The database's owner and SYSDBA hold every role without a grant; the server then reports
            // the role NONE for them.
            rows.Open("SELECT CAST(IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_USER = (SELECT MON$OWNER FROM "
                      "MON$DATABASE), 'STANDARD', CURRENT_ROLE) AS VARCHAR(31)) FROM RDB$DATABASE",
                      nullptr, row, QDB_SITE);
            // RDB$DATABASE holds exactly one row, so one fetch is enough.
            rows.FetchOne(QDB_SITE);
            role = row.GetString(COLID_SZ_USER);
            rows.Drop(QDB_SITE);
        },
        __FILE__, __LINE__);
    // A failed read leaves the earlier m_rights in force.
    if (hr != 0)
        return hr;
    // Any role other than STANDARD, an empty one included, gives reader rights only.
    m_rights = role.Trim() == CString(kStandardRoleName) ? kDbRightsStandard : kDbRightsReader;
    return 0;
}
