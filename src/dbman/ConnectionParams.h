// ConnectionParams: what a session's main connection attaches with: the connection mode and port (from
// the global options), the server (empty for the local file), the database file, the user, the
// password, the role and the character set. The database manager keeps the value of its session, so a
// reconnect attaches with the same values after the connection has forgotten its own (a detach does).
#pragma once

#include "dbman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CDbDataBase;

class QRVN_DBMAN_EXPORT ConnectionParams {
public:
    ConnectionParams() = default;
    ConnectionParams(int protocol, int port, const CString& server, const CString& file, const CString& user,
                     const CString& password, const CString& role, const CString& characterSet);

    int GetProtocol() const { return m_protocol; }
    int GetPort() const { return m_port; }
    const CString& GetServer() const { return m_server; }
    const CString& GetFile() const { return m_file; }
    const CString& GetUser() const { return m_user; }
    const CString& GetPassword() const { return m_password; }
    const CString& GetRole() const { return m_role; }
    const CString& GetCharacterSet() const { return m_characterSet; }

    // The texts that name the database and the server's service manager (ConnectionStrings.h); empty
    // for a refused protocol.
    CString GetConnectionString() const;
    CString GetServiceManagerString() const;

    // Attaches db with these values (CDbDataBase::Attach, status into db.m_status): 0 or the code.
    HRESULT Attach(CDbDataBase& db) const;

private:
    int m_protocol = 0;
    int m_port = 0;
    CString m_server;
    CString m_file;
    CString m_user;
    CString m_password;
    CString m_role;
    CString m_characterSet;
};
