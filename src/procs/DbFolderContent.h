// DbFolderContent: the items of one kind in one folder as the connection's user sees them (private items
// of other users are left out), counted (G_FOLDERCONTENT_COUNT) or listed (E_FOLDERCONTENT), in the calling
// frame (DbCallFrame.h); failures are thrown as CDbStatus* with the source position. The exports of a
// folder collect the identifiers of the items to write this way.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/Containers.h"
#include "procs/LibraryExport.h"

// The number of items of the kind (3 events, 4 contacts, 5 notes, 6 tasks) in the folder; 0 for NULL.
QRVN_PROCS_EXPORT void DbExec_G_FOLDERCONTENT_COUNT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemKind, int& count);

// The identifiers of those items, in the order delivered. The array is sized from the count first; a
// change made by another user between the count and the list may leave entries 0 at the end (fewer rows
// than counted) or add rows beyond the count, which are appended.
QRVN_PROCS_EXPORT void DbExec_E_FOLDERCONTENT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int itemKind, CUIntArray& uids);
