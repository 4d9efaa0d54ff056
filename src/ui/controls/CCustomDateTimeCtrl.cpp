/*
 * Runs a date field on top of the standard date picker: the base control holds and edits the
 * value, while this code keeps a parallel picture of it for themed painting. Key and mouse
 * handlers update the current field and the pending digits, then pass the message to the base
 * control, and PaintThemed draws from that state and the control's own time. The calendar popup
 * answers through OnNotify, which stores its date, closes it and, for a final choice, notifies the
 * parent. m_bUnchanged links the paths: editing keys clear it, a date set by code takes SetTime's
 * result, and losing focus reports a change only while it is clear. InitFormat and MeasureFields
 * must have run before cells can be hit or drawn.
 */
#include "ui/controls/CCustomDateTimeCtrl.h"

#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/base/LocaleData.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/controls/WidestNumberText.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCustomDateTimeCtrl, CDateTimeCtrl)

BEGIN_MESSAGE_MAP(CCustomDateTimeCtrl, CDateTimeCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
    ON_WM_ENABLE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

namespace {
// Positions on screen, not meanings: kFirst is the day or the month depending on m_bDayFirst.
// NextField steps through them by adding and subtracting 1, so the values must stay consecutive.
enum Field { kCheckBox = -1, kFirst = 0, kSecond = 1, kYear = 2 };

// Drops the time of day. A null or invalid date comes back unchanged, because it has no usable
// year, month and day to rebuild from.
COleDateTime DatePart(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

COleDateTime Today()
{
    return DatePart(COleDateTime::GetCurrentTime());
}

} // namespace

CCustomDateTimeCtrl::~CCustomDateTimeCtrl() = default;

BOOL CCustomDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CDateTimeCtrl::Create(style, rect, parent, id))
        return FALSE;
    SetUp();
    return TRUE;
}

void CCustomDateTimeCtrl::PreSubclassWindow()
{
    SetUp();
    CDateTimeCtrl::PreSubclassWindow();
}

// Clipping children keeps the field's own painting from covering the arrow button, which is a
// child window. The last date starts as today, so a field without a date still has something to
// show greyed.
void CCustomDateTimeCtrl::SetUp()
{
    InitFormat(FALSE);
    ModifyStyle(0, WS_CLIPCHILDREN);
    CreateButton();
    // The years 1601 to 4000 measured in MeasureFields follow from this range, whose upper end is
    // the first day of 4001; widening one calls for widening the other.
    const COleDateTime first(1601, 1, 1, 0, 0, 0), last(4001, 1, 1, 0, 0, 0);
    SetRange(&first, &last);
    m_lastDate = Today();
}

void CCustomDateTimeCtrl::CreateButton()
{
    RECT client;
    GetClientRect(&client);
    // Inside the field's frame (2 pixels while focused), which the button would otherwise cover.
    RECT place{client.right - GetSystemMetrics(SM_CXVSCROLL), client.top + 2, client.right - 2, client.bottom - 2};
    // If the standard control has a child window, it is hidden and its place, converted to client
    // coordinates and trimmed by a pixel at the right and bottom, goes to the button instead of
    // the default rectangle.
    if (HWND child = ::GetWindow(m_hWnd, GW_CHILD)) {
        ::ShowWindow(child, SW_HIDE);
        ::GetWindowRect(child, &place);
        ScreenToClient(&place);
        --place.right;
        --place.bottom;
    }
    // The button starts in the field's enabled state; OnEnable keeps the two in step afterwards.
    m_button.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | (IsWindowEnabled() ? 0 : WS_DISABLED), place, this,
                      kComboButtonId);
    // A field whose window hands it no colours still takes the dialogs' theme: the control's own
    // drawing writes the system's black text on the theme's dark field and a white button.
    if (!m_pColors)
        SetColors(DialogControlColors());
}

// Builds the picker's format string and the matching layout state together, so that painting and
// the base control agree on the order. With the weekday, day first and a separator of ".", the
// result is "ddd dd.MM.yyyy". Calling it again also resets the current field.
void CCustomDateTimeCtrl::InitFormat(BOOL withWeekday)
{
    m_bWithWeekday = withWeekday;
    const auto locale = platform::GetUserLocaleData();
    // Just the first character of the locale's separator is used, so ". " becomes "."; an empty
    // one becomes "/".
    m_strSeparator = locale->dateSeparator.empty() ? CString(u"/") : CString(locale->dateSeparator.substr(0, 1).c_str());
    m_bDayFirst = locale->dateOrder == 1;
    CString format = withWeekday ? u"ddd " : u"";
    format += m_bDayFirst ? u"dd" : u"MM";
    format += m_strSeparator + (m_bDayFirst ? u"MM" : u"dd") + m_strSeparator + u"yyyy";
    SetFormat(format);
    RECT window;
    GetWindowRect(&window);
    // With a no-date option, the check box is a square derived from the window's height, 20 pixels
    // for a height of 24, and it is the first stop for the keyboard. A width of 0 stands for no
    // check box in the other methods.
    if (GetStyle() & DTS_SHOWNONE) {
        m_nCheckWidth = RectHeight(window) - 4;
        m_nCurrentField = kCheckBox;
    } else {
        m_nCheckWidth = 0;
        m_nCurrentField = kFirst;
    }
    MeasureFields();
}

// The cells of the fields in the window's font (again whenever the font changes).
void CCustomDateTimeCtrl::MeasureFields()
{
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    int weekday = 0;
    // 1 to 7 January 2020 are seven consecutive days, so each weekday name is measured once and
    // the widest wins. Without the weekday the loop does not run and the cell stays 0 wide.
    for (int day = 1; m_bWithWeekday && day <= 7; ++day) {
        const CString text = COleDateTime(2020, 1, day, 0, 0, 0).Format(u"%a ");
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE);
        weekday = std::max(weekday, int(RectWidth(r)));
    }
    RECT separator{0, 0, 0, 0};
    DrawTextW(dc, m_strSeparator, m_strSeparator.GetLength(), &separator, DT_CALCRECT | DT_SINGLELINE);
    // Month and day widths are stored by kind, not by position; PaintThemed swaps them for
    // day-first locales.
    m_widths.SetSize(5);
    m_widths[0] = UINT(weekday);
    m_widths[1] = UINT(datefield::WidestNumberWidth(dc, 1, 12));
    m_widths[2] = UINT(datefield::WidestNumberWidth(dc, 1, 31));
    m_widths[3] = UINT(datefield::WidestNumberWidth(dc, 1601, 4000));
    m_widths[4] = UINT(RectWidth(separator));
    // The old font goes back before the DC is released, since a DC must not be given up with a
    // foreign font selected.
    SelectObject(dc, oldFont);
    ReleaseDC(m_hWnd, dc);
}

LRESULT CCustomDateTimeCtrl::OnSetFont(WPARAM, LPARAM)
{
    // The base control must take the font first, because MeasureFields asks for it with
    // WM_GETFONT.
    const LRESULT result = Default();
    MeasureFields();
    return result;
}

void CCustomDateTimeCtrl::SetDateTime(const COleDateTime& date)
{
    // The date is remembered even when the control refuses it. A successful SetTime marks the
    // field unchanged, so a date set by code is not reported to the parent when the focus leaves.
    m_lastDate = DatePart(date);
    m_bUnchanged = SetTime(m_lastDate);
}

// Keeps the pointer, not a copy, so the set must outlive its use here. Null hands painting back to
// the standard control. It may be called before the window exists; the redraw is then skipped.
void CCustomDateTimeCtrl::SetColors(const ControlColorSet* colors)
{
    m_pColors = colors;
    m_button.SetColors(colors);
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

int CCustomDateTimeCtrl::FieldsLeft() const
{
    RECT client;
    GetClientRect(&client);
    // Must match the x that PaintThemed reaches before its first number. With a check box of 20
    // and a weekday of 30 both give 53: 1 + 21 + 1 + 30 here, and 23 + 30 there.
    return client.left + 1 + (m_nCheckWidth ? m_nCheckWidth + 1 : 0) + 1 + int(m_widths.GetSize() ? m_widths[0] : 0);
}

void CCustomDateTimeCtrl::OnLButtonDown(UINT, CPoint point)
{
    Default();
    if (m_widths.GetSize() < 5)
        return;
    RECT client;
    GetClientRect(&client);
    InflateRect(&client, -1, -1);
    if (m_nCheckWidth && point.x < client.left + m_nCheckWidth - 1) {
        m_nCurrentField = kCheckBox;
        return;
    }
    const int x0 = FieldsLeft();
    if (point.x < x0)
        return; // the weekday
    const int first = x0 + int(m_widths[4] + m_widths[1]);
    const int second = first + int(m_widths[4] + m_widths[2]);
    m_nCurrentField = point.x < first ? kFirst : point.x < second ? kSecond : kYear;
    // Pending digits belong to the field that was current before the click and must not appear in
    // the new one.
    m_strTyped.Empty();
    Invalidate(FALSE);
}

// Moves with wrap-around. Without a check box, a step right from the year (2) goes to 0; with one
// it goes to -1, and a step left from there returns to the year.
void CCustomDateTimeCtrl::NextField(int step)
{
    m_strTyped.Empty();
    const int first = m_nCheckWidth ? kCheckBox : kFirst;
    if (step > 0)
        m_nCurrentField = m_nCurrentField >= kYear ? first : m_nCurrentField + 1;
    else
        m_nCurrentField = m_nCurrentField <= first ? kYear : m_nCurrentField - 1;
}

// Two digits in the month or day field are taken when they make a date with the working value's other
// parts; otherwise the last digit starts the field again, as the standard control does.
void CCustomDateTimeCtrl::TypeDigit(char16_t digit)
{
    // The first digit takes a snapshot of the control's value, before the base control has seen
    // the key. PaintThemed shows this snapshot in the other fields until the entry is complete. If
    // there is no valid date, the previous snapshot stays.
    if (m_strTyped.IsEmpty()) {
        COleDateTime shown;
        if (GetTime(shown) && shown.GetStatus() == COleDateTime::valid)
            m_working = shown;
    }
    m_strTyped += digit;
    // A year is complete at its fourth digit; until then the digits stay pending and are painted
    // as typed.
    if (m_nCurrentField == kYear) {
        if (m_strTyped.GetLength() >= 4)
            m_strTyped.Empty();
        return;
    }
    if (m_strTyped.GetLength() < 2 || m_working.GetStatus() != COleDateTime::valid)
        return;
    // Typing 1 then 3 in the month field gives 13, which makes no date, so 3 is kept as a new
    // first digit. Typing 1 then 2 gives 12, and the entry is finished.
    const int number = (m_strTyped[0] - u'0') * 10 + (m_strTyped[1] - u'0');
    // True for the first field when the day comes first and for the second field when the month
    // does; in the other two cases the number is a month.
    const bool dayField = (m_nCurrentField == kFirst) == (m_bDayFirst != FALSE);
    const COleDateTime candidate(m_working.GetYear(), dayField ? m_working.GetMonth() : number,
                                 dayField ? number : m_working.GetDay(), 0, 0, 0);
    if (candidate.GetStatus() == COleDateTime::valid)
        m_strTyped.Empty();
    else
        m_strTyped = CString(digit);
}

// Tracks the key for the themed picture, then lets the base control do the real editing through
// Default. Without colours the tracking is skipped, as the standard control paints itself.
void CCustomDateTimeCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    const bool digit = (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
    if (m_pColors) {
        switch (key) {
        case VK_SPACE:
            if (m_nCurrentField != kCheckBox)
                NextField(1);
            else
                m_strTyped.Empty();
            break;
        case VK_RIGHT: NextField(1); break;
        case VK_LEFT: NextField(-1); break;
        case VK_HOME:
        case VK_END:
        case VK_UP:
        case VK_DOWN: m_strTyped.Empty(); break;
        default:
            // Number pad keys have their own codes and are mapped to characters, so VK_NUMPAD7
            // becomes '7'; the codes of the top-row keys already equal their characters.
            if (digit && m_nCurrentField != kCheckBox)
                TypeDigit(char16_t(key >= VK_NUMPAD0 ? u'0' + (key - VK_NUMPAD0) : key));
            break;
        }
        Invalidate(FALSE);
    }
    // F4 stops here, since the standard control would open its own month calendar for it.
    if (key == VK_F4) {
        OpenCalendar();
        return;
    }
    // These keys can alter the value, so the field counts as changed and the parent is told once
    // the focus leaves.
    if (digit || key == VK_HOME || key == VK_END || key == VK_UP || key == VK_DOWN || key == VK_ADD || key == VK_SUBTRACT)
        m_bUnchanged = FALSE;
    Default();
}

// Alt+Down arrives as a system key and opens the calendar in place of the standard one; the
// remaining system keys go on to the base control.
void CCustomDateTimeCtrl::OnSysKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_DOWN)
        OpenCalendar();
    else
        Default();
}

// Sends the notification the standard picker sends when its calendar closes, so the parent needs
// one handler for both calendar choices and typed changes. The call returns after the parent has
// handled it.
void CCustomDateTimeCtrl::ReportCloseUp()
{
    NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), DTN_CLOSEUP};
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

LRESULT CCustomDateTimeCtrl::OnKillFocusMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (!m_bUnchanged) {
        // Set before the parent is called, so that another focus loss inside its handler does not
        // report the same change twice. OpenCalendar also moves the focus away, so changes typed
        // before it are reported at that point.
        m_bUnchanged = TRUE;
        ReportCloseUp();
    }
    m_strTyped.Empty();
    return result;
}

// The button is repainted after the standard frame has been drawn.
LRESULT CCustomDateTimeCtrl::OnNcPaint(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    if (m_button.m_hWnd)
        m_button.Invalidate();
    return result;
}

void CCustomDateTimeCtrl::OnEnable(BOOL enable)
{
    Default();
    if (m_button.m_hWnd)
        m_button.EnableWindow(enable);
}

void CCustomDateTimeCtrl::OnDestroy()
{
    Default();
    if (m_button.m_hWnd)
        m_button.DestroyWindow();
    // The popup may already be gone by now, hence the check on its handle before destroying it;
    // the object is released last because it supplies that handle.
    if (m_calendar && ::IsWindow(m_calendar->GetHwnd()))
        ::DestroyWindow(m_calendar->GetHwnd());
    m_calendar.reset();
}

BOOL CCustomDateTimeCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kComboButtonId) {
        OpenCalendar();
        return TRUE;
    }
    return CDateTimeCtrl::OnCommand(wParam, lParam);
}

// Picks a starting date, creates the calendar on first use, places it beside the field and gives
// it focus and capture. CloseCalendar undoes the last steps, so the two must be changed together.
void CCustomDateTimeCtrl::OpenCalendar()
{
    COleDateTime date;
    // A failed read starts at today; a successful read without a valid date, as with the box
    // unticked, starts at the last date the field held.
    if (!GetTime(date))
        date = Today();
    else if (date.GetStatus() != COleDateTime::valid)
        date = m_lastDate;
    date = DatePart(date);
    // Created once and afterwards just hidden and shown again. Without a factory, or when the
    // factory returns nothing, the field works on without a calendar.
    if (!m_calendar) {
        const DatePickerFactory& factory = GetDatePickerFactory();
        if (!factory)
            return;
        m_calendar = factory(m_hWnd, m_pColors == nullptr, uisettings::DateNavigatorWeekNumbers());
        if (!m_calendar)
            return;
    }
    if (!m_calendar->SetDate(date))
        return;
    SetFocus();
    HWND popup = m_calendar->GetHwnd();
    RECT field, calendar;
    GetWindowRect(&field);
    ::GetWindowRect(popup, &calendar);
    const int width = RectWidth(calendar), height = RectHeight(calendar);
    // The work area of the field's monitor (the primary's when none holds it), else the screen.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (HMONITOR monitor = MonitorFromPoint(POINT{field.left, field.bottom}, 2); monitor && GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    // Opens below the field if it fits, otherwise above. With the field from 1000 to 1024, a
    // calendar 200 high and a work area ending at 1040, 1224 is too low, so it opens at 800.
    const int y = field.bottom + height <= work.bottom ? field.bottom : field.top - height;
    // Right edges are aligned. A field ending at 150 with a calendar 220 wide would start at -70,
    // so on a work area starting at 0 it moves to 1.
    int x = field.right - width;
    if (x < work.left)
        x = work.left + 1;
    // A button still holding the mouse capture gives it up here, before the popup takes it below.
    if (GetCapture() == m_button.m_hWnd)
        ReleaseCapture();
    SetDatePickerOpen(true);
    ::SetWindowPos(popup, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetFocus(popup);
    // With the capture, the popup also receives mouse messages from outside its own rectangle.
    SetCapture(popup);
}

// Gives back the capture and hides the popup instead of destroying it, so the next opening can
// reuse it. The focus returns to the field last.
void CCustomDateTimeCtrl::CloseCalendar()
{
    if (!m_calendar)
        return;
    ReleaseCapture();
    SetDatePickerOpen(false);
    ::ShowWindow(m_calendar->GetHwnd(), SW_HIDE);
    m_button.Release();
    m_button.IgnoreNextClick();
    SetFocus();
}

void CCustomDateTimeCtrl::TakeDate(const COleDateTime& date)
{
    m_lastDate = DatePart(date);
    m_bUnchanged = SetTime(m_lastDate);
}

// Handles the calendar's notifications and passes others on. Choosing stores the date while the
// calendar stays open; chosen closes, stores and reports; cancelled closes and leaves the date
// alone; another code closes and stores without reporting. The date is read after the id check,
// because other senders use different structures.
BOOL CCustomDateTimeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != kDatePickerId)
        return CDateTimeCtrl::OnNotify(wParam, lParam, result);
    const COleDateTime date(reinterpret_cast<const NMDATEPICK*>(lParam)->date);
    switch (header->code) {
    case kDatePickerChoosing: TakeDate(date); break;
    case kDatePickerChosen:
        // The calendar closes first, so the parent's handler runs with the date stored and the
        // capture released.
        CloseCalendar();
        TakeDate(date);
        ReportCloseUp();
        break;
    case kDatePickerCancelled: CloseCalendar(); break;
    default:
        CloseCalendar();
        TakeDate(date);
        break;
    }
    *result = 1;
    return TRUE;
}

void CCustomDateTimeCtrl::OnPaint()
{
    if (!m_pColors) {
        Default();
        return;
    }
    // A control measured before its window could draw text has no cells yet: measured now.
    if (m_widths.GetSize() < 5 || m_widths[3] == 0)
        MeasureFields();
    CPaintDC target(m_hWnd);
    CVLMemDC buffer(&target, this);
    if (CDC* dc = buffer.GetDrawDC())
        PaintThemed(*dc);
}

// Draws the background, the frame, the check box and then the cells from left to right. It
// requires a colour set, which OnPaint checks, and it also corrects the tracking state when the
// control has no date.
void CCustomDateTimeCtrl::PaintThemed(HDC dc)
{
    const ControlColorSet& c = *m_pColors;
    const bool focused = HasFocusWithin(m_hWnd, true);
    const bool disabled = !IsWindowEnabled();
    const bool hot = !disabled && IsPointerOver(m_hWnd, true);
    const bool dropped = m_calendar && ::IsWindowVisible(m_calendar->GetHwnd());
    COleDateTime shown;
    SYSTEMTIME st{};
    // Without a date only the check box can be current, so the field and pending digits are reset
    // here, and the last date is drawn greyed.
    const bool none = CDateTimeCtrl::GetTime(&st) == DWORD(GDT_NONE);
    if (none) {
        shown = m_lastDate;
        m_nCurrentField = kCheckBox;
        m_strTyped.Empty();
    } else {
        // While digits are pending, the snapshot from TypeDigit is drawn rather than the control's
        // time.
        shown = m_strTyped.IsEmpty() ? COleDateTime(st) : m_working;
    }
    const bool grey = none || disabled;
    const COLORREF text = grey ? c.textDisabled : c.text, background = grey ? c.windowDisabled : c.window;
    RECT client;
    GetClientRect(&client);
    FillSolid(dc, client, background);
    // Focus or an open calendar outranks the pointer, and disabled outranks them all in the next
    // line.
    const COLORREF frame = focused || dropped ? c.focusFrame : hot ? c.frameHot : c.frame;
    DrawRoundRectFrame(dc, client, disabled ? c.frameDisabled : frame, ThemedFrameWidth(focused));
    InflateRect(&client, -1, -1);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    SetBkMode(dc, TRANSPARENT);
    int x = client.left + 1;
    if (m_nCheckWidth) {
        // Centred vertically: 22 pixels of inner height and a box of 20 leave 1 above. At 96 dpi
        // the box then shrinks by 2 on each side, to 16.
        RECT box{client.left + 1, client.top + (RectHeight(client) - m_nCheckWidth) / 2, 0, 0};
        box.right = box.left + m_nCheckWidth;
        box.bottom = box.top + m_nCheckWidth;
        if (GetDeviceCaps(dc, LOGPIXELSX) == 96)
            InflateRect(&box, -2, -2);
        FrameSolid(dc, box, text);
        if (!none) {
            if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
                manager->DrawCheckMark(dc, box, background, text);
            else
                DrawCheckMarkGlyph(dc, box, background, text);
        }
        x = client.left + m_nCheckWidth + 2;
    }
    if (m_widths.GetSize() < 5 || shown.GetStatus() != COleDateTime::valid) {
        SelectObject(dc, oldFont);
        return;
    }
    // Draws one cell and moves x past it, so the calls below must follow the screen order. The
    // selection colours need the focus as well as the current field.
    auto cell = [&](const CString& value, int width, bool current) {
        RECT r{x, client.top, x + width, client.bottom};
        if (current && focused) {
            FillSolid(dc, r, c.selection);
            SetTextColor(dc, c.selectionText);
        } else {
            SetTextColor(dc, text);
        }
        DrawTextW(dc, value, value.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        x += width;
    };
    if (m_bWithWeekday)
        cell(shown.Format(u"%a "), int(m_widths[0]), false);
    // Pending digits replace the number in the current field, so a year being typed shows "20" and
    // not the full old year. Otherwise day and month get two digits, as in "07".
    auto number = [&](int field, int value) {
        if (m_nCurrentField == field && !m_strTyped.IsEmpty())
            return m_strTyped;
        CString digits;
        digits.Format(field == kYear ? u"%d" : u"%02d", value);
        return digits;
    };
    const int firstValue = m_bDayFirst ? shown.GetDay() : shown.GetMonth();
    const int secondValue = m_bDayFirst ? shown.GetMonth() : shown.GetDay();
    cell(number(kFirst, firstValue), int(m_bDayFirst ? m_widths[2] : m_widths[1]) + 2, m_nCurrentField == kFirst);
    cell(m_strSeparator, int(m_widths[4]), false);
    cell(number(kSecond, secondValue), int(m_bDayFirst ? m_widths[1] : m_widths[2]) + 2, m_nCurrentField == kSecond);
    cell(m_strSeparator, int(m_widths[4]), false);
    cell(number(kYear, shown.GetYear()), int(m_widths[3]) + 2, m_nCurrentField == kYear);
    SelectObject(dc, oldFont);
}
