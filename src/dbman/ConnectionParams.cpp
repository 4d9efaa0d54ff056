/*
 * Keeps the values of one database attach and passes them unchanged to the string builders or to a
 * connection.
 */
#include "dbman/ConnectionParams.h"

#include "db/CDbDataBase.h"
#include "db/ConnectionStrings.h"

ConnectionParams::ConnectionParams(int protocol, int port, const CString& server, const CString& file,
                                   const CString& user, const CString& password, const CString& role,
                                   const CString& characterSet)
    : m_protocol(protocol), m_port(port), m_server(server), m_file(file), m_user(user), m_password(password),
      m_role(role), m_characterSet(characterSet)
{
}

CString ConnectionParams::GetConnectionString() const
{
    return BuildConnectionString(m_protocol, m_port, m_server, m_file);
}

CString ConnectionParams::GetServiceManagerString() const
{
    // Leaves out the file, since a service manager belongs to the server, not to one database.
    return BuildServiceManagerString(m_protocol, m_port, m_server);
}

HRESULT ConnectionParams::Attach(CDbDataBase& db) const
{
    // Changes nothing in this object, so the same values can attach again later.
    return db.Attach(db.m_status, m_protocol, m_port, m_server, m_file, m_user, m_password, m_role, m_characterSet);
}
