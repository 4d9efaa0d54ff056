#include "backend/gtk/smoke/SessionServices.h"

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
    // The pid is set only after a successful spawn, so an object never started signals nobody. The
    // wait blocks until the child has exited and leaves no zombie.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

// Only the sign of announceFd counts; the descriptor the child gets is the pipe's own. If pipe
// gives {5, 6}, "--print-address={fd}" becomes "--print-address=6". Just the first "{fd}" in each
// argument is replaced.
bool CChild::Start(const std::vector<std::string>& argv, int announceFd, std::string* firstLine)
{
    int fds[2] = {-1, -1};
    if (announceFd >= 0 && pipe(fds) != 0)
        return false;
    std::vector<std::string> args = argv;
    for (std::string& a : args)
        if (size_t at = a.find("{fd}"); at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
    // These pointers lead into the strings of args, which must stay unchanged until the spawn;
    // argv has to end with a null pointer.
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
    // The parent has to drop its writing end before reading: otherwise a child that exits without
    // announcing anything would never cause end of file, and the read below would wait for ever.
    if (fds[1] >= 0)
        close(fds[1]);
    if (rc != 0) {
        if (fds[0] >= 0)
            close(fds[0]);
        return false;
    }
    // Kept before the announcement is read, so a child that started but announced nothing, for
    // which the result is false, is still ended by the destructor.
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
// GDBus checks calls and replies against this description, so the argument types here and the
// tuples that Call unpacks and returns must change together.
constexpr char kNotificationsInterface[] = R"(<node><interface name='org.freedesktop.Notifications'>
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

constexpr char kLogin1Interface[] = R"(<node><interface name='org.freedesktop.login1.Manager'>
<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>
<arg type='s' direction='in'/><arg type='h' direction='out'/></method>
<method name='GetSessionByPID'><arg type='u' direction='in'/><arg type='o' direction='out'/></method>
<signal name='PrepareForSleep'><arg type='b'/></signal>
<signal name='PrepareForShutdown'><arg type='b'/></signal>
</interface></node>)";

// Handed out by GetSessionByPID and used as the sender path of the session's property changes;
// both must name the same object for a listener to match them. Signals need no object registered
// at the path.
constexpr char kSessionPath[] = "/org/freedesktop/login1/session/_31";

void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                  GDBusMethodInvocation* invocation, gpointer self)
{
    static_cast<CFakeBusService*>(self)->Call(method, parameters, invocation);
}
} // namespace

// ---- the service thread ---------------------------------------------------------------------

void CFakeBusService::Start(const std::string& busAddress, const char* introspection, const char* path,
                            const char* name)
{
    m_thread = std::thread([=, this] { Serve(busAddress, introspection, path, name); });
    std::unique_lock<std::mutex> lock(m_lock);
    // The flag is tested under the lock, so a thread that reports before this wait begins is not
    // missed. It is set on failure too, and Ready() tells the two apart. The wait also keeps the
    // caller's strings alive until Serve has its copies.
    m_changed.wait(lock, [this] { return m_started; });
}

void CFakeBusService::Stop()
{
    // The quit is a job on the loop, so it is not lost if it is posted before the loop begins to
    // run. Where the service never became ready, Invoke does nothing and the thread ends by
    // itself, so the join still returns.
    Invoke([this](void*) { g_main_loop_quit(static_cast<GMainLoop*>(m_loop)); });
    if (m_thread.joinable())
        m_thread.join();
}

void CFakeBusService::Invoke(std::function<void(void* bus)> function)
{
    struct Job {
        std::function<void(void*)> function;
        void* bus;
    };
    // Holding the lock while posting keeps Serve from releasing the context in between. Called
    // from the service's own thread, GLib runs the job at once with this lock held, so a job must
    // not call Invoke itself.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_context || !m_ready)
        return;
    g_main_context_invoke(static_cast<GMainContext*>(m_context), +[](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        job->function(job->bus);
        delete job;
        return G_SOURCE_REMOVE;
    }, new Job{std::move(function), m_bus});
}

void CFakeBusService::Serve(std::string address, std::string introspection, std::string path, std::string name)
{
    GMainContext* context = g_main_context_new();
    // Objects registered while this context is the thread's default have their calls dispatched on
    // it, which is what brings OnMethodCall to this thread.
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool ready = false;
    if (bus) {
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection.c_str(), nullptr);
        static const GDBusInterfaceVTable vtable = {OnMethodCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        // The name is requested after the object is registered, so whoever sees the name finds the
        // object behind it. If another connection owns the name, the bus answers at once with a
        // different result and ready stays false.
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", name.c_str(), 4u /* do not queue */),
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
        m_context = context;
        m_bus = bus;
        m_ready = ready;
        m_started = true;
    }
    m_changed.notify_all();
    if (ready)
        g_main_loop_run(loop);
    {
        // Cleared before the context is released below, so a later Invoke returns without touching
        // it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_ready = false;
        m_context = nullptr;
    }
    if (bus) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

// ---- notifications --------------------------------------------------------------------------

CFakeNotificationServer::CFakeNotificationServer(const std::string& busAddress, std::function<void()> onNotify)
    : m_onNotify(std::move(onNotify))
{
    // Started in this class's constructor, when its members exist and Call already resolves to its
    // override, since a call may arrive before the constructor returns.
    Start(busAddress, kNotificationsInterface, "/org/freedesktop/Notifications", "org.freedesktop.Notifications");
}

void CFakeNotificationServer::Call(const std::string& method, void* parameters, void* call)
{
    auto* invocation = static_cast<GDBusMethodInvocation*>(call);
    if (method == "Notify") {
        const gchar *app, *icon, *summary, *body;
        guint32 replaces;
        gint32 timeout;
        GVariantIter* actions;
        GVariantIter* hints;
        // The strings are borrowed from the parameters, which the invocation keeps alive; they are
        // copied into the record before the reply gives the invocation up. The two iterators are
        // allocated and must be freed.
        g_variant_get(static_cast<GVariant*>(parameters), "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body,
                      &actions, &hints, &timeout);
        std::vector<std::string> actionKeys;
        const gchar* key = nullptr;
        const gchar* label = nullptr;
        // Actions come as key and label in turn: "default", "Open", "later", "Later" gives the
        // keys "default" and "later". A last key without a label is dropped.
        while (g_variant_iter_next(actions, "&s", &key) && g_variant_iter_next(actions, "&s", &label))
            actionKeys.push_back(key);
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
        guint32 id;
        {
            std::lock_guard<std::mutex> lock(m_notesLock);
            m_notes.push_back(RecordedNotification{summary, body, timeout, actionKeys});
            // The size after the append is the id: the first notification gets 1. Each Notify adds
            // a record, even one that names an id to replace.
            id = guint32(m_notes.size());
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        // Called after the reply and outside m_notesLock, so the callback may call
        // Notifications().
        if (m_onNotify)
            m_onNotify();
    } else if (method == "GetCapabilities") {
        const gchar* caps[] = {"body", "actions", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (method == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "quorvane-tests", "1", "1.2"));
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

void CFakeNotificationServer::Click(unsigned id)
{
    Invoke([id](void* bus) {
        auto* connection = static_cast<GDBusConnection*>(bus);
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", guint32(id), "default"), nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    });
}

std::vector<RecordedNotification> CFakeNotificationServer::Notifications()
{
    std::lock_guard<std::mutex> lock(m_notesLock);
    return m_notes;
}

// ---- logind ---------------------------------------------------------------------------------

CFakeLogin1::CFakeLogin1(const std::string& busAddress)
{
    Start(busAddress, kLogin1Interface, "/org/freedesktop/login1", "org.freedesktop.login1");
}

CFakeLogin1::~CFakeLogin1()
{
    // The service thread appends to m_farEnds, so it must have ended before the descriptors are
    // closed without the lock.
    Stop();
    for (int fd : m_farEnds)
        close(fd);
}

void CFakeLogin1::Call(const std::string& method, void*, void* call)
{
    auto* invocation = static_cast<GDBusMethodInvocation*>(call);
    if (method == "GetSessionByPID") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kSessionPath));
        return;
    }
    int fds[2];
    // The pipe is made only for Inhibit, as the test stops at any other method name; a failed pipe
    // gets the same error reply.
    if (method != "Inhibit" || pipe(fds) != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", method.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_inhibitorsLock);
        ++m_taken;
        m_farEnds.push_back(fds[0]);
    }
    GUnixFDList* list = g_unix_fd_list_new();
    gint index = g_unix_fd_list_append(list, fds[1], nullptr);
    close(fds[1]); // the list holds its own copy
    // The "h" value is an index into the descriptor list, here 0, not a descriptor number.
    g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), list);
    g_object_unref(list);
}

int CFakeLogin1::InhibitorsTaken()
{
    std::lock_guard<std::mutex> lock(m_inhibitorsLock);
    return m_taken;
}

bool CFakeLogin1::InhibitorHeld()
{
    std::lock_guard<std::mutex> lock(m_inhibitorsLock);
    for (int fd : m_farEnds) {
        pollfd p{fd, POLLIN, 0};
        // With a zero timeout poll returns at once: 0 while a writing end is open, 1 with POLLHUP
        // once all its copies are closed. Released inhibitors stay in the list and are passed
        // over, so a single held one is enough.
        if (poll(&p, 1, 0) == 0)
            return true; // no hang-up: the writing end is still open
    }
    return false;
}

void CFakeLogin1::SetSessionActive(bool active)
{
    // No state is kept or compared: calling twice with the same value sends two signals, which
    // lets a test repeat an announcement.
    Invoke([active](void* bus) {
        auto* connection = static_cast<GDBusConnection*>(bus);
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changed, "{sv}", "Active", g_variant_new_boolean(active));
        g_variant_builder_add(&changed, "{sv}", "State", g_variant_new_string(active ? "active" : "online"));
        const gchar* invalidated[] = {nullptr};
        g_dbus_connection_emit_signal(connection, nullptr, kSessionPath, "org.freedesktop.DBus.Properties",
                                      "PropertiesChanged",
                                      g_variant_new("(sa{sv}^as)", "org.freedesktop.login1.Session", &changed, invalidated),
                                      nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    });
}

void CFakeLogin1::Emit(const char* signal, bool starting)
{
    // Copied because the job may run after the caller's string is gone.
    std::string name = signal;
    Invoke([name, starting](void* bus) {
        auto* connection = static_cast<GDBusConnection*>(bus);
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                      name.c_str(), g_variant_new("(b)", starting), nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    });
}

} // namespace gtksmoke
