// DbNoteTaskWriters: the writers of notes (I_NOTE, U_NOTE) and tasks (I_TASK, U_TASK), in the calling
// frame (DbCallFrame.h): the caller's connection and open write transaction first, failures thrown as
// CDbStatus* (logged).
//
// Unlike events, notes and tasks keep their dates as the user entered them: every date goes to the
// database as it is, in local time. The notes are written as DbItemNotes.h says, the plain text kept to
// 4096 characters. The inserts refuse dates outside the stored range (DbItemWriterValues.h) with
// 0x80070057 before anything is written; the updates send what the item holds.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "procs/LibraryExport.h"

class CNoteObj;
class CTaskObj;

// Inserts the note; it receives its new identifier and its creation and modification time (local).
QRVN_PROCS_EXPORT void DbExec_I_NOTE(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note);
// Updates a stored note when the change words name something its row holds (first word 0x50, second
// 0xF11); otherwise only touches it (V_UPDATE) when the first word is not 0 or the second names anything
// outside 0xC8, and does nothing at all else. The save stamps the note afterwards (U_MODIFIED2).
QRVN_PROCS_EXPORT void DbExec_U_NOTE(CDbDataBase* db, CDbTransaction* tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
// Inserts the task as DbExec_I_NOTE a note. A start date is sent only together with a due date. user,
// when given and not empty, names the creator; else the database's current user.
QRVN_PROCS_EXPORT void DbExec_I_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, const CString* user = nullptr);
// As DbExec_U_NOTE with the words 0xFF0 and 0xF13; an update sets load flag 0x100000 (the save reads
// the modification time back). modifier names the modifying user (none: the database's current user).
QRVN_PROCS_EXPORT void DbExec_U_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags,
                   const CString* modifier = nullptr);
