// The agenda pad: its day rows, the rows of items per day, their order, painting and text copy.
#include "ui/calendar/CAgendaPadTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObjInstance.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/calendar/AgendaEnumCallback.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Draw shows this when only day rows exist. The 7 is fixed text, while the number of rows follows
// m_nDayRows.
const char16_t kAgendaPadEmptyText[] = u"There are no scheduled events in the next 7 days.";

namespace {

constexpr char16_t kAgendaPadSection[] = u"AgendaPad";
constexpr UINT kTitleField = 15;
// On day rows this field holds the day's date, which CAgendaBarWnd::OnPadCommand reads back under
// the same number.
constexpr UINT kStartField = 256;
constexpr DWORD kContinuesEarlier = rowflag::kContinuesEarlier;
constexpr DWORD kContinuesLater = rowflag::kContinuesLater;

const CCalendarVisualItem* AsCalendar(const CBaseVisualItem& item)
{
    // The check guards the static cast; callers get null for day rows and other kinds and must
    // test for it.
    return item.IsCalendarItem() ? static_cast<const CCalendarVisualItem*>(&item) : nullptr;
}

COleDateTime DayOf(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

bool SameInstant(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are fractions of days in a double, so equal times reached by different sums may differ
    // in the last digits. Different statuses never match.
    return a.GetStatus() == b.GetStatus() && std::fabs(a.m_dt - b.m_dt) < kSameOccurrenceDays;
}

// Whole days from the start date to the date part of the time.
int DaysFrom(const COleDateTime& start, const COleDateTime& time)
{
    const double days = double(DayOf(time) - start);
    // The tolerance is added before truncation: a difference stored as 2.9999999 would otherwise
    // become day 2 instead of 3. It is applied away from zero, so negative differences round the
    // same way.
    return int(days + (days < 0 ? -kSameOccurrenceDays : kSameOccurrenceDays));
}

} // namespace

CAgendaPadTable::CAgendaPadTable()
{
    m_nViewKind = kAgendaPadViewKind;
    m_nTableType = tabletype::kAgendaPad;
    m_bHasColumns = FALSE;
    m_bSelectByItem = FALSE;
    m_bShowStartTime = TRUE;
    // Both dates stay 0 until OnOptionsChanged receives a request, so the period means nothing
    // before the first reload.
    m_startDate.m_dt = 0;
    m_endDate.m_dt = 0;
}

CAgendaPadTable::~CAgendaPadTable() = default;

BOOL CAgendaPadTable::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!CBaseTableReportEx::GetVisualItemRect(item, rect))
        return FALSE;
    rect.bottom -= 3; // a gap between rows
    return TRUE;
}

// A null request reaches only the base class and leaves the period alone. Otherwise the end is
// exclusive: from Monday 00:00 with seven rows it is the next Monday 00:00.
void CAgendaPadTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTableReportEx::OnOptionsChanged(request);
    if (!request)
        return;
    m_startDate = request->m_focusDate;
    m_endDate = m_startDate + COleDateTimeSpan(double(m_nDayRows));
}

// Makes one group row per day, in day order, because AppendDayRow uses the day number as an index
// into m_groups. Captions compare with the clock and not with the requested date, so a period
// starting elsewhere shows weekday names.
bool CAgendaPadTable::BuildDayRows(const CReloadItemsParamsNEW& request)
{
    m_groups.clear();
    const COleDateTime today = DayOf(COleDateTime::GetCurrentTime());
    const COleDateTime tomorrow = today + COleDateTimeSpan(1.0);
    COleDateTime date = request.m_focusDate;
    for (int day = 0; day < m_nDayRows; ++day) {
        auto* row = new CGroupVisualItem;
        row->m_spareIndex = day;
        // Day rows get the uids -1, -2 and so on, counting down from the first day.
        row->m_uid = ~day;
        row->m_firstCell = row->m_lastCell = day;
        CString caption;
        if (DayOf(date) == today)
            caption = u"Today";
        else if (DayOf(date) == tomorrow)
            caption = u"Tomorrow";
        else
            caption = date.Format(u"%A");
        row->m_caption = caption;
        row->AddField(new CTextColumnField(kTitleField, caption));
        row->AddField(new CDateTimeColumnField(kStartField, date, TRUE));
        // After a refusal the row is gone and must not be touched. ReloadAgendaPad turns the false
        // into an out-of-memory code.
        if (!AddGroupRow(row)) { // the table deleted the row
            QLOG_ERROR(static_cast<HRESULT>(0x8007000E), CString(u"A day row of the agenda pad could not be added."));
            return false;
        }
        date = date + COleDateTimeSpan(1.0);
    }
    return true;
}

// Gives an item row its day's sort index and hides it if that day is folded, so an event added by
// an update does not appear under a collapsed day. The hidden flag is also cleared explicitly,
// since a cloned row may bring it along.
bool CAgendaPadTable::AppendDayRow(CBaseVisualItem* row, int day)
{
    const CGroupVisualItem* group = day < int(m_groups.size()) ? m_groups[size_t(day)] : nullptr;
    row->m_spareIndex = group ? group->m_spareIndex : day;
    if (group && group->HasState(visualstate::kCollapsed))
        row->m_state |= visualstate::kHidden;
    else
        row->m_state &= ~visualstate::kHidden;
    return CBaseTableReportEx::AddVisualItem(row) != FALSE; // deleted by the table on failure
}

// Splits one event into a row per day it touches. With the period starting Monday, an event from
// Tuesday 22:00 to Thursday 00:00 gives rows 1 and 2: Tuesday's is marked as continuing later,
// Wednesday's as continuing from earlier. The table owns the item from the call on, whatever the
// answer.
BOOL CAgendaPadTable::AddVisualItem(CBaseVisualItem* item)
{
    if (!item)
        return FALSE;
    if (item->IsGroupItem())
        return CBaseTableReportEx::AddVisualItem(item);
    if (!item->IsCalendarItem()) {
        delete item; // refused, and like every refused row the table's to free
        return FALSE;
    }
    auto* first = static_cast<CCalendarVisualItem*>(item);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime start = first->m_begin;
    COleDateTime end = first->m_end;
    // A zero-length item lasts a minute, so it shows until it has begun.
    if (SameInstant(start, end))
        end = start + COleDateTimeSpan(0, 0, 1, 0);
    // Events that have already ended are refused here, so a reload during the day does not bring
    // back what RemoveEndedItems took away.
    if (!(end > now)) {
        delete item;
        return FALSE;
    }
    int firstDay = 0;
    // An event that began before the period starts on row 0 and is marked, which also makes
    // DrawItem leave out its start time.
    if (start < m_startDate)
        first->m_flags |= kContinuesEarlier;
    else
        firstDay = DaysFrom(m_startDate, start);
    int lastDay = m_nDayRows - 1;
    // An event ending exactly at the period's end fills the last row without the mark; only one
    // that goes beyond it continues later.
    if (m_endDate <= end) {
        if (m_endDate < end)
            first->m_flags |= kContinuesLater;
    } else {
        lastDay = DaysFrom(m_startDate, end);
        // An end at midnight belongs to the day before, so an all-day event on Tuesday, ending
        // Wednesday 00:00, does not get a Wednesday row.
        if (end.GetHour() == 0 && end.GetMinute() == 0)
            --lastDay;
    }
    // An event from 00:00:00 to 00:00:30 would have its last day moved before its first by the
    // midnight rule; this keeps it on one row.
    lastDay = std::max(lastDay, firstDay);
    std::unique_ptr<CBaseVisualItem> pattern;
    // Copied before the first row is handed over, because the table may delete that row. The copy
    // already carries the marks set above, and the smart pointer frees it at the end.
    if (firstDay != lastDay)
        pattern.reset(first->Clone());
    bool all = true;
    for (int day = firstDay; day <= lastDay; ++day) {
        auto* row = day == firstDay ? first : static_cast<CCalendarVisualItem*>(pattern->Clone());
        row->m_firstCell = row->m_lastCell = day;
        // Later rows always continue from the day before. The copied later mark is cleared here
        // and set again below where it applies.
        if (day != firstDay)
            row->m_flags = (row->m_flags | kContinuesEarlier) & ~kContinuesLater;
        if (day != lastDay)
            row->m_flags |= kContinuesLater;
        // The last row continues later only if the whole event runs past the period, which the
        // pattern still records.
        if (day != firstDay && day == lastDay && (pattern->m_flags & kContinuesLater))
            row->m_flags |= kContinuesLater;
        // The append stands first in the expression, so the remaining days are still added after
        // one has failed.
        all = AppendDayRow(row, day) && all;
    }
    return all;
}

// Orders by day index first, so Tuesday's events follow Tuesday's row and precede Wednesday's.
// Within a day the day row leads, then come start time, caption without regard to case, and uid.
// Rows of one event on several days share a uid but differ in the day index.
int CAgendaPadTable::CompareRows(const CBaseVisualItem& left, const CBaseVisualItem& right)
{
    if (left.m_spareIndex != right.m_spareIndex)
        return left.m_spareIndex < right.m_spareIndex ? -1 : 1;
    if (bool(left.IsGroupItem()) != bool(right.IsGroupItem()))
        return left.IsGroupItem() ? -1 : 1;
    const CCalendarVisualItem* l = AsCalendar(left);
    const CCalendarVisualItem* r = AsCalendar(right);
    if (l && r && !SameInstant(l->m_begin, r->m_begin))
        return l->m_begin < r->m_begin ? -1 : 1;
    if (l && r) {
        const int bySubject = l->m_caption.CompareNoCase(r->m_caption);
        if (bySubject != 0)
            return bySubject;
    }
    return left.m_uid < right.m_uid ? -1 : left.m_uid > right.m_uid ? 1 : 0;
}

// Rows alike stay in the order they came (the order must be able to answer "equal").
void CAgendaPadTable::SortItems()
{
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    if (rows.size() < 2)
        return;
    // The vector holds the table's own row pointers, so sorting it reorders the table in place.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CBaseVisualItem* l, const CBaseVisualItem* r) { return CompareRows(*l, *r) < 0; });
}

// Each changed event is first removed and then, if its folder is shown and it is not deleted,
// added again through AgendaEnumCallback. An event moved to a folder outside the agenda therefore
// just disappears.
void CAgendaPadTable::OnItemsUpdated(const CUpdateObjectsParams& update)
{
    bool changed = false;
    for (int i = 0; i < update.m_items.GetSize(); ++i) {
        CBaseObj* item = update.m_items.GetAt(i);
        if (!item || (item->GetKind() != itemkind::kEvent && item->GetKind() != itemkind::kEventInstance))
            continue;
        const CEventObjInstance* occurrence = item->AsEventInstance();
        const BOOL oneOccurrence = occurrence != nullptr;
        const COleDateTime instance = occurrence ? occurrence->GetInstanceDate() : COleDateTime();
        // For an occurrence object only its own date is removed; for any other event the date is
        // empty and all its rows are meant.
        changed |= RemoveItemVisuals(item->GetUid(), instance, oneOccurrence, TRUE, item->GetModified()) != FALSE;
        const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->GetFolderUid()) : nullptr;
        if (!folder || !folder->m_settings.sag || item->HasStateFlags(itemstate::kDeleted))
            continue;
        // Counted after the removal, so a difference shows that the callback altered the rows. An
        // event outside the period leaves the count alone and causes no repaint by itself.
        const int before = m_items.GetSize();
        CAgendaEnumRecord record;
        record.table = this;
        record.item = item;
        record.categories = m_pCategories;
        record.folders = m_pFolderTree;
        AgendaEnumCallback(record);
        changed |= m_items.GetSize() != before;
    }
    if (!changed)
        return;
    Relayout(TRUE);
    // Paints at once and does not wait for the next paint message.
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_INVALIDATE);
}

void CAgendaPadTable::RemoveEndedItems()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    bool removed = false;
    // Runs from the end, since removing a row shifts the ones behind it and a forward loop would
    // skip rows. Day rows are passed over and stay even when their last event goes.
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        const CBaseVisualItem* row = m_items.GetAt(i);
        const CCalendarVisualItem* item = row->IsGroupItem() ? nullptr : AsCalendar(*row);
        if (item && item->m_end < now) {
            RemoveVisualItem(i);
            removed = true;
        }
    }
    if (!removed)
        return;
    Relayout(FALSE);
    InvalidateAll();
}

void CAgendaPadTable::RequestNewItem()
{
    // The table opens nothing itself: the command goes to the parent window, and
    // CAgendaBarWnd::OnPadCommand answers this id. Without a window nothing is sent.
    if (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessageW(parent, WM_COMMAND, cmd::kNewEvent, 0);
}

void CAgendaPadTable::CalcRowMetrics(HDC dc)
{
    CBaseTableReportEx::CalcRowMetrics(dc);
    m_nRowHeight += 2;
    // 12:59 has two hour digits on a 12-hour as well as a 24-hour clock, and the added space
    // separates the time from the caption. DrawItem moves the caption by this width, so captions
    // line up.
    const CString sample = FormatTimeCompact(COleDateTime(2000, 1, 1, 12, 59, 0)) + u" ";
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    SIZE size{};
    GetTextExtentPoint32W(dc, sample.GetString(), sample.GetLength(), &size);
    // The previous font goes back into the device context, which belongs to the caller.
    SelectObject(dc, old);
    m_nTimeColumnWidth = size.cx;
}

void CAgendaPadTable::GetShownPeriod(COleDateTime& from, COleDateTime& to)
{
    // Both the database range and the occurrence pass take their limits from here, so they agree
    // on the period. It is cut at the earliest supported date and at the start of the year 4001.
    from = std::max(m_startDate, itemdates::RangeStart());
    to = std::min(m_endDate, COleDateTime(4001, 1, 1, 0, 0, 0));
}

void CAgendaPadTable::LoadSettings(int loadColumns)
{
    // The base class loads first; the pad's own section and the fixed values below then override
    // what it set.
    CBaseTableReportEx::LoadSettings(loadColumns);
    m_bShowStartTime = GetProfileInt(kAgendaPadSection, u"ST", 1) != 0;
    m_bShowEndTime = GetProfileInt(kAgendaPadSection, u"ET", 0) != 0;
    m_bShowCategories = GetProfileInt(kAgendaPadSection, u"CG", 0) != 0;
    m_bShowLocation = GetProfileInt(kAgendaPadSection, u"SL", 1) != 0;
    m_bShowAvailability = GetProfileInt(kAgendaPadSection, u"SA", 1) != 0;
    m_bUseCategoryColors = GetProfileInt(kAgendaPadSection, u"UMC", 1) != 0;
    m_bSelectByItem = GetProfileInt(kAgendaPadSection, u"PMIS", 0) != 0;
    m_nOptionC = 1;
    m_nReserved1 = m_nReserved2 = 0;
    m_bShowNotes = FALSE;
    m_nOptionTIE = 0;
    m_bGradient = FALSE;
    m_bFolderColorBox = TRUE;
}

void CAgendaPadTable::GetDefaultSortingColumn(int, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    fieldIds.Add(kTitleField);
    fieldIds.Add(UINT(-1));
    // Names the start field for callers that ask; the pad's actual order comes from CompareRows,
    // which does not read this column.
    column.m_nColumn = int(kStartField);
    column.m_nDirection = kSortAscending;
}

// Writes each row's display text followed by a tab and a line break. An empty list or a failed
// allocation gives null; otherwise the handle passes to the caller, as nothing here frees it.
HGLOBAL CAgendaPadTable::CopyAsText(CVisualItemList& list)
{
    if (list.GetSize() == 0)
        return nullptr;
    std::u16string text;
    for (const CBaseVisualItem* row : list) {
        if (!row)
            continue;
        const CString shown = row->GetDisplayText();
        text.append(shown.GetString(), size_t(shown.GetLength()));
        text.append(u"\t\r\n");
    }
    // The zero-filled block has 4 extra bytes, which end the text. One row "Today" takes 8
    // characters, so 16 bytes plus 4 make 20.
    const size_t bytes = text.size() * sizeof(char16_t) + 4;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!memory)
        return nullptr;
    if (void* data = GlobalLock(memory)) {
        std::memcpy(data, text.data(), text.size() * sizeof(char16_t));
        GlobalUnlock(memory);
    }
    return memory;
}

// ---- painting -------------------------------------------------------------------------------------

void CAgendaPadTable::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT area = client;
    area.top += m_nHeaderHeight;
    RECT clip;
    // An empty clip region falls back to the whole client area, so the tests below have a usable
    // rectangle.
    if (GetClipBox(dc, &clip) == NULLREGION)
        clip = client;
    FillSolid(dc, area, m_clrBackground);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* item = m_items.GetAt(i);
        if (item->IsRectEmpty() || item->HasState(visualstate::kHidden))
            continue;
        RECT rect;
        GetVisualItemRect(item, rect);
        // Rows scrolled up behind the header are skipped before any drawing.
        if (rect.bottom <= area.top)
            continue;
        RECT meet;
        if (IntersectRect(&meet, &rect, &clip)) {
            if (item->IsGroupItem())
                DrawGroupRow(dc, i, item, rect);
            else
                DrawItem(dc, i, item, rect);
        }
        // Rows are stored from top to bottom, so the first one below the clip area ends the loop.
        // This relies on SortItems and the layout agreeing.
        if (rect.top > clip.bottom)
            break;
    }
    // Hidden rows still count as items, so folding every day does not bring up the no-events text.
    if (m_items.GetSize() == int(m_groups.size())) {
        RECT text = area;
        text.top = area.top + m_nHeaderHeight + m_nGroupRowHeight - m_nRowHeight;
        HGDIOBJ old = SelectObject(dc, GetDefaultFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, m_clrText);
        DrawTextW(dc, kAgendaPadEmptyText, -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }
}

void CAgendaPadTable::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect)
{
    const CCalendarVisualItem* drawn = AsCalendar(*item);
    if (!drawn)
        return;
    HGDIOBJ oldFont = SelectObject(dc, GetItemFont(item, FALSE));
    BOOL hasColor = FALSE;
    COLORREF text = m_clrText, fill = m_clrBackground, border = m_clrGrid, g1 = 0, g2 = 0;
    GetItemColors(dc, item, hasColor, text, fill, border, g1, g2);
    const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
    const bool selected = item->HasState(visualstate::kSelected);
    COLORREF frame = kNoColor;
    bool filled = hasColor != FALSE;
    // Style 0 marks state by frames alone, and a later assignment wins: selected over hot. The
    // other styles fill the row, and there the hot row wins over the selected one. In style 0 a
    // coloured item without any state gets its own border colour as frame.
    if (m_nSelectionStyle == 0) {
        if (index == m_nHotRow)
            frame = LightenColor(50, m_clrFocusFrame);
        if (selected)
            frame = item->HasState(visualstate::kFocused) ? m_clrFocusFrame : m_clrInactiveSelectedBackground;
        else if (index == m_nFocusIndex && focused)
            frame = m_clrFocusFrame;
        if (hasColor && frame == kNoColor)
            frame = border;
    } else if (index == m_nHotRow) {
        fill = m_clrHotBackground, text = m_clrHotText, frame = m_clrHotFrame, filled = true;
    } else if (selected && focused) {
        fill = m_clrSelectedBackground, text = m_clrSelectedText, frame = m_clrFocusFrame, filled = true;
    } else if (index == m_nFocusIndex && focused) {
        frame = m_clrFocusFrame;
    }
    RECT inner = rect;
    // A selected row in style 0 is inset by 2 pixels instead of 1, which leaves a visible gap
    // between its frame and its fill.
    InflateRect(&inner, -(selected && m_nSelectionStyle == 0 ? 2 : 1), -(selected && m_nSelectionStyle == 0 ? 2 : 1));
    if (filled)
        FillSolid(dc, inner, fill);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // The stripe is 7 pixels wide at 96 DPI and 10 at 144, where 7.5 is rounded up to 8 before the
    // 2 are added.
    const int stripe = MulDiv(5, dpi, 96) + 2;
    FillSolid(dc, RECT{inner.left, inner.top, inner.left + stripe, inner.bottom}, hasColor ? border : m_clrGrid);
    RECT textRect = inner;
    textRect.left += stripe + 3;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    const UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    const bool wholeDayFromMidnight =
        drawn->HasFlags(rowflag::kAllDay) && drawn->m_begin.GetHour() == 0 && drawn->m_begin.GetMinute() == 0;
    // The time appears only on the day the event starts, and not for an all-day event from
    // midnight. Without it the caption moves into the time column's place.
    if (!drawn->HasFlags(kContinuesEarlier) && !wholeDayFromMidnight) {
        const CString time = FormatTimeCompact(drawn->m_begin);
        DrawTextW(dc, time.GetString(), time.GetLength(), &textRect, format);
        textRect.left += m_nTimeColumnWidth;
    }
    CString caption = drawn->m_caption;
    // A negative age means there is none to show.
    if (drawn->m_age >= 0)
        caption += FormatAgeSuffix(drawn->m_age);
    if (m_bShowLocation && !drawn->m_location.IsEmpty())
        caption += u"; " + drawn->m_location;
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &textRect, format);
    // The frame is drawn last and on the full rectangle, so fill and text cannot cover it.
    if (frame != kNoColor)
        FrameSolid(dc, rect, frame);
    SelectObject(dc, oldFont);
}

LRESULT CAgendaPadTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseTableReportEx::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // The base class handles creation first, so a drop target registered there is withdrawn
        // again and the pad accepts no drops. A failed creation returns before this.
        m_dropTarget.Revoke();
        return result;
    }
    return CBaseTableReportEx::WindowProc(message, wParam, lParam);
}
