// The calendar print windows' items: reading, refilling the table printer, overflow pages.
#include "ui/printing/CalendarPrintItems.h"

#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CEventObj.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewCalendar.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Carries calendar items from the database to the printed pages in two stages: a read clones the
// range's items into the job, and each page then refills the table from those clones without
// another read. Rich notes are matched to the drawn items by uid and instance date. Items a page
// could not place become per-day copies, sorted and spread over overflow pages, where the
// rectangle an item gets during layout tells whether it was placed. The table's display options
// must be set before the style's read, since they decide whether categories and notes are
// requested.
const COleDateTime& LastReadStart()
{
    static const COleDateTime last(4000, 12, 31, 0, 0, 0);
    return last;
}

// Starts are floating-point days, so they are compared within a tolerance rather than for
// equality.
bool SameStart(const CCalendarVisualItem& a, const CCalendarVisualItem& b)
{
    return std::fabs(double(a.m_begin) - double(b.m_begin)) < kSameOccurrenceDays;
}

} // namespace

void GetPrintReadRange(const COleDateTime& first, const COleDateTime& last, COleDateTime& from, COleDateTime& to)
{
    // The start stops one day short of the latest end, so a range wholly beyond the limit still
    // gives a valid one-day read.
    from = std::clamp(first, itemdates::RangeStart(), LastReadStart());
    // The end is the midnight after the last date, so that the last day is covered whole: 8 to 14
    // March reads from the 8th to the 15th at 0:00.
    to = std::clamp(last + COleDateTimeSpan(1, 0, 0, 0), itemdates::RangeStart(), itemdates::RangeEnd());
}

namespace {
// The request made ready for the job's folders and range; null when there is nothing to read from.
CItemObjMan* PrepareCalendarPrintRead(CBaseViewWnd& view, CPrintInfoVL& job, CDbEnumItemsParams& request)
{
    CItemObjMan* items = view.GetItemManager();
    if (!items || !job.m_pTransaction)
        return nullptr;
    GetPrintReadRange(job.m_dtRangeStart, job.m_dtRangeEnd, request.m_rangeStart, request.m_rangeEnd);
    request.m_filterUid = 0;
    request.m_filterKind = 0;
    request.m_section = 255;
    request.m_selection = 0;
    request.m_categories = &items->GetCategoryMan();
    for (int i = 0; i < view.GetTableCount(); ++i)
        view.GetTable(i)->SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    for (int i = 0; i < job.m_folders.GetSize(); ++i)
        request.m_folders.Add(CFolderInfoEx(job.m_folders[i]));
    return items;
}

// An item's rich notes by its uid and, for a changed occurrence, its instance.
using RichNotesKey = std::pair<int, double>;
// A single item or a series gets instance 0.0, while a changed occurrence gets its own date, so
// its notes do not collide with those of its series under the same uid.
RichNotesKey RichNotesKeyOf(const CBaseObj& item)
{
    const CEventObj* event = item.AsEvent();
    const bool instance = event && event->AsEventInstance() && event->GetInstanceDate().GetStatus() == COleDateTime::valid;
    return {item.GetUid(), instance ? double(event->GetInstanceDate()) : 0.0};
}
// The drawn items take the rich text of their item (or of their series) where it has one.
void GiveRichNotes(const std::map<RichNotesKey, CStringA>& notes, CBaseTableCalendar& table)
{
    for (int i = 0; i < table.GetVisualItemCount(); ++i) {
        CBaseVisualItem* base = table.GetVisualItem(i);
        if (!base || !base->IsCalendarItem())
            continue;
        auto& item = static_cast<CCalendarVisualItem&>(*base);
        const double instance = item.m_instanceDate.GetStatus() == COleDateTime::valid ? double(item.m_instanceDate) : 0.0;
        // The exact occurrence is tried first, then the series: uid 12 on day 45000 looks for {12,
        // 45000.0} and, failing that, {12, 0.0}. With neither present the item keeps the notes it
        // has.
        auto found = notes.find({item.m_uid, instance});
        if (found == notes.end())
            found = notes.find({item.m_uid, 0.0});
        if (found != notes.end())
            item.SetNotesRtf(found->second);
    }
}
} // namespace

void AddCalendarPrintRichNotes(CBaseViewWnd& view, CPrintInfoVL& job, CDbEnumItemsParams& request, CBaseTableCalendar& table)
{
    CItemObjMan* items = PrepareCalendarPrintRead(view, job, request);
    if (!items)
        return;
    request.m_notesMode = 4;
    std::map<RichNotesKey, CStringA> notes;
    request.m_callback = [&notes](CDbEnumItemResultData* row) {
        // Rows without rich text are left out, so an occurrence lacking its own falls back to the
        // series' text; for a repeated key the first row wins.
        if (row && row->m_item && !row->m_item->GetNotesRtf().IsEmpty())
            notes.emplace(RichNotesKeyOf(*row->m_item), row->m_item->GetNotesRtf());
        return 1;
    };
    items->GetDbManager().EnumItemsForCalendar(*job.m_pTransaction, request);
    GiveRichNotes(notes, table);
}

void AddObjectsRichNotes(const CPrintInfoVL& job, CBaseTableCalendar& table)
{
    std::map<RichNotesKey, CStringA> notes;
    for (const auto& item : job.m_items)
        if (item && !item->GetNotesRtf().IsEmpty())
            notes.emplace(RichNotesKeyOf(*item), item->GetNotesRtf());
    GiveRichNotes(notes, table);
}

void LoadCalendarPrintObjects(CBaseViewWnd& view, CPrintInfoVL& job, CDbEnumItemsParams& request)
{
    CItemObjMan* items = PrepareCalendarPrintRead(view, job, request);
    if (!items)
        return;
    // The job receives a clone rather than the row's own object, so its items can serve page after
    // page once the enumeration has ended.
    request.m_callback = [&view, &job](CDbEnumItemResultData* row) {
        if (row && row->m_item)
            view.AddPrintObject(job, row->m_item->Clone());
        return 1;
    };
    items->GetDbManager().EnumItemsForCalendar(*job.m_pTransaction, request);
}

void LoadCalendarStyleItems(CBaseViewWnd& view, CPrintInfoVL& job, CBaseTableCalendar& table)
{
    CDbEnumItemsParams request;
    request.m_user = view.GetUserName();
    request.m_privateMode = 2;
    request.m_wantCategories = table.m_bShowCategories ? 1 : 0;
    request.m_wantOccurrences = 1;
    request.m_taskOption = 1;
    request.m_notesMode = table.m_bShowNotes ? 1 : 0;
    LoadCalendarPrintObjects(view, job, request);
    table.m_folders.Copy(job.m_folders);
}

void LoadCalendarStylePage(CBaseTableCalendar& table, const CPrintPageInfo& page, CPrintInfoVL& job)
{
    CReloadItemsParamsNEW request;
    request.m_focusDate = page.m_dtFirst;
    request.m_loadItems = 0;
    // The table must show the page's period before items are added, because they are placed on the
    // days it shows. This request loads nothing itself; the items come from the job.
    table.OnOptionsChanged(&request);
    AddPrintObjectsToTable(table, job, table.m_bShowNotes ? 2 : 0);
}

void AddPrintObjectsToTable(CBaseTableCalendar& table, CPrintInfoVL& job, int notesMode)
{
    for (const auto& item : job.m_items) {
        CAddLoadedItemRecord record;
        record.table = &table;
        // The record only borrows the item; the job keeps ownership.
        record.item = item.get();
        record.contextValue = notesMode;
        CBaseTableCalendar::AddLoadedItemToTable(record);
    }
    table.SortItems();
}

BOOL CollectOverflowPiece(const CCalendarVisualItem& item, const COleDateTime& day, int cell, BOOL continuesEarlier,
                          BOOL continuesLater, COverflowList& list)
{
    auto piece = std::make_shared<CCalendarVisualItem>(item);
    // An item from Monday 22:00 to Tuesday 2:00 gives a Tuesday piece from 0:00 to 2:00. Tasks
    // keep their dates uncut.
    if (item.m_kind != itemkind::kTask) {
        const COleDateTime next = day + COleDateTimeSpan(1, 0, 0, 0);
        piece->m_begin = std::max(item.m_begin, day);
        piece->m_end = std::min(item.m_end, next);
    }
    piece->m_firstCell = piece->m_lastCell = cell;
    if (continuesEarlier)
        piece->m_flags |= rowflag::kContinuesEarlier;
    if (continuesLater)
        piece->m_flags |= rowflag::kContinuesLater;
    for (const auto& listed : list) {
        if (listed->m_uid != item.m_uid)
            continue;
        // A task is listed once whatever the day. Other items are duplicates only with the same
        // uid, cell and cut start, so two occurrences at different times on one day both stay.
        if (item.m_kind == itemkind::kTask || (SameStart(*listed, *piece) && listed->m_firstCell == cell))
            return FALSE;
    }
    piece->SetRect(0, 0, 0, 0);
    list.push_back(std::move(piece));
    return TRUE;
}

void SortOverflowItems(COverflowList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (!SameStart(*a, *b))
            return a->m_begin < b->m_begin;
        // Of two items starting at 9:00, the one ending at 12:00 comes before the one ending at
        // 10:00. The uid settles what is still equal, which keeps the order repeatable.
        if (std::fabs(double(a->m_end) - double(b->m_end)) >= kSameOccurrenceDays)
            return a->m_end > b->m_end;
        const int bySubject = a->m_caption.CompareNoCase(b->m_caption);
        if (bySubject != 0)
            return bySubject < 0;
        return a->m_uid < b->m_uid;
    });
}

void CCalendarOverflowPages::Append(CBaseTableCalendar& table, HDC dc, const RECT& body, CPrintInfoVL& job,
                                    const COleDateTime& date, COverflowList list)
{
    while (!list.empty()) {
        // An empty rectangle means not placed, so positions from an earlier try must be wiped
        // before each layout.
        for (const auto& item : list)
            item->SetRect(0, 0, 0, 0);
        CPrintPageInfo page;
        page.m_dtFirst = date;
        page.m_nPart = 3;
        // Taken before the list is stored, the size is the index the list is about to get.
        page.m_nExtra = int(m_lists.size());
        m_lists.push_back(std::move(list));
        job.m_pages.push_back(page);
        // Print finds its list through the current page number, so the page and its list must both
        // be stored by now.
        job.m_nCurPage = UINT(job.m_pages.size());
        Print(table, dc, body, job);
        // What found no room moves on to the next overflow page.
        COverflowList& placed = m_lists.back();
        list.clear();
        // Items given a height stay on this page and the rest keep their order for the next: of
        // five items with three placed, two go round again.
        auto unplaced =
            std::stable_partition(placed.begin(), placed.end(), [](const auto& item) { return item->top != item->bottom; });
        list.assign(unplaced, placed.end());
        placed.erase(unplaced, placed.end());
    }
}

int CCalendarOverflowPages::Print(CBaseTableCalendar& table, HDC dc, const RECT& body, CPrintInfoVL& job)
{
    CJobView view(*this, job);
    return table.LayoutDetailsPage(dc, body, view);
}

// Returns null for a page number out of range, a grid page or a list index that does not exist.
// With pages week, overflow, week, overflow, page 4 leads to the second list.
const COverflowList* CCalendarOverflowPages::GetList(const CPrintInfoVL& job, int page) const
{
    if (page < 1 || page > int(job.m_pages.size()))
        return nullptr;
    const CPrintPageInfo& entry = job.m_pages[size_t(page - 1)];
    if (entry.m_nPart != 3 || entry.m_nExtra < 0 || entry.m_nExtra >= int(m_lists.size()))
        return nullptr;
    return &m_lists[size_t(entry.m_nExtra)];
}

CString CCalendarOverflowPages::CJobView::GetStyleProfileKey() const
{
    return m_job.GetStyleProfileKey();
}

int CCalendarOverflowPages::CJobView::GetCurrentPage() const
{
    return int(m_job.m_nCurPage);
}

void CCalendarOverflowPages::CJobView::SetPrintingPage(int page)
{
    // This is the field the print window compares before drawing a grid page, so recording an
    // overflow page here makes the next week refill the table.
    m_job.m_nLastLaidOutPage = page;
}

std::vector<CBaseVisualItem*>* CCalendarOverflowPages::CJobView::GetPageItems(int page)
{
    const COverflowList* list = m_pages.GetList(m_job, page);
    if (!list)
        return nullptr;
    m_items.clear();
    // The pointers are borrowed from the stored list, so rectangles set during layout land in the
    // very items Append checks afterwards. The returned vector is refilled by the next call and
    // lives only as long as this view.
    for (const auto& item : *list)
        m_items.push_back(item.get());
    return &m_items;
}

int CCalendarOverflowPages::CJobView::GetColorMode() const
{
    return m_job.m_nColorMode;
}

HFONT CCalendarOverflowPages::CJobView::GetHeadingFont() const
{
    return m_job.m_hHeadingFont;
}

CountingClip::CountingClip(HDC dc) : m_dc(dc), m_saved(dc ? SaveDC(dc) : 0)
{
    // Intersecting with an empty rectangle leaves nothing to draw on, while fonts and text
    // measuring work as usual, so the dry run lays out as the real print does.
    if (m_dc)
        IntersectClipRect(m_dc, 0, 0, 0, 0);
}

CountingClip::~CountingClip()
{
    // Returns to the exact saved level, which brings back the former clip along with other context
    // settings changed since.
    if (m_dc)
        RestoreDC(m_dc, m_saved);
}
