// CalendarPrintItems: what the calendar print windows share about items: the read of a range into the
// job's object list, the table printer refilled from that list for a page, the items a page had no
// room for (a piece per day, each occurrence once) in the calendar's overflow order, and the overflow
// pages that list them.
#pragma once

#include "draw/Gdi.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/COleDateTime.h"
#include "ui/printing/LibraryExport.h"

#include <memory>
#include <vector>

class CBaseTableCalendar;
class CBaseViewWnd;
class CDbEnumItemsParams;
class CPrintInfoVL;

using COverflowList = std::vector<std::shared_ptr<CCalendarVisualItem>>;

// The range a print reads: from the first date, kept within 1601-01-01 and 4000-12-31, to the day after
// the last, kept within 1601-01-01 and 4001-01-01.
QRVN_UIPRINTING_EXPORT void GetPrintReadRange(const COleDateTime& first, const COleDateTime& last, COleDateTime& from,
                                              COleDateTime& to);
// Runs the calendar enumeration for the job's folders and range in the job's transaction as the
// view's user; every item it reports is copied into the job's object list (each occurrence apart).
// Throws the database layer's status on a failed read.
QRVN_UIPRINTING_EXPORT void LoadCalendarPrintObjects(CBaseViewWnd& view, CPrintInfoVL& info,
                                                     CDbEnumItemsParams& request);
// The job's objects as drawn items of the table's days (a deleted occurrence takes its own away),
// sorted.
QRVN_UIPRINTING_EXPORT void AddPrintObjectsToTable(CBaseTableCalendar& table, CPrintInfoVL& info, int notesMode);
// Appends a copy of the item for the day unless that occurrence is listed (tasks: once at all): its
// times cut to the day, its cell the given one, continuation flags as given. True when appended.
QRVN_UIPRINTING_EXPORT BOOL CollectOverflowPiece(const CCalendarVisualItem& item, const COleDateTime& day, int cell,
                                                 BOOL continuesEarlier, BOOL continuesLater, COverflowList& list);
// Start, the later end first, subject (case-insensitive), item id.
QRVN_UIPRINTING_EXPORT void SortOverflowItems(COverflowList& list);
// Overflow pages (kind 3, first date the grid page's) after the last page for the list: each laid out
// in the body by a dry run; what did not fit goes on to the next one. The first item of a page always
// counts as placed, so the pages come to an end.
QRVN_UIPRINTING_EXPORT void AppendOverflowPages(CBaseTableCalendar& table, HDC dc, const RECT& body,
                                                CPrintInfoVL& info, const COleDateTime& date, COverflowList list);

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
