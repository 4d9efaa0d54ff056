// DbItemTransfer: the writers that copy (C_ITEM2) and move (M_ITEM) the items of a transfer request, one
// record each, in the calling frame (DbCallFrame.h). Each record is locked for its own step (deleted
// items allowed, no known time) and released after it; a record that cannot be locked is left with
// 0x800405F2 and the next one goes on. Every record gets its own result; only failures of the statement
// itself (allocation, preparation, description, drop) are thrown, as CDbStatus*.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CDbTransferItemsParams.h"
#include "procs/LibraryExport.h"

// Copies each record's item (or its occurrence) into the record's target folder under a new GUID; the
// record receives the new identifier and the copy's modification time (local).
QRVN_PROCS_EXPORT void DbExec_C_ITEM2(CDbDataBase* db, CDbTransaction* tr, CDbTransferItemsParams* request);
// Moves each record's item from its source into its target folder with the request's move flags; the
// record's modification time, which the caller knew (0: none), becomes the new one.
QRVN_PROCS_EXPORT void DbExec_M_ITEM(CDbDataBase* db, CDbTransaction* tr, CDbTransferItemsParams* request);
