/*
 * Gathers facts about the machine and the running process and writes them to the application log
 * as short lines. Small helpers read text files and trim or split their values, the Log functions
 * each cover one subject, and most lines leave through Info at level 0.
 * WriteSystemInformationBlock fixes the order of the lines, and WriteSystemInformation puts the
 * command line and uptime in front of it. The one piece of shared state is g_startPriorityClass:
 * SetStartPriorityToNormal has to run before the start-up block, or the class the process began
 * with is lost.
 */
#include "app/SystemInformation.h"

#include "app/ProgramSettings.h"
#include "core/log/CEventLogHelper.h"
#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"
#include "core/log/WindowsVersion.h"
#include "core/paths/Profile.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/log/SimpleMail.h"
#include "db/LocalServer.h"
#include "db/ServiceState.h"
#include "draw/Gdi.h"
#include "draw/GdiTypes.h"
#include "draw/WindowSurfaces.h"
#include "platform/base/LocaleData.h"
#include "platform/base/MemoryStatus.h"
#include "platform/base/SystemInfo.h"
#include "platform/dates/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageCore.h"
#include "platform/window/Display.h"

#include "core/libraries/CurlLibrary.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr DWORD kNormalPriorityClass = 0x20;

void Info(const CString& text)
{
    QLOG_LINE(text, 0);
}

CString Wide(const std::string& text)
{
    return CString(platform::Utf8ToUtf16(text).c_str());
}

CString Number(long long value)
{
    CString text;
    text.Format(u"%lld", value);
    return text;
}

// Blanks and double quotes are stripped from both ends in any mix, while those inside the text
// stay: ' "us,de" ' becomes 'us,de'. Text made only of such characters becomes empty.
std::string Trimmed(std::string text)
{
    const char* blanks = " \t\r\n\"";
    text.erase(0, text.find_first_not_of(blanks));
    const size_t end = text.find_last_not_of(blanks);
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The value of KEY=value in a shell-style settings file (quotes removed); empty when missing.
std::string SettingOf(const std::string& file, const std::string& key, bool& readable)
{
    std::ifstream in(file);
    // Taken right after opening, so a caller can tell a file that cannot be opened from one that
    // merely lacks the key; both return an empty string.
    readable = bool(in);
    std::string line;
    // The first match wins. The key must start the line and be followed directly by "=", so an
    // indented or commented-out setting is passed over, and so is a longer key that begins the
    // same way.
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return Trimmed(line.substr(key.size() + 1));
    return std::string();
}

// The first line of a file, trimmed; empty when it cannot be read.
std::string FirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return Trimmed(line);
}

// Empty parts are kept because callers pair two lists by position: ",intl" gives an empty part and
// "intl". Empty text gives no parts at all.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    // getline reports nothing after a final comma, so the last empty part is added here: "us,"
    // gives "us" and an empty part.
    if (!text.empty() && text.back() == ',')
        parts.push_back(std::string());
    return parts;
}

// The original's priority classes for the process's nice value.
DWORD PriorityClass()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    // The bounds in numbers: -11 and below is high, -10 to -1 above normal, 0 normal, 1 to 18
    // below normal, 19 idle.
    if (nice < -10)
        return 0x80; // high
    if (nice < 0)
        return 0x8000; // above normal
    if (nice == 0)
        return kNormalPriorityClass;
    return nice >= 19 ? 0x40 : 0x4000; // idle, below normal
}

// The first getgroups call only asks for the number of groups, the second fills the list. A
// failure leaves nothing to loop over, and a group id without an entry is skipped. Root counts as
// an administrator whatever its groups are.
bool InAdministratorsGroup()
{
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (const group* g = ::getgrgid(groups[size_t(i)]))
            for (const char* name : {"sudo", "wheel", "admin"})
                if (std::string(g->gr_name) == name)
                    return true;
    return ::geteuid() == 0;
}

void LogMemory()
{
    MEMORYSTATUSEX memory {};
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString(u"GlobalMemoryStatusEx"));
        return;
    }
    CString text;
    // Shifting by 20 bits turns bytes into units of 1048576: 8589934592 bytes are logged as 8192.
    // Total memory comes first, then what is available.
    text.Format(u"%llu / %llu MB", (unsigned long long)(memory.ullTotalPhys >> 20),
                (unsigned long long)(memory.ullAvailPhys >> 20));
    Info(text);
}

void LogLocales()
{
    bool readable = false;
    const std::string system = SettingOf("/etc/default/locale", "LANG", readable);
    if (!readable)
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), CString(u"/etc/default/locale"));
    else
        Info(Wide(system.empty() ? "C" : system));
    Info(Wide(platform::GetUserLocaleName()));
    Info(CString(u"65001")); // the program's 8-bit texts are UTF-8
}

void LogIdentity()
{
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // This placeholder stays when the name cannot be read, so the identity line keeps its form
    // after the error line.
    CString computerName(u"<null>");
    if (GetComputerNameW(computer, &size))
        computerName = computer;
    else
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString(u"GetComputerNameW"));
    WCHAR user[UNLEN + 1] = {};
    // The call above may have changed size, so it is set again to the capacity of this buffer.
    size = UNLEN + 1;
    CString userName(u"<null>");
    if (GetUserNameW(user, &size))
        userName = user;
    else
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString(u"GetUserNameW"));
    Info(FormatIdentityLine(computerName, userName, InAdministratorsGroup(), ::geteuid() == 0));
}

void LogDisplay()
{
    HDC screen = GetDC(nullptr);
    Info(CString(u"clr:") + Number(GetDeviceCaps(screen, BITSPIXEL)));
    CString mailClient;
    GetDefaultMailClient(mailClient, true);
    Info(CString(u"MAPI ") + (CanUseSimpleMapi() ? u"1" : u"0"));
    CString dpi;
    dpi.Format(u"DPI cx=%d cy=%d", GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    Info(dpi);
    ReleaseDC(nullptr, screen);
    int monitors = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, RECT*, LPARAM count) -> BOOL {
            ++*reinterpret_cast<int*>(count);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    // The count needs a pass of its own because its line comes before those of the single
    // monitors.
    Info(Number(monitors));
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM) -> BOOL {
            MONITORINFO info {};
            info.cbSize = sizeof info;
            // Returning TRUE keeps the enumeration going; a monitor that gives no information just
            // has no line.
            if (!GetMonitorInfoW(monitor, &info))
                return TRUE;
            const RECT& r = info.rcMonitor;
            CString line;
            // A primary monitor at the origin reads "1 (0,0)(1920x1080)", one to its right "0
            // (1920,0)(1280x1024)".
            line.Format(u"%d (%d,%d)(%dx%d)", (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0, int(r.left), int(r.top),
                        int(r.right - r.left), int(r.bottom - r.top));
            QLOG_LINE(line, 0);
            return TRUE;
        },
        0);
}

// The priority class the process was started with, before SetStartPriorityToNormal; 0 until then.
DWORD g_startPriorityClass = 0;

// Values are logged in decimal: a process started at nice 10 and then set to normal gives 16384
// and 32. If the change failed, the same number appears twice.
void LogPriority(bool startUp)
{
    // The start-up's block comes after the first paint: the class the process began with, then the one
    // the start set.
    Info(Number(startUp && g_startPriorityClass != 0 ? g_startPriorityClass : PriorityClass()));
    if (startUp)
        Info(Number(PriorityClass()));
}

void LogAutostart()
{
    const CString command = RegReadString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                          u"Quorvane", u"");
    CString line;
    line.Format(u"Run (%s) [%u]", command.GetString(), UINT(programsettings::MainWindowAtStart()));
    Info(line);
}

std::string RawCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The kernel ends arguments with a NUL. Those at the end go first, so that they do not become
    // trailing spaces; the inner ones must be replaced because Wide stops at the first NUL.
    while (!all.empty() && all.back() == '\0')
        all.pop_back();
    for (char& c : all)
        if (c == '\0')
            c = ' ';
    return all;
}

} // namespace

// The space before the last part is always written, so a process without full rights gives "PC
// [user] std " with a blank at the end.
CString FormatIdentityLine(const CString& computer, const CString& user, bool administrator, bool elevated)
{
    return computer + u" [" + user + u"] " + (administrator ? u"admin" : u"std") + u" " + (elevated ? u"[RAA]" : u"");
}

void LogKeyboardLayouts(const std::string& keyboardFile)
{
    bool readable = false;
    const std::vector<std::string> layouts = SplitCommas(SettingOf(keyboardFile, "XKBLAYOUT", readable));
    if (!readable) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), Wide(keyboardFile));
        return;
    }
    const std::vector<std::string> variants = SplitCommas(SettingOf(keyboardFile, "XKBVARIANT", readable));
    // Layouts "us,de" with variants ",nodeadkeys" give "us*" and "de(nodeadkeys)". The variant
    // list may be shorter than the layout list; the remaining layouts are then logged by name
    // alone.
    for (size_t i = 0; i < layouts.size(); ++i) {
        std::string name = layouts[i];
        if (i < variants.size() && !variants[i].empty())
            name += "(" + variants[i] + ")";
        Info(Wide(name + (i == 0 ? "*" : "")));
    }
}

void LogDatabaseServiceState()
{
    const int service = CheckServiceState();
    if (service != kServiceNotInstalled)
        QLOG_LINE(CString(u"ZURIV ") + FormatHex32(uint32_t(service)).c_str(), 2);
}

void SetStartPriorityToNormal()
{
    // Must come before setpriority: PriorityClass reads the live nice value, which would already
    // be the new one afterwards.
    g_startPriorityClass = PriorityClass();
    // A refusal, such as for a user not allowed to lower the nice value, is only logged, and the
    // start goes on.
    if (::setpriority(PRIO_PROCESS, 0, 0) != 0)
        QLOG_ERROR(HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno)), CString(u"SetPriorityClass"));
}

void WriteSystemInformationBlock(bool startUp)
{
    if (!startUp)
        LogDatabaseServiceState();
    if (startUp) {
        CLogMan* log = GetAppLog();
        CString line;
        line.Format(u"%s [%d,%d]", log->GetFilePath().GetString(), log->m_flushEachLine ? 1 : 0,
                    log->m_includeItemTexts ? 1 : 0);
        Info(line);
    }
    Info(Number((long long)GetTickCount64()) + u" qrvn " + GetProgramVersionText());
    WCHAR system[kVersionTextLength + 1] = {};
    GetWindowsVersionText(system);
    Info(CString(system));
    LogMemory();
    Info(Wide(FirstLine("/sys/class/dmi/id/sys_vendor")));
    // The HTTP library opens at its first request: before it, the version it was built against.
    Info(IsCurlLoaded() ? Wide(curl_version()) : Wide("libcurl/" LIBCURL_VERSION " (opened at its first use)"));
    LogKeyboardLayouts("/etc/default/keyboard");
    LogLocales();
    LogIdentity();
    LogDisplay();
    LogPriority(startUp);
    LogAutostart();
    Info(CString(platform::GetUserLocaleData()->shortDate.c_str()));
    CStringArray addresses;
    GetLocalIPv4Addresses(addresses);
    if (startUp)
        return;
    Info(Number(UINT(programsettings::InternetProxyQuery())));
    if (programsettings::SystemEventsLogged())
        CEventLogHelper().LogSystemEvents();
    else
        QLOG_LINE(CString(u"EVR"), 2);
}

void WriteSystemInformation()
{
    Info(Wide("RL CMD \"" + RawCommandLine() + "\""));
    // Whole hours, rounded down: 5400000 ms of uptime is logged as "1h". The block that follows
    // gives the same counter in milliseconds.
    Info(Number((long long)(GetTickCount64() / 3600000)) + u"h");
    WriteSystemInformationBlock(false);
}
