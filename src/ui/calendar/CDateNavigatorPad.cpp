#include "ui/calendar/CDateNavigatorPad.h"

#include "core/dates/DateTimeUtils.h"
#include "dbman/IDbSessionHost.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "items/views/CReloadDatePickerParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/ISupportBarManager.h"

#include <cstring>

namespace {
// The room around the months inside the pad.
constexpr int kNavigatorMargin = 4;

// What the main window reads of its navigator's notice: the header, a value (the drop effect of a
// drop), and the date.
struct NavigatorNotice {
    NMHDR header;
    int value;
    int pad;
    DATE date;
};
} // namespace

CDateNavigatorWnd::~CDateNavigatorWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDateNavigatorWnd::Create(CWnd* parent, UINT id)
{
    m_engine.SetMargins(RECT{kNavigatorMargin, kNavigatorMargin, kNavigatorMargin, kNavigatorMargin});
    if (!CreateEx(0, BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{0, 0, 200, 200}, parent,
                  id))
        return FALSE;
    if (!m_engine.LoadSettings(m_hWnd, CDatePickerManEx::kNavigatorId))
        return FALSE;
    // The engine tells this window, which passes its notices on to the main window.
    m_engine.SetNotifyTarget(m_hWnd);
    // Items dragged out of the calendar views and pads drop on a day (revoked as the window goes).
    m_dropTarget.Register(this);
    CReloadDatePickerParams request;
    request.m_date = GetDatePart(GetCurrentDate());
    request.m_periodDays = datepick::kRangeDays;
    request.m_dayCount = 1;
    request.m_reloadDayData = 0;
    request.m_repaint = 1;
    m_engine.Reload(request);
    return TRUE;
}

void CDateNavigatorWnd::ForwardNotice(const NMDATEPICKNOTIFY& notice)
{
    NavigatorNotice forwarded{};
    forwarded.header = notice.hdr;
    forwarded.header.hwndFrom = m_hWnd;
    forwarded.header.idFrom = supportpart::kFirstControlId;
    forwarded.value = notice.action;
    forwarded.date = notice.date;
    HWND frame = ::GetAncestor(m_hWnd, GA_ROOT);
    if (frame && frame != m_hWnd)
        ::SendMessageW(frame, WM_NOTIFY, supportpart::kFirstControlId, reinterpret_cast<LPARAM>(&forwarded));
}

void CDateNavigatorWnd::Paint()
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

LRESULT CDateNavigatorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == m_hWnd) {
            ForwardNotice(*reinterpret_cast<const NMDATEPICKNOTIFY*>(lParam));
            return 1;
        }
        break;
    }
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
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        if (width > 0 && height > 0 && m_engine.RecalcGrid(width, height, FALSE))
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    default: break;
    }
    return CBaseWnd::WindowProc(message, wParam, lParam);
}

BOOL CDateNavigatorPad::Create(CWnd* parent, UINT id) { return m_wnd.Create(parent, id); }

int CDateNavigatorPad::GetMinHeight() const
{
    const SIZE block = m_wnd.GetSafeHwnd() ? m_wnd.GetEngine().GetMonthSize() : SIZE{};
    return block.cy > 0 ? int(block.cy) + 2 * kNavigatorMargin : 150;
}

int CDateNavigatorPad::GetMinWidth() const
{
    const SIZE block = m_wnd.GetSafeHwnd() ? m_wnd.GetEngine().GetMonthSize() : SIZE{};
    return block.cx > 0 ? int(block.cx) + 2 * kNavigatorMargin : 0;
}

int CDateNavigatorPad::FitHeight(int proposed) const
{
    if (!m_wnd.GetSafeHwnd())
        return proposed;
    const int fitted = m_wnd.GetEngine().FitHeight(proposed);
    return fitted > 0 ? fitted : proposed;
}

void CDateNavigatorPad::Reload(BOOL connected, CDbManager* db, int reason)
{
    CDatePickerManEx& engine = GetEngine();
    engine.ResetDayData();
    // The session's category and folder tables colour a marked day after its items.
    IDbSessionHost* host = connected && db ? db->GetHost() : nullptr;
    engine.SetDataSource(connected ? db : nullptr, CString(), host ? host->GetCategories() : nullptr,
                         host ? host->GetFolderTree() : nullptr);
    engine.SetReady(connected);
    // The views loaded before the pad had its database: the marks of the shown months are read now
    // (a closed session, a sleep or a quiet reload reads nothing).
    if (connected && reason != 3 && reason != 9 && reason != 10 && m_wnd.GetSafeHwnd())
        engine.LoadDayData(nullptr);
    if (m_wnd.GetSafeHwnd())
        m_wnd.Invalidate();
}

void CDateNavigatorPad::OnItemsChanged(CUpdateObjectsParams& notice) { GetEngine().OnItemsChanged(notice); }

void CDateNavigatorPad::RefreshToday() { GetEngine().RefreshToday(); }

void CDateNavigatorPad::ReloadDatePicker(const CReloadDatePickerParams& request)
{
    if (m_wnd.GetSafeHwnd())
        GetEngine().Reload(request);
}

void CDateNavigatorPad::ReloadSettings()
{
    if (!m_wnd.GetSafeHwnd())
        return;
    GetEngine().RecalcLayout();
    m_wnd.Invalidate();
}

void InstallDateNavigatorPad()
{
    SetSupportPadMaker(supportpart::kDateNavigator, [] { return std::make_unique<CDateNavigatorPad>(); });
}
