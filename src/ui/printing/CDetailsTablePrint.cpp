// The details style's list of entries under day headings, page by page.
#include "ui/printing/CDetailsTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/DurationTexts.h"
#include "core/log/CoreOptions.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Besides setting the pen, this height is part of DrawHeading's fit test and returned height, so
// the first entry clears the rule.
constexpr int kRuleWidth = 4;

// COleDateTime counts days in a double, and sums such as begin plus one day may differ in the last
// bits, so values closer than the tolerance count as equal. Statuses must match first: a null date
// never equals a valid one.
bool SameTime(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && std::fabs(double(a) - double(b)) < kSameOccurrenceDays;
}

// Differences are fractions of a day: six hours is 0.25, which a plain cast to int would turn into
// 0, that is "equal".
int Sign(double value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

CDetailsTablePrint::CDetailsTablePrint()
{
    m_nTableType = 8;
    m_nViewKind = 47;
    SetShownDates(GetCurrentDate(), 1);
}

void CDetailsTablePrint::InitForPrinting(const CTablePrintJob& job)
{
    // The base goes first because the assignments below must win over whatever it takes from the
    // job.
    CBaseTableCalendar::InitForPrinting(job);
    m_clrText = kPrintBlack;
    m_clrBackground = kPrintWhite;
    m_sortingColumns.clear();
    m_bShowStartTime = TRUE;
    m_bShowEndTime = TRUE;
    m_bShowLocation = TRUE;
}

void CDetailsTablePrint::CalcRowMetrics(HDC dc)
{
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    SelectObject(dc, GetDefaultFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE allDay{0, 0};
    GetTextExtentPoint32W(dc, u"All Day", 7, &allDay);
    // The extent starts at zero, so a failed measurement still gives a height of 1. DrawEntry uses
    // this as the least height of an entry that starts on the page.
    m_nLineHeight = std::max(1, int(allDay.cy));
    m_nRowHeight = m_nLineHeight;
    RestoreDC(dc, saved);
}

// This date decides both the sort order and the day heading, so the two must keep using the same
// function; otherwise a day could get its heading twice.
COleDateTime CDetailsTablePrint::SortStart(const CCalendarVisualItem& item, const COleDateTime& today) const
{
    if (item.m_kind != itemkind::kTask || !GetCoreOptions()->overdueTasksOnToday)
        return item.m_begin;
    // With the option on, an open task begun on 3 May is listed under 10 May if that is today,
    // while one beginning on 12 May keeps its date. Completed tasks stay on their own day.
    if (!item.HasFlags(rowflag::kTaskCompleted))
        return std::max(item.m_begin, today);
    return item.m_begin;
}

int CDetailsTablePrint::CompareEntries(const CCalendarVisualItem& a, int indexA, const CCalendarVisualItem& b,
                                       int indexB, const COleDateTime& today) const
{
    const bool hiddenA = a.HasState(visualstate::kHidden), hiddenB = b.HasState(visualstate::kHidden);
    if (hiddenA != hiddenB)
        return hiddenA ? 1 : -1;
    const COleDateTime startA = SortStart(a, today), startB = SortStart(b, today);
    // Each key decides only when those before it tie. Of two events starting at 9:00, the one
    // ending at 12:00 precedes the one ending at 10:00, hence the swapped operands in the end
    // comparison.
    if (!SameTime(startA, startB))
        return Sign(double(startA) - double(startB));
    if (!SameTime(a.m_end, b.m_end))
        return Sign(double(b.m_end) - double(a.m_end)); // the later end first
    if (a.m_kind != b.m_kind)
        return b.m_kind - a.m_kind; // tasks, notes, events
    // Equal times and kinds: subject in the user's order, then priority (1 high), then the index.
    if (const int subject = a.m_caption.Collate(b.m_caption); subject != 0)
        return subject;
    if (a.m_priority != b.m_priority)
        return int(a.m_priority) - int(b.m_priority);
    // std::sort is not stable, so the position before sorting settles full ties and keeps the
    // order the same from run to run.
    return indexA - indexB;
}

void CDetailsTablePrint::SortItems()
{
    // Read once, so that a sort running over midnight does not compare items against two different
    // days.
    const COleDateTime today = GetCurrentDate();
    std::vector<std::pair<CBaseVisualItem*, int>> slots;
    for (int i = 0; i < m_items.GetSize(); ++i)
        slots.emplace_back(m_items.GetAt(i), i);
    std::sort(slots.begin(), slots.end(), [&](const auto& x, const auto& y) {
        // CompareEntries needs calendar items on both sides; a pair with another kind of item
        // falls back to the old positions, and the casts below are not reached.
        if (!x.first->IsCalendarItem() || !y.first->IsCalendarItem())
            return x.second < y.second;
        return CompareEntries(static_cast<const CCalendarVisualItem&>(*x.first), x.second,
                              static_cast<const CCalendarVisualItem&>(*y.first), y.second, today) < 0;
    });
    // The same pointers go back into the same number of slots in their new order; nothing is
    // created or freed.
    std::vector<CBaseVisualItem*>& items = m_items.Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        items[i] = slots[i].first;
}

CString CDetailsTablePrint::LeftColumnText(const CCalendarVisualItem& item) const
{
    if (item.m_kind == itemkind::kNote)
        return u"Note";
    if (item.m_kind == itemkind::kTask)
        return u"Task";
    // Only a span of exactly one day from midnight counts. An event from midnight to midnight two
    // days later prints its two times instead.
    const bool midnight = item.m_begin.GetHour() == 0 && item.m_begin.GetMinute() == 0;
    if (midnight && SameTime(item.m_end, item.m_begin + COleDateTimeSpan(1, 0, 0, 0)))
        return u"All Day";
    CString text;
    text.Format(u"%s - %s", FormatTime(item.m_begin).GetString(), FormatTime(item.m_end).GetString());
    return text;
}

// Coordinates grow upwards here: top is the larger value, and moving down the page means
// subtracting. The saved DC state keeps the heading font and colour from reaching the entries.
int CDetailsTablePrint::DrawHeading(HDC dc, const RECT& area, const COleDateTime& day, bool continued)
{
    const int saved = SaveDC(dc);
    if (m_hHeadingFont)
        SelectObject(dc, m_hHeadingFont);
    SetTextColor(dc, kPrintBlack);
    CString text = FormatLongDate(day);
    if (continued)
        text += u" Continued";
    int consumed = 0;
    const int height = DrawTextWrapped(dc, text, area, printtext::kWrap, &consumed);
    RestoreDC(dc, saved);
    if (consumed == 0 || height == 0)
        return 0;
    const int y = area.top - height - 4;
    // The rule and the gap under it must fit too. With top 1000, text height 50 and gap 13, the
    // rule is at 946, the bottom may be at most 929, and the result is 71.
    if (y - kRuleWidth - m_nEntryGap < area.bottom)
        return 0;
    DrawPrintLine(dc, area.left + 2, y, area.right - 2, y, kRuleWidth, kPrintBlack);
    return height + 4 + kRuleWidth + m_nEntryGap;
}

// A negative position starts the entry with its left column and subject; from 0 up only the notes
// remain, from that character. The area's top moves down only past what was accepted, so a refused
// part leaves it where it was.
bool CDetailsTablePrint::DrawEntry(HDC dc, CCalendarVisualItem& item, RECT& area, int& position, int pageEndCode,
                                   bool first, int& code, const CPrintInfoVL& info)
{
    code = detailscode::kNone;
    const int textLeft = area.left + m_nTimeColumnWidth;
    // A note whose text is printed shows no caption; with notes switched off the caption takes its
    // place.
    const bool notesAreContent = item.m_kind == itemkind::kNote && m_bShowNotes;
    if (position < 0) {
        DrawTextLine(dc, LeftColumnText(item), RECT{area.left, area.top, textLeft, area.top - m_nLineHeight},
                     printtext::kEllipsis);
        if (!notesAreContent) {
            CString subject = item.m_caption;
            if (item.m_age >= 0 && item.m_kind == itemkind::kEvent)
                subject += FormatAgeSuffix(item.m_age);
            if (item.m_kind != itemkind::kNote && !item.m_location.IsEmpty())
                subject += u" -- " + item.m_location;
            int consumed = 0;
            const RECT box{textLeft, area.top, area.right, area.bottom};
            const int height = std::max(m_nLineHeight, DrawTextWrapped(dc, subject, box, printtext::kWrap, &consumed));
            // The subject must fit whole, except for the page's first entry: moving that one on
            // would make every following page refuse it again, and the count would not advance.
            if ((area.top - height < area.bottom || consumed < subject.GetLength()) && !first) {
                code = detailscode::kSubjectMoved;
                return false;
            }
            area.top -= height;
        }
        position = 0;
    }
    // The entry ends here without notes when they are switched off, when the page's recorded end
    // says they begin on the next page, or when there is nothing to load.
    if (!m_bShowNotes || pageEndCode == detailscode::kNotesMoved || !m_notes.Load(item.GetNotesRtf(), item.GetNotesText())) {
        area.top -= m_nEntryGap;
        return true;
    }
    // The notes with their formatting from the position on, as far as the area goes (a little room
    // kept at its bottom).
    const RECT box{textLeft, area.top, area.right, area.bottom};
    // Draw advances a copy, so the caller's position changes only once the printed part is
    // accepted.
    int next = position;
    // The page's first entry cannot move on: a line or picture taller than the page prints clipped.
    const int height = m_notes.Draw(dc, box, info, next, first);
    if (next < m_notes.Length() && !first && position == 0) {
        code = detailscode::kNotesMoved; // the printed part does not count: all of it goes on
        return false;
    }
    area.top -= height + m_nEntryGap;
    // Notes of 5000 characters that reach 1800 return false with position 1800, which the caller
    // records as the place to go on.
    position = next;
    if (position >= m_notes.Length())
        return true;
    code = detailscode::kNone;
    return false;
}

int CDetailsTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info)
{
    if (area.top <= area.bottom)
        return 0;
    CPrintPageInfo* page = info.GetCurrentPageInfo();
    if (!page)
        return 0;
    const int count = GetVisualItemCount();
    const int start = std::max(0, page->m_nFirstRow);
    // A negative end row means the page's end is not fixed yet, so the loop may run to the last
    // item.
    const int end = page->m_nEndRow < 0 ? count : std::min(count, page->m_nEndRow);
    const COleDateTime today = GetCurrentDate();
    RECT rect = area;
    const int saved = SaveDC(dc);
    SelectObject(dc, GetDefaultFont());
    SetTextColor(dc, kPrintBlack);
    SetBkMode(dc, TRANSPARENT);
    // Assume everything gets placed: a stop at the item count means no entries are left. Each
    // break in the loop overwrites it.
    m_stop = Stop{count, detailscode::kNone, -1};
    // The job measured the time column and the gap between entries on the printer.
    if (info.m_nTimeColumnWidth > 0)
        m_nTimeColumnWidth = info.m_nTimeColumnWidth;
    // The gap arrives as a negative offset: -13 gives a gap of 13. Other values leave the present
    // gap alone.
    if (info.m_nLineOffset < 0)
        m_nEntryGap = -info.m_nLineOffset;
    m_hHeadingFont = info.m_hHeadingFont;
    bool drawnAny = false;
    COleDateTime lastHeading;
    // A null date forces a heading above the first entry of each page, even when its day began
    // earlier.
    lastHeading.SetStatus(COleDateTime::null);
    int position = page->m_nStartPos;
    for (int i = start; i < end; ++i) {
        CBaseVisualItem* base = GetVisualItem(i);
        if (!base->IsCalendarItem() || ((info.m_nFlags & printflags::kSelectedOnly) && !base->HasState(visualstate::kSelected))) {
            // The page's start position belongs to its first item alone; if that one is skipped,
            // the next must not inherit it.
            position = -1;
            continue;
        }
        auto& item = static_cast<CCalendarVisualItem&>(*base);
        const COleDateTime day = GetDatePart(SortStart(item, today));
        const bool first = !drawnAny;
        bool headed = false;
        if (lastHeading.GetStatus() != COleDateTime::valid || !SameTime(day, lastHeading)) {
            bool continued = false;
            if (first) {
                // The day is continued if the page opens inside an entry, or if the item just
                // before it in the list falls on the same day.
                const CBaseVisualItem* previous = i > 0 ? GetVisualItem(i - 1) : nullptr;
                continued = position >= 0 ||
                            (previous && previous->IsCalendarItem() &&
                             SameTime(GetDatePart(SortStart(static_cast<const CCalendarVisualItem&>(*previous), today)), day));
            } else {
                rect.top -= m_nEntryGap / 2;
            }
            SelectObject(dc, GetDefaultFont());
            const int height = DrawHeading(dc, rect, day, continued);
            if (height == 0) {
                // No room for the heading: the next page takes this item from its beginning.
                m_stop = Stop{i, detailscode::kNone, -1};
                break;
            }
            rect.top -= height;
            lastHeading = day;
            headed = true;
        }
        SelectObject(dc, GetItemFont(&item, FALSE));
        // The recorded end code applies only when really printing, and only to the last item of
        // the page. While paginating, that code is still to be found out.
        const int pageEndCode = !info.m_nLayoutPass && i == end - 1 ? page->m_nEndCode : 0;
        int code = 0;
        // DrawEntry changes the position, so whether the entry was to begin here is remembered
        // beforehand.
        const int before = position;
        const bool complete = DrawEntry(dc, item, rect, position, pageEndCode, first, code, info);
        drawnAny = true;
        if (!complete) {
            if (headed && !first && before < 0 && code == detailscode::kSubjectMoved)
                m_stop = Stop{i, detailscode::kNone, -1}; // the heading goes with the item to the next page
            else if (code == detailscode::kNotesMoved)
                m_stop = Stop{i, detailscode::kNotesMoved, 0};
            else if (code == detailscode::kSubjectMoved)
                m_stop = Stop{i, detailscode::kSubjectMoved, -1};
            else
                m_stop = Stop{i, detailscode::kNone, position};
            break;
        }
        position = -1;
    }
    RestoreDC(dc, saved);
    info.m_nLastLaidOutPage = int(info.m_nCurPage);
    return area.top - rect.top;
}
