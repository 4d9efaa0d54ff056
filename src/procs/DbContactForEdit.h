// DbContactForEdit: a contact read again completely before the editor opens it (G_CONTACT4EDIT), and the
// load that adds its additional field values, field order, categories, attachments and linked items in
// the same transaction. The contact passed in carries its identifier and its current user; the readers
// overwrite what they read. Failures are thrown as CDbStatus* (DbCallFrame.h).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/DbScriptsItemSave.h" // QRVN_E_ITEM_GONE
#include "procs/LibraryExport.h"

class CContactObj;
class CLoadItemParams;

// Every stored field: the typed fields (a NULL column leaves its field unset), the phone numbers, e-mail,
// web and messenger addresses of the row in that order, the work, home and other address of the row that
// has a full text, the notes (an empty rich text leaves the plain text as it was) and the picture with
// its date and colour. No row marks the contact deleted and not found (state 0x10000000, load 0x8000) and
// fails with QRVN_E_ITEM_GONE.
QRVN_PROCS_EXPORT void DbExec_G_CONTACT4EDIT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact);

// The reader, the additional values and the field order, then load flag 0x4000000 when the request's
// known modification time is set and older than the stored one, the categories, attachments and linked
// items, and the owner in the user list.
QRVN_PROCS_EXPORT void DbLoadContactForEdit(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, const CLoadItemParams* request);
