/*
 * Hosts a month-calendar engine in a top-most pop-up and turns window messages into engine calls.
 * Create must succeed before a date is set or a key arrives, because the engine takes its size and
 * its host from the window made there. SetDate then remembers the opening date and points the
 * engine at it. Pointer and timer messages go straight to the engine, keys go through HandleKey,
 * and the outcome travels to the field as notifications. Two pieces of state decide how a
 * drop-down ends: the opening date, sent with a cancel, and the engine's changed-by-user mark,
 * which keeps a focus loss from cancelling after a choice.
 */
#include "ui/calendar/CDatePickerWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

namespace {
// The framework's margin around the contents of a pop-up.
constexpr int kPopupMargin = 2;
} // namespace

CDatePickerWnd::~CDatePickerWnd()
{
    // Destroying the window here, while the engine member still exists, lets the messages sent
    // during destruction find a complete object. The IsWindow test covers a pop-up that Windows
    // already destroyed together with its owner.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDatePickerWnd::Create(HWND owner, BOOL systemColors, BOOL weekNumbers)
{
    m_engine.SetMargins(RECT{kPopupMargin, kPopupMargin, kPopupMargin, kPopupMargin});
    // The engine measures with the screen's DPI until the window exists.
    if (!m_engine.Init(owner, kDatePickerId, systemColors, TRUE, weekNumbers, TRUE))
        return FALSE;
    // The first Init serves to measure one month. A block 150 pixels wide with a 1-pixel border
    // gives 150 + 4 + 2 = 156 for the window.
    const SIZE block = m_engine.GetMonthSize();
    const int width = block.cx + 2 * kPopupMargin + 2 * GetSystemMetrics(SM_CXBORDER);
    const int height = block.cy + 2 * kPopupMargin + 2 * GetSystemMetrics(SM_CYBORDER);
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, BaseClassName(), u"", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER,
                  RECT{0, 0, width, height}, CWnd::FromHandle(owner), 0))
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, LONG_PTR(kDatePickerId));
    // A pop-up's owner is a top-level window; the field that dropped it down is told.
    m_engine.SetNotifyTarget(owner);
    // The second Init makes the pop-up itself the engine's host. When it fails, the window just
    // made is destroyed again before FALSE is returned.
    if (!m_engine.Init(m_hWnd, kDatePickerId, systemColors, TRUE, weekNumbers, TRUE)) {
        DestroyWindow();
        return FALSE;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_engine.RecalcGrid(RectWidth(client), RectHeight(client), TRUE);
    return TRUE;
}

BOOL CDatePickerWnd::SetDate(const COleDateTime& date)
{
    // Kept apart from the engine's focus, which moves with the keys, so that a cancel can still
    // report the date the drop-down started with.
    m_openingDate = date;
    // Each drop-down starts unchosen: a focus loss after it cancels again.
    m_engine.SetChangedByUser(FALSE);
    CReloadDatePickerParams request;
    request.m_date = date;
    request.m_periodDays = datepick::kRangeDays;
    request.m_dayCount = 1;
    request.m_reloadDayData = 0;
    request.m_repaint = 1;
    m_engine.Reload(request);
    return TRUE;
}

COleDateTime CDatePickerWnd::GetDate() const
{
    return m_hWnd ? m_engine.GetFocusDate() : GetCurrentDate();
}

void CDatePickerWnd::MoveFocus(const COleDateTime& date, int action)
{
    // The engine may not accept the date, so the focus is read before and after. The field is told
    // only of a real change, with the date the engine settled on, and after the calendar has been
    // repainted.
    const COleDateTime before = m_engine.GetFocusDate();
    m_engine.SetFocusDate(date);
    ::UpdateWindow(m_hWnd);
    if (m_engine.GetFocusDate() != before)
        m_engine.Notify(kDatePickerChoosing, action, m_engine.GetFocusDate());
}

BOOL CDatePickerWnd::HandleKey(UINT message, WPARAM key)
{
    const COleDateTime focus = m_engine.GetFocusDate();
    auto byDays = [&](int days) { return focus + COleDateTimeSpan(days, 0, 0, 0); };
    // Passes the focus day separately from the date: from 31 January one month on, the helper is
    // asked for day 31 of February and has to fit it to that month.
    auto byMonths = [&](int months) {
        COleDateTime moved = focus;
        AddMonthsClampDay(moved, focus.GetDay(), months);
        return moved;
    };
    // Alt+Up and Alt+F4 cancel. Alt+Down is consumed without effect, and other Alt keys return
    // FALSE so that the normal handling goes on.
    if (message == WM_SYSKEYDOWN) {
        if (key == VK_UP || key == VK_F4) {
            m_engine.Notify(kDatePickerCancelled, datepick::kActionCancel, m_openingDate);
            return TRUE;
        }
        return key == VK_DOWN;
    }
    if (message != WM_KEYDOWN)
        return FALSE;
    switch (key) {
    case VK_TAB:
    case VK_ESCAPE: m_engine.Notify(kDatePickerCancelled, datepick::kActionCancel, m_openingDate); break;
    case VK_RETURN:
        // Set before the notification: if the field takes the focus while handling the choice,
        // WM_KILLFOCUS finds the mark and sends no cancel after it.
        m_engine.SetChangedByUser(TRUE);
        m_engine.Notify(kDatePickerChosen, datepick::kActionChosen, focus);
        break;
    case VK_LEFT: MoveFocus(byDays(-1), datepick::kActionKeyBack); break;
    case VK_RIGHT: MoveFocus(byDays(1), datepick::kActionKeyForward); break;
    case VK_UP: MoveFocus(byDays(-7), datepick::kActionKeyBack); break;
    case VK_DOWN: MoveFocus(byDays(7), datepick::kActionKeyForward); break;
    case VK_PRIOR:
    case VK_SUBTRACT: MoveFocus(byMonths(-1), datepick::kActionPagedBack); break;
    case VK_NEXT:
    case VK_ADD: MoveFocus(byMonths(1), datepick::kActionPagedForward); break;
    // Other plain keys do nothing but still count as handled, so they don't travel on while the
    // calendar has the focus.
    default: break;
    }
    return TRUE;
}

BOOL CDatePickerWnd::PreTranslateMessage(MSG* msg)
{
    // Catches keys before they are translated and dispatched; the key cases of WindowProc serve
    // messages that arrive without passing through here.
    if (msg->hwnd == m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        HandleKey(msg->message, msg->wParam))
        return TRUE;
    return CBaseWnd::PreTranslateMessage(msg);
}

void CDatePickerWnd::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_engine.DrawAll(dc, client);
    ::EndPaint(m_hWnd, &ps);
}

void CDatePickerWnd::PaintFrame()
{
    // The border lies outside the client area, so a window DC is needed. Its origin is the
    // window's own corner, hence the rectangle from 0, 0 instead of the screen position.
    HDC dc = GetWindowDC(m_hWnd);
    if (!dc)
        return;
    RECT window;
    GetWindowRect(&window);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    FrameSolid(dc, RECT{0, 0, RectWidth(window), RectHeight(window)},
               manager ? manager->m_clrMenuBorder : GetSysColor(COLOR_WINDOWFRAME));
    ReleaseDC(m_hWnd, dc);
}

LRESULT CDatePickerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: a pointer left of the client area gives x = -1, which
    // would read as 65535 from LOWORD alone.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_NCPAINT: PaintFrame(); return 0;
    case WM_ERASEBKGND:
        if (m_backgroundFlag && *m_backgroundFlag) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            FillSolid(HDC(wParam), client, m_engine.GetBackgroundColor());
        }
        // Reports the background as erased even when nothing was filled, so Windows doesn't erase
        // it before Paint draws.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: m_engine.OnLButtonDown(point); return 0;
    case WM_LBUTTONUP: m_engine.OnLButtonUp(point); return 0;
    case WM_MOUSEMOVE:
        if (wParam & MK_LBUTTON)
            m_engine.OnMouseMove(point);
        return 0;
    case WM_RBUTTONDOWN: m_engine.OnRButtonDown(); return 0;
    case WM_TIMER:
        if (m_engine.OnTimer(UINT_PTR(wParam)))
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (HandleKey(message, wParam))
            return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        // wParam is the window that gets the focus. A hidden pop-up, or one whose date was already
        // chosen, sends no cancel.
        if (HWND(wParam) != m_hWnd && !m_engine.IsChangedByUser() && ::IsWindowVisible(m_hWnd))
            m_engine.Notify(kDatePickerCancelled, datepick::kActionCancel, m_openingDate);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // A minimised window reports a size of 0 by 0, which would leave no room for a grid.
        if (width > 0 && height > 0 && m_engine.RecalcGrid(width, height, FALSE))
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    default: break;
    }
    return CBaseWnd::WindowProc(message, wParam, lParam);
}

void InstallDatePickerFactory()
{
    SetDatePickerFactory([](HWND field, BOOL systemLook, BOOL weekNumbers) -> std::unique_ptr<IDatePickerPopup> {
        auto calendar = std::make_unique<CDatePickerWnd>();
        // Returning null lets the unique_ptr destroy the half-made calendar; on success the caller
        // receives the ownership.
        if (!calendar->Create(field, systemLook, weekNumbers))
            return nullptr;
        return calendar;
    });
}
