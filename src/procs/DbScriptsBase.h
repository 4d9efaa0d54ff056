// DbScriptsBase: the statement functions that read facts about the database rather than items: a
// registry value on the server's machine, the schema version, the file's creation time, the server's
// clock, the information row and its integrity check, statistics, the notification counters and one
// category. Each follows the calling frame (DbCallFrame.h): the caller's connection and open
// transaction first, failures thrown as CDbStatus* with the source position.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"
#include "procs/LibraryExport.h"

class CCategoryObj;

// Root number of RGETTEXT for the server machine's local-machine registry root.
constexpr int kRegistryRootLocalMachine = 2;

// RGETTEXT: a text value of the server machine's registry (root number, key path, value name); the
// procedure's answer for a missing value is the empty default that is sent.
QRVN_PROCS_EXPORT void DbExec_RGETTEXT(CDbDataBase* db, CDbTransaction* tr, int root, const CString& keyPath, const CString& valueName,
                     CString& text);
// G_VERSION: the schema version (one byte each for major, minor, build and revision).
QRVN_PROCS_EXPORT void DbExec_G_VERSION(CDbDataBase* db, CDbTransaction* tr, int& version);
// MON$CREATION_DATE of the database file, unconverted; no row is a failure.
QRVN_PROCS_EXPORT void ReadCreationTime(CDbDataBase* db, CDbTransaction* tr, FILETIME& created);
// G_TIMESTAMP: the server's clock, taken as UTC and given in local time. A missing value gives the
// conversion of the zero date (the invalid file time).
QRVN_PROCS_EXPORT void DbExec_G_TIMESTAMP(CDbDataBase* db, CDbTransaction* tr, FILETIME& now);
// DATA1, DATA2 and UIDD of the DBINFO row with UID 1; a database without that row fails with the
// fetch status.
QRVN_PROCS_EXPORT void ReadDatabaseInfo(CDbDataBase* db, CDbTransaction* tr, CString& info, CString& companion, int& linkedEvent);

// What V_INTEGRITY answers. The texts and the linked event are filled only when retCode is 0.
struct QRVN_PROCS_EXPORT DbIntegrityAnswer {
    int retCode = 0;
    int version = 0;     // the engine extension library's version
    CString owner;       // the database's creator, without trailing white space
    FILETIME date{};     // DT_DATE, unconverted
    CString info;        // DATA1, the identity record
    CString companion;   // DATA2
    int linkedEvent = 0; // UIDD
};
// V_INTEGRITY for an identifier (1 for the database, 0x2FFFF for the template). A non-zero return
// code is logged with 0x800405A2; the function still returns normally.
QRVN_PROCS_EXPORT void DbExec_V_INTEGRITY(CDbDataBase* db, CDbTransaction* tr, int uid, DbIntegrityAnswer& answer);
// G_NOTIFICATIONS: the number of the newest notification.
QRVN_PROCS_EXPORT int DbExec_G_NOTIFICATIONS(CDbDataBase* db, CDbTransaction* tr);
// G_NOTIFICATIONS_COUNT: the user's notifications after the last number seen.
QRVN_PROCS_EXPORT void DbExec_G_NOTIFICATIONS_COUNT(CDbDataBase* db, CDbTransaction* tr, const CString& user, int lastSeen, int& count,
                                  int& secondCount);
// G_DBSTAT: a count; the statistics text is written to the log.
QRVN_PROCS_EXPORT void DbExec_G_DBSTAT(CDbDataBase* db, CDbTransaction* tr, int& count);
// G_MCATEGORY: reloads one category (its uid is the input) for the connection's user. 0, or
// QRVN_E_CATEGORY_GONE with the category left as it was.
QRVN_PROCS_EXPORT HRESULT DbExec_G_MCATEGORY(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category);
