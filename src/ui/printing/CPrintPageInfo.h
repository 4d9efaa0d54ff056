// CPrintPageInfo: one page of a print job's page list, as the page count's dry runs record it: the
// dates the page starts (and ends) with, its kind, where in the job's rows or items it starts and
// stops, the continuation it starts with and the one it ends with, and for an overflow page the
// items it lists with the rectangles they were placed in.
#pragma once

#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/COleDateTime.h"

#include <memory>
#include <vector>

// The kinds of a page.
namespace printpage {
constexpr int kWhole = 0;      // a grid or list page
constexpr int kFirstHalf = 1;  // the first page of a period split over two (the day styles: a grid page with "P2")
constexpr int kSecondHalf = 2;
constexpr int kOverflow = 3;   // the items a grid page had no room for
} // namespace printpage

struct CPrintPageInfo {
    COleDateTime m_firstDate;
    COleDateTime m_lastDate;
    int m_nKind = printpage::kWhole;
    int m_nFirst = -1;          // the page's first row or item (-1 for 0)
    int m_nEnd = -1;            // the row or item after its last (-1 for all)
    int m_nStartCode = 0;       // the continuation the page starts with: a resume code ...
    int m_nStartPosition = -1;  // ... and a character position in the notes (-1 before the notes)
    int m_nEndCode = 0;         // the code the page stopped with (0 for none)
    // An overflow page's items in print order; each holds the rectangle it was placed in (none: no room).
    std::vector<std::shared_ptr<CCalendarVisualItem>> m_overflow;
};
