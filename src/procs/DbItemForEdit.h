// DbItemForEdit: the steps that the loads of notes, tasks and contacts for editing share: the reader's
// one row (no row marks the item gone), the columns every item row starts with, and the completing reads
// of the item's categories, attachments and linked items in the same transaction. Failures are thrown as
// CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/DbCallFrame.h"

class CBaseObj;
class CLoadItemParams;

// UIDFOLDER, the lock, owner and access flags, the times, the four users and GUID.
void AddEditIdentityColumns(CSQLDataGetter& row);
// Runs the reader for the item's current user and uid and fetches its one row; no row marks the item
// deleted and not found (state 0x10000000, load 0x8000) and throws QRVN_E_ITEM_GONE.
void FetchEditRow(const char* procedure, CBaseObj& item, CSQLDataGetter& row, CDbRowSet& rows);
// The folder, the state flags (reset, then locked and deleted), the owner and access load flags, the
// times in local time, the users and GUID.
void ApplyEditIdentity(CBaseObj& item, const CSQLDataGetter& row);
// Load flag 0x4000000 when the request's known modification time is set and older than the stored
// one; the categories, attachments and linked items; the owner added to the user list.
void CompleteEditLoad(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item, const CLoadItemParams* request);
