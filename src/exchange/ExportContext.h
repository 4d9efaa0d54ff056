// ExportContext: what every writer of an export receives from the operation that opened the file:
// the file, the iCalendar job (its library load, options and the zones the file holds already), and,
// for the exports that load items, the session's manager and the one read transaction all of them
// are loaded in. The opener builds it on its stack; it owns nothing.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"

class CCategoryMan;
class CCustomColumnMan;
class CDbManager;
class CDbTransaction;
class CFileCSV;
class CICalContext;

struct QRVN_EXCHANGE_EXPORT ExportContext {
    CFileCSV* file = nullptr;              // the open output file, used as a plain file
    CICalContext* ical = nullptr;          // unused by vCard exports
    CDbManager* dbManager = nullptr;       // selection and folder exports only
    CDbTransaction* transaction = nullptr; // selection and folder exports only
    // The names of the items' categories and the user-defined messenger fields; either may be null
    // (the writers then leave those properties out).
    const CCategoryMan* categories = nullptr;
    const CCustomColumnMan* customFields = nullptr;
    // The user the items are loaded for; empty: the manager's session user.
    CString userName;
};
