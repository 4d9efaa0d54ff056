// FakeNotificationService: a private session bus (GTestDBus, which points this process's
// DBUS_SESSION_BUS_ADDRESS at it) and, when asked, a desktop notification service on it that speaks
// org.freedesktop.Notifications on a thread of its own: it records what it is told and can click a
// notification ("ActionInvoked") or refuse to show one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _GTestDBus GTestDBus;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

class FakeNotificationService {
public:
    struct Shown {
        uint32_t id;
        std::string appName, summary, body, category;
        std::vector<std::string> actions; // key, label, key, label ...
    };

    FakeNotificationService(); // the bus alone
    ~FakeNotificationService();

    // Takes the service's name on the bus; false when that failed.
    bool Start();
    void RefuseNotifications(bool refuse);
    // The user clicks the notification's body.
    void Click(uint32_t id);

    std::vector<Shown> ShownNotifications();
    std::vector<uint32_t> ClosedNotifications();

    // Internal: the bus's calls, on the service's thread.
    void OnCall(const char* method, void* parameters, void* invocation);

private:
    void Run();

    std::optional<std::string> m_previousAddress; // the environment's bus before this one
    GTestDBus* m_bus = nullptr;
    GMainContext* m_context = nullptr;
    GDBusConnection* m_connection = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ready = false, m_named = false, m_stop = false, m_refuse = false;
    uint32_t m_nextId = 1;
    std::vector<Shown> m_shown;
    std::vector<uint32_t> m_closed;
};

// Runs the default GLib main context (where the program hears the service) and the thread's window
// messages until done() or the time-out.
bool PumpNotificationsUntil(const std::function<bool()>& done, int timeoutMs = 5000);
