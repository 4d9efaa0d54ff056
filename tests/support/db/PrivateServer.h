// A Firebird server of the test's own on 127.0.0.1, for what only a server does (remote attachments,
// the server's own key holder, users with passwords).
#pragma once

#include "db/CDbDataBase.h"
#include "support/TestSupport.h"

#include <string>
#include <sys/types.h>

namespace dbtest {

// A loopback port nobody listens on (taken from the system, then released).
int FreeLoopbackPort();

// A root folder with firebird.conf (a free port on 127.0.0.1, its own security database with
// SYSDBA/masterkey, the build's function folder and key holder), plugins.conf (the page-encryption
// plug-in with the given configuration lines) and lock and temporary folders; the server is stopped
// and the folder removed at the end. Started() is false, with the reason in Failure(), when the server
// binary is missing or does not come up.
class PrivateServer {
public:
    // extraConfig: further lines of firebird.conf (a fixed event port, say).
    explicit PrivateServer(const std::string& cryptPluginConfig = "Auto = false", const std::string& extraConfig = "");
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Whether the server binary (package firebird3.0-server) is there; tests of a server skip without it.
    static bool Installed();

    bool Started() const { return m_pid > 0; }
    const std::string& Failure() const { return m_failure; }
    // What the server wrote (its output and its log file), for failure messages.
    std::string Log() const;
    int Port() const { return m_port; }
    // A path for a database file in the server's folder.
    std::string File(const std::string& name) const { return m_dir.File(name); }
    // Creates a database through the server as SYSDBA (attached afterwards), and attaches to one.
    HRESULT Create(CDbDataBase& db, const std::string& name);
    HRESULT Attach(CDbDataBase& db, const std::string& name);
    // Attaches as a user of the server's security database, in a role (empty: none).
    HRESULT AttachAs(CDbDataBase& db, const std::string& name, const char16_t* user, const char16_t* password,
                     const char16_t* role);
    // Kills the server the way a crash or a pulled cable ends it (no shutdown, attachments cut) and
    // starts it again on the same port; false, with the reason in Failure(), when it does not come up.
    bool KillAndRestart();

private:
    CString ServerName() const;
    bool Prepare(const std::string& cryptPluginConfig, const std::string& extraConfig);
    // Makes security3.fdb in the folder; "" or what failed.
    std::string MakeSecurityDatabase();
    bool StartServer();

    testsupport::TempDir m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
    std::string m_failure;
};

} // namespace dbtest
