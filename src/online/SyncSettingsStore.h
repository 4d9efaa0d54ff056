// SyncSettingsStore: how the Google account and its folders are read from and written to the
// database for the synchronization options (and read the same way by the synchronization library):
// the user's account row of type 1 with its record blob, the account's folder rows and contact groups.
//
// The tokens inside the stored record are sealed secrets (core/crypto/SecretTexts.h) in the record's
// unchanged layout: written sealed, read back opened. A record written before tokens were sealed reads
// as it is; a token that cannot be opened reads empty, so the account stays known (e-mail, lists) while
// its access counts as expired and has to be granted again.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CFile;
class CGoogleAccountInfo;
class CGoogleFoldersStorage;
class CMemFile;

namespace syncsettings {
constexpr HRESULT kNotConnected = 1;
constexpr HRESULT kRecordNotWritten = HRESULT(0x80004005);
} // namespace syncsettings

// Decodes a stored account record into the account (ReadGoogleAccountInfo) and opens its tokens. False,
// with the account cleared (the kept number stays), when the record cannot be decoded. lostTokens, when
// given, tells whether a sealed token could not be opened (it is then empty).
QRVN_ONLINE_EXPORT bool ReadAccountRecord(CMemFile& file, CGoogleAccountInfo& account, bool* lostTokens = nullptr);
// Writes the account record with its tokens sealed. False when the record is incomplete (no e-mail or
// token) or a token cannot be sealed (both logged); nothing is then written.
QRVN_ONLINE_EXPORT bool WriteAccountRecord(CFile& file, const CGoogleAccountInfo& account);

// Reads the first account row of type 1 of the connection's user: its record into the account (when
// the blob is not empty) and its row into the account's device row (also when the record could not be
// decoded). Throws CDbStatus* on database failures.
QRVN_ONLINE_EXPORT void LoadAccountDevice(CDbDataBase* db, CDbTransaction* tr, CGoogleAccountInfo& account);
// Stores the account row of the user with its sealed record and the device id of its e-mail address;
// the account takes its device row. A record that cannot be written is logged and thrown as 0x80004005.
QRVN_ONLINE_EXPORT void SaveAccountDevice(CDbDataBase* db, CDbTransaction* tr, const CString& user, CGoogleAccountInfo& account);
// Removes the user's account row with its folders and groups; the account's device row becomes 0.
QRVN_ONLINE_EXPORT void DeleteAccountDevice(CDbDataBase* db, CDbTransaction* tr, const CString& user, CGoogleAccountInfo& account);

// In one transaction of the connection: the account (LoadAccountDevice), the account's folders and the
// contacts' groups, into emptied records. 0; 1 when the connection is not attached (nothing read); or
// the failure's code (database status, 0x8007000E, 0x80040559), logged, everything rolled back.
QRVN_ONLINE_EXPORT HRESULT LoadSyncSettings(CDbDataBase* db, CGoogleAccountInfo& account, CGoogleFoldersStorage& folders);
// In one transaction: the account row when the account has an e-mail address, else the removal of the
// account row. 0, or the failure's code as LoadSyncSettings gives it.
QRVN_ONLINE_EXPORT HRESULT SaveSyncAccount(CDbDataBase* db, const CString& user, CGoogleAccountInfo& account);
