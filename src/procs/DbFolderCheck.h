// DbFolderCheck: whether a folder is checked in a section's folder list, stored per user (U_FOLDERCHECK),
// in the calling frame (DbCallFrame.h); failures are thrown as CDbStatus* with the source position. The
// caller's transaction decides whether the change is committed.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

// Section: 3 calendar, 4 contacts, 5 notes, 6 tasks. Any non-zero checked value stores 1.
QRVN_PROCS_EXPORT void DbExec_U_FOLDERCHECK(CDbDataBase* db, CDbTransaction* tr, int section, int folderUid, int checked);
