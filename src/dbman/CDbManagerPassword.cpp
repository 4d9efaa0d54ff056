// The database password of CDbManager: the key the client library hands to the engine for each
// attachment, and setting and removing the password on the program's session (the manager is the
// session the password operations of DatabasePassword.h work on).

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "db/DatabasePassword.h"
#include "db/LogDbStatus.h"

#include <algorithm>
#include <iterator>

namespace {

class CDbManagerPasswordSession : public IDatabasePasswordSession {
public:
    explicit CDbManagerPasswordSession(CDbManager& manager) : m_manager(manager) {}

    CDbDataBase& GetConnection() override { return m_manager.GetConnection(); }
    CString GetDatabasePath() const override { return m_manager.GetDatabasePath(); }
    HRESULT SetCryptKey(const CString& password) override { return m_manager.SetCryptKey(password); }
    bool HasCryptKey() const override { return m_manager.HasCryptKey(); }
    CString GetCryptKeyPassword() const override { return m_manager.GetCryptKeyPassword(); }
    // A fresh attachment, so the engine asks the new key; the copy is made while detached.
    HRESULT ReconnectWithCopy(const CString& password, const CString& copyPath) override
    {
        return m_manager.Reconnect(TRUE, TRUE, password, copyPath);
    }
    bool KeepsProtectedCopy() const override { return GetCoreOptions()->keepProtectedCopyOnPassword; }

private:
    CDbManager& m_manager;
};

} // namespace

HRESULT CDbManager::SetDatabasePassword(const CString& password)
{
    CDbManagerPasswordSession session(*this);
    return ::SetDatabasePassword(session, password);
}

HRESULT CDbManager::RemoveDatabasePassword()
{
    CDbManagerPasswordSession session(*this);
    return ::RemoveDatabasePassword(session);
}

void CDbManager::RegisterKeyForAttaching()
{
    // Through the key's own registration, which the key withdraws when it dies: the client library
    // must never be left with the callback of a destroyed manager for this thread.
    DbStatusVector status{};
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
    DbStatusVector status{};
    const DbStatusWord registered = RegisterCryptKeyCallback(status, &m_cryptKey);
    if (registered != 0) {
        CDbStatus failed{HRESULT(registered)};
        std::copy(std::begin(status), std::end(status), failed.m_status);
        QLOG_DBSTATUS(failed);
    }
    if (!usable)
        return QLOG_ERROR(kDbKeyPasswordUnusable, CString());
    return HRESULT(registered);
}
