// DbContactReports: the readers of the contact lists (E_CONTACTS_REPORT) and of the two card views
// (E_CONTACTS_CARD), in the calling frame (DbCallFrame.h). Each reads the contacts of the folder entry at
// the request's current index (a folder, or the selected contact groups of one folder) and turns every
// row, while fetching, into a table row or card of the request's table; they build no contacts. The
// view's search criteria become the procedure's search values (DbReportSearch.h). An entry outside the
// list, without a target folder or of another folder type than contacts, and a date condition outside 0
// to 4, are logged and thrown as 0x80040552 before anything runs; other failures are thrown as CDbStatus*,
// and a row the table refuses throws a memory exception (the rows before stay in the table).
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "procs/LibraryExport.h"

#include "platform/base/CStringT.h"

class CBaseVisualItem;
class CDbEnumItemsReportParams;

// The contact list: the cells of the table's shown fields (the sorted ones are not added), the full name
// always, and the values of the shown user-defined fields. The request's first-paint count becomes 0 when
// the table wants no statement tail.
QRVN_PROCS_EXPORT void DbExec_E_CONTACTS_REPORT(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request);
// The business cards: seven text cells (full name, file-as, company, job title, work e-mail, work phone,
// categories), the picture colour and the picture fitted to a square box of 52 pixels at 96 DPI, scaled
// with the screen DPI (PICTURE_BB1 is read at exactly 96 DPI, PICTURE_BB2 otherwise).
QRVN_PROCS_EXPORT void DbExec_E_CONTACTS_CARD(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request);
// The simple cards: the same with a box of 38 pixels at 96 DPI.
QRVN_PROCS_EXPORT void DbExec_E_CONTACTS_CARD_SIMPLE(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsReportParams* request);

// The values of a contact's user-defined fields as E_CONTACTS_REPORT delivers them: records of the field id
// and the value's length in characters (eight hexadecimal digits each) followed by the value, read while at
// least 17 characters remain. Each value becomes a text cell of its field, with carriage returns as ", "
// and trailing blanks and commas removed.
QRVN_PROCS_EXPORT void AddCustomFieldCells(CBaseVisualItem& item, const CString& records);
