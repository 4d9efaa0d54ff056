// DbCreateDefaultCategories: the thirteen categories a new database starts with, each with its name
// from the string table (so in the user-interface language), the item kinds it applies to, its
// colours and the reminder sound a new user's profile gives it.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// One entry of the default category table.
struct QRVN_DBTOOLS_EXPORT DefaultCategory {
    UINT nameId;           // string-table id of the name
    BYTE contacts, events, notes, tasks;
    COLORREF text;         // 0x00BBGGRR
    COLORREF background;
    const char16_t* soundFile; // a file of the common "Sounds" folder; empty for none
};

// The table in creation order.
QRVN_DBTOOLS_EXPORT const DefaultCategory* GetDefaultCategories(size_t& count);

// Inserts the default categories in table order as new categories of the connection's user through
// IU_MCATEGORY, which gives each its order numbers. A name missing from the string table is inserted
// empty. A failure is thrown as a CDbStatus*; so is an answer without the stored identifier
// (QRVN_E_INVALID_DATA), which means that the procedure stored nothing.
QRVN_DBTOOLS_EXPORT void DbCreateDefaultCategories(CDbDataBase* db, CDbTransaction* tr);
