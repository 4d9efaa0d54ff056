// DbContactFieldValues: a contact's additional field values and the order of its list fields, in the
// calling frame (DbCallFrame.h). A contact's five lists are numbered as the schema's FGROUP: 0 phone
// numbers, 1 e-mail, 2 web and 3 messenger addresses, 4 postal addresses. The first entry of each
// predefined kind lives in its column of the contact row (DbContactWriters.h); every other entry with a
// text is an additional value (CUSTOM_FIELD_VALUE, an address as its CR-joined parts), and every entry,
// stored in a column or not, has an order row, so that a loaded contact shows its lists as they were.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

class CContactObj;

// Stores the additional values and gives each entry its value identifier (0 for an entry the row holds,
// one without text, or one the procedure refused as a duplicate key). Other failures are thrown.
QRVN_PROCS_EXPORT void DbExec_I_FIELDVALUE(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact);
QRVN_PROCS_EXPORT void DbExec_D_FIELDVALUES(CDbDataBase* db, CDbTransaction* tr, int uid);
// Appends the stored additional values to the contact's lists, in the order stored.
QRVN_PROCS_EXPORT void DbExec_E_FIELDVALUES(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact);
// One order row per entry of every list, in list order (VID NULL for an entry without a value
// identifier); runs after DbExec_I_FIELDVALUE, which gives the entries their value identifiers.
QRVN_PROCS_EXPORT void DbExec_I_CONTACT_FIELDORDER(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact);
QRVN_PROCS_EXPORT void DbExec_D_CONTACT_FIELDORDERS(CDbDataBase* db, CDbTransaction* tr, int uid);
// Puts the entries of each list into the stored order: the n-th order row of a group swaps the first
// entry with its field and value identifier into position n.
QRVN_PROCS_EXPORT void DbExec_E_CONTACT_FIELDORDERS(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact);
