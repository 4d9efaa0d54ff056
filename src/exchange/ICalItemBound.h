// ICalItemBound: what one event, task or journal entry of a calendar file may cost. Each property is
// kept up to kMaxICalPropertyBytes, but an item of many such properties would still be gathered whole
// by the parser (and its calendar with it); past kMaxICalItemBytes of an item's lines its further
// properties are left out, and the report says which item was cut. The lines that begin and end the
// item and the components inside it are always kept, so what remains is still the item's shape.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <cstddef>

class CImportInfoICAL;

// The vCard reader keeps a card up to the same size.
inline constexpr size_t kMaxICalItemBytes = size_t(16) << 20;

class QRVN_EXCHANGE_EXPORT ICalItemBound {
public:
    // Whether the parser's next line (unfolded, as the parser hands it over) is left out; the first
    // line left out of an item is logged and, with a context, noted in the import's report.
    bool LeaveOut(const char* line, CImportInfoICAL* context);

private:
    int m_depth = 0;      // components open inside the item, the item's own included; 0 outside items
    size_t m_bytes = 0;   // the item's lines so far
    bool m_cut = false;   // the item has lost a line
    CString m_kind;       // "an event", "a task" or "a journal entry"
};
