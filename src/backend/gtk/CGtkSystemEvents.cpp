#include "backend/gtk/CGtkSystemEvents.h"

#include "backend/gtk/TopLevelMessages.h"
#include "core/log/CLogMan.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
constexpr char kLogin1[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";

void LogGError(const char* what, GError* error)
{
    QLOG_LINE(CString((std::string(what) + (error ? error->message : "unknown")).c_str()), 2);
    if (error)
        g_error_free(error);
}

void OnLogin1Signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                    GVariant* parameters, gpointer self)
{
    static_cast<CGtkSystemEvents*>(self)->OnSignal(name, parameters);
}

void OnSessionSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer self)
{
    static_cast<CGtkSystemEvents*>(self)->OnSessionPropertiesChanged(parameters);
}

gboolean OnClockFd(gint, GIOCondition, gpointer self)
{
    static_cast<CGtkSystemEvents*>(self)->OnClockSet();
    return G_SOURCE_CONTINUE;
}

// One source per signal: the signal's number travels with its source's data.
struct TerminationSource {
    CGtkSystemEvents* self;
    int signal;
};

gboolean OnTermination(gpointer data)
{
    const auto* source = static_cast<const TerminationSource*>(data);
    source->self->OnTerminationSignal(source->signal);
    return G_SOURCE_CONTINUE;
}
} // namespace

CGtkSystemEvents::CGtkSystemEvents()
{
    WatchClock();
    WatchTermination();
    GError* error = nullptr;
    m_bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!m_bus) {
        LogGError("No system bus, so no session, sleep or shutdown events: ", error);
        return;
    }
    m_subscription = g_dbus_connection_signal_subscribe(m_bus, kLogin1, kManager, nullptr, kManagerPath, nullptr,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, OnLogin1Signal, this, nullptr);
    TakeInhibitor();
    FollowSession();
}

CGtkSystemEvents::~CGtkSystemEvents()
{
    ReleaseInhibitor();
    if (m_bus) {
        g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        if (m_sessionSubscription)
            g_dbus_connection_signal_unsubscribe(m_bus, m_sessionSubscription);
        g_object_unref(m_bus);
    }
    for (unsigned source : m_signalSources)
        g_source_remove(source);
    if (m_clockSource)
        g_source_remove(m_clockSource);
    if (m_clockFd >= 0)
        close(m_clockFd);
}

// logind tells which session the process belongs to; its Active property follows the screen.
void CGtkSystemEvents::FollowSession()
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_bus, kLogin1, kManagerPath, kManager, "GetSessionByPID",
                                                  g_variant_new("(u)", guint32(getpid())), G_VARIANT_TYPE("(o)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply) {
        LogGError("No login session, so no session changes: ", error);
        return;
    }
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    m_sessionSubscription = g_dbus_connection_signal_subscribe(
        m_bus, kLogin1, "org.freedesktop.DBus.Properties", "PropertiesChanged", path, kSession,
        G_DBUS_SIGNAL_FLAGS_NONE, OnSessionSignal, this, nullptr);
    g_variant_unref(reply);
}

void CGtkSystemEvents::OnSessionPropertiesChanged(GVariant* parameters)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
        return;
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    gboolean active = FALSE;
    bool reported = g_variant_lookup(changed, "Active", "b", &active);
    g_variant_unref(changed);
    // logind repeats properties that did not change; the windows hear only of a switch.
    if (!reported || bool(active) == m_sessionActive)
        return;
    m_sessionActive = active;
    SendToTopLevels(WM_WTSSESSION_CHANGE, active ? WTS_CONSOLE_CONNECT : WTS_CONSOLE_DISCONNECT, 0);
}

// A timer set for the end of time that the kernel cancels whenever the clock is set.
bool CGtkSystemEvents::ArmClockTimer()
{
    itimerspec never{};
    never.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

void CGtkSystemEvents::WatchClock()
{
    m_clockFd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (m_clockFd < 0 || !ArmClockTimer()) {
        QLOG_LINE(CString((std::string("No clock-set timer, so no time changes: ") + strerror(errno)).c_str()), 2);
        if (m_clockFd >= 0)
            close(m_clockFd);
        m_clockFd = -1;
        return;
    }
    m_clockSource = g_unix_fd_add(m_clockFd, G_IO_IN, OnClockFd, this);
}

void CGtkSystemEvents::OnClockSet()
{
    uint64_t expirations = 0;
    // ECANCELED: the clock was set (the read also clears the descriptor's readiness).
    const bool set = read(m_clockFd, &expirations, sizeof(expirations)) < 0 && errno == ECANCELED;
    // Re-arming clears the cancelled state and watches for the next set.
    if (!ArmClockTimer())
        QLOG_LINE(CString((std::string("The clock-set timer could not be re-armed: ") + strerror(errno)).c_str()), 2);
    if (set)
        SendToTopLevels(WM_TIMECHANGE, 0, 0);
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
            EndSession();
            ReleaseInhibitor();
        } else {
            TakeInhibitor(); // the shutdown was called off
        }
    }
}

// glib takes the signals into its main loop, where the windows may be sent messages; the signal's own
// handler could not. Firebird's client chains its handler after this one and is told to leave the
// program's sessions to the program (CDbDataBase).
void CGtkSystemEvents::WatchTermination()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto* source = new TerminationSource{this, signal};
        m_signalSources.push_back(g_unix_signal_add_full(G_PRIORITY_HIGH, signal, OnTermination, source,
                                                         [](gpointer data) { delete static_cast<TerminationSource*>(data); }));
    }
}

void CGtkSystemEvents::OnTerminationSignal(int signal)
{
    QLOG_LINE(CString((std::string("Ended by the signal ") + strsignal(signal)).c_str()), 0);
    EndSession();
}

// The session ends whatever the windows answer (logind does not ask, nor does a signal), so they hear
// that it does; once only, a second signal while the windows close changes nothing.
void CGtkSystemEvents::EndSession()
{
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    SendToTopLevels(WM_QUERYENDSESSION, 0, 0);
    SendToTopLevels(WM_ENDSESSION, TRUE, 0);
}
