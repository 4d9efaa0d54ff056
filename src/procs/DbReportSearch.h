// DbReportSearch: the search values that the report and card readers take from a view's filter, the
// same way for every item kind: the field mask with its two shorthand bits expanded for the kind, the
// search text, the date field and condition, the category text, and the search range the condition
// makes, in local time and in UTC. The procedures do the searching; the readers only bind these.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "procs/LibraryExport.h"

class CSearchItemsParams;

// What the shorthand bits 0x400 (the text fields) and 0x800 (the text fields and the notes) stand for.
enum class SearchMaskKind {
    EventsTasks,  // 0x3 and 0x7
    Notes,        // 0x1 and 0x5
    Contacts,     // 0x3F0 and 0x3F4
    DeletedItems, // 0x3F3 and 0x3F7; no category or date part counts as a criterion, and no range
};

struct QRVN_PROCS_EXPORT DbReportSearch {
    int mask = 0;
    CString text;
    int dateField = 0;
    int condition = 0;
    CString categories; // category ids each followed by a comma; empty for none
    // The range of the condition: the zero date (1899-12-30) for all four without a condition.
    COleDateTime startLocal;
    COleDateTime endLocal;
    COleDateTime startUtc;
    COleDateTime endUtc;
};

// The mask with 0x400 and then 0x800 replaced by the bits they stand for.
QRVN_PROCS_EXPORT int ExpandSearchMask(int mask, SearchMaskKind kind);

// Fills values from the filter (none: every value empty). False when the filter asks for nothing a
// procedure could search with (no text or no mask, no category text, no date condition; for deleted
// items a text and a mask only), or for days between a first day after the second: the reader then runs
// nothing. A condition outside 0 to 4 is logged and thrown as 0x80040552. The range of a condition:
// 1 the day; 2 from the day on (the end 4001-01-01 not converted); 3 up to the end of the day (the start
// 1601-01-01 not converted); 4 from the first day up to, not including, the second (the one day when
// both are the same).
QRVN_PROCS_EXPORT bool ReadReportSearch(const CSearchItemsParams* filter, SearchMaskKind kind, DbReportSearch& values);
