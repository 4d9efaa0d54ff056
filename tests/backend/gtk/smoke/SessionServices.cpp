#include "SessionServices.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gtksmoke {

CChild::~CChild()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool CChild::Start(const std::vector<std::string>& argv, int announceFd, std::string* firstLine)
{
    int fds[2] = {-1, -1};
    if (announceFd >= 0 && pipe(fds) != 0)
        return false;
    std::vector<std::string> args = argv;
    for (std::string& a : args)
        if (size_t at = a.find("{fd}"); at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
    std::vector<char*> raw;
    for (std::string& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fds[0] >= 0)
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0)
        close(fds[1]);
    if (rc != 0) {
        if (fds[0] >= 0)
            close(fds[0]);
        return false;
    }
    m_pid = pid;
    if (fds[0] >= 0) {
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(fds[0]);
        if (firstLine)
            *firstLine = line;
        return !line.empty();
    }
    return true;
}

namespace {
constexpr char kInterface[] = R"(<node><interface name='org.freedesktop.Notifications'>
<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>
<method name='GetCapabilities'><arg type='as' direction='out'/></method>
<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>
<arg type='s' direction='out'/><arg type='s' direction='out'/></method>
<method name='CloseNotification'><arg type='u' direction='in'/></method>
<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>
<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>
</interface></node>)";

void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer self)
{
    auto* server = static_cast<CFakeNotificationServer*>(self);
    std::string name = method;
    if (name == "Notify") {
        const gchar *app, *icon, *summary, *body;
        guint32 replaces;
        gint32 timeout;
        GVariantIter* actions;
        GVariantIter* hints;
        g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
        server->Record(RecordedNotification{summary, body, timeout});
    } else if (name == "GetCapabilities") {
        const gchar* caps[] = {"body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "quorvane-tests", "1", "1.2"));
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}
} // namespace

CFakeNotificationServer::CFakeNotificationServer(const std::string& busAddress, std::function<void()> onNotify)
    : m_onNotify(std::move(onNotify))
{
    m_thread = std::thread([this, busAddress] { Serve(busAddress); });
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_started; });
}

CFakeNotificationServer::~CFakeNotificationServer()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_loop)
            g_main_loop_quit(static_cast<GMainLoop*>(m_loop));
    }
    m_thread.join();
}

void CFakeNotificationServer::Serve(std::string address)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool ready = false;
    if (bus) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            ready = result == 1; // the primary owner
            g_variant_unref(reply);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_loop = loop;
        m_ready = ready;
        m_started = true;
    }
    m_changed.notify_all();
    if (ready)
        g_main_loop_run(loop);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_loop = nullptr;
    }
    if (bus) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

void CFakeNotificationServer::Record(RecordedNotification note)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_notes.push_back(std::move(note));
    }
    if (m_onNotify)
        m_onNotify();
}

std::vector<RecordedNotification> CFakeNotificationServer::Notifications()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_notes;
}

namespace {
constexpr char kLogin1Interface[] = R"(<node><interface name='org.freedesktop.login1.Manager'>
<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='s' direction='in'/><arg type='h' direction='out'/></method>
<signal name='PrepareForSleep'><arg type='b'/></signal>
<signal name='PrepareForShutdown'><arg type='b'/></signal>
</interface></node>)";

void OnLogin1Call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                  GDBusMethodInvocation* invocation, gpointer self)
{
    if (std::string(method) != "Inhibit") {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    int fd = static_cast<CFakeLogin1*>(self)->NewInhibitor();
    GUnixFDList* list = g_unix_fd_list_new();
    gint index = g_unix_fd_list_append(list, fd, nullptr);
    close(fd); // the list holds its own copy
    g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), list);
    g_object_unref(list);
}
} // namespace

CFakeLogin1::CFakeLogin1(const std::string& busAddress)
{
    m_thread = std::thread([this, busAddress] { Serve(busAddress); });
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_started; });
}

CFakeLogin1::~CFakeLogin1()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_loop)
            g_main_loop_quit(static_cast<GMainLoop*>(m_loop));
    }
    m_thread.join();
    for (int fd : m_farEnds)
        close(fd);
}

int CFakeLogin1::NewInhibitor()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_taken;
    m_farEnds.push_back(fds[0]);
    return fds[1];
}

int CFakeLogin1::InhibitorsTaken()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_taken;
}

bool CFakeLogin1::InhibitorHeld()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int fd : m_farEnds) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0)
            return true; // no hang-up: the writing end is still open
    }
    return false;
}

void CFakeLogin1::Emit(const char* signal, bool starting)
{
    struct Call {
        GDBusConnection* bus;
        std::string signal;
        bool starting;
    };
    auto* call = new Call{static_cast<GDBusConnection*>(m_bus), signal, starting};
    g_main_context_invoke(static_cast<GMainContext*>(m_context), +[](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        g_dbus_connection_emit_signal(c->bus, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                      c->signal.c_str(), g_variant_new("(b)", c->starting), nullptr);
        g_dbus_connection_flush_sync(c->bus, nullptr, nullptr);
        delete c;
        return G_SOURCE_REMOVE;
    }, call);
}

void CFakeLogin1::Serve(std::string address)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool ready = false;
    if (bus) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kLogin1Interface, nullptr);
        static const GDBusInterfaceVTable vtable = {OnLogin1Call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus, "/org/freedesktop/login1", node->interfaces[0], &vtable, this, nullptr,
                                          nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.login1", 4u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            ready = result == 1;
            g_variant_unref(reply);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_loop = loop;
        m_context = context;
        m_bus = bus;
        m_ready = ready;
        m_started = true;
    }
    m_changed.notify_all();
    if (ready)
        g_main_loop_run(loop);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_loop = nullptr;
    }
    if (bus) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

} // namespace gtksmoke
