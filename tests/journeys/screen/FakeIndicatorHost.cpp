/*
 * Plays the watcher that tray indicators register with on a session bus, then works the registered
 * indicator's menu from the panel's side. Call stores where the indicator lives; ReadMenu follows
 * that to the menu object, records its path and returns the top-level items; MenuLabels and
 * ClickMenuItem both build on ReadMenu. The three stored strings are shared state guarded by one
 * mutex. Until a program has registered, the menu reads as empty and clicks fail.
 */
#include "journeys/screen/FakeIndicatorHost.h"

#include <gio/gio.h>

namespace screenjourney {

namespace {
constexpr char kWatcherInterface[] = R"(<node><interface name='org.kde.StatusNotifierWatcher'>
<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>
<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>
<property name='RegisteredStatusNotifierItems' type='as' access='read'/>
<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>
<property name='ProtocolVersion' type='i' access='read'/>
<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>
</interface></node>)";

// A connection of the person's panel to the session bus, for the calls to the program's indicator.
GDBusConnection* Connect(const std::string& address)
{
    // The message bus flag makes GDBus send the bus's Hello, which gives the connection the unique
    // name it needs to call other clients. Gives null on failure; otherwise the caller owns the
    // reference.
    return g_dbus_connection_new_for_address_sync(
        address.c_str(), GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}
} // namespace

CFakeIndicatorHost::CFakeIndicatorHost(const std::string& busAddress) : m_address(busAddress)
{
    // The address is also kept in m_address because ReadMenu and ClickMenuItem open connections of
    // their own for their calls.
    Start(busAddress, kWatcherInterface, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher");
}

// The item names itself by its object path (its connection is the sender) or by a bus name.
void CFakeIndicatorHost::Call(const std::string& method, void* parameters, void* call)
{
    auto* invocation = static_cast<GDBusMethodInvocation*>(call);
    if (method == "RegisterStatusNotifierItem") {
        const gchar* named = nullptr;
        // "&s" borrows the text from the parameters, so it is copied into a std::string before
        // use.
        g_variant_get(static_cast<GVariant*>(parameters), "(&s)", &named);
        const std::string item = named ? named : "";
        std::lock_guard<std::mutex> lock(m_itemLock);
        // With "/org/example/Item" sent from :1.7, the service becomes ":1.7" and the path that
        // string; with "org.example.Item", the service is that name and the path the default
        // "/StatusNotifierItem".
        m_itemService = item.rfind('/', 0) == 0 ? g_dbus_method_invocation_get_sender(invocation) : item;
        m_itemPath = item.rfind('/', 0) == 0 ? item : "/StatusNotifierItem";
    }
    // Other methods, such as the host's registration, get the same empty reply, so no caller is
    // left waiting. The call also consumes the invocation.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

bool CFakeIndicatorHost::Registered()
{
    std::lock_guard<std::mutex> lock(m_itemLock);
    return !m_itemService.empty();
}

// The item's Menu property names the menu's object; its layout (dbusmenu) holds the items.
std::vector<CFakeIndicatorHost::MenuItem> CFakeIndicatorHost::ReadMenu()
{
    std::string service, path;
    {
        // Copied under the lock and released at once: the bus calls below can block for up to five
        // seconds each, and Call needs the same lock.
        std::lock_guard<std::mutex> lock(m_itemLock);
        service = m_itemService;
        path = m_itemPath;
    }
    const gchar* kNoProperties[] = {nullptr}; // all of them
    std::vector<MenuItem> items;
    if (service.empty())
        return items;
    GDBusConnection* bus = Connect(m_address);
    if (!bus)
        return items;
    GVariant* menu = g_dbus_connection_call_sync(bus, service.c_str(), path.c_str(), "org.freedesktop.DBus.Properties",
                                                 "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"),
                                                 G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    std::string menuPath;
    if (menu) {
        GVariant* value = nullptr;
        g_variant_get(menu, "(v)", &value);
        // A value of another type leaves menuPath empty, which skips the layout request below.
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
            menuPath = g_variant_get_string(value, nullptr);
        if (value)
            g_variant_unref(value);
        g_variant_unref(menu);
    }
    // Parent 0 is the menu's root and depth -1 asks for the whole tree. The reply is a revision
    // and the root node: id, properties, children.
    GVariant* layout = menuPath.empty() ? nullptr
                                        : g_dbus_connection_call_sync(bus, service.c_str(), menuPath.c_str(),
                                                                      "com.canonical.dbusmenu", "GetLayout",
                                                                      g_variant_new("(ii^as)", 0, -1, kNoProperties),
                                                                      G_VARIANT_TYPE("(u(ia{sv}av))"),
                                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (layout) {
        GVariant* root = g_variant_get_child_value(layout, 1);
        GVariant* children = g_variant_get_child_value(root, 2);
        // Only the root's direct children are listed; submenus are not entered. Each child comes
        // boxed in a variant.
        for (gsize i = 0; i < g_variant_n_children(children); ++i) {
            GVariant* boxed = g_variant_get_child_value(children, i);
            GVariant* child = g_variant_get_variant(boxed);
            MenuItem item;
            GVariant* properties = g_variant_get_child_value(child, 1);
            g_variant_get_child(child, 0, "i", &item.id);
            const gchar* label = nullptr;
            // An item without a label, such as a separator, stays in the list with an empty one.
            // "_Open" becomes "Open".
            if (g_variant_lookup(properties, "label", "&s", &label) && label)
                for (const gchar* c = label; *c; ++c)
                    if (*c != '_')
                        item.label += *c; // a mnemonic's mark is not shown
            items.push_back(item);
            g_variant_unref(properties);
            g_variant_unref(child);
            g_variant_unref(boxed);
        }
        g_variant_unref(children);
        g_variant_unref(root);
        g_variant_unref(layout);
    }
    // This connection is private to the call, so closing it disturbs no other user of the bus.
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    {
        std::lock_guard<std::mutex> lock(m_itemLock);
        m_menuPath = menuPath;
    }
    return items;
}

std::vector<std::string> CFakeIndicatorHost::MenuLabels()
{
    std::vector<std::string> labels;
    for (const MenuItem& item : ReadMenu())
        labels.push_back(item.label);
    return labels;
}

bool CFakeIndicatorHost::ClickMenuItem(const std::string& label)
{
    // Reading afresh gives current ids and also sets the m_menuPath used below. With equal labels
    // the first item is clicked.
    for (const MenuItem& item : ReadMenu()) {
        if (item.label != label)
            continue;
        std::string service, menuPath;
        {
            std::lock_guard<std::mutex> lock(m_itemLock);
            service = m_itemService;
            menuPath = m_menuPath;
        }
        GDBusConnection* bus = Connect(m_address);
        if (!bus)
            return false;
        GVariant* reply = g_dbus_connection_call_sync(bus, service.c_str(), menuPath.c_str(), "com.canonical.dbusmenu",
                                                      "Event",
                                                      g_variant_new("(isvu)", item.id, "clicked", g_variant_new_int32(0), 0u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
        // True means the program answered the event; an error or a timeout gives false.
        return reply != nullptr;
    }
    return false;
}

} // namespace screenjourney
