#include "SessionTestSupport.h"

#include "CLogMan.h"
#include "CSQLDataGetter.h"
#include "ColumnIds.h"
#include "CoreContext.h"
#include "CreateDatabase.h"
#include "FirebirdRoot.h"
#include "MessageCore.h"
#include "Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace sessiontest {

namespace {

constexpr int kTextColumnLength = 8000;

std::string ErrorOf(const CDbStatus& status) { return CStringA(status.GetErrorText()).GetString(); }

void SetTemplatePath(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = CString(path.c_str()).GetString();
    ASSERT_EQ(RegSetValueExW(key, u"TemplatePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Makes a database with the program's creation code, as DBA, from a private copy of the built template
// (the engine opens a file for one process only, and other test programs read the template too).
std::string MakeDatabase(const std::string& path, const testsupport::TempDir& work)
{
    const std::string templateCopy = work.File("template-" + std::to_string(getpid()) + ".fdb");
    std::filesystem::copy_file(QRVN_TEMPLATE_DATABASE, templateCopy, std::filesystem::copy_options::overwrite_existing);
    SetTemplatePath(templateCopy);
    const HRESULT hr =
        DbCreateDatabase(4, 0, CString(), CString(path.c_str()), kAdmin, CString(), CString(), u"UTF8");
    std::filesystem::remove(templateCopy);
    if (hr != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "creation failed: %#010x", unsigned(hr));
        return text;
    }
    return std::string();
}

// Databases are made once per template (its size and time name the cached file) and copied for each
// test; a new file is made under a name of its own and renamed into place, so a test running beside
// never copies a half-made one.
std::string CachedDatabase(const testsupport::TempDir& work)
{
    static std::string path;
    static std::string error;
    static std::once_flag once;
    std::call_once(once, [&] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(QRVN_TEMPLATE_DATABASE, ec);
        if (ec) {
            error = "the built template is missing: " QRVN_TEMPLATE_DATABASE;
            return;
        }
        const auto stamp = std::filesystem::last_write_time(QRVN_TEMPLATE_DATABASE).time_since_epoch().count();
        std::filesystem::create_directories(QRVN_SESSION_CACHE_DIR);
        char name[96];
        std::snprintf(name, sizeof name, "/session-%llu-%lld.fdb", static_cast<unsigned long long>(size),
                      static_cast<long long>(stamp));
        path = QRVN_SESSION_CACHE_DIR;
        path += name;
        if (std::filesystem::exists(path))
            return;
        const std::string made = path + "." + std::to_string(getpid()) + ".new";
        error = MakeDatabase(made, work);
        if (!error.empty()) {
            std::filesystem::remove(made);
            return;
        }
        std::filesystem::rename(made, path);
        // Databases of earlier templates are of no further use.
        for (const auto& entry : std::filesystem::directory_iterator(QRVN_SESSION_CACHE_DIR, ec))
            if (entry.path().extension() == ".fdb" && entry.path() != path)
                std::filesystem::remove(entry.path(), ec);
    });
    EXPECT_EQ(error, std::string());
    return path;
}

} // namespace

SessionEnvironment::SessionEnvironment()
    : m_logPath(m_dir.File("app.log")), m_protocol(GetCoreContext().dbConnectionProtocol),
      m_port(GetCoreContext().dbPort)
{
    // The engine root must be chosen before the first client call, which may be a test's own.
    EnsureFirebirdRoot();
    GetCoreContext().dbConnectionProtocol = 4;
    GetCoreContext().dbPort = 16040;
    GetAppLog()->OpenLogFile(CString(m_logPath.c_str()), 'T', FALSE, 0);
}

SessionEnvironment::~SessionEnvironment()
{
    GetAppLog()->Close();
    GetCoreContext().dbConnectionProtocol = m_protocol;
    GetCoreContext().dbPort = m_port;
}

std::string SessionEnvironment::Log() const
{
    GetAppLog()->Flush();
    return testsupport::ReadFileBytes(m_logPath);
}

std::string SessionEnvironment::NewDatabase(const std::string& name)
{
    const std::string copy = m_dir.File(name);
    std::filesystem::copy_file(CachedDatabase(m_dir), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

HRESULT ConnectLocal(CDbManager& manager, const std::string& path, const char16_t* user, const char16_t* role,
                     BOOL interactive, HRESULT* lastError)
{
    HRESULT ignored = 0;
    return manager.Connect(CString(), CString(path.c_str()), user, CString(), role, u"UTF8", 1,
                           lastError ? lastError : &ignored, interactive);
}

void Exec(CDbDataBase& db, const std::vector<std::string>& statements)
{
    for (const std::string& sql : statements)
        ASSERT_EQ(TryExec(db, sql), 0) << sql << "\n" << ErrorOf(db);
}

HRESULT TryExec(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    if (const HRESULT hr = tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait); hr != 0)
        return hr;
    if (db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()) != 0)
        return db.GetCode();
    return tr.Commit();
}

long long QueryInt(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetSQLDA()), 0)
        << sql << "\n" << ErrorOf(db);
    EXPECT_EQ(tr.Commit(), 0);
    return row.IsNotNull(COLID_NUM) ? row.GetInt64(COLID_NUM) : -1;
}

std::string QueryText(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_R, kTextColumnLength);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetSQLDA()), 0)
        << sql << "\n" << ErrorOf(db);
    EXPECT_EQ(tr.Commit(), 0);
    return row.IsNotNull(COLID_SZ_R) ? std::string(CStringA(row.GetString(COLID_SZ_R)).GetString()) : "<null>";
}

NotifyTarget::NotifyTarget()
{
    m_window = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_window, nullptr);
}

NotifyTarget::~NotifyTarget()
{
    if (m_window)
        DestroyWindow(m_window);
}

bool NotifyTarget::ProcessUntil(CDbManager& manager, const std::function<bool()>& done, std::vector<HRESULT>* results)
{
    const UINT message = CDbManager::GetNotifyMessage();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        MSG msg{};
        while (PeekMessageW(&msg, m_window, message, message, PM_REMOVE)) {
            const HRESULT hr = manager.ProcessDatabaseEvents(1, msg.wParam);
            if (results)
                results->push_back(hr);
        }
    }
    return true;
}

void WriteUserRegistryDword(const CString& subKey, const CString& name, DWORD value)
{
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
