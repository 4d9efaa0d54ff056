// DbEventWriters: the writers of events (I_EVENT, U_EVENT) and of their stored occurrences (I_EVENTX,
// D_EVENTX, D_EVENTXS), in the calling frame (DbCallFrame.h): the caller's connection and open write
// transaction first, failures thrown as CDbStatus* (logged).
//
// Times: a timed event's start and end go to the database in UTC, an all-day event's as they are, so
// an all-day day stays that day in every zone; recurrence dates and instance dates go as they are. The
// two zone records are stored as the 172 bytes the event holds. Values the writers refuse before
// anything is written (0x80070057): a start before 1601-01-01 or an end after 4001-01-01 of a new
// event, a start zone without a standard name, an instance date that its series' zone cannot convert,
// and notes that cannot be converted. The notes are written as DbItemNotes.h says.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"
#include "procs/LibraryExport.h"

class CEventInstance;
class CEventObj;

// Inserts the event; it receives its new identifier, its creation and modification time and its own
// modification time (DT_MODIFIED_E), all local. user names the creator (none or empty: the database's
// current user), and the deleting user of an event that carries the deleted flag (else the connection's).
QRVN_PROCS_EXPORT void DbExec_I_EVENT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, const CString* user);
// Updates a stored event when the change words name something its row holds (first word 0x7F0, second
// 0xF13); otherwise only touches it (V_UPDATE) when either word names anything outside the second
// word's 0xC8, and does nothing at all else. An update sets load flag 0x100000 (the save reads the
// modification time back). modifier names the modifying user (none: the database's current user).
QRVN_PROCS_EXPORT void DbExec_U_EVENT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags,
                    const CString* modifier = nullptr);
// Stores one exception of the series (changed or deleted occurrence). The notes are written only with
// the second word's 0x1 for an exception that overrides them.
// modifier: the name the occurrence is stamped with (null: the connection's user).
QRVN_PROCS_EXPORT void DbExec_I_EVENTX(CDbDataBase* db, CDbTransaction* tr, CEventObj& series, CEventInstance& exception,
                     DWORD fieldMask, DWORD changeFlags, const CString* modifier = nullptr);
// Removes stored exceptions of the event: with removeAll every one, else the changed ones (deleted
// occurrences stay). modified, when given, receives the event's new modification time (local).
QRVN_PROCS_EXPORT void DbExec_D_EVENTXS(CDbDataBase* db, CDbTransaction* tr, int uid, BOOL removeAll, FILETIME* modified);
// Removes the stored exception of one instance date; modified as for D_EVENTXS.
QRVN_PROCS_EXPORT void DbExec_D_EVENTX(CDbDataBase* db, CDbTransaction* tr, int uid, const COleDateTime& instanceDate,
                     FILETIME* modified);
