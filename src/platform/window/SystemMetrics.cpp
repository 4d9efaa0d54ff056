#include "platform/window/SystemMetrics.h"

#include "platform/window/Display.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {
std::atomic<UINT> g_dpi{96};

constexpr const char* kLogindSessions = "/run/systemd/sessions/";
std::mutex g_sessionFolderLock;
std::string g_sessionFolder = kLogindSessions;

// logind keeps each session's state in a file named by the session; REMOTE=1 marks one over the
// network. A session id that could leave the folder is not read.
bool IsRemoteSession()
{
    const char* session = std::getenv("XDG_SESSION_ID");
    if (!session || !*session || std::string(session).find('/') != std::string::npos)
        return false;
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(g_sessionFolderLock);
        folder = g_sessionFolder;
    }
    std::ifstream state(folder + session);
    for (std::string line; std::getline(state, line);)
        if (line == "REMOTE=1")
            return true;
    return false;
}

// Windows 10's metrics at 96 DPI, by index; 0 where the index is not a size that scales.
int Base(int index)
{
    switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 23;
    case SM_CXSMSIZE: return 22;
    case SM_CYSMSIZE: return 22;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 19;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 15;
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_CXPADDEDBORDER: return 4;
    default: return 0;
    }
}
} // namespace

int GetSystemMetricsForDpi(int index, UINT dpi)
{
    if (index == SM_REMOTESESSION)
        return IsRemoteSession() ? 1 : 0;
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 1), &info);
        return index == SM_CXSCREEN ? RectWidth(info.rcMonitor) : RectHeight(info.rcMonitor);
    }
    // Borders and focus lines stay one pixel wide below twice the size, as on the platform.
    int base = Base(index);
    if (base == 1)
        return std::max(1, int(dpi / 96));
    return MulDiv(base, int(dpi), 96);
}

int GetSystemMetrics(int index)
{
    return GetSystemMetricsForDpi(index, g_dpi);
}

void SetSystemDpi(UINT dpi)
{
    g_dpi = dpi ? dpi : 96;
}

UINT GetDpiForSystem()
{
    return g_dpi;
}

void SetLogindSessionFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(g_sessionFolderLock);
    g_sessionFolder = folder ? folder : kLogindSessions;
}
