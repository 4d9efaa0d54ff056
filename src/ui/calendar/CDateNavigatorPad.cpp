#include "ui/calendar/CDateNavigatorPad.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "dbman/IDbSessionHost.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CContextMenuManager.h"
#include "framework/CCmdUI.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadDatePickerParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/calendar/CAgendaTable.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"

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
// A new item made for a day of the navigator: an event from the working day's start, keeping the
// duration its folder gave it (an all-day one the whole day); a note dated that day; a task starting
// and due that day.
void PrepareNewItemOn(CBaseObj& item, const COleDateTime& day)
{
    const COleDateTime date = GetDatePart(day);
    if (CEventObj* event = item.AsEvent()) {
        const BOOL allDay = event->IsAllDay();
        const COleDateTime start = allDay ? date : CAgendaTable::WorkDayStartOn(date);
        event->SetStartEnd(allDay, start, start + event->GetDuration());
    } else if (CNoteObj* note = item.AsNote()) {
        note->SetNoteDate(date);
    } else if (CTaskObj* task = item.AsTask()) {
        task->SetDueDate(date);
        task->SetStartDate(date);
    }
}

// The menu's items as the main window offers them: the bars' Show commands checked when shown.
void UpdateMenuFromMainWindow(HMENU menu, CWnd* main)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count && main && main->GetSafeHwnd(); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1))
            continue;
        const CommandOffer offer = QueryCommandOffer(*main, id);
        if (!offer.handled)
            continue;
        ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (offer.enabled ? MF_ENABLED : MF_GRAYED));
        if (offer.check >= 0)
            ::CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (offer.check ? MF_CHECKED : MF_UNCHECKED));
    }
}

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

void CDateNavigatorWnd::ShowContextMenu(POINT screen)
{
    POINT client = screen;
    if (screen.x == -1 && screen.y == -1) {
        client = POINT{1, 1};
        screen = client;
        ::ClientToScreen(m_hWnd, &screen);
    } else {
        ::ScreenToClient(m_hWnd, &client);
    }
    int cell = -1;
    COleDateTime day;
    const bool onDay = m_engine.GetDateAtPoint(client, &cell, &day) != FALSE;
    HMENU resource = LoadMenuW(nullptr, kMenuResource);
    HMENU menu = resource ? ::GetSubMenu(resource, onDay ? kMenuOnDate : kMenuNoDate) : nullptr;
    if (!menu) {
        QLOG_ERROR(E_FAIL, u"The date navigator's menu");
        if (resource)
            ::DestroyMenu(resource);
        return;
    }
    HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    CWnd* main = root && root != m_hWnd ? CWnd::FromHandle(root) : nullptr;
    if (!onDay)
        UpdateMenuFromMainWindow(menu, main);
    // The day the menu is for stays marked while it is open.
    if (onDay)
        m_engine.DrawHotCell(cell, TRUE);
    UINT chosen = 0;
    if (CContextMenuManager* menus = CContextMenuManager::GetInstance())
        chosen = menus->TrackPopupMenu(menu, screen.x, screen.y, this);
    else
        chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x,
                                       screen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(resource);
    // The navigator or the main window may be gone once the menu is closed.
    if (!::IsWindow(m_hWnd))
        return;
    if (onDay)
        m_engine.DrawHotCell(cell, FALSE);
    if (chosen != 0 && root && ::IsWindow(root))
        RunMenuCommand(chosen, day);
}

void CDateNavigatorWnd::RunMenuCommand(UINT id, const COleDateTime& day)
{
    int kind = 0;
    switch (id) {
    case cmd::kNewEvent: kind = itemkind::kEvent; break;
    case cmd::kNewNote: kind = itemkind::kNote; break;
    case cmd::kNewTask: kind = itemkind::kTask; break;
    default: break;
    }
    if (kind != 0) {
        if (IMainFrame* frame = GetMainFrame())
            frame->NewItem(kind, 0, [day](CBaseObj& item) { PrepareNewItemOn(item, day); });
        return;
    }
    if (HWND root = ::GetAncestor(m_hWnd, GA_ROOT); root && root != m_hWnd)
        ::SendMessageW(root, WM_COMMAND, id, 0);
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
    case WM_CONTEXTMENU: ShowContextMenu(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}); return 0;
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

int CDateNavigatorPad::GetStepHeight() const
{
    if (!m_wnd.GetSafeHwnd())
        return 0;
    const CDatePickerManEx& engine = m_wnd.GetEngine();
    return int(engine.GetMonthSize().cy + engine.GetMonthGap().cy);
}

void CDateNavigatorPad::Reload(BOOL connected, CDbManager* db, int reason)
{
    CDatePickerManEx& engine = GetEngine();
    engine.ResetDayData();
    // The session's category and folder tables colour a marked day after its items.
    IDbSessionHost* host = connected && db ? db->GetHost() : nullptr;
    // The source is named after the connection's user: a loaded source's name is what tells the engine
    // that marks are loaded, so that a changed item is marked without a new read.
    engine.SetDataSource(connected ? db : nullptr, connected && db ? db->GetUserName() : CString(),
                         host ? host->GetCategories() : nullptr,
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
