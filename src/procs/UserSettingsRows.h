// UserSettingsRows: the SETTINGS row of the connection's own user: its creation, the notification
// options (F_NOTIFY) and the print settings (BB_PRINT, stored and returned byte for byte). Every
// function binds SZ_USER to the connection's user name and runs in the caller's transaction
// (DbCallFrame.h); client failures are thrown as CDbStatus*. The row is read through G_SETTINGSU: the
// roles may not select the table, which holds every user's row.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/PlatformTypes.h"
#include "procs/LibraryExport.h"

class CFile;

// BTYPE of the print settings blob in U_SETTINGSU.
constexpr int kSettingsBlobPrint = 2;

// I_SETTINGSU: creates the user's settings row.
QRVN_PROCS_EXPORT void DbExec_I_SETTINGSU(CDbDataBase* db, CDbTransaction* tr);
// F_NOTIFY into value when the user has a row and the value is not NULL; otherwise value is kept.
// The value read (or kept) is logged.
QRVN_PROCS_EXPORT void ReadNotifySetting(CDbDataBase* db, CDbTransaction* tr, DWORD& value);
// U_SETTINGSU: stores the whole file as the user's print settings (a new blob, BTYPE 2).
QRVN_PROCS_EXPORT void DbExec_U_SETTINGSU(CDbDataBase* db, CDbTransaction* tr, CFile& file);
// Copies the user's print settings into the file (from its start; the file is left at its start).
// 0, or QRVN_E_ITEM_GONE with the file untouched when there is no row or BB_PRINT is NULL.
QRVN_PROCS_EXPORT HRESULT ReadPrintSettings(CDbDataBase* db, CDbTransaction* tr, CFile& file);
