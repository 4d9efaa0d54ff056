// CalendarPrintItems: what the calendar print windows share about items: the read of a range into the
// job's items, the table printer refilled from them for a page, the items a page had no room for (a
// piece per day, each occurrence once) in the calendar's overflow order, and the overflow pages that
// list them.
#pragma once

#include "draw/Gdi.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/COleDateTime.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/ICalendarPrintJob.h"

#include <memory>
#include <vector>

class CBaseTableCalendar;
class CBaseViewWnd;
class CDbEnumItemsParams;
class CPrintInfoVL;

using COverflowList = std::vector<std::shared_ptr<CCalendarVisualItem>>;

// The parts of a calendar page (CPrintPageInfo::m_nPart).
namespace printpage {
constexpr int kWhole = 0;
constexpr int kFirstHalf = 1; // the first page of a split month (the day styles: a grid page with "P2")
constexpr int kSecondHalf = 2;
constexpr int kOverflow = 3;
} // namespace printpage

// The range a print reads: from the first date, kept within 1601-01-01 and 4000-12-31, to the day after
// the last, kept within 1601-01-01 and 4001-01-01.
QRVN_UIPRINTING_EXPORT void GetPrintReadRange(const COleDateTime& first, const COleDateTime& last, COleDateTime& from,
                                              COleDateTime& to);
// Runs the calendar enumeration for the job's folders and range in the job's transaction as the
// view's user; every item it reports is copied into the job's items (each occurrence apart), and the
// view's tables take the application's categories and folders for their colours. Throws the database
// layer's status on a failed read.
QRVN_UIPRINTING_EXPORT void LoadCalendarPrintObjects(CBaseViewWnd& view, CPrintInfoVL& job,
                                                     CDbEnumItemsParams& request);
// The calendar styles' read of the job's range into the job's items for the style's table: occurrences
// and tasks, the categories only when the style prints them ("CG"; without them the boxes take their
// folders' colours) and the notes when it prints them; the table takes the job's folders.
QRVN_UIPRINTING_EXPORT void LoadCalendarStyleItems(CBaseViewWnd& view, CPrintInfoVL& job, CBaseTableCalendar& table);
// One page of a calendar style: the table moved to the page's first day and given the job's items.
QRVN_UIPRINTING_EXPORT void LoadCalendarStylePage(CBaseTableCalendar& table, const CPrintPageInfo& page,
                                                  CPrintInfoVL& job);
// The rich text of the notes of the range's items, read by the same enumeration (notes as rich text),
// onto the table's drawn items that have notes: the plain text read before stays for the items
// without rich text. Throws as LoadCalendarPrintObjects does.
QRVN_UIPRINTING_EXPORT void AddCalendarPrintRichNotes(CBaseViewWnd& view, CPrintInfoVL& job, CDbEnumItemsParams& request,
                                                      CBaseTableCalendar& table);
// The rich text of the job's own items' notes onto the table's drawn items of them.
QRVN_UIPRINTING_EXPORT void AddObjectsRichNotes(const CPrintInfoVL& job, CBaseTableCalendar& table);
// The job's items as drawn items of the table's days (a deleted occurrence takes its own away), sorted.
QRVN_UIPRINTING_EXPORT void AddPrintObjectsToTable(CBaseTableCalendar& table, CPrintInfoVL& job, int notesMode);
// Appends a copy of the item for the day unless that occurrence is listed (tasks: once at all): its
// times cut to the day, its cell the given one, continuation flags as given. True when appended.
QRVN_UIPRINTING_EXPORT BOOL CollectOverflowPiece(const CCalendarVisualItem& item, const COleDateTime& day, int cell,
                                                 BOOL continuesEarlier, BOOL continuesLater, COverflowList& list);
// Start, the later end first, subject (case-insensitive), item id.
QRVN_UIPRINTING_EXPORT void SortOverflowItems(COverflowList& list);

// The overflow pages of a calendar print window: their lists (a page names its list in m_nExtra), laid
// out and printed by the table printer's list of items under day headings.
class QRVN_UIPRINTING_EXPORT CCalendarOverflowPages {
public:
    void Clear() { m_lists.clear(); }
    // Overflow pages (part 3, first date the grid page's) after the last page for the list: each laid
    // out in the body by a dry run; what did not fit goes on to the next one. The first item of a page
    // always counts as placed, so the pages come to an end.
    void Append(CBaseTableCalendar& table, HDC dc, const RECT& body, CPrintInfoVL& job, const COleDateTime& date,
                COverflowList list);
    // Prints the job's current page, an overflow page; the height used.
    int Print(CBaseTableCalendar& table, HDC dc, const RECT& body, CPrintInfoVL& job);
    // The items of an overflow page (1-based), or null.
    const COverflowList* GetList(const CPrintInfoVL& job, int page) const;

private:
    // The job as the calendar tables' list layout reads it.
    class CJobView : public ICalendarPrintJob {
    public:
        CJobView(CCalendarOverflowPages& pages, CPrintInfoVL& job) : m_pages(pages), m_job(job) {}
        CString GetStyleProfileKey() const override;
        int GetCurrentPage() const override;
        void SetPrintingPage(int page) override;
        std::vector<CBaseVisualItem*>* GetPageItems(int page) override;
        int GetColorMode() const override;
        BOOL IsShaded() const override { return FALSE; }
        int GetHeadingSpacing() const override { return 40; }
        HFONT GetHeadingFont() const override;

    private:
        CCalendarOverflowPages& m_pages;
        CPrintInfoVL& m_job;
        std::vector<CBaseVisualItem*> m_items;
    };

    std::vector<COverflowList> m_lists;
};

// While the pages are counted nothing reaches the context: its clip is empty until this ends.
class QRVN_UIPRINTING_EXPORT CountingClip {
public:
    explicit CountingClip(HDC dc);
    ~CountingClip();
    CountingClip(const CountingClip&) = delete;
    CountingClip& operator=(const CountingClip&) = delete;

private:
    HDC m_dc;
    int m_saved;
};
