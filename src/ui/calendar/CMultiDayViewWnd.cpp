/*
 * Hosts one day-column table, an all-day band above a time grid, and keeps two scroll bars in step
 * with it. The table holds the first shown date, the scale and the top rows; this window hands it
 * new values and then rewrites the bars from what the table reports. Moves through time end in
 * ShowDate, which sets the first date, reloads and focuses a date last. RecalcLayout divides the
 * height between band and grid, from which the bars then take their pages.
 */
#include "ui/calendar/CMultiDayViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/ResultCodeBasics.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/ItemDates.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/UiSettings.h"
#include "ui/views/ViewSession.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

// Indexed by view type minus 1, so type 2 picks 69; the order must match the multidayview
// constants.
constexpr int kKinds[] = {68, 69, 70}; // "Calendar\Day", "Calendar\Week\Work", "Calendar\Week\Full"
constexpr int kViewWheelNotch = 120;
constexpr int kPreviousDayNotice = -10002;
constexpr int kNextDayNotice = -10003;

COleDateTimeSpan PeriodDays(int days)
{
    return COleDateTimeSpan(LONG(days), 0, 0, 0);
}

// Reload results that count as success: 0, 1 and the item codes the user was already told of.
bool ReloadSucceeded(HRESULT hr)
{
    return hr == 0 || hr == 1 || IsQuietProgramCode(hr);
}

} // namespace

CMultiDayViewWnd::CMultiDayViewWnd(int viewType)
{
    m_table.SetOwner(this);
    SetViewType(viewType);
}

void CMultiDayViewWnd::SetViewType(int viewType)
{
    // Clamping keeps the index into kKinds inside its three entries: 0 becomes 1 and 9 becomes 3.
    // Follow a switch with ApplyDayCount, which turns the type into a day count and week mode.
    const int type = std::clamp(viewType, multidayview::kDays, multidayview::kFullWeek);
    SetKind(type, kKinds[type - 1]);
    m_table.m_nViewKind = kKinds[type - 1];
}

int CMultiDayViewWnd::GetViewType() const
{
    // The kind can also be set through SetKind alone, so it is clamped again before callers
    // subtract 1 and index kKinds.
    return std::clamp(GetViewKind(), multidayview::kDays, multidayview::kFullWeek);
}

void CMultiDayViewWnd::ReadDayCount()
{
    ApplyDayCount(GetViewType() == multidayview::kDays ? uisettings::DayViewDays() : 7);
}

void CMultiDayViewWnd::ApplyDayCount(int count)
{
    switch (GetViewType()) {
    case multidayview::kDays:
        m_nDayCount = std::clamp(count, 1, 14);
        m_nWeekMode = multidaymode::kDays;
        break;
    case multidayview::kWorkWeek:
        // The count stays 7 although fewer columns may show, so date tests and steps still span
        // the whole week. With no work days the mode falls back to the full week.
        m_nDayCount = 7;
        m_nWeekMode = CountWorkDays() > 0 ? multidaymode::kWorkWeek : multidaymode::kWeek;
        break;
    default:
        m_nDayCount = 7;
        m_nWeekMode = multidaymode::kWeek;
        break;
    }
    m_table.m_nViewKind = kKinds[GetViewType() - 1];
    m_table.SetDayMode(m_nDayCount, m_nWeekMode);
}

LRESULT CMultiDayViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        ReadDayCount();
        const RECT bar{0, 0, GetSystemMetrics(SM_CXVSCROLL), 0};
        if (!m_bandBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, bar, this, kBandBarId) ||
            !m_gridBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, bar, this, kGridBarId))
            return -1;
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                              RECT{0, 0, 0, 0}, this, kTableId)) {
            m_table.Destroy();
            return -1;
        }
        AddTable(&m_table);
        return result;
    }
    case WM_VSCROLL:
        ScrollBand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        if (OnWheel(int16_t(HIWORD(wParam)), CPoint(lParam)))
            return 0;
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && (int(header->code) == kPreviousDayNotice || int(header->code) == kNextDayNotice)) {
            if (int(header->code) == kPreviousDayNotice)
                ShowPreviousPeriod(TRUE);
            else
                ShowNextPeriod(TRUE);
            return 1;
        }
        break;
    }
    default: break;
    }
    return CBaseViewCalendar::WindowProc(message, wParam, lParam);
}

// ---- Layout ----

void CMultiDayViewWnd::LayoutTables(int width, int height, BOOL repaint)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // With a width of 800 and a 17-pixel bar the table spans 3 to 780 and the bars 780 to 797. The
    // max calls keep a tiny window from giving a negative size.
    m_area = RECT{3, 0, std::max(3, width - 3 - bar), std::max(0, height - 3)};
    if (m_table.m_hWnd)
        ::MoveWindow(m_table.m_hWnd, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top,
                     repaint);
    // RecalcLayout moves the bars only when the band height changes, so a resize that alters just
    // the width needs this call.
    PlaceScrollBars();
    RecalcLayout(TRUE, FALSE);
}

void CMultiDayViewWnd::PlaceScrollBars()
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int headerBottom = m_area.top + m_table.GetAllDayArea().headerHeight;
    const int split = headerBottom + (m_table.GetBandRect().bottom - m_table.GetBandRect().top) - 1;
    // The band's bar stands beside the band alone (the day header never scrolls) and ends a gap above
    // the grid's, so its down arrow and the grid's up arrow read as two bars, not one stack.
    const int gap = MulDiv(4, GetScreenDpiY(), 96);
    if (m_bandBar.m_hWnd)
        ::MoveWindow(m_bandBar.m_hWnd, m_area.right, headerBottom, bar, std::max(0, split - gap - headerBottom), TRUE);
    if (m_gridBar.m_hWnd)
        ::MoveWindow(m_gridBar.m_hWnd, m_area.right, split, bar, std::max(0, int(m_area.bottom) - split), TRUE);
}

void CMultiDayViewWnd::RecalcLayout(BOOL ensureFocusVisible, BOOL sort)
{
    if (sort)
        m_table.SortItems();
    // The all-day items come first because their row count decides the band height below. This
    // much also runs without a window; the rest needs a client size.
    m_table.LayoutAllDayItems();
    if (!m_table.m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_table.m_hWnd, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    const int lines = m_table.GetAllDayArea().rows;
    const int lineHeight = std::max(1, m_table.GetAllDayArea().rowHeight);
    const int minimum = m_table.GetLineHeight() + 3;
    const int rows = std::max(1, m_table.GetRowEnd() - m_table.GetFirstRow());
    int band = lines * lineHeight + 1;
    // Before leftover pixels are added, the band gets at most about half the height, in whole
    // lines. With height 400, 12 lines of 20 want 241; 200 is less, so (199 / 20) * 20 + 1 gives
    // 181 and the remaining lines scroll.
    if (height / 2 < band)
        band = ((height / 2 - 1) / lineHeight) * lineHeight + 1;
    const int grid = height - band - 1;
    int rowHeight = grid / rows, visible = rows;
    // Rows that would come out too low take the minimum height, and only some of them show.
    // Continuing with 48 rows and a minimum of 18: the grid's 218 pixels give 4 a row, so 218 / 18
    // = 12 rows show and the band bottom becomes 400 - 216 - 1 = 183.
    if (rowHeight < minimum) {
        rowHeight = minimum;
        visible = grid / minimum;
    }
    // The rows end exactly at the bottom of the table; the band takes what is left above them.
    const int bandBottom = height - rowHeight * visible - 1;
    m_table.SetAreaRects(RECT{0, 0, width, bandBottom}, RECT{0, bandBottom, width, height});
    m_table.LayoutTimedItems();
    if (ensureFocusVisible)
        m_table.SelectDayColumn(m_table.GetFocusCell());
    // The stored height starts at -1, which no layout yields, so the first pass places the bars.
    if (bandBottom != m_nBandHeight) {
        m_nBandHeight = bandBottom;
        PlaceScrollBars();
    }
    ::InvalidateRect(m_table.m_hWnd, nullptr, TRUE);
    UpdateAllDayScrollBar();
    UpdateGridScrollBar();
}

void CMultiDayViewWnd::SetBarInfo(CScrollBar& bar, int minimum, int maximum, int page, int position)
{
    if (!bar.m_hWnd)
        return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, minimum, maximum, UINT(std::max(0, page)), position, 0};
    bar.SetScrollInfo(&info, FALSE);
    // Arrows work only when something is out of sight: for rows 0 to 9, a page of 4 enables them
    // and a page of 10 disables them.
    bar.EnableScrollBar(page < maximum - minimum + 1 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void CMultiDayViewWnd::UpdateAllDayScrollBar()
{
    const auto& band = m_table.GetAllDayArea();
    // Pulls the band back when rows have gone: with 10 rows and 4 visible the top row is at most
    // 6. The inner max keeps the upper bound from falling below the lower, which std::clamp
    // requires.
    m_table.SetAllDayTopRow(std::clamp(band.topRow, 0, std::max(0, band.rows - band.visibleRows)));
    SetBarInfo(m_bandBar, 0, band.rows - 1, band.visibleRows, m_table.GetAllDayArea().topRow);
    // A band whose rows all show has no bar: only the time grid's arrows stand at the view's right.
    if (m_bandBar.m_hWnd)
        ::ShowWindow(m_bandBar.m_hWnd, band.rows > band.visibleRows ? SW_SHOWNA : SW_HIDE);
}

void CMultiDayViewWnd::UpdateGridScrollBar()
{
    const int first = m_table.GetFirstRow(), end = m_table.GetRowEnd(), visible = m_table.GetVisibleRows();
    // Rows run from first up to but not including end. With first 17, end 37 and 12 visible, the
    // top row stays within 17 to 25.
    m_table.SetTopRow(std::clamp(m_table.GetTopRow(), first, std::max(first, end - visible)));
    if (end - first <= visible)
        SetBarInfo(m_gridBar, 0, 0, visible, m_table.GetTopRow()); // every row shows: nothing to scroll
    else
        SetBarInfo(m_gridBar, first, end - 1, visible, m_table.GetTopRow());
}

BOOL CMultiDayViewWnd::ScrollBand(int code, HWND bar)
{
    m_table.EndInplaceEdit(TRUE);
    int top = 0, delta = 0;
    // A handle other than the band's bar, null included, scrolls the grid.
    if (bar && bar == m_bandBar.m_hWnd) {
        if (!m_table.ScrollAllDayBand(code, bar, top, delta))
            return FALSE;
        m_table.SetAllDayTopRow(top);
        m_table.LayoutAllDayItems();
        if (m_table.m_hWnd)
            ::InvalidateRect(m_table.m_hWnd, &m_table.GetBandRect(), TRUE);
        UpdateAllDayScrollBar();
        return TRUE;
    }
    if (!m_table.ScrollTimeGrid(code, bar, top, delta))
        return FALSE;
    m_table.SetTopRow(top);
    if (m_table.m_hWnd)
        ::InvalidateRect(m_table.m_hWnd, &m_table.GetGridRect(), TRUE);
    UpdateGridScrollBar();
    return TRUE;
}

void CMultiDayViewWnd::SetTopRowOfTables(int row)
{
    m_table.SetTopRow(row);
    if (m_table.m_hWnd)
        ::InvalidateRect(m_table.m_hWnd, nullptr, TRUE);
    UpdateGridScrollBar();
}

void CMultiDayViewWnd::ScrollToNow()
{
    const COleDateTime now = GetCurrentDateTime();
    const int s = m_table.GetMinutesPerRow();
    // Counts rows since midnight, then goes back to the start of the hour. At 14:40 with 15-minute
    // rows c is 2 + 4 * 14 = 58, and 58 - 2 + 1 makes the target 57. The minutes per row must
    // divide 60 for this to hold.
    const int c = now.GetMinute() / s + (60 / s) * now.GetHour();
    const int target = c - c % (60 / s) + 1;
    // Late in the day the last page is shown instead; a target before the first row is raised by
    // UpdateGridScrollBar.
    m_table.SetTopRow(std::min(target, m_table.GetRowEnd() - m_table.GetVisibleRows()));
    if (m_table.m_hWnd)
        ::InvalidateRect(m_table.m_hWnd, &m_table.GetGridRect(), TRUE);
    UpdateGridScrollBar();
}

bool CMultiDayViewWnd::OnWheel(int delta, CPoint screen)
{
    // The wheel message can arrive while the pointer is over another window; such a turn is left
    // to the base class.
    HWND under = WindowFromPoint(screen);
    if (!under || (under != m_hWnd && !::IsChild(m_hWnd, under)))
        return false;
    // Smooth-scrolling touchpads send parts of a notch: whole notches scroll.
    m_wheelRest += delta;
    // Three turns of 50 add up to 150: one notch scrolls and 30 stays over. Integer division
    // rounds toward zero, so the same works for negative turns.
    const int notches = m_wheelRest / kViewWheelNotch;
    m_wheelRest -= notches * kViewWheelNotch;
    constexpr int kLinesPerNotch = 3;
    // A positive delta means rolling away from the user, which scrolls up; one such notch gives n
    // = -3, three line-up steps.
    const int n = -notches * kLinesPerNotch;
    CPoint client = screen;
    ::ScreenToClient(m_table.m_hWnd, &client);
    const bool band = client.y < m_table.GetBandRect().bottom;
    bool moved = false;
    for (int i = 0; i < std::abs(n); ++i)
        moved |= ScrollBand(n > 0 ? SB_LINEDOWN : SB_LINEUP, band ? m_bandBar.m_hWnd : m_gridBar.m_hWnd) != FALSE;
    if (moved)
        ::UpdateWindow(m_hWnd);
    return true;
}

// ---- The shown range ----

void CMultiDayViewWnd::ShowPreviousPeriod(BOOL single)
{
    const COleDateTime first = m_table.GetFirstShownDate();
    if (first <= itemdates::RangeStart()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    COleDateTime target, hint;
    if (m_nWeekMode == multidaymode::kDays) {
        target = hint = first - PeriodDays(single ? 1 : m_nDayCount);
    } else {
        // A week back puts the focus on the last shown day, next to the week just left: column day
        // index 4 gives target + 4, while a full week gives target + 6.
        target = first - PeriodDays(7);
        hint = target + PeriodDays(IsWorkWeek() ? m_table.GetColumnDayIndex(m_table.GetColumnCount() - 1) : 6);
    }
    target = std::max(target, itemdates::RangeStart());
    hint = std::max(hint, itemdates::RangeStart());
    ShowDate(3, hint, target);
}

void CMultiDayViewWnd::ShowNextPeriod(BOOL single)
{
    const COleDateTime first = m_table.GetFirstShownDate();
    COleDateTime target, hint;
    if (m_nWeekMode == multidaymode::kDays) {
        target = hint = first + PeriodDays(single ? 1 : m_nDayCount);
    } else {
        target = hint = first + PeriodDays(7);
        if (IsWorkWeek())
            hint = target + PeriodDays(m_table.GetColumnDayIndex(0));
    }
    if (target < itemdates::RangeEnd())
        ShowDate(4, hint, target);
    else
        MessageBeep(MB_ICONWARNING);
}

void CMultiDayViewWnd::ShowDate(int reason, const COleDateTime& hintDate, const COleDateTime& requested)
{
    COleDateTime target = GetDatePart(requested), hint = GetDatePart(hintDate);
    if (hint.GetStatus() != COleDateTime::valid)
        hint = target;
    const COleDateTime first = m_table.GetFirstShownDate();
    // The end is exclusive: 7 days from the 3rd cover the 3rd to the 9th. In a work week this
    // includes days without a column.
    const auto inView = [&](const COleDateTime& date) { return first <= date && date < first + PeriodDays(m_nDayCount); };
    if (reason == showdatereason::kToday && inView(hint)) {
        m_table.FocusDate(hint);
        return;
    }
    // A chosen date in a week mode is first moved to the start of its period. If that period is
    // already shown, only the focus moves and no reload is done.
    if (reason == showdatereason::kChosenDate) {
        if (m_nWeekMode != multidaymode::kDays) {
            target = m_table.GetPeriodStartDate(target);
            if (target == first && inView(hint)) {
                m_table.FocusDate(hint);
                return;
            }
        } else if (target == first && hint == target) {
            m_table.FocusDate(hint);
            return;
        }
    }
    // The table's date goes first, then the load, and the focus last, when the new days' items are
    // in place.
    m_table.SetFirstShownDate(target);
    CReloadItemsParamsNEW request;
    request.m_focusDate = target;
    request.m_folders.Copy(m_table.m_folders);
    const HRESULT hr = ReloadItems(request);
    if (!ReloadSucceeded(hr)) {
        CloseSessionOnError(GetItemManager(), hr, 11, TRUE);
        return;
    }
    m_table.FocusDate(hint);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

HRESULT CMultiDayViewWnd::ReloadShown()
{
    CReloadItemsParamsNEW request;
    request.m_focusDate = m_table.GetFirstShownDate();
    request.m_folders.Copy(m_table.m_folders);
    request.m_folderSource = reloadfolders::kShown;
    return ReloadItems(request);
}

void CMultiDayViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    m_table.EndInplaceEdit(TRUE);
    // Runs the count through the view type again, which also rechecks whether a work week has work
    // days left to show.
    if (request.m_folderSource == reloadfolders::kExactly)
        ApplyDayCount(m_nDayCount);
    // An incremental change reads only the folders it adds and drops the items of those it takes out;
    // every other load shows the days afresh.
    LoadShownItems(tr, m_table, request);
    if (request.m_relayout && m_hWnd)
        RecalcLayout(FALSE, FALSE);
    // The header and the date navigator follow every step, as the month view and the agenda do.
    PublishShownPeriod(tr, m_table);
}

// ---- Commands ----

int CMultiDayViewWnd::MinutesOfCommand(UINT command)
{
    static const int minutes[] = {60, 30, 15, 10, 6, 5};
    return command >= cmd::kSixtyMinutes && command <= cmd::kFiveMinutes
               ? minutes[command - cmd::kSixtyMinutes]
               : 0;
}

// The stored index runs from 5 minutes (0) to 60 (5), the reverse of the command order. 30 and
// unlisted values share 4.
int CMultiDayViewWnd::ScaleIndexOfMinutes(int minutes)
{
    switch (minutes) {
    case 5: return 0;
    case 6: return 1;
    case 10: return 2;
    case 15: return 3;
    case 60: return 5;
    default: return 4;
    }
}

BOOL CMultiDayViewWnd::ApplyTimeScaleSettings()
{
    return m_table.ApplyScaleSettings();
}

HRESULT CMultiDayViewWnd::SetTimeScale(int minutes, BOOL workHoursOnly)
{
    // Read before SetScale overwrites them, so that only a setting that changed is written.
    const int oldMinutes = m_table.GetMinutesPerRow();
    const BOOL oldWorkHours = m_table.IsWorkHoursOnly();
    m_table.SetScale(minutes, workHoursOnly);
    const HRESULT hr = ReloadShown();
    if (ReloadSucceeded(hr)) {
        // Written only now: a reload that failed leaves the stored scale as it was.
        const CString section = m_table.GetSectionName();
        if (minutes != oldMinutes)
            WriteProfileInt(section, u"TimeScale", ScaleIndexOfMinutes(minutes));
        if (workHoursOnly != oldWorkHours)
            WriteProfileInt(section, u"WTO", workHoursOnly ? 1 : 0);
    } else {
        CloseSessionOnError(GetItemManager(), hr, 11, TRUE);
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return hr;
}

BEGIN_MESSAGE_MAP(CMultiDayViewWnd, CBaseViewCalendar)
    ON_COMMAND_RANGE(cmd::kSixtyMinutes, cmd::kFiveMinutes, OnTimeScale)
    ON_COMMAND(cmd::kWorkingHoursOnly, OnWorkingHoursOnly)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kSixtyMinutes, cmd::kFiveMinutes, OnUpdateTimeScale)
    ON_UPDATE_COMMAND_UI(cmd::kWorkingHoursOnly, OnUpdateTimeScale)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kOneDay, cmd::kFourteenDays, OnUpdateTimeScale)
END_MESSAGE_MAP()

void CMultiDayViewWnd::OnTimeScale(UINT id)
{
    SetTimeScale(MinutesOfCommand(id), m_table.IsWorkHoursOnly());
}

void CMultiDayViewWnd::OnWorkingHoursOnly()
{
    SetTimeScale(m_table.GetMinutesPerRow(), !m_table.IsWorkHoursOnly());
}

void CMultiDayViewWnd::OnUpdateTimeScale(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(IsTimeScaleChecked(ui->m_nID) ? 1 : 0);
}

BOOL CMultiDayViewWnd::IsTimeScaleChecked(UINT command)
{
    if (!m_table.m_hWnd)
        return FALSE;
    if (command == cmd::kWorkingHoursOnly)
        return m_table.IsWorkHoursOnly();
    // Three days match kOneDay + 2. The mode test keeps a week view, which also has 7 days, from
    // checking the seven-day command.
    if (command >= cmd::kOneDay && command <= cmd::kFourteenDays)
        return m_nWeekMode == multidaymode::kDays && m_table.GetDayCount() + int(cmd::kOneDay) - 1 == int(command);
    return MinutesOfCommand(command) == m_table.GetMinutesPerRow();
}

