/*
 * Sets up what the session tests connect to and wait for. An environment prepares the engine, the
 * options and a directory into which databases are copied. Sessions then open such a copy by path,
 * or go through a server that SharedDatabase fills with a copy and with users. Making a
 * SharedDatabase changes the environment's connection options, so it has to come before the
 * sessions meant to use the server. The message helpers poll the calling thread's queue for about
 * a minute before giving up.
 */
#include "dbman/SessionTestSupport.h"

#include "core/log/CoreOptions.h"
#include "db/ConnectionStrings.h"
#include "db/FirebirdRoot.h"
#include "items/FolderColorPalette.h"
#include "platform/window/MessageCore.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace sessiontest {

SessionEnvironment::SessionEnvironment()
{
    // The engine root must be chosen before the first client call, which may be a test's own.
    EnsureFirebirdRoot();
    // The folder colour index is read from the profile once and then kept: the fresh profile's value
    // is read again, not the one an earlier test of the process moved on.
    ResetFolderColorIndexForTesting();
    m_options.Change([](CCoreOptions& options) {
        options.dbConnectionProtocol = 4;
        options.dbPort = 16040;
    });
}

SessionEnvironment::~SessionEnvironment()
{
    ResetFolderColorIndexForTesting(); // the profile it came from goes with the home
}

std::string SessionEnvironment::Log() const { return m_log.Text(); }

// The name alone decides the path, so a test that wants two databases in one environment must give
// two names.
std::string SessionEnvironment::NewDatabase(const std::string& name)
{
    const std::string copy = m_dir.File(name);
    dbtest::CopyCreatedDatabase(copy);
    return copy;
}

// The server name and password are empty here. A caller that passes no lastError still gets the
// result through the return value.
HRESULT ConnectLocal(CDbManager& manager, const std::string& path, const char16_t* user, const char16_t* role,
                     BOOL interactive, HRESULT* lastError)
{
    HRESULT ignored = 0;
    return manager.Connect(CString(), CString(path.c_str()), user, CString(), role, u"UTF8", 1,
                           lastError ? lastError : &ignored, interactive);
}

SharedDatabase::SharedDatabase(SessionEnvironment& env, const std::vector<ServedUser>& users)
{
    // Without a server nothing is copied, no user is made and the environment's options stay as
    // they were.
    if (!m_server.Started())
        return;
    // The copy throws if the target already exists.
    std::filesystem::copy_file(env.NewDatabase("made.fdb"), m_server.File("shared.fdb"));
    CDbDataBase sysdba;
    EXPECT_EQ(m_server.Attach(sysdba, "shared.fdb"), 0) << dbtest::EngineError(sysdba);
    std::vector<std::string> statements = {"CREATE USER DBA PASSWORD '" + std::string(CStringA(kAdminPassword).GetString()) + "'"};
    for (const ServedUser& user : users) {
        // The name goes in unquoted here but as a string literal in the USERS row. Firebird folds
        // unquoted names to upper case, so "anna" would create ANNA beside a row for 'anna'; pass
        // names in upper case.
        statements.push_back("CREATE USER " + user.name + " PASSWORD '" + user.password + "'");
        statements.push_back("INSERT INTO USERS (SZ_USER) VALUES ('" + user.name + "')");
        statements.push_back("GRANT STANDARD TO " + user.name);
    }
    Exec(sysdba, statements);
    EXPECT_EQ(sysdba.Detach(), 0);
    // From here on, connections made with the environment's options use TCP and the port this
    // server listens on.
    env.Options().Change([this](CCoreOptions& options) {
        options.dbConnectionProtocol = kDbProtocolTcp;
        options.dbPort = m_server.Port();
    });
}

HRESULT SharedDatabase::Connect(CDbManager& manager, const char16_t* user, const char16_t* password)
{
    HRESULT lastError = 0;
    return manager.Connect(ServerName(), File(), user, password, kStandardRole, u"UTF8", 1, &lastError, FALSE);
}

NotifyTarget::NotifyTarget()
{
    // A window of no size that is never shown; it exists only to have a handle that messages can
    // be posted to.
    m_window = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr);
}

NotifyTarget::~NotifyTarget()
{
    if (m_window)
        DestroyWindow(m_window);
}

// The condition is tested before anything is taken from the queue, so one that already holds
// returns true with no message processed. Call it on the thread that created the window, since a
// thread can only peek at messages of its own windows.
bool NotifyTarget::ProcessUntil(CDbManager& manager, const std::function<bool()>& done, std::vector<HRESULT>* results)
{
    const UINT message = CDbManager::GetNotifyMessage();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // With no handles this waits for queue input alone. The 200 ms limit makes the loop test
        // the condition and the deadline again even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        MSG msg{};
        // All queued notifications are handled before the condition is tested again, so results
        // may hold more entries than the condition needed. The filter leaves other messages in the
        // queue.
        while (PeekMessageW(&msg, m_window, message, message, PM_REMOVE)) {
            const HRESULT hr = manager.ProcessDatabaseEvents(1, msg.wParam);
            if (results)
                results->push_back(hr);
        }
    }
    return true;
}

// Removes one notification without passing it to a manager, so the caller decides what to do with
// its flags. A message already queued is returned without waiting.
bool TakeNextChangeMessage(HWND window, WPARAM* flags)
{
    const UINT message = CDbManager::GetNotifyMessage();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    MSG msg{};
    while (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
    }
    if (flags)
        *flags = msg.wParam;
    return true;
}

void WriteUserRegistryDword(const CString& subKey, const CString& name, DWORD value)
{
    // Opens the key or creates it when missing. A failed ASSERT_EQ leaves only this function; the
    // calling test runs on unless it checks for fatal failures.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.GetString(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace sessiontest
