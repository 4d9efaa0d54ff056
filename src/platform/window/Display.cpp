/*
 * Answers monitor queries from one shared list. Each query first takes a copy of the list through
 * Current() and works on that without the lock, so replacing the list does not disturb a query
 * under way. Handles come from list positions, so they hold good only for the list they were made
 * from.
 */
#include "platform/window/Display.h"

#include <mutex>

namespace {

std::mutex g_lock;

std::vector<DisplayMonitor>& Monitors()
{
    static std::vector<DisplayMonitor> monitors;
    return monitors;
}

// The monitors in use: the set ones, or the default screen.
std::vector<DisplayMonitor> Current()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!Monitors().empty())
        return Monitors();
    return {DisplayMonitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, true}};
}

// Monitor handles are their position in the list, plus one.
HMONITOR HandleOf(size_t index)
{
    // The one added keeps the first monitor's handle from being null: index 0 becomes 1.
    return reinterpret_cast<HMONITOR>(index + 1);
}

} // namespace

BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC procedure, LPARAM data)
{
    if (!procedure || dc || clip) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto monitors = Current();
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT rect = monitors[i].monitor;
        // The lock is not held here, so the procedure may itself call functions that take it.
        if (!procedure(HandleOf(i), nullptr, &rect, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    auto monitors = Current();
    auto index = reinterpret_cast<uintptr_t>(monitor);
    // With two monitors the handles 1 and 2 pass and 3 fails.
    if (!info || info->cbSize < sizeof(MONITORINFO) || index == 0 || index > monitors.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DisplayMonitor& m = monitors[index - 1];
    info->rcMonitor = m.monitor;
    info->rcWork = m.work;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    auto monitors = Current();
    // If no monitor is marked primary, the first one stands in.
    size_t primary = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (PtInRect(&monitors[i].monitor, point))
            return HandleOf(i);
        if (monitors[i].primary)
            primary = i;
    }
    return flags == 0 ? nullptr : HandleOf(primary); // MONITOR_DEFAULTTONULL is 0
}

void SetDisplayMonitors(const std::vector<DisplayMonitor>& monitors)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Monitors() = monitors;
}
