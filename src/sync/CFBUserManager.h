// CFBUserManager: the users of the database engine's security database, administered through the
// engine's service manager: list them, read one, add (or update an existing one), update, delete.
// CFBUserObj is one such user.
//
// The security database keeps a display name as first, middle and last name of 32 characters each;
// CFBUserObj::SplitFullName spreads a full name over them and reading joins them again, so a name of up
// to 96 characters survives the trip. Every operation attaches, runs one service action and detaches;
// failures are logged (source "DbFbUserManager") and answered as the engine's status code.
#pragma once

#include "db/CDbService.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <vector>

class QRVN_SYNC_EXPORT CFBUserObj {
public:
    CFBUserObj() = default;
    CFBUserObj(const CString& userName, const CString& password, const CString& fullName)
        : m_userName(userName), m_password(password), m_fullName(fullName)
    {
    }
    virtual ~CFBUserObj() = default;
    CFBUserObj(const CFBUserObj&) = default;
    CFBUserObj& operator=(const CFBUserObj&) = default;

    // Characters 0-31, 32-63 and 64-95 of the full name, each without leading '-' (the engine's
    // user tools take a leading '-' for a switch). Answers the number of characters beyond the 96th,
    // which the security database cannot keep (0 for a name that fits).
    int SplitFullName(CString& first, CString& middle, CString& last) const;

    CString m_userName;
    CString m_password; // given when adding or changing a user; never read back
    CString m_fullName;
};

class QRVN_SYNC_EXPORT CFBUserManager {
public:
    CFBUserManager() = default;
    virtual ~CFBUserManager() = default;
    CFBUserManager(const CFBUserManager&) = delete;
    CFBUserManager& operator=(const CFBUserManager&) = delete;

    // Every user; without includeAll, "SYSDBA" and "$PUBLIC" (any case) are left out. A user without
    // first, middle and last name gets the user name as full name. 0x800405A2 when the list is longer
    // than the answer can hold; the status's one-line text in errorText on an engine failure.
    HRESULT EnumUsers(const CString& service, const CString& admin, const CString& password, bool includeAll,
                      std::vector<CFBUserObj>& users, CString& errorText);
    // Reads the user named by user.m_userName. 0 also for an unknown user, whose user name is then
    // emptied; 0x80040552 without a name.
    HRESULT GetUser(const CString& service, const CString& admin, const CString& password, CFBUserObj& user);
    // Adds the user; a user that exists already is modified instead.
    HRESULT AddOrUpdateUser(const CString& service, const CString& admin, const CString& password,
                            const CFBUserObj& user);
    HRESULT UpdateUser(const CString& service, const CString& admin, const CString& password, const CFBUserObj& user);
    // Only the user name is used.
    HRESULT DeleteUser(const CString& service, const CString& admin, const CString& password, const CFBUserObj& user);
    // One action: 4 add, 5 delete, 6 modify. 0, 1 when the service printed lines (each logged), the
    // engine's code, 0x80040552 for a text that does not fit the request, 0x80040559 for anything else.
    HRESULT RunUserAction(const CString& service, const CString& admin, const CString& password, int action,
                          const CFBUserObj& user);

    HRESULT Attach(const CString& service, const CString& user, const CString& password);
    HRESULT Detach();

private:
    CDbService m_service;
};
