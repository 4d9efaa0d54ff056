// DatabasePassword: setting and removing the database password. With a password the engine encrypts
// the database pages with the program's page-encryption plug-in, whose key comes from the key
// callback (CryptKey) registered before each attachment.
//
// Both work on the database session (the database manager) through IDatabasePasswordSession; the
// session reconnects afterwards. SetDatabasePassword can keep a protected copy of the database as it
// was (ProtectedDatabaseCopy.h).
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CDbDataBase;

// What the password operations need of the database session.
class QRVN_DB_EXPORT IDatabasePasswordSession {
public:
    virtual ~IDatabasePasswordSession() = default;

    // The session's main connection (attached).
    virtual CDbDataBase& GetConnection() = 0;
    // The database file's path, as the session keeps it (names the protected copy).
    virtual CString GetDatabasePath() const = 0;
    // A non-empty password becomes the session's key and is registered for the attaching thread; an
    // empty one withdraws the key. 0 or a code (the key is then cleared).
    virtual HRESULT SetCryptKey(const CString& password) = 0;
    virtual bool HasCryptKey() const = 0;
    // The password of the current key (empty without one).
    virtual CString GetCryptKeyPassword() const = 0;
    // Detaches and attaches again with a fresh attachment and the current key. With a password and a
    // copy path, the database file is written in between, while detached, as a protected copy to that
    // path (WriteProtectedDatabaseCopy). 0 or a code.
    virtual HRESULT ReconnectWithCopy(const CString& password, const CString& copyPath) = 0;
    // Option "Common"/"FDE": keep a protected copy when a password is set.
    virtual bool KeepsProtectedCopy() const = 0;
};

// Encrypts the database with a new password; returns the result of the encryption. When the option
// asks for it, the database as it was is kept as a protected copy beside the database file (a failure
// there is logged only). Nothing changes when the key cannot be set or the reconnection fails: the
// previous key comes back and the copy is removed.
QRVN_DB_EXPORT HRESULT SetDatabasePassword(IDatabasePasswordSession& session, const CString& password);

// Decrypts the database (the engine works on in the background). 0x80040554 without a key.
QRVN_DB_EXPORT HRESULT RemoveDatabasePassword(IDatabasePasswordSession& session);
