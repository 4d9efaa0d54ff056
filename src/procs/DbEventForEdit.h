// DbEventForEdit: an event read again completely before an editor opens it, its reminder is shown or it
// is exported: the series row (G_EVENT4EDIT), its stored occurrences (E_INSTANCES4EDIT), the full data of
// an occurrence (G_INSTANCE4EDIT), and the load that puts them together with the categories, attachments
// and linked items in the caller's transaction. The event carries its identifier and its current user;
// failures are thrown as CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/dates/COleDateTime.h"
#include "procs/LibraryExport.h"

class CEventInstance;
class CEventObj;
class CLoadItemParams;

// No row marks the event deleted and not found and fails with 0x800405C0; times refused fail with
// 0x80040552, a zone record of another size than 172 bytes with 0x8000FFFF. Without a reminder row and
// without spans of its own the event takes its folder's default spans with the reminder off.
QRVN_PROCS_EXPORT void DbExec_G_EVENT4EDIT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event);
// Inserts every stored occurrence into the event's list (deleted ones with the series' zones).
QRVN_PROCS_EXPORT void DbExec_E_INSTANCES4EDIT(CDbDataBase* db, CDbTransaction* tr, CEventObj& event);
// Fills the stored occurrence of the instance date. Without a row it keeps its values, and its
// has-attachments flag follows the series' own.
QRVN_PROCS_EXPORT void DbExec_G_INSTANCE4EDIT(CDbDataBase* db, CDbTransaction* tr, const CEventObj& series,
                            const COleDateTime& instanceDate, CEventInstance& occurrence);

// The series, then load flag 0x4000000 when the request's known modification time is set and older, the
// categories, attachments and linked items, the owner in the user list (unless the event is shared with
// all). With a request and a recurring event the stored occurrences follow: with the request's
// occurrence flag the one of its occurrence date, made from the series when it has no stored row;
// without it (the load clears the flag for an event changed since the known time) all of them. Deleted
// occurrences are not read further. The occurrence whose reminder is due is not chosen here.
QRVN_PROCS_EXPORT void DbLoadEventForEdit(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, CLoadItemParams* request);
