/*
 * Opens a popup window of a class registered once per process, whose window procedure notes the
 * WM_COMMAND ids and WM_NOTIFY codes it gets before handing the message to DefWindowProcW. The
 * procedure has no pointer to a host object, so the notes go into two function-local static lists
 * that all hosts share. A new host empties both once its window exists, so it starts without the
 * records of the one before.
 */
#include "ui/tables/TableTestHost.h"

#include "controls/CommonControls.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"

namespace tabletest {

namespace {
LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        CTableHost::Commands().push_back(UINT(LOWORD(wParam)));
    if (message == WM_NOTIFY)
        CTableHost::Notifications().push_back(int(reinterpret_cast<NMHDR*>(lParam)->code));
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

std::vector<UINT>& CTableHost::Commands()
{
    static std::vector<UINT> commands;
    return commands;
}

std::vector<int>& CTableHost::Notifications()
{
    static std::vector<int> notifications;
    return notifications;
}

CTableHost::CTableHost(int x, int y, int width, int height)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = u"QrvnTableHost";
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    m_wnd.m_hWnd = CreateWindowExW(0, u"QrvnTableHost", u"", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                   nullptr, nullptr, nullptr);
    Commands().clear();
    Notifications().clear();
}

CTableHost::~CTableHost()
{
    HWND window = m_wnd.m_hWnd;
    // Cleared first, so m_wnd no longer holds the handle of a window being destroyed.
    m_wnd.m_hWnd = nullptr;
    DestroyWindow(window);
}

} // namespace tabletest
