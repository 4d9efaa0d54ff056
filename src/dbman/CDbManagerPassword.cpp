// Setting and removing the database password on the program's session: the manager is the session
// the password operations of DatabasePassword.h work on.

#include "dbman/CDbManager.h"

#include "core/log/CoreOptions.h"
#include "db/DatabasePassword.h"

namespace {

class CDbManagerPasswordSession : public IDatabasePasswordSession {
public:
    explicit CDbManagerPasswordSession(CDbManager& manager) : m_manager(manager) {}

    CDbDataBase& GetConnection() override { return m_manager.m_db; }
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
