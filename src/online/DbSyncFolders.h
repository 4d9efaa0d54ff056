// DbSyncFolders: the statements of the synchronization options that keep an account's Google folders
// and contact groups: a folder row stored, removed and listed (S_IU_FOLDER, S_D_FOLDER, S_E_FOLDER) and a
// contact group stored and listed (S_I_MCATEGORY, S_E_MCATEGORY). All run in the caller's open
// transaction (DbCallFrame.h); a failure is logged and thrown as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class CGoogleContactGroupInfo;
class CGoogleContactsInfo;
class CGoogleFolderInfo;
class CGoogleFoldersStorage;

namespace syncfolders {
constexpr HRESULT kRecordNotWritten = HRESULT(0x80004005);
} // namespace syncfolders

// Stores the record's folder row for the device row: a calendar's or task list's record as its blob
// (none for the contacts); the record takes the row it is stored under. A calendar whose role is
// neither owner nor writer is stored read-only. A record that cannot be written is logged and thrown
// as 0x80004005.
QRVN_ONLINE_EXPORT void DbExec_S_IU_FOLDER(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleFolderInfo& folder);
QRVN_ONLINE_EXPORT void DbExec_S_D_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderRowUid);
// Stores the group for the device row; the group takes its row, folder, category and category name.
QRVN_ONLINE_EXPORT void DbExec_S_I_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceUid,
                          CGoogleContactGroupInfo& group);
// Rebuilds the storage's contacts entry, calendars and task lists from the device row's folder rows
// (appended; rows of another kind are skipped). A record blob that cannot be decoded is logged and
// thrown as 0x80040552.
QRVN_ONLINE_EXPORT void DbExec_S_E_FOLDER(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleFoldersStorage& folders);
// Appends the device row's contact groups to the contacts entry's groups.
QRVN_ONLINE_EXPORT void DbExec_S_E_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, int deviceUid, CGoogleContactsInfo& contacts);
