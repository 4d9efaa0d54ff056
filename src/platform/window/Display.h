// Display: the monitors of the screen. Without a display there is one primary monitor of a settable
// size (1920 x 1080 unless a backend or a test sets others), whose work area is the whole monitor.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/WindowTypes.h"

#include <vector>

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

struct QRVN_PLATFORM_EXPORT MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data);

// Calls the procedure for every monitor (the clip rectangle and device context are not supported and
// must be null) until it returns FALSE.
QRVN_PLATFORM_EXPORT BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC procedure, LPARAM data);
QRVN_PLATFORM_EXPORT BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info); // cbSize must be set
QRVN_PLATFORM_EXPORT HMONITOR MonitorFromPoint(POINT point, DWORD flags);

struct QRVN_PLATFORM_EXPORT DisplayMonitor {
    RECT monitor;
    RECT work;
    bool primary;
};
// Replaces the monitors (a display backend at start-up, or a test); an empty list restores the default.
QRVN_PLATFORM_EXPORT void SetDisplayMonitors(const std::vector<DisplayMonitor>& monitors);
