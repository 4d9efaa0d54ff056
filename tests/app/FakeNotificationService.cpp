#include "app/FakeNotificationService.h"

#include "platform/window/MessageCore.h"

#include "framework/NotifyLibrary.h"

#include <chrono>
#include <cstdlib>
#include <gio/gio.h>

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// GDBus checks the arguments of incoming calls against this description before it hands them on,
// so the types here and the format strings in OnCall must be changed together.
constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>)";

void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    static_cast<FakeNotificationService*>(self)->OnCall(method, parameters, invocation);
}

} // namespace

FakeNotificationService::FakeNotificationService()
{
    // Read before the bus comes up, because g_test_dbus_up overwrites the variable.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        m_previousAddress = address;
    m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(m_bus);
}

FakeNotificationService::~FakeNotificationService()
{
    // Without a call to Start there is no thread to end.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        // The thread may be blocked in its context. A wake-up sent just before it blocks is not
        // lost: the next iteration then returns at once and the loop sees m_stop.
        g_main_context_wakeup(m_context);
        m_thread.join();
    }
    if (m_context)
        g_main_context_unref(m_context);
    // libnotify keeps its connection to the bus that was there when it started, and the next test's
    // bus would never hear from it: it lets go here, while this bus still runs (a connection that
    // sees its bus vanish ends the process), and starts again as in a fresh process, on that test's
    // bus. What the connection still has queued on the default context holds it until it runs.
    if (SUCCEEDED(LoadNotify()) && notify_is_initted())
        notify_uninit();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // Stopped, not taken down and not released (its release takes it down): taking it down waits for
    // the process's own connection to the bus to go, which another user of the bus may still keep.
    g_test_dbus_stop(m_bus);
    // The environment points where it pointed before.
    if (m_previousAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Call it at most once for an object: assigning to a std::thread that is still joinable ends the
// process. The wait checks m_ready first, so it does not matter if the thread finishes before the
// wait begins.
bool FakeNotificationService::Start()
{
    m_context = g_main_context_new();
    m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_ready; });
    return m_named;
}

void FakeNotificationService::Run()
{
    // Must come before the registration: GDBus delivers calls on the context that is the thread's
    // default at that time. Otherwise they would go to the global default context and run on the
    // thread that pumps it.
    g_main_context_push_thread_default(m_context);
    bool named = false;
    // A connection of its own, not the shared one from g_bus_get, which the program under test may
    // be using in this same process.
    m_connection = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(m_bus),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    guint registration = 0;
    if (m_connection && node) {
        static const GDBusInterfaceVTable vtable{OnMethodCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a caller that sees the name
        // finds the object behind it.
        registration = g_dbus_connection_register_object(m_connection, kPath, node->interfaces[0], &vtable, this,
                                                         nullptr, nullptr);
        // The flag 4 asks not to be queued: if the name has an owner already, the reply is
        // something other than 1 and Start returns false.
        GVariant* reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kName, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            named = registration != 0 && result == 1; // the primary owner
            g_variant_unref(reply);
        }
    }
    {
        // Done after a failure too, or Start would wait forever.
        std::lock_guard lock(m_lock);
        m_ready = true;
        m_named = named;
    }
    m_changed.notify_all();
    for (;;) {
        {
            // The lock covers only the look at the flag. OnCall takes the same lock from inside
            // the iteration below, and holding it there would block the thread on itself.
            std::lock_guard lock(m_lock);
            if (m_stop)
                break;
        }
        g_main_context_iteration(m_context, TRUE);
    }
    if (registration)
        g_dbus_connection_unregister_object(m_connection, registration);
    if (node)
        g_dbus_node_info_unref(node);
    if (m_connection) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    g_main_context_pop_thread_default(m_context);
}

// Each branch answers the invocation exactly once; a call left unanswered would keep its caller
// waiting until its time-out.
void FakeNotificationService::OnCall(const char* method, void* parametersData, void* invocationData)
{
    auto* parameters = static_cast<GVariant*>(parametersData);
    auto* invocation = static_cast<GDBusMethodInvocation*>(invocationData);
    const std::string name = method;
    if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "tests", "1", "1.2"));
    } else if (name == "GetCapabilities") {
        const char* caps[] = {"actions", "body"};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "Notify") {
        std::unique_lock lock(m_lock);
        // A refused notification is neither recorded nor given an id.
        if (m_refuse) {
            lock.unlock();
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Notifications.Refused",
                                                       "Refused by the test");
            return;
        }
        Shown shown{};
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // The "&s" strings point into the parameters and are copied before the reply; the iterator
        // and the hints are new references and are released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        shown.appName = app;
        shown.summary = summary;
        shown.body = body;
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action))
            shown.actions.push_back(action);
        g_variant_iter_free(actions);
        const gchar* category = nullptr;
        if (g_variant_lookup(hints, "category", "&s", &category))
            shown.category = category;
        g_variant_unref(hints);
        // A replacement keeps its id and takes none from the counter: calls replacing 0, 0 and 1
        // get 1, 2 and 1, and the next new one gets 3. Each call adds a record, so an id can occur
        // twice in m_shown.
        shown.id = replaces ? replaces : m_nextId++;
        m_shown.push_back(shown);
        lock.unlock();
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        {
            std::lock_guard lock(m_lock);
            m_closed.push_back(id);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // No destination means that every listener on the bus may hear it. Reason 3 is a close by
        // CloseNotification; the id is not checked against those shown.
        g_dbus_connection_emit_signal(m_connection, nullptr, kPath, kName, "NotificationClosed",
                                      g_variant_new("(uu)", id, 3u), nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

void FakeNotificationService::RefuseNotifications(bool refuse)
{
    std::lock_guard lock(m_lock);
    m_refuse = refuse;
}

// Needs a successful Start, since it sends on the service's connection. The action comes before
// the close with reason 2, dismissed by the user. The flush gets both out before returning, but
// the program hears them only when its main context runs.
void FakeNotificationService::Click(uint32_t id)
{
    g_dbus_connection_emit_signal(m_connection, nullptr, kPath, kName, "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    g_dbus_connection_emit_signal(m_connection, nullptr, kPath, kName, "NotificationClosed",
                                  g_variant_new("(uu)", id, 2u), nullptr);
    g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
}

// A copy, so the caller can go through it while the service's thread adds more.
std::vector<FakeNotificationService::Shown> FakeNotificationService::ShownNotifications()
{
    std::lock_guard lock(m_lock);
    return m_shown;
}

std::vector<uint32_t> FakeNotificationService::ClosedNotifications()
{
    std::lock_guard lock(m_lock);
    return m_closed;
}

bool PumpNotificationsUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Must not block, or window messages would wait for bus traffic. The short sleep below
        // comes only when both sources were idle.
        bool busy = g_main_context_iteration(nullptr, FALSE);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
            busy = true;
        }
        if (!busy)
            g_usleep(2000);
    }
    return true;
}
