// CDetailsTablePrint: the table printer of the details style. Its items (the events, notes and tasks of
// a range) run down the pages as a list: a heading for every day, then one entry per item with its
// time ("All Day", "Note", "Task") in a left column and its subject, location and notes beside it. An
// entry whose subject has no room at the bottom of a page moves whole to the next page; notes that do
// not fit (printed with their formatting) continue there, under the day's heading and " Continued".
//
// A page is described by its page entry: the first item, the item after the last, the continuation it
// starts with (a code and a character position in the notes, -1 before them) and the code it ends
// with. The codes: 0 none (with a position: the notes go on from there), 15 the subject had no room
// (the item begins anew), 19 the notes had no room (they begin on the next page).
#pragma once

#include "ui/printing/CPrintNotesText.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/CBaseTableCalendar.h"

class CPrintInfoVL;

namespace detailscode {
constexpr int kNone = 0;
constexpr int kSubjectMoved = 15;
constexpr int kNotesMoved = 19;
} // namespace detailscode

class QRVN_UIPRINTING_EXPORT CDetailsTablePrint : public CBaseTableCalendar {
public:
    CDetailsTablePrint();

    BOOL IsPrintTable() override { return TRUE; }
    // The calendar table's print settings, black text; the entries always show start, end and location.
    void InitForPrinting(const CTablePrintJob& job) override;
    // The item font's line (the time column and the gap between entries are the job's, measured on
    // the printer).
    void CalcRowMetrics(HDC dc) override;
    // Start, the later end first, kinds 6, 5, 3, subject (the user's collation), priority, index; items
    // hidden last. With "MOT" an open overdue task counts from today.
    void SortItems() override;
    // The order of two items (negative, 0 or positive), the indexes deciding last.
    int CompareEntries(const CCalendarVisualItem& a, int indexA, const CCalendarVisualItem& b, int indexB,
                       const COleDateTime& today) const;
    // The date an item is listed under.
    COleDateTime SortStart(const CCalendarVisualItem& item, const COleDateTime& today) const;

    // Prints the current page's entries into the area (all output clipped away while paginating); the
    // height used. Where the page stopped is kept for the page count (GetStop).
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info) override;
    struct Stop {
        int item = 0;
        int code = 0;
        int position = -1;
    };
    const Stop& GetStop() const { return m_stop; }
    int GetTimeColumnWidth() const { return m_nTimeColumnWidth; }
    int GetEntryGap() const { return m_nEntryGap; }
    HFONT m_hHeadingFont = nullptr; // the job's heading font

private:
    // The day's heading at the area's top; its height with the rule and gap, 0 when it does not fit.
    int DrawHeading(HDC dc, const RECT& area, const COleDateTime& day, bool continued);
    // One entry; false when it does not end on this page (code and position say where it goes on).
    bool DrawEntry(HDC dc, CCalendarVisualItem& item, RECT& area, int& position, int pageEndCode, bool first,
                   int& code, const CPrintInfoVL& info);
    CString LeftColumnText(const CCalendarVisualItem& item) const;

    int m_nLineHeight = 40;
    int m_nTimeColumnWidth = 300;
    int m_nEntryGap = 13;
    Stop m_stop;
    CPrintNotesText m_notes; // an entry's notes with their formatting; positions count its characters
};
