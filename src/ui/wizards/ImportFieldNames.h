// ImportFieldNames: the names of the fields a CSV column can fill (E_IMPORT_FIELDS), the fields each
// item kind offers in the order the mapping page matches them, and the column headers of Outlook's
// CSV exports that the mapping page knows.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

#include <vector>

// The field's name; empty for 0 and values outside 1..93.
QRVN_UIWIZARDS_EXPORT CString GetImportFieldName(int field);
// The fields offered for the item kind (3 events, 4 contacts, 5 notes, 6 tasks); empty for others.
QRVN_UIWIZARDS_EXPORT std::vector<int> GetOfferedImportFields(int itemKind);
// The field an Outlook CSV header fills (compared without regard to case); 0 for an unknown header.
QRVN_UIWIZARDS_EXPORT int GetOutlookHeaderField(const CString& header);
