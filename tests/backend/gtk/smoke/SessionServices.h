// SessionServices: what a desktop session gives the program, made privately for the smoke test: a
// session bus of its own (dbus-daemon, whose address the test waits for), a notification server on it
// that records every notification it is sent, and a tray host (trayer) on the test's X display.
// GLib only, apart from the platform's headers.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gtksmoke {

// A child process ended (and waited for) when the object goes.
class CChild {
public:
    CChild() = default;
    ~CChild();
    CChild(const CChild&) = delete;
    CChild& operator=(const CChild&) = delete;
    // Starts the program; with announceFd >= 0 "{fd}" in the arguments becomes a pipe's descriptor
    // whose first line, the child's announcement, is waited for and returned in firstLine. False when
    // it did not start or announced nothing.
    bool Start(const std::vector<std::string>& argv, int announceFd, std::string* firstLine);

private:
    int m_pid = -1;
};

struct RecordedNotification {
    std::string summary;
    std::string body;
    int timeout = 0;
};

class CFakeNotificationServer {
public:
    // Serves org.freedesktop.Notifications on the bus at the address from a thread of its own; the
    // constructor returns once the name is owned. onNotify is called (on that thread) after each call.
    CFakeNotificationServer(const std::string& busAddress, std::function<void()> onNotify);
    ~CFakeNotificationServer();
    bool Ready() const { return m_ready; }
    std::vector<RecordedNotification> Notifications();

    // For the D-Bus handler.
    void Record(RecordedNotification note);

private:
    void Serve(std::string address);

    std::function<void()> m_onNotify;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ready = false;
    std::vector<RecordedNotification> m_notes;
    void* m_loop = nullptr; // GMainLoop of the server's thread
    std::thread m_thread;
};

// logind's manager as far as the program uses it: delay inhibitors (the far end of each is kept, so the
// fake sees when the program lets go) and the PrepareForSleep and PrepareForShutdown signals.
class CFakeLogin1 {
public:
    explicit CFakeLogin1(const std::string& busAddress); // returns once the name is owned
    ~CFakeLogin1();
    bool Ready() const { return m_ready; }
    // Emits the signal from the server's thread.
    void Emit(const char* signal, bool starting);
    int InhibitorsTaken();
    // Whether a program still holds an inhibitor it was given.
    bool InhibitorHeld();

    // For the D-Bus handler: a new inhibitor; gives the descriptor to send.
    int NewInhibitor();

private:
    void Serve(std::string address);

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ready = false;
    int m_taken = 0;
    std::vector<int> m_farEnds;
    void* m_loop = nullptr;
    void* m_context = nullptr;
    void* m_bus = nullptr;
    std::thread m_thread;
};

} // namespace gtksmoke
