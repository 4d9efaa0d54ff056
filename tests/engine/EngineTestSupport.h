// Helpers of the engine-extension tests: fresh database files made through the program's own
// connection class (embedded, or on a private server), the SQL that declares the function library
// as the schema does, one-row queries, and a private Firebird server on 127.0.0.1 with its own root.
#pragma once

#include "CDbDataBase.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace enginetest {

constexpr const char16_t* kUser = u"SYSDBA";
constexpr const char16_t* kPassword = u"masterkey";

// The engine's messages of the connection's last status, also after a failure the connection has
// already reported under a program code.
std::string EngineError(CDbDataBase& db);

// DECLARE EXTERNAL FUNCTION for the ten functions of module 'QRVNFUNC'.
const std::vector<std::string>& FunctionDeclarations();

// Each statement in its own committed write transaction; fails the test on an error.
void Exec(CDbDataBase& db, const std::vector<std::string>& statements);
// The first column of a one-row SELECT (the engine converts to the asked type).
long long QueryInt(CDbDataBase& db, const std::string& sql);
double QueryDouble(CDbDataBase& db, const std::string& sql);
std::string QueryText(CDbDataBase& db, const std::string& sql); // UTF-8; "<null>" for NULL
// The segments of the blob the SELECT returns (lengths in order) and its bytes.
std::vector<size_t> QueryBlobSegments(CDbDataBase& db, const std::string& sql, std::string* bytes = nullptr);

// A new embedded database (UTF8) in a temporary folder with the library's functions declared,
// dropped at the end when still attached.
class EmbeddedDatabase {
public:
    explicit EmbeddedDatabase(bool declareFunctions = true);
    ~EmbeddedDatabase();
    CDbDataBase& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    const testsupport::TempDir& Dir() const { return m_dir; }

private:
    testsupport::TempDir m_dir;
    std::string m_path;
    CDbDataBase m_db;
};

// A Firebird server of its own: a root folder with firebird.conf (a free port on 127.0.0.1, its own
// security database with SYSDBA/masterkey, the build's function folder and key holder), plugins.conf
// (the page-encryption plug-in with the given configuration lines) and lock and temporary folders.
// Stopped and removed at the end. Started() is false, with the reason in Failure(), when the server
// binary is missing or does not come up.
class PrivateServer {
public:
    explicit PrivateServer(const std::string& cryptPluginConfig = "Auto = false");
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool Started() const { return m_pid > 0; }
    const std::string& Failure() const { return m_failure; }
    // What the server wrote (its output and its log file), for failure messages.
    std::string Log() const;
    int Port() const { return m_port; }
    // A path for a database file in the server's folder.
    std::string File(const std::string& name) const { return m_dir.File(name); }
    // Creates a database through the server (attached afterwards).
    HRESULT Create(CDbDataBase& db, const std::string& name);
    HRESULT Attach(CDbDataBase& db, const std::string& name);

private:
    CString ServerName() const;
    bool Prepare(const std::string& cryptPluginConfig);
    bool StartServer();

    testsupport::TempDir m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
    std::string m_failure;
};

} // namespace enginetest
