// The details style's print window.
#include "ui/printing/CDetailsRangeViewPrintWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "items/CDbEnumItemsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/printing/PrintSourceObjects.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>
#include <cmath>

// Prints a range of days, or the selected items of a list, through a CDetailsTablePrint that this
// window owns. CreatePrintTables has to run first, because the other steps do nothing without the
// printer. LoadPrintItems gives the printer its dates, folders and items; CountPrintPages then
// runs PrintPage until the items are used up, starting each page at the Stop the last one
// reported. A Stop consists of an item, a code and a position inside the item.
CDetailsRangeViewPrintWnd::CDetailsRangeViewPrintWnd() = default;

CDetailsRangeViewPrintWnd::~CDetailsRangeViewPrintWnd() = default;

// m_printer keeps ownership; AddTable is handed only the plain pointer.
BOOL CDetailsRangeViewPrintWnd::CreatePrintTables(CPrintInfoVL&)
{
    m_printer = std::make_unique<CDetailsTablePrint>();
    AddTable(m_printer.get());
    m_printer->m_nViewKind = 47;
    return TRUE;
}

// Sets up the printer's options, folders and dates before any items go in. Selected items of a
// list take their own path and return early; otherwise the range is loaded from the calendar,
// unless a blank calendar is asked for.
void CDetailsRangeViewPrintWnd::LoadPrintItems(CPrintInfoVL& info)
{
    if (!m_printer)
        return;
    CReloadItemsParamsNEW request;
    request.m_focusDate = info.m_dtRangeStart;
    request.m_loadItems = 0;
    m_printer->OnOptionsChanged(&request);
    m_printer->m_folders.Copy(info.m_folders);
    // Both end dates count: the 3rd to the 5th is a difference of 2, so 3 days. Rounding absorbs
    // fractions in the date arithmetic, and an end before the start still gives one day.
    const int days = std::max(1, int(std::lround(double(GetDatePart(info.m_dtRangeEnd) - GetDatePart(info.m_dtRangeStart)))) + 1);
    m_printer->SetShownDates(GetDatePart(info.m_dtRangeStart), days);
    m_printer->m_hHeadingFont = info.m_hHeadingFont;
    // The selected items of a list (not a calendar): those, read again in the job's transaction.
    CBaseTable* source = info.m_pSourceTable;
    if (source && !source->IsCalendarTable() && (info.m_nFlags & printflags::kSelectedOnly)) {
        info.DeleteItems();
        for (auto& item : ReadPrintSourceObjects(*this, info, true))
            info.m_items.push_back(std::move(item));
        AddPrintObjectsToTable(*m_printer, info, m_printer->m_bShowNotes ? 3 : 0);
        if (m_printer->m_bShowNotes)
            AddObjectsRichNotes(info, *m_printer);
        // They are the selection: each of them is printed.
        for (int i = 0; i < m_printer->GetVisualItemCount(); ++i)
            m_printer->GetVisualItem(i)->m_state |= visualstate::kSelected;
        return;
    }
    if (!(info.m_nFlags & printflags::kBlankCalendar)) {
        CDbEnumItemsParams enumeration;
        enumeration.m_user = GetUserName();
        enumeration.m_privateMode = 2;
        enumeration.m_wantReminders = 1;
        enumeration.m_wantCategories = 1;
        enumeration.m_wantOccurrences = 1;
        enumeration.m_taskOption = 1;
        // The notes whole as text, then their rich text where they have it (printed with its formatting).
        enumeration.m_notesMode = 2;
        LoadCalendarPrintObjects(*this, info, enumeration);
    }
    AddPrintObjectsToTable(*m_printer, info, m_printer->m_bShowNotes ? 3 : 0);
    // Rich notes come from a second enumeration, which leaves out reminders and categories because
    // the first has already asked for them.
    if (!(info.m_nFlags & printflags::kBlankCalendar) && m_printer->m_bShowNotes) {
        CDbEnumItemsParams rich;
        rich.m_user = GetUserName();
        rich.m_privateMode = 2;
        rich.m_wantReminders = 0;
        rich.m_wantCategories = 0;
        rich.m_wantOccurrences = 1;
        rich.m_taskOption = 1;
        AddCalendarPrintRichNotes(*this, info, rich, *m_printer);
    }
}

// Lays the pages out with the same PrintPage that prints them, so the counted breaks match the
// printed ones. `clip` has to live through the whole loop, as every one of those calls draws to
// the dc.
int CDetailsRangeViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body)
{
    info.m_pages.clear();
    if (!m_printer)
        return 0;
    m_printer->m_hHeadingFont = info.m_hHeadingFont;
    CountingClip clip(dc);
    const int count = m_printer->GetVisualItemCount();
    // A position of -1 means the page does not start partway into an item.
    int item = 0, code = 0, position = -1;
    for (;;) {
        CPrintPageInfo page;
        page.m_nFirstRow = item;
        page.m_nStartCode = code;
        page.m_nStartPos = position;
        // The entry goes in before PrintPage and m_nCurPage points to it, counting from 1; its end
        // is filled in afterwards.
        info.m_pages.push_back(page);
        info.m_nCurPage = UINT(info.m_pages.size());
        PrintPage(dc, body, info);
        const CDetailsTablePrint::Stop stop = m_printer->GetStop();
        CPrintPageInfo& entry = info.m_pages.back();
        entry.m_nEndCode = stop.code;
        const bool inside = stop.code == detailscode::kNotesMoved || stop.position >= 0;
        // m_nEndRow is the item after the last one with something on this page. A stop at item 4
        // with position 120 gives 5, as item 4 has begun here, though the next page starts at 4
        // again. A stop before item 4 gives 4, and -1 means the items ran out.
        entry.m_nEndRow = stop.item >= count ? -1 : inside ? stop.item + 1 : stop.item;
        if (stop.item >= count)
            break;
        // A page that placed nothing (a body too low for a heading) would never advance: the job ends.
        if (stop.item == item && stop.code == code && stop.position == position)
            break;
        item = stop.item;
        code = stop.code;
        position = stop.position;
    }
    info.m_nLastLaidOutPage = 0;
    return int(info.m_pages.size());
}

// A body without height draws nothing, but the check for the last page still runs.
int CDetailsRangeViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info)
{
    if (!m_printer)
        return 0;
    if (body.top > body.bottom)
        m_printer->PrintTablePage(dc, body, info);
    if (info.m_nCurPage >= info.m_pages.size())
        info.m_bContinuePrinting = FALSE;
    return 0;
}
