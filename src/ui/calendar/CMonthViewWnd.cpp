/*
 * Steers the month table it hosts: commands, paging keys and date requests end in a new layout, a
 * new page or just a moved focus. A new page goes through ShowPage, which places the grid first
 * and then asks for the items; LoadItems fills the table, sorts and lays it out and publishes the
 * period. ShowDate decides between the two: a date already in view moves the focus without a
 * reload. What depends on the old grid, such as the focused date or cell, has to be read before
 * the page or the layout changes.
 */
#include "ui/calendar/CMonthViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "framework/CCmdUI.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CFolderInfoEx.h"
#include "items/ItemDates.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

constexpr int kMonthKind = 4;
constexpr int kMonthViewSection = 73;

} // namespace

CMonthViewWnd::CMonthViewWnd()
{
    SetKind(kMonthKind, kMonthViewSection);
}

// Without a stored value the option is on.
void CMonthViewWnd::LoadViewSettings()
{
    m_bKeepDayOfMonth = GetProfileInt(u"Calendar\\Month", u"SKD", 1) != 0;
}

// The view's own option is read first, so the base's reload already runs with the new value.
void CMonthViewWnd::ReloadSettings()
{
    LoadViewSettings();
    CBaseViewCalendar::ReloadSettings();
}

BEGIN_MESSAGE_MAP(CMonthViewWnd, CBaseViewCalendar)
    ON_COMMAND_RANGE(cmd::kOneWeek, cmd::kFullMonth, RunLayoutCommand)
    ON_COMMAND_RANGE(cmd::kWeekendsOnly, cmd::kAllDays, RunLayoutCommand)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kOneWeek, cmd::kFullMonth, OnUpdateLayoutCommand)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kWeekendsOnly, cmd::kAllDays, OnUpdateLayoutCommand)
END_MESSAGE_MAP()

void CMonthViewWnd::OnUpdateLayoutCommand(CCmdUI* ui)
{
    // The commands are enabled throughout; just the check mark follows the table's state.
    ui->Enable(TRUE);
    ui->SetCheck(IsCommandChecked(ui->m_nID) ? 1 : 0);
}

// Creates the table with the window and takes the paging keys the table reports.
LRESULT CMonthViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        // A result of -1 makes the window's creation fail, so no table is created then.
        if (result == -1)
            return -1;
        LoadViewSettings();
        // Created with an empty rectangle, as the size comes with a later layout. On failure the
        // half-made table is destroyed before the window itself is given up.
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                              RECT{0, 0, 0, 0}, this, kTableId)) {
            m_table.Destroy();
            return -1;
        }
        AddTable(&m_table);
        return result;
    }
    case WM_NOTIFY: {
        // Page Up and Page Down from the table turn the page here and do not reach the base; other
        // keys and other senders do.
        const auto* key = reinterpret_cast<const NMKEY*>(lParam);
        if (key && key->hdr.hwndFrom == m_table.m_hWnd && key->hdr.code == UINT(NM_KEYDOWN) &&
            (key->nVKey == VK_PRIOR || key->nVKey == VK_NEXT)) {
            // A flags value of all ones asks for a single week instead of a page; the period
            // methods heed it in week mode only.
            const BOOL single = key->uFlags == UINT(-1);
            if (key->nVKey == VK_PRIOR)
                ShowPreviousPeriod(single);
            else
                ShowNextPeriod(single);
            return 1;
        }
        return CBaseViewCalendar::WindowProc(message, wParam, lParam);
    }
    default:
        return CBaseViewCalendar::WindowProc(message, wParam, lParam);
    }
}

// Without an active table nothing is checked.
BOOL CMonthViewWnd::IsCommandChecked(UINT command)
{
    if (!GetActiveTable())
        return FALSE;
    // Relies on consecutive command ids: kOneWeek + 2 stands for three rows.
    if (command >= cmd::kOneWeek && command <= cmd::kTenWeeks)
        return m_table.IsWeekMode() && m_table.GetWeekRows() == int(command - (cmd::kOneWeek - 1));
    switch (command) {
    case cmd::kFullMonth: return !m_table.IsWeekMode();
    case cmd::kAllDays: return m_table.GetDayFilter() == dayfilter::kAllDays;
    case cmd::kWeekdaysOnly: return m_table.GetDayFilter() == dayfilter::kWorkDays;
    case cmd::kWeekendsOnly: return m_table.GetDayFilter() == dayfilter::kNonWorkDays;
    default: return FALSE;
    }
}

// The same two id ranges as in the message map; a change to one has to be made in both.
bool CMonthViewWnd::IsLayoutCommand(UINT id)
{
    return (id >= cmd::kOneWeek && id <= cmd::kFullMonth) ||
           (id >= cmd::kWeekendsOnly && id <= cmd::kAllDays);
}

// Changes one part of the layout, week mode, rows or day filter, and passes the others on as they
// are.
void CMonthViewWnd::RunLayoutCommand(UINT command)
{
    BOOL weekMode = m_table.IsWeekMode();
    int rows = m_table.GetWeekRows();
    const int filter = m_table.GetDayFilter();
    // The filter is split into two switches, both on when all days are shown, because
    // ApplyWeekSettings takes them separately.
    BOOL workDays = filter != dayfilter::kNonWorkDays, nonWorkDays = filter != dayfilter::kWorkDays;
    if (command >= cmd::kOneWeek && command <= cmd::kTenWeeks)
        weekMode = TRUE, rows = int(command - cmd::kOneWeek) + 1;
    else if (command == cmd::kFullMonth)
        weekMode = FALSE;
    else if (command == cmd::kAllDays)
        workDays = nonWorkDays = TRUE;
    else if (command == cmd::kWeekdaysOnly)
        workDays = TRUE, nonWorkDays = FALSE;
    else if (command == cmd::kWeekendsOnly)
        workDays = FALSE, nonWorkDays = TRUE;
    else
        return;
    // Read before the new settings are applied: afterwards the focused cell number may stand for
    // another date.
    COleDateTime focus;
    m_table.GetFocusDate(focus);
    m_table.ApplyWeekSettings(workDays, nonWorkDays, weekMode, rows, TRUE);
    ShowPage(focus);
    if (m_hWnd) {
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        // Laid out again after the new page is in place, then painted at once with the children.
        LayoutTables(client.Width(), client.Height(), TRUE);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}


COleDateTime CMonthViewWnd::GetNavigatorDate()
{
    return m_table.IsWeekMode() ? m_table.GetFirstShownDate() : m_table.GetDisplayedMonth();
}

// Goes back one month, or in week mode one week or one page of weeks, but not before the start of
// the date range; already there, it just beeps.
void CMonthViewWnd::ShowPreviousPeriod(BOOL single)
{
    if (m_table.GetFirstShownDate() <= itemdates::RangeStart() + COleDateTimeSpan(0, 0, 0, 0)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    COleDateTime target = m_table.GetDisplayedMonth(), hint;
    if (m_table.IsWeekMode()) {
        // A page of five rows goes back 35 days, a single step 7.
        target -= COleDateTimeSpan(single ? 7 : m_table.GetWeekRows() * 7, 0, 0, 0);
    } else {
        // The day before the first of a month lies in the month before: 1 March leads to the end
        // of February and from there to 1 February.
        target = CMonthTable::FirstOfMonth(target - COleDateTimeSpan(1, 0, 0, 0));
        if (m_bKeepDayOfMonth) {
            COleDateTime focus;
            m_table.GetFocusDate(focus);
            // The target stays the first of the month; the hint carries the focused day of the
            // month into it.
            hint = target;
            AddMonthsClampDay(hint, focus.GetDay(), 0);
        }
    }
    target = std::max(target, itemdates::RangeStart());
    // A zero date means "no hint" and has to stay zero; raised to the range start it would pass
    // for a real one in ShowDate.
    if (hint.GetStatus() == COleDateTime::valid && hint.m_dt != 0)
        hint = std::max(hint, itemdates::RangeStart());
    ShowDate(showdatereason::kPreviousPeriod, hint, target);
}

void CMonthViewWnd::ShowNextPeriod(BOOL single)
{
    COleDateTime target = m_table.GetDisplayedMonth(), hint;
    const int rows = m_table.GetWeekRows();
    if (m_table.IsWeekMode()) {
        target += COleDateTimeSpan(single ? 7 : rows * 7, 0, 0, 0);
        // Near the end of the range the page is set back so that the week of 31 December 4000 is
        // its last row: with five rows it starts 28 days before that week.
        if (target + COleDateTimeSpan(rows * 7 - 6, 0, 0, 0) > itemdates::RangeEnd())
            target = GetWeekStart(COleDateTime(4000, 12, 31, 0, 0, 0)) + COleDateTimeSpan(7 - rows * 7, 0, 0, 0);
    } else {
        AddMonthsClampDay(target, 1, 1);
        if (m_bKeepDayOfMonth) {
            COleDateTime focus;
            m_table.GetFocusDate(focus);
            hint = target;
            AddMonthsClampDay(hint, focus.GetDay(), 0);
        }
    }
    // A month beyond the range is refused with a beep, and the shown page stays.
    if (target < itemdates::RangeEnd())
        ShowDate(showdatereason::kNextPeriod, hint, target);
    else
        MessageBeep(MB_ICONWARNING);
}

// With the date in view only the focus moves; otherwise the page is changed and the items are read
// again. Period steps always take a new page, as neither mode counts them as in view.
void CMonthViewWnd::ShowDate(int reason, const COleDateTime& hint, const COleDateTime& requested)
{
    COleDateTime target = GetDatePart(requested);
    const COleDateTime first = m_table.GetFirstShownDate();
    bool inView = false;
    if (m_table.IsWeekMode()) {
        if (reason == showdatereason::kToday)
            inView = first <= target && target < first + COleDateTimeSpan(m_table.GetDayCount(), 0, 0, 0);
        else if (reason == showdatereason::kChosenDate)
            inView = target == first;
    } else if (reason == showdatereason::kToday || reason == showdatereason::kChosenDate) {
        // From the displayed month up to, but not including, the first of the next one. Days of
        // neighbouring months in the grid do not count, so choosing one changes the page.
        COleDateTime next = m_table.GetDisplayedMonth();
        AddMonthsClampDay(next, 1, 1);
        inView = m_table.GetDisplayedMonth() <= target && target < next;
    }

    if (inView) {
        if (m_table.GetDayFilter() != dayfilter::kAllDays) {
            // A weekday the filter hides: the next shown day in its week, else the one before.
            auto shown = [this](const COleDateTime& day) {
                return m_table.GetDayFilter() == dayfilter::kWorkDays ? IsWorkDay(day) : IsNonWorkDay(day);
            };
            if (!shown(target)) {
                COleDateTime next = target;
                for (int i = 0; i < 7 && !shown(next); ++i)
                    next += COleDateTimeSpan(1, 0, 0, 0);
                // With Monday to Friday shown, a Saturday's next shown day is Monday of another
                // week, so the focus goes back to Friday instead.
                if (GetWeekStart(next) > target) {
                    for (int i = 0; i < 7 && !shown(target); ++i)
                        target -= COleDateTimeSpan(1, 0, 0, 0);
                } else {
                    target = next;
                }
            }
        }
        m_table.ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, TRUE);
        // The focus is about to go to a cell, so no item may keep it.
        m_table.m_nFocusIndex = -1;
        const int days = int((target - m_table.GetFirstShownDate()).GetDays());
        const int columns = std::max(1, m_table.GetColumnCount());
        int column = 0;
        // Finds the column showing that weekday; with hidden days it differs from the weekday's
        // offset. Column 0 stands in if none matches.
        for (int c = 0; c < columns; ++c)
            if (m_table.DayOffsetOfColumn(c) == ((days % 7) + 7) % 7)
                column = c;
        const int cells = std::max(1, m_table.GetCellCount());
        // Day 9 is row 1, offset 2: cell 9 with seven columns, cell 7 with five whose first is
        // offset 0. The double modulo keeps the number inside the grid, for negative values too.
        m_table.MoveFocusTo((((days / 7) * columns + column) % cells + cells) % cells);
        return;
    }

    // A month step that keeps the day of the month opens the page on the hint, which also sets the
    // focus.
    const bool fromHint = (reason == showdatereason::kPreviousPeriod || reason == showdatereason::kNextPeriod) &&
                          !m_table.IsWeekMode() && hint.GetStatus() == COleDateTime::valid && hint.m_dt != 0 &&
                          m_bKeepDayOfMonth;
    // Taken before ShowPage, which moves the focus.
    const int focusCell = m_table.GetFocusCell();
    ShowPage(fromHint ? hint : target);
    if (!fromHint && reason != showdatereason::kToday && reason != showdatereason::kChosenDate) {
        const int columns = std::max(1, m_table.GetColumnCount());
        // The focus keeps its place on the page. If the new page has fewer rows it goes up one:
        // cell 37 of a sixth row becomes 30 when five rows are shown.
        m_table.MoveFocusTo(focusCell / columns < m_table.GetWeekRows() ? focusCell : focusCell - columns);
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CMonthViewWnd::ShowPage(const COleDateTime& date)
{
    // The grid moves even while the session is closed; the reload then reads what it shows.
    m_table.ShowDate(date, FALSE);
    CReloadItemsParamsNEW request;
    request.m_focusDate = date;
    // The request names the table's present folders, so a page change reads the same ones for the
    // new dates.
    request.m_folders.Copy(m_table.m_folders);
    ReloadItems(request);
}

void CMonthViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    // An open edit belongs to an item that the load may replace, so it is ended first.
    m_table.EndInplaceEdit(TRUE);
    // An incremental change reads only the folders it adds and drops the items of those it takes out;
    // every other load shows the month afresh.
    LoadShownItems(tr, m_table, request);
    // Sorted before the layout, because both runs and lanes depend on the order of the list.
    m_table.Relayout(TRUE);
    PublishShownPeriod(tr, m_table);
}
