#include "backend/gtk/CGtkSystemEvents.h"

#include "core/log/CLogMan.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {
constexpr char kLogin1[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";

BOOL CollectTopLevel(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Sends to every top-level window of the calling thread; whether each answered non-zero.
bool SendToTopLevels(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    bool all = true;
    for (HWND window : windows)
        if (IsWindow(window))
            all = SendMessageW(window, message, wParam, lParam) != 0 && all;
    return all;
}

void OnLogin1Signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                    GVariant* parameters, gpointer self)
{
    static_cast<CGtkSystemEvents*>(self)->OnSignal(name, parameters);
}
} // namespace

CGtkSystemEvents::CGtkSystemEvents()
{
    GError* error = nullptr;
    m_bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!m_bus) {
        QLOG_LINE(CString((std::string("No system bus, so no session, sleep or shutdown events: ") +
                           (error ? error->message : "unknown"))
                              .c_str()),
                  2);
        if (error)
            g_error_free(error);
        return;
    }
    m_subscription = g_dbus_connection_signal_subscribe(m_bus, kLogin1, kManager, nullptr, kManagerPath, nullptr,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, OnLogin1Signal, this, nullptr);
    TakeInhibitor();
}

CGtkSystemEvents::~CGtkSystemEvents()
{
    ReleaseInhibitor();
    if (m_bus) {
        g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_object_unref(m_bus);
    }
}

void CGtkSystemEvents::TakeInhibitor()
{
    if (!m_bus || m_inhibitor >= 0)
        return;
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        m_bus, kLogin1, kManagerPath, kManager, "Inhibit",
        g_variant_new("(ssss)", "shutdown:sleep", "Quorvane", "Saving the open work", "delay"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &fds, nullptr, &error);
    if (!reply) {
        QLOG_LINE(CString((std::string("No delay inhibitor from logind: ") + (error ? error->message : "unknown")).c_str()), 2);
        if (error)
            g_error_free(error);
        return;
    }
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    if (fds) {
        m_inhibitor = g_unix_fd_list_get(fds, index, nullptr);
        g_object_unref(fds);
    }
}

void CGtkSystemEvents::ReleaseInhibitor()
{
    if (m_inhibitor >= 0)
        close(m_inhibitor);
    m_inhibitor = -1;
}

void CGtkSystemEvents::OnSignal(const char* name, GVariant* parameters)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    gboolean starting = FALSE;
    g_variant_get(parameters, "(b)", &starting);
    const std::string signal = name;
    if (signal == "PrepareForSleep") {
        if (starting) {
            SendToTopLevels(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
            ReleaseInhibitor(); // the windows are ready: the machine may sleep
        } else {
            TakeInhibitor(); // ready for the next sleep before anything else
            SendToTopLevels(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
        }
    } else if (signal == "PrepareForShutdown") {
        if (starting) {
            // logind does not ask: the session ends whatever the windows answer, so they hear that it does.
            SendToTopLevels(WM_QUERYENDSESSION, 0, 0);
            SendToTopLevels(WM_ENDSESSION, TRUE, 0);
            ReleaseInhibitor();
        } else {
            TakeInhibitor(); // the shutdown was called off
        }
    }
}
