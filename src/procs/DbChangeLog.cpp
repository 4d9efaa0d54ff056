/*
 * Writes change-log entries and notifications, one procedure execution per call. Both log
 * functions go through WriteLogEntry and differ in whether they supply the extra number, the
 * occurrence and a text. The notification binds its own parameters and drops updates before
 * touching the database. Nothing here commits, so the rows share the fate of the caller's
 * transaction.
 */
#include "procs/DbChangeLog.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DomainWidths.h"

namespace {

// The notification's text parameter is sent with the length of a user name.
constexpr int kNotificationTextLength = kSysName31;
constexpr char kActionUpdated = 'U';
constexpr char kActionInserted = 'I';
// The change log's kind of a folder entry.
constexpr int kFolderEntryKind = 100;

// One row of I_LOG2; a null extra number is left to the database (NULL).
void WriteLogEntry(CDbDataBase* db, CDbTransaction* tr, int uid, int itemKind, const int* extra,
                   const COleDateTime* instance, char action, const CString& text)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    parameters.AddLong(COLID_OBJ, itemKind);
    // The last argument is the NULL marker. The pointer, not the number, decides it: a count of 0
    // is sent as 0, while a null pointer is sent as NULL.
    parameters.AddLong(COLID_EXTRA, extra ? *extra : 0, extra ? 0 : 1);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, instance);
    AddActionLetter(parameters, COLID_SZ_ACTION, action);
    AddOptionalString(parameters, COLID_SZ_TEXT, kName255, text);
    // The 1 makes this NULL; the empty string is only a placeholder.
    parameters.AddString(COLID_SZ_USER_MODIFIED, kSysName31, CString(), 1);
    DbExecNoResult(db, tr, "I_LOG2", &parameters, QDB_SITE);
}

} // namespace

void DbExec_I_LOG2(CDbDataBase* db, CDbTransaction* tr, int uid, int itemKind, const COleDateTime* instance,
                   char action, const CString& text)
{
    WriteLogEntry(db, tr, uid, itemKind, nullptr, instance, action, text);
}

void DbExec_I_LOG2_FolderItems(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemCount)
{
    // Passing the address of the by-value argument works because the entry is executed before
    // WriteLogEntry returns.
    WriteLogEntry(db, tr, folderUid, kFolderEntryKind, &itemCount, nullptr, kActionInserted, CString());
}

void DbExec_I_NOTIFICATION(CDbDataBase* db, CDbTransaction* tr, int uid, int itemKind, const COleDateTime* instance,
                           const CString& user, int64_t changeMask, char action, const CString& text)
{
    // Returns before anything is bound, so an update can neither fail here nor leave a row.
    if (action == kActionUpdated)
        return;
    CSQLDataSetter parameters;
    AddOptionalString(parameters, COLID_SZ_USER, kSysName31, user);
    parameters.AddLong(COLID_UID, uid);
    parameters.AddLong(COLID_OBJ, itemKind);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, instance);
    parameters.AddString(COLID_SZ_USER_MODIFIED, kSysName31, CString(), 1);
    parameters.AddInt64(COLID_FLAGS_MODIFIED, changeMask);
    AddActionLetter(parameters, COLID_SZ_ACTION, action);
    AddOptionalString(parameters, COLID_SZ_TEXT, kNotificationTextLength, text);
    DbExecNoResult(db, tr, "I_NOTIFICATION", &parameters, QDB_SITE);
}
