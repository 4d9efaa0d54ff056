// DbCreatePredefinedFields: the descriptions of the program's own contact fields (phone kinds, e-mail, web
// and messenger addresses, postal addresses) that every database holds. A contact files every named text
// it holds under its field in CONTACT_FIELD_ORDER, and a second value of a kind is an additional value in
// CUSTOM_FIELD_VALUE; both refer to the field's description, so a database without them refuses the
// values, and the custom-field manager lists the fields in its predefined list from them.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "dbtools/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

// One predefined contact field: its field id, its field group (customfieldgroup, CCustomColumnMan.h) and
// the name its description carries.
struct QRVN_DBTOOLS_EXPORT PredefinedField {
    UINT fieldId;
    int group;
    const char* name;
};

// The table, group by group: the phone fields with a column of their own, then the reserved phone kinds
// without one; the e-mail, web and messenger addresses; the three postal addresses.
QRVN_DBTOOLS_EXPORT const PredefinedField* GetPredefinedFields(size_t& count);

// Stores the description of every predefined field the database lacks: a contact field (kind 4) of its
// group, a text (type 1), in use and marked as the program's own (F_SYSTEM 1), which the custom-field
// manager loads into its predefined list and D_FIELDDESC never removes. A description already stored
// under a predefined id is left as it is (the user may have hidden it). Creation runs it on the new file,
// the upgrade on an older one. A failure is thrown as a CDbStatus*.
QRVN_DBTOOLS_EXPORT void DbCreatePredefinedFields(CDbDataBase* db, CDbTransaction* tr);
