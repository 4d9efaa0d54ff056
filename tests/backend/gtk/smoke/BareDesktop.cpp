/*
 * Gives a test its own X server with the backend open on it, and pumps the thread's messages until
 * a condition holds. The constructor works in order: server, environment, backend; a failed step
 * leaves its reason in m_error and ends the setup. PumpUntil tests its condition only after a
 * batch of messages, so each observed draw posts an empty one through LookAgain to wake it.
 */
#include "backend/gtk/smoke/BareDesktop.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>

namespace gtksmoke {

void DispatchAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done)
{
    constexpr long kLimitMs = 30000;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        DispatchAll();
        if (done())
            return true;
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (spent.count() >= kLimitMs)
            return false;
        // Sleeps until a message comes or the rest of the limit is spent: 12000 ms in, at most
        // 18000 more.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(kLimitMs - spent.count()), QS_ALLINPUT);
    }
}

bool IsShownOnScreen(const CGtkBackend& backend, HWND window)
{
    GtkWidget* widget = backend.WidgetOf(window);
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    return gdkWindow && gdk_window_is_viewable(gdkWindow) && backend.Draws(window) > 0;
}

HWND CreateTestWindow(const char16_t* className, WNDPROC procedure, DWORD style, const RECT& rect)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, u"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

CBareDesktop::CBareDesktop(int width, int height, bool compositor)
    : m_x(width, height, 96), m_uiThread(GetCurrentThreadId())
{
    if (gdk_display_get_default()) {
        m_error = "GTK is open already: each case runs in a process of its own";
        return;
    }
    if (m_x.Display().empty()) {
        m_error = m_x.Error();
        return;
    }
    if (compositor)
        m_x.ClaimCompositorSelection();
    // The environment has to be complete before Open, since GTK reads it while starting.
    setenv("DISPLAY", m_x.Display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1); // no accessibility bus to wait for
    setenv("GSETTINGS_BACKEND", "memory", 1); // GTK's own settings (a chooser's custom colours) stay in the test
    // Neither bus address names an existing socket, so connecting fails instead of reaching the
    // real desktop's bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    m_backend = CGtkBackend::Open(m_error);
    if (m_backend)
        m_backend->SetDrawObserver([this](HWND) { LookAgain(); });
}

void CBareDesktop::LookAgain() const
{
    // WM_NULL asks nothing of a window; its arrival alone ends the wait.
    PostThreadMessageW(m_uiThread, WM_NULL, 0, 0);
}

} // namespace gtksmoke
