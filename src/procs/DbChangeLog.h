// DbChangeLog: the records of a change of an item, written in the transaction of the operation that made
// the change so that they are committed or rolled back with it: the change log (I_LOG2) and the
// notifications for other users' programs (I_NOTIFICATION). Both follow the calling frame
// (DbCallFrame.h); failures are thrown as CDbStatus* with the source position.
//
// Action letters: 'I' inserted, 'U' updated, 'R' stored occurrences of a series removed, 'L' a program
// signed on (item kinds 2000 in the log and 1000 in the notifications), 'P' sent with the release of an
// item lock.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

#include <cstdint>

// One log entry: the item and its kind, the occurrence concerned (null: the item as a whole; bound as
// given), the action letter and a text (up to 255 characters; empty is stored as NULL). The extra number
// and the modifier are left to the database (NULL).
QRVN_PROCS_EXPORT void DbExec_I_LOG2(CDbDataBase* db, CDbTransaction* tr, int uid, int itemKind, const COleDateTime* instance,
                   char action, const CString& text);

// The entry of the items one transaction inserted into a folder (an import's run): kind 100, action 'I',
// the number of items as the extra number, the folder's name as the text. The database tells every other
// user once that the folder changed.
QRVN_PROCS_EXPORT void DbExec_I_LOG2_FolderItems(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemCount);

// One notification: for the user named (empty: NULL), the item and its kind, the occurrence (null: NULL),
// the 64-bit mask of what changed, the action letter and a text (up to 31 characters; empty: NULL). The
// modifier is left to the database. An update ('U') is told through the change log instead: nothing is
// run for it.
QRVN_PROCS_EXPORT void DbExec_I_NOTIFICATION(CDbDataBase* db, CDbTransaction* tr, int uid, int itemKind, const COleDateTime* instance,
                           const CString& user, int64_t changeMask, char action, const CString& text);
