// DbNoteTaskForEdit: a note (G_NOTE4EDIT) or task (G_TASK4EDIT) read again completely before an editor
// opens it, and the loads that add its categories, attachments and linked items in the same
// transaction. The item passed in carries its identifier and its current user; the readers overwrite
// what they read. Failures are thrown as CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/DbScriptsItemSave.h" // QRVN_E_ITEM_GONE
#include "procs/LibraryExport.h"

class CLoadItemParams;
class CNoteObj;
class CTaskObj;

// No row marks the item deleted and not found (state 0x10000000, load 0x8000) and fails with
// QRVN_E_ITEM_GONE.
QRVN_PROCS_EXPORT void DbExec_G_NOTE4EDIT(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note);
// The same for a task; its reminder is read too (a missing snooze span takes the default snooze time
// of the options in force).
QRVN_PROCS_EXPORT void DbExec_G_TASK4EDIT(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task);

// The reader, then load flag 0x4000000 when the request's known modification time is set and older
// than the stored one, the categories, attachments and linked items, and the owner in the user list.
QRVN_PROCS_EXPORT void DbLoadNoteForEdit(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note, const CLoadItemParams* request);
QRVN_PROCS_EXPORT void DbLoadTaskForEdit(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, const CLoadItemParams* request);
