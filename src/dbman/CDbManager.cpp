// What every part of CDbManager shares: its lifetime, the host it reaches the application through, the
// session's rights and connected flag, and the way a step reports a failure to its operation.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"

CDbManager::CDbManager(IDbSessionHost* host) : m_host(host)
{
    GetConnection().SetEventCallback(DatabaseEventCallback);
}

CDbManager::~CDbManager()
{
    m_userGroups.RemoveAll();
    m_cryptKey.Clear();
    m_users.RemoveAll();
}

DbNotificationState& CDbManager::NotificationState()
{
    return m_host ? m_host->GetNotificationState() : m_ownNotificationState;
}

HWND CDbManager::NotifyWindow() const { return m_host ? m_host->GetNotifyWindow() : nullptr; }

IDbNotificationView* CDbManager::ActiveView() const { return m_host ? m_host->GetActiveView() : nullptr; }

bool CDbManager::IsAdministrator()
{
    return IsAdministratorRights(m_rights, GetConnection().GetUser());
}

bool CDbManager::IsReadOnly() { return IsReadOnlyRights(m_rights); }

void CDbManager::SetConnected(int connected)
{
    const bool changed = (m_connected != 0) != (connected != 0);
    m_connected = connected;
    if (changed && m_host)
        m_host->OnConnectedChanged(connected != 0);
}

