/*
 * Answers the time from a replaceable function, read once per call, or from GetTickCount when
 * null.
 */
#include "controls/ControlClock.h"

#include "platform/dates/Clock.h"

#include <atomic>

namespace {
std::atomic<DWORD (*)()> g_clock{nullptr};
}

DWORD ControlClockNow()
{
    DWORD (*clock)() = g_clock.load();
    return clock ? clock() : GetTickCount();
}

void SetControlClock(DWORD (*clock)()) { g_clock = clock; }
