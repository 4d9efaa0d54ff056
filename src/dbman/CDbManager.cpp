#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "db/LogDbStatus.h"
#include "core/log/ResultCodes.h"

#include <algorithm>

namespace {

constexpr char16_t kSyncAccountPrefix = u'#';
constexpr const char16_t* kSyncAccountSuffix = u" (sync)";

// The built-in administrator: visible, no rights value of its own, the sharing levels 4, 5, 5 and the
// three permission flags set.
CDbUserObj MakeAdministratorRecord()
{
    CDbUserObj admin;
    admin.m_userName = kDbAdminUser;
    admin.m_displayName = kDbAdminDisplayName;
    const int values[CDbUserObj::kValueCount] = {1, -1, 4, 5, 5, 1, 1, 1};
    std::copy(std::begin(values), std::end(values), admin.m_values);
    return admin;
}

} // namespace

CDbManager::CDbManager(IDbSessionHost* host) : m_host(host)
{
    m_db.SetEventCallback(DatabaseEventCallback);
}

CDbManager::~CDbManager()
{
    m_userGroups.DeleteAll();
    m_cryptKey.Clear();
    m_users.RemoveAll();
}

DbNotificationState& CDbManager::NotificationState()
{
    return m_host ? m_host->GetNotificationState() : m_ownNotificationState;
}

HWND CDbManager::NotifyWindow() const { return m_host ? m_host->GetNotifyWindow() : nullptr; }

IDbNotificationView* CDbManager::ActiveView() const { return m_host ? m_host->GetActiveView() : nullptr; }

bool CDbManager::IsAdministrator() { return IsAdministratorRights(m_rights, m_db.GetUser()); }

bool CDbManager::IsReadOnly() { return IsReadOnlyRights(m_rights); }

void CDbManager::SetConnected(int connected)
{
    const bool changed = (m_connected != 0) != (connected != 0);
    m_connected = connected;
    if (changed && m_host)
        m_host->OnConnectedChanged(connected != 0);
}

const CDbUserObj* CDbManager::FindUser(const CString& userName) const
{
    for (const CDbUserObj& user : m_users)
        if (user.m_userName == userName)
            return &user;
    return nullptr;
}

CString CDbManager::FormatUserName(const CString& name) const
{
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
        return byDisplayName != 0 ? byDisplayName < 0 : a.m_userName.Compare(b.m_userName) < 0;
    });
}

void CDbManager::RegisterKeyForAttaching()
{
    // Through the key's own registration, which the key withdraws when it dies: the client library
    // must never be left with the callback of a destroyed manager for this thread.
    ISC_STATUS_ARRAY status{};
    if (RegisterCryptKeyCallback(status, &m_cryptKey) != 0) {
        CDbStatus failed{HRESULT(status[1])};
        std::copy(std::begin(status), std::end(status), failed.m_status);
        QLOG_DBSTATUS(failed);
    }
}

HRESULT CDbManager::SetCryptKey(const CString& password)
{
    bool usable = true;
    if (password.IsEmpty()) {
        m_cryptKey.Clear();
    } else if (!m_cryptKey.SetPassword(password)) {
        m_cryptKey.Clear();
        usable = false;
    }
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS registered = RegisterCryptKeyCallback(status, &m_cryptKey);
    if (registered != 0) {
        CDbStatus failed{HRESULT(registered)};
        std::copy(std::begin(status), std::end(status), failed.m_status);
        QLOG_DBSTATUS(failed);
    }
    if (!usable)
        return QLOG_ERROR(kDbKeyPasswordUnusable, CString());
    return HRESULT(registered);
}

HRESULT CDbManager::InsertContact(CDbTransaction*, CContactObj*)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"InsertContact");
}

HRESULT CDbManager::UpdateEvent(CDbTransaction*, CEventObj*, const COleDateTime*)
{
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"UpdateEvent");
}

HRESULT CDbManager::InsertNote(CDbTransaction*, CNoteObj*) { return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"InsertNote"); }

HRESULT CDbManager::InsertTask(CDbTransaction*, CTaskObj*) { return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"InsertTask"); }
