// CGtkSystemEvents: the session's and the machine's events from logind on the system bus, sent to
// every top-level window of the thread that made the object, as the platform sends them: a coming
// sleep gives WM_POWERBROADCAST PBT_APMSUSPEND and the wake-up PBT_APMRESUMESUSPEND; a coming
// shutdown gives WM_QUERYENDSESSION, then WM_ENDSESSION. A delay inhibitor is held meanwhile, so the
// windows answer (and save) before the machine goes, and released once they have. Without a system bus
// one log line says so and nothing else happens.
#pragma once

#include "platform/window/SystemEvents.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

class CGtkSystemEvents {
public:
    CGtkSystemEvents();
    ~CGtkSystemEvents();
    CGtkSystemEvents(const CGtkSystemEvents&) = delete;
    CGtkSystemEvents& operator=(const CGtkSystemEvents&) = delete;

    bool Connected() const { return m_bus != nullptr; }
    bool HoldsInhibitor() const { return m_inhibitor >= 0; }

    // For the signal handler.
    void OnSignal(const char* name, GVariant* parameters);

private:
    void TakeInhibitor();
    void ReleaseInhibitor();

    GDBusConnection* m_bus = nullptr;
    unsigned m_subscription = 0;
    int m_inhibitor = -1;
};
