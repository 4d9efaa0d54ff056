// CGtkSystemEvents: the session's and the machine's events from logind on the system bus, sent to
// every top-level window of the thread that made the object, as the platform sends them: a coming
// sleep gives WM_POWERBROADCAST PBT_APMSUSPEND and the wake-up PBT_APMRESUMESUSPEND; a coming
// shutdown gives WM_QUERYENDSESSION, then WM_ENDSESSION. A delay inhibitor is held meanwhile, so the
// windows answer (and save) before the machine goes, and released once they have. The program's
// session going to the background (another user's session on the screen) and coming back gives
// WM_WTSSESSION_CHANGE WTS_CONSOLE_DISCONNECT and WTS_CONSOLE_CONNECT. Without a system bus one log
// line says so and none of these come.
// A set clock (by hand, by a time server's jump; not the daylight-saving change, which moves no
// clock) gives WM_TIMECHANGE, bus or no bus.
// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in the terminal, the terminal closed) end the session the
// same way: the windows hear WM_QUERYENDSESSION and WM_ENDSESSION, and the program closes as at a
// shutdown, its work saved and its database closed.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/window/SystemEvents.h"

#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

class QRVN_GTK_EXPORT CGtkSystemEvents {
public:
    CGtkSystemEvents();
    ~CGtkSystemEvents();
    CGtkSystemEvents(const CGtkSystemEvents&) = delete;
    CGtkSystemEvents& operator=(const CGtkSystemEvents&) = delete;

    bool Connected() const { return m_bus != nullptr; }
    bool HoldsInhibitor() const { return m_inhibitor >= 0; }
    // Whether the session's changes are followed (logind named the program's session).
    bool FollowsSession() const { return m_sessionSubscription != 0; }
    // Whether a clock set is noticed (the kernel's cancel-on-set timer exists).
    bool WatchesClock() const { return m_clockFd >= 0; }
    // Whether the termination signals end the session (their sources are in the main loop).
    bool WatchesTermination() const { return !m_signalSources.empty(); }

    // For the signal handlers.
    void OnSignal(const char* name, GVariant* parameters);
    void OnSessionPropertiesChanged(GVariant* parameters);
    void OnClockSet();
    void OnTerminationSignal(int signal);

private:
    void TakeInhibitor();
    void ReleaseInhibitor();
    void FollowSession();
    void WatchClock();
    bool ArmClockTimer();
    void WatchTermination();
    void EndSession();

    GDBusConnection* m_bus = nullptr;
    unsigned m_subscription = 0;
    unsigned m_sessionSubscription = 0;
    bool m_sessionActive = true; // a program starts in the session on the screen
    int m_inhibitor = -1;
    int m_clockFd = -1;
    unsigned m_clockSource = 0;
    std::vector<unsigned> m_signalSources;
    bool m_sessionEnded = false;
};
