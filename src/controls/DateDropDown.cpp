/*
 * Shows a pop-up month calendar and tells its owner by WM_NOTIFY which date was picked or that the
 * choice was cancelled. OpenDateDropDown creates the window, fills its DropData, places it by the
 * owner and then takes the mouse capture. From there DropProc leads clicks and keys to Click and
 * Key, which change the month or the chosen date, or end through Close. Painting and hit testing
 * share the same metrics and cell functions, so what is drawn and what is clicked agree.
 */
#include "controls/DateDropDown.h"

#include "controls/ControlData.h"
#include "controls/DateTimeFields.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"

#include <algorithm>
#include <string>

namespace {
// One per window, made by TrackControlData on WM_NCCREATE. The month shown is kept apart from the
// chosen date, so the arrows can browse without changing the choice; first and last are both
// allowed dates.
struct DropData {
    HWND owner = nullptr;
    int year = 2000, month = 1; // the month shown
    SYSTEMTIME chosen{}, today{}, first{}, last{};
};

struct Metrics {
    int pad, header, weekdays, cellW, cellH;
};

// The values are matched to the fields by position, so the order here must follow the struct.
Metrics MetricsNow() { return Metrics{ScaleHeightToScreen(8), ScaleHeightToScreen(30), ScaleHeightToScreen(22), ScaleHeightToScreen(30), ScaleHeightToScreen(24)}; }

int FirstDayColumn()
{
    // The locale counts weekdays from Monday (0); SYSTEMTIME from Sunday (0).
    return (platform::GetUserLocaleData()->firstDayOfWeek + 1) % 7;
}

// The date in a cell of the six weeks shown (row 0..5, column 0..6).
SYSTEMTIME CellDate(const DropData* d, int row, int column)
{
    int64_t firstOfMonth = platform::DaysFromCivil(d->year, d->month, 1);
    int weekday = MakeDate(d->year, d->month, 1).wDayOfWeek;
    // Days of the previous month shown before the 1st. With weeks from Monday (1) and a 1st on
    // Wednesday (3): (3 - 1 + 7) % 7 = 2. Adding 7 keeps it from going negative, and as it is at
    // most 6, 6 + 31 = 37 days fit in the 42 cells.
    int lead = (weekday - FirstDayColumn() + 7) % 7;
    // Counting in day numbers carries the cells over month and year ends without special cases.
    int64_t day = firstOfMonth - lead + row * 7 + column;
    int y = 0, m = 0, dd = 0;
    platform::CivilFromDays(day, y, m, dd);
    return MakeDate(y, m, dd);
}

bool InRange(const DropData* d, const SYSTEMTIME& date)
{
    return CompareDates(date, d->first) >= 0 && CompareDates(date, d->last) <= 0;
}

RECT CellRect(const Metrics& m, int row, int column)
{
    // Unscaled, row 1 and column 2 give left 8 + 2 * 30 = 68 and top 8 + 30 + 22 + 24 = 84.
    int left = m.pad + column * m.cellW, top = m.pad + m.header + m.weekdays + row * m.cellH;
    return RECT{left, top, left + m.cellW, top + m.cellH};
}

RECT ArrowRect(const Metrics& m, bool next)
{
    int width = m.cellW;
    // The next arrow ends flush with the last column: unscaled, 8 + 210 - 30 = 188.
    int left = next ? m.pad + 7 * m.cellW - width : m.pad;
    return RECT{left, m.pad, left + width, m.pad + m.header};
}

void ShowMonth(HWND hwnd, DropData* d, int year, int month)
{
    // Callers may pass a month outside 1..12: month 13 of 2024 becomes January 2025, month 0 of
    // 2024 December 2023.
    while (month < 1)
        month += 12, --year;
    while (month > 12)
        month -= 12, ++year;
    // The limit goes by year alone, so months outside the range can be shown within its first and
    // last years; their days are painted grey and Click ignores them.
    if (year < d->first.wYear || year > d->last.wYear)
        return;
    d->year = year;
    d->month = month;
    RedrawControl(hwnd);
}

void Notify(HWND hwnd, DropData* d, UINT code)
{
    DATEDROPDOWNNOTIFY note{};
    note.hdr = NMHDR{hwnd, 0, code};
    // The date goes along with both codes. After a cancel it is whatever the arrow keys last
    // reached, so the owner must go by the code.
    note.date = d->chosen;
    SendMessageW(d->owner, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

void Chevron(HDC dc, const RECT& r, bool next, COLORREF ink)
{
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, w = ScaleHeightToScreen(4);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, ScaleHeightToScreen(1)), ink);
    HGDIOBJ old = SelectObject(dc, pen);
    int dir = next ? 1 : -1;
    // The lower arm is one pixel longer because Polyline does not draw its last point.
    POINT v[3] = {{cx - dir * w / 2, cy - w}, {cx + dir * w / 2, cy}, {cx - dir * w / 2, cy + w + 1}};
    Polyline(dc, v, 3);
    // The pen must be out of the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintHeader(HDC dc, const DropData* d, const Metrics& m, const platform::LocaleData& locale)
{
    // Just the year is taken from this date; month and day are fillers.
    std::u16string title = locale.monthNames[d->month - 1] + u" " + FieldText(DateField{DateField::Year, 4, {}}, MakeDate(d->year, 1, 1), locale);
    RECT r{m.pad, m.pad, m.pad + 7 * m.cellW, m.pad + m.header};
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, title.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    Chevron(dc, ArrowRect(m, false), false, GetSysColor(COLOR_WINDOWTEXT));
    Chevron(dc, ArrowRect(m, true), true, GetSysColor(COLOR_WINDOWTEXT));
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    for (int c = 0; c < 7; ++c) {
        // Weekday numbers run from Sunday (0). With weeks from Monday, column 6 gives (1 + 6) % 7
        // = 0.
        int weekday = (FirstDayColumn() + c) % 7;
        std::u16string name = locale.dayAbbrevs[weekday].substr(0, 2);
        RECT cell{m.pad + c * m.cellW, m.pad + m.header, m.pad + (c + 1) * m.cellW, m.pad + m.header + m.weekdays};
        DrawTextW(dc, name.c_str(), -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void PaintDay(HDC dc, const DropData* d, const RECT& cell, const SYSTEMTIME& date)
{
    bool inMonth = date.wMonth == d->month, chosen = CompareDates(date, d->chosen) == 0;
    RECT mark{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    if (chosen) {
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (CompareDates(date, d->today) == 0) {
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    // The chosen day's colour wins, even out of the month. Grey covers days of the neighbouring
    // months too, though Click accepts those that are in range.
    int color = chosen ? COLOR_HIGHLIGHTTEXT : inMonth && InRange(d, date) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
    SetTextColor(dc, GetSysColor(color));
    std::u16string number = FieldText(DateField{DateField::Day, 1, {}}, date, *platform::GetUserLocaleData());
    RECT text = cell;
    DrawTextW(dc, number.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(HWND hwnd, const DropData* d)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    // The owner's font is borrowed and so not deleted here; when there is none, the context keeps
    // its own and nothing is restored.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(d->owner, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    Metrics m = MetricsNow();
    PaintHeader(dc, d, m, *platform::GetUserLocaleData());
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column)
            PaintDay(dc, d, CellRect(m, row, column), CellDate(d, row, column));
    if (old)
        SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// Ends the choice by hiding the window, not destroying it. The notification goes last, as the
// owner's handler may destroy the window and with it d; callers touch neither afterwards.
void Close(HWND hwnd, DropData* d, UINT code)
{
    // Hidden first: losing the capture to a hidden pop-up is no second cancel.
    ShowWindow(hwnd, SW_HIDE);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    Notify(hwnd, d, code);
}

void Click(HWND hwnd, DropData* d, POINT p)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // With the capture held, clicks elsewhere arrive here as well, and they cancel.
    if (!PtInRect(&client, p)) {
        Close(hwnd, d, DDN_CANCELLED);
        return;
    }
    Metrics m = MetricsNow();
    for (bool next : {false, true}) {
        RECT arrow = ArrowRect(m, next);
        if (PtInRect(&arrow, p)) {
            ShowMonth(hwnd, d, d->year, d->month + (next ? 1 : -1));
            return;
        }
    }
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 7; ++column) {
            RECT cell = CellRect(m, row, column);
            SYSTEMTIME date = CellDate(d, row, column);
            // A click on a day out of range, or between the cells and arrows, falls through and
            // leaves the calendar open.
            if (PtInRect(&cell, p) && InRange(d, date)) {
                d->chosen = date;
                Close(hwnd, d, DDN_PICKED);
                return;
            }
        }
}

void MoveChosen(HWND hwnd, DropData* d, int days, int months)
{
    SYSTEMTIME next = d->chosen;
    if (months) {
        next = StepField(DateField::Month, next, months);
        // A smaller month after a step forward means the year's end was passed: from 12 to 1 the
        // year must go up as well. Backwards, 1 to 12 takes it down. This holds for steps shorter
        // than a year; Key passes 1 or -1.
        if (months > 0 ? next.wMonth < d->chosen.wMonth : next.wMonth > d->chosen.wMonth)
            next = StepField(DateField::Year, next, months > 0 ? 1 : -1);
    } else {
        int y = 0, mo = 0, dd = 0;
        platform::CivilFromDays(platform::DaysFromCivil(next.wYear, next.wMonth, next.wDay) + days, y, mo, dd);
        next = MakeDate(y, mo, dd);
    }
    // A move out of the range is dropped whole, not cut to the nearest allowed date.
    if (!InRange(d, next))
        return;
    d->chosen = next;
    // Brings the new date's month into view and repaints; its year is within the limits, since the
    // date is in range.
    ShowMonth(hwnd, d, next.wYear, next.wMonth);
}

LRESULT Key(HWND hwnd, DropData* d, WPARAM key)
{
    switch (int(key)) {
    case VK_LEFT: MoveChosen(hwnd, d, -1, 0); break;
    case VK_RIGHT: MoveChosen(hwnd, d, 1, 0); break;
    case VK_UP: MoveChosen(hwnd, d, -7, 0); break;
    case VK_DOWN: MoveChosen(hwnd, d, 7, 0); break;
    case VK_PRIOR: MoveChosen(hwnd, d, 0, -1); break;
    case VK_NEXT: MoveChosen(hwnd, d, 0, 1); break;
    case VK_RETURN: Close(hwnd, d, DDN_PICKED); break;
    case VK_ESCAPE: Close(hwnd, d, DDN_CANCELLED); break;
    default: break;
    }
    return 0;
}

LRESULT DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DropData* d = TrackControlData<DropData>(hwnd, message);
    // Null before WM_NCCREATE and from WM_NCDESTROY on, so those messages get the default
    // handling.
    if (!d)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the erasing as done, because Paint fills the whole client area itself; this saves a
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, d); return 0;
    // The casts keep the sign: a captured click left of the window has a negative x, and -5 would
    // otherwise read as 65531.
    case WM_LBUTTONDOWN: Click(hwnd, d, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}); return 0;
    case WM_KEYDOWN: return Key(hwnd, d, wParam);
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. The visibility test keeps the
        // ReleaseCapture in Close from sending a second notification.
        if (IsWindowVisible(hwnd) && reinterpret_cast<HWND>(lParam) != hwnd)
            Close(hwnd, d, DDN_CANCELLED);
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
} // namespace

void RegisterDateDropDownClass()
{
    RegisterWindowClassOnce(kDateDropDownClass, DropProc, nullptr, kControlDataBytes, 0);
}

HWND OpenDateDropDown(HWND owner, const SYSTEMTIME& date, const SYSTEMTIME& first, const SYSTEMTIME& last)
{
    RegisterDateDropDownClass();
    HWND drop = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kDateDropDownClass, u"", WS_POPUP, 0, 0, 10, 10, owner,
                                nullptr, nullptr, nullptr);
    // The state already exists, as WM_NCCREATE came during the creation. It is filled before the
    // window is shown, because painting asks d->owner for its font.
    DropData* d = ControlDataOf<DropData>(drop);
    if (!d)
        return nullptr;
    d->owner = owner;
    d->chosen = WithWeekDay(date);
    d->first = first;
    d->last = last;
    GetLocalTime(&d->today);
    d->year = date.wYear;
    d->month = date.wMonth;
    Metrics m = MetricsNow();
    // Unscaled this is 16 + 7 * 30 = 226 wide and 16 + 30 + 22 + 6 * 24 = 212 high.
    int width = 2 * m.pad + 7 * m.cellW, height = 2 * m.pad + m.header + m.weekdays + 6 * m.cellH;
    RECT r;
    GetWindowRect(owner, &r);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{r.left, r.bottom}, 2), &info);
    // Below the owner if it fits, else above: with the owner's bottom at 900, a height of 212 and
    // a work area ending at 1080, 1112 is too low.
    int top = r.bottom + height <= info.rcWork.bottom ? r.bottom : r.top - height;
    // Lines up with the owner's right edge, held inside the work area; the left limit is applied
    // last and wins if both cannot be met.
    int left = std::max<int>(info.rcWork.left, std::min<int>(r.right - width, info.rcWork.right - width));
    SetWindowPos(drop, HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Taken once the window is visible, so that a click anywhere else in the application reaches
    // Click and closes the calendar.
    SetCapture(drop);
    return drop;
}
