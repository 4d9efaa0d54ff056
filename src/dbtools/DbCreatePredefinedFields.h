// DbCreatePredefinedFields: the descriptions of the program's own phone, e-mail, web, messenger and
// address kinds that a new database starts with. A contact files every entry it holds under its field in
// CONTACT_FIELD_ORDER, and a second entry of a kind is an additional value in CUSTOM_FIELD_VALUE; both
// refer to the field's description, so a database without them refuses the entries.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

// One predefined phone kind: its field id and the name its description carries.
struct PredefinedPhoneKind {
    UINT fieldId;
    const char* name;
};

// The table: the phone fields with a column of their own, then the reserved ones without.
const PredefinedPhoneKind* GetPredefinedPhoneKinds(size_t& count);

// The other named kinds of a contact: field id, group (1 e-mail, 2 web, 3 messenger, 4 address) and name.
struct PredefinedFieldKind {
    UINT fieldId;
    int group;
    const char* name;
};
const PredefinedFieldKind* GetPredefinedNamedKinds(size_t& count);

// Stores the description of every predefined phone kind and of the other named kinds (in their groups): a contact field (kind 4) of the phone group (0),
// a text (type 1), in use and marked as the program's own (F_SYSTEM 1), which the custom-field manager
// loads into its predefined list and D_FIELDDESC never removes. A description with the same id is
// replaced. A failure is thrown as a CDbStatus*.
void DbCreatePredefinedFields(CDbDataBase* db, CDbTransaction* tr);
