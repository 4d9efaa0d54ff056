/*
 * Gathers small services around windows and the process: finding an owner for dialogs, checking
 * the user's rights, giving memory back, moving controls, loading icons, scaling by DPI, looking
 * at monitors and reading data objects. The screen DPI and the version class are shared state from
 * which icon, font and check box measures are computed. The check box size alone is cached, so
 * both setters drop it. GetClipboardText asks which text format is offered and fetches it through
 * GetDataObjectGlobal, whose memory block the caller has to free.
 */
#include "core/windowing/WindowHelpers.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CoreWindows.h"
#include "platform/window/DataObject.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemMetrics.h"
#include "platform/base/UserAccounts.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> g_dpiX{96};
std::atomic<int> g_dpiY{96};
std::atomic<int> g_versionClass{7};
// A side of 0 means that the size has not been computed yet.
SIZE g_checkBoxSize{0, 0}; // user-interface thread only

CString LastErrorDetails(DWORD error)
{
    CString text;
    text.Format(u"System error %u", static_cast<unsigned>(error));
    return text;
}

} // namespace

// ---- owners ---------------------------------------------------------------------------------

HWND GetActiveOwnerWindow()
{
    const CCoreWindows& windows = GetCoreWindows();
    // The order is the preference, and IsWindow skips a handle whose window is gone. The last
    // active pop-up is taken so that a new box belongs to the dialog already open on top, not to
    // the window below it.
    for (HWND candidate : {windows.mainWindow, windows.hiddenFrame, windows.frameworkMainWnd})
        if (candidate && IsWindow(candidate))
            return GetLastActivePopup(candidate);
    return nullptr;
}

void BringMainWindowToFront(HWND fallback)
{
    const CCoreWindows& windows = GetCoreWindows();
    HWND window = nullptr;
    for (HWND candidate : {windows.mainWindow, windows.hiddenFrame})
        if (candidate && IsWindow(candidate)) {
            window = candidate;
            break;
        }
    if (window) {
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
    } else {
        // The fallback counts only when neither window exists, and it is not restored when
        // minimised.
        window = fallback;
    }
    if (!window || !IsWindow(window))
        return;
    SetForegroundWindow(GetLastActivePopup(window));
}

// ---- process and system ---------------------------------------------------------------------

HRESULT IsProcessElevated(HANDLE process, bool* elevated)
{
    if (!elevated)
        return E_POINTER;
    // Only the own process can be asked (other processes' rights are not ours to read).
    if (process != GetCurrentProcess()) {
        // On this path *elevated stays unwritten, so a caller must look at the result first.
        GetAppLog()->LogError(E_FAIL, u"The process cannot be queried for its rights.", CString(), 3, __FILE__,
                              __LINE__);
        return E_FAIL;
    }
    *elevated = ::geteuid() == 0;
    return S_OK;
}

bool IsUserAdmin()
{
    if (::geteuid() == 0 || ::getuid() == 0)
        return true;
    // A size of 0 only asks for the number of supplementary groups.
    int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // If the list has grown in between, this gives -1, the loop does not run and the answer is
    // false.
    count = ::getgroups(count, groups.data());
    for (int i = 0; i < count; ++i) {
        if (groups[static_cast<size_t>(i)] == 0)
            return true;
        if (std::optional<std::string> name = platform::LookUpGroupName(groups[static_cast<size_t>(i)])) {
            if (*name == "sudo" || *name == "admin" || *name == "wheel")
                return true;
        }
    }
    return false;
}

bool IsWow64()
{
    return false;
}

namespace {

// The free pages of the heap the process runs on go back to the system: glibc's through malloc_trim, and
// tcmalloc's (which the programs link where it is installed, ahead of glibc's) through its own call, which
// keeps them otherwise. It is looked up, so that a program on glibc's heap alone links and runs as well.
void ReleaseFreeHeapPages()
{
    ::malloc_trim(0);
    using ReleaseCall = void (*)();
    // Looked up once, at the first call, and kept; null when no loaded library exports it.
    static const auto release =
        reinterpret_cast<ReleaseCall>(::dlsym(RTLD_DEFAULT, "MallocExtension_ReleaseFreeMemory"));
    if (release != nullptr)
        release();
}

} // namespace

void TrimWorkingSet()
{
    // Memory is given back only while there is no main window.
    HWND mainWindow = GetCoreWindows().mainWindow;
    if (mainWindow && IsWindow(mainWindow))
        return;
    ReleaseFreeHeapPages();
    // The resident size now and its peak take the place of the working-set limits.
    std::ifstream status("/proc/self/status");
    unsigned long long residentKb = 0, peakKb = 0;
    bool haveResident = false, havePeak = false;
    std::string line;
    while (std::getline(status, line)) {
        // The blank in the pattern matches whatever white space follows the colon; 1 means that
        // the number was read.
        if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &residentKb) == 1)
            haveResident = true;
        else if (std::sscanf(line.c_str(), "VmHWM: %llu kB", &peakKb) == 1)
            havePeak = true;
    }
    if (!haveResident || !havePeak) {
        DWORD error = Win32ErrorFromErrno(errno ? errno : ENOENT);
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), u"The memory use of the process cannot be read.",
                              LastErrorDetails(error), 2, __FILE__, __LINE__);
        return;
    }
    CString text;
    // The file counts in units of 1024 bytes: 2048 kB are logged as 2097152.
    text.Format(u"%llu %llu", residentKb * 1024, peakKb * 1024);
    GetAppLog()->WriteLine(text, 0, __FILE__, __LINE__);
}

// ---- layout and icons -----------------------------------------------------------------------

bool RepositionControls(HWND parent, int dx, int dy, const REPOSITIONCONTROL* controls, int count)
{
    if (count < 0 || (count > 0 && !controls))
        return false;
    HDWP batch = BeginDeferWindowPos(count);
    if (!batch)
        return false;
    for (int i = 0; i < count; ++i) {
        const REPOSITIONCONTROL& entry = controls[i];
        // idKind tells whether handle holds a control id of the parent or the window handle
        // itself.
        HWND window = entry.idKind ? GetDlgItem(parent, static_cast<int>(entry.handle))
                                   : reinterpret_cast<HWND>(entry.handle);
        // A missing control is skipped and the others still move.
        if (!window || !IsWindow(window))
            continue;
        RECT rect;
        GetWindowRect(window, &rect);
        // GetWindowRect gives screen coordinates, but a child window is placed in its parent's
        // client coordinates; the rectangle is mapped as two points.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        // At most one of these moves is applied, the first that matches; it shifts the whole
        // rectangle and keeps its size.
        if (entry.moveFlags & RCF_MOVE_X)
            OffsetRect(&rect, dx, 0);
        else if (entry.moveFlags & RCF_MOVE_Y)
            OffsetRect(&rect, 0, dy);
        else if (entry.moveFlags & RCF_MOVE_XY)
            OffsetRect(&rect, dx, dy);
        // An edge flag moves that edge alone and so changes the size: with dx = 20 and only
        // RCF_RIGHT, a control 100 wide becomes 120 wide and its left edge stays. Edge flags add
        // to each other and to a move.
        if (entry.moveFlags & RCF_TOP)
            rect.top += dy;
        if (entry.moveFlags & RCF_BOTTOM)
            rect.bottom += dy;
        if (entry.moveFlags & RCF_LEFT)
            rect.left += dx;
        if (entry.moveFlags & RCF_RIGHT)
            rect.right += dx;
        // The returned handle may differ from the one passed in, so it must replace batch for the
        // next round.
        batch = DeferWindowPos(batch, window, nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                               SWP_NOZORDER | static_cast<UINT>(entry.swpFlags));
        if (!batch)
            return false; // the batch is abandoned
    }
    // No window has moved until this call, which applies the whole batch together.
    return EndDeferWindowPos(batch) != FALSE;
}

int GetLargeIconSize()
{
    int versionClass = GetMetricsVersionClass();
    // The initial class 7 gives a base of 24, which at 144 DPI becomes 24 * 144 / 96 = 36.
    int size = versionClass < 4 ? 16 : (versionClass == 4 ? 32 : 24);
    return MulDiv(size, GetScreenDpiY(), 96);
}

int GetSmallIconSize()
{
    return MulDiv(16, GetScreenDpiY(), 96);
}

// Either pointer may be null to skip that size. The sizes follow the current DPI, so icons loaded
// before a change of DPI keep their old size.
void LoadIconPair(UINT iconId, HICON* largeIcon, HICON* smallIcon)
{
    if (largeIcon) {
        int size = GetLargeIconSize();
        *largeIcon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size,
                                                   LR_DEFAULTCOLOR));
    }
    if (smallIcon) {
        int size = GetSmallIconSize();
        *smallIcon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size,
                                                   LR_DEFAULTCOLOR));
    }
}

// The window takes the icons over: a later call destroys them once they are replaced, so the
// caller must neither destroy them nor share them with another window.
void SetWindowIcons(HWND window, HICON largeIcon, HICON smallIcon)
{
    auto previousBig = reinterpret_cast<HICON>(
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon)));
    auto previousSmall = reinterpret_cast<HICON>(
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon)));
    // An icon set again is in use still: only icons the window no longer holds are destroyed.
    if (previousBig && previousBig != largeIcon && previousBig != smallIcon)
        DestroyIcon(previousBig);
    // The last test keeps an icon that served as both big and small from being destroyed twice.
    if (previousSmall && previousSmall != smallIcon && previousSmall != largeIcon && previousSmall != previousBig)
        DestroyIcon(previousSmall);
}

// ---- metrics --------------------------------------------------------------------------------

int GetScreenDpiX()
{
    return g_dpiX;
}

int ScaleWidthToScreen(int pixels)
{
    // MulDiv rounds to the nearest: 5 pixels at 120 DPI are 6.25 and become 6.
    return MulDiv(pixels, GetScreenDpiX(), 96);
}

int ScaleHeightToScreen(int pixels)
{
    return MulDiv(pixels, GetScreenDpiY(), 96);
}

int GetScreenDpiY()
{
    return g_dpiY;
}

void SetScreenDpi(int dpiX, int dpiY)
{
    // A value of 0 or less falls back to 96, the scale of one to one.
    g_dpiX = dpiX > 0 ? dpiX : 96;
    g_dpiY = dpiY > 0 ? dpiY : 96;
    // The cached size belongs to the old DPI; writing it here binds this function to the
    // user-interface thread.
    g_checkBoxSize = SIZE{0, 0};
    // The window frames and system metrics follow the same DPI.
    SetSystemDpi(UINT(g_dpiY.load()));
}

int GetMetricsVersionClass()
{
    return g_versionClass;
}

void SetMetricsVersionClass(int versionClass)
{
    g_versionClass = versionClass > 0 ? versionClass : 7;
    g_checkBoxSize = SIZE{0, 0};
}

SIZE GetCheckBoxSize()
{
    if (g_checkBoxSize.cx != 0 && g_checkBoxSize.cy != 0)
        return g_checkBoxSize;
    const int dpiX = GetScreenDpiX();
    const int dpiY = GetScreenDpiY();
    const int versionClass = GetMetricsVersionClass();
    auto square = [](int side) { return SIZE{side, side}; };
    SIZE size;
    // The vertical DPI picks the step. With class 7, 96 gives 13, 144 gives 20, 192 gives 26 and
    // 288 gives 40. From 120 to 143 and above 288 the 13 is scaled instead: 120 in both directions
    // gives 16.25, rounded to 16.
    if (dpiY < 120)
        size = square(13);
    else if (dpiY < 144 || dpiY > 288)
        size = SIZE{MulDiv(13, dpiX, 96), MulDiv(13, dpiY, 96)};
    else if (dpiY < 168)
        size = square(versionClass == 3 ? 16 : 20);
    else if (dpiY < 192)
        size = square(versionClass == 3 ? 23 : 20);
    else if (dpiY < 288)
        size = square(versionClass == 4 ? 20 : 26);
    else
        size = square(40);
    g_checkBoxSize = size;
    return size;
}

int GetCheckBoxMargin(BOOL flag)
{
    const int dpi = GetScreenDpiY();
    // The steps run downwards and the first match counts: 216 DPI falls into the step of 192 and
    // gives 9 with the flag, 7 without.
    if (dpi >= 288)
        return flag ? 21 : 19;
    if (dpi >= 240)
        return 15;
    if (dpi >= 192)
        return flag ? 9 : 7;
    if (dpi >= 144)
        return flag ? 4 : 2;
    if (dpi >= 120)
        return flag ? 0 : 2;
    return flag ? 1 : 0;
}

// A device context of this system is a screen context: the screen's DPI and a one-to-one mapping.
int FontPointsToHeight(HDC, int points, int minimumPoints)
{
    if (points < minimumPoints)
        points = minimumPoints;
    // A negative font height means the character height without internal leading: 9 points at 96
    // DPI give -(9 * 96 / 72) = -12.
    return -MulDiv(points, GetScreenDpiY(), 72);
}

int FontHeightToPoints(HDC, int height)
{
    // Expects the negative form: -12 at 96 DPI gives 9 points again.
    return -MulDiv(height, 72, GetScreenDpiY());
}

// ---- monitors -------------------------------------------------------------------------------

BOOL MaxWorkAreaHeightProc(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    // Points to the caller's running maximum, which must be set to a start value before the
    // enumeration.
    auto* height = reinterpret_cast<int32_t*>(data);
    // TRUE keeps the enumeration going, so one unreadable monitor does not hide the rest.
    if (!height || !GetMonitorInfoW(monitor, &info))
        return TRUE;
    *height = std::max<int32_t>(*height, RectHeight(info.rcWork));
    return TRUE;
}

BOOL LogMonitorProc(HMONITOR monitor, HDC, RECT*, LPARAM)
{
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    if (!GetMonitorInfoW(monitor, &info)) {
        DWORD error = GetLastError();
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), u"The monitor information cannot be read.",
                              LastErrorDetails(error), 3, __FILE__, __LINE__);
        return TRUE;
    }
    CString text;
    // A primary monitor of 1920 by 1080 at the origin is logged as "1 (0,0)(1920x1080)".
    text.Format(u"%d (%d,%d)(%dx%d)", (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0,
                static_cast<int>(info.rcMonitor.left), static_cast<int>(info.rcMonitor.top),
                static_cast<int>(RectWidth(info.rcMonitor)), static_cast<int>(RectHeight(info.rcMonitor)));
    GetAppLog()->WriteLine(text, 0, __FILE__, __LINE__);
    return TRUE;
}

// ---- data objects ---------------------------------------------------------------------------

HGLOBAL GetDataObjectGlobal(IDataObject* data, UINT format)
{
    if (!data)
        return nullptr;
    FORMATETC request{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{TYMED_NULL, nullptr, nullptr};
    HRESULT hr = data->GetData(&request, &medium);
    if (FAILED(hr)) {
        GetAppLog()->LogError(hr, u"The data object does not give the format.", CString(), 2, __FILE__, __LINE__);
        return nullptr;
    }
    if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
        GetAppLog()->LogError(DV_E_TYMED, u"The data object gave another medium than global memory.", CString(), 3,
                              __FILE__, __LINE__);
        // GetData succeeded, so the medium must be released although it is of no use here.
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    // A null pUnkForRelease leaves freeing to the receiver, so the block itself can be passed on;
    // either way the caller gets memory it must free.
    if (!medium.pUnkForRelease)
        return medium.hGlobal; // ours to keep

    // The source keeps the memory: take a copy and hand the original back.
    HGLOBAL copy = nullptr;
    size_t size = GlobalSize(medium.hGlobal);
    const void* source = GlobalLock(medium.hGlobal);
    if (source) {
        copy = GlobalAlloc(GMEM_MOVEABLE, size);
        if (void* target = copy ? GlobalLock(copy) : nullptr) {
            std::memcpy(target, source, size);
            GlobalUnlock(copy);
        } else if (copy) {
            // GlobalFree gives null on success, which marks the copy as failed for the test below.
            copy = GlobalFree(copy);
        }
        GlobalUnlock(medium.hGlobal);
    }
    // Must follow the copying, since the source may free its memory here.
    ReleaseStgMedium(&medium);
    if (!copy) {
        GetAppLog()->LogError(E_OUTOFMEMORY, u"The data of the data object could not be copied.", CString(), 3,
                              __FILE__, __LINE__);
        return nullptr;
    }
    GetAppLog()->WriteLine(u"The data object keeps its memory; a copy was taken.", 2, __FILE__, __LINE__);
    return copy;
}

namespace {
// Whether the data object offers the format as global memory.
bool Offers(IDataObject* data, UINT format)
{
    FORMATETC request{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data->QueryGetData(&request) == S_OK;
}
} // namespace

bool GetClipboardText(IDataObject* data, CString& text)
{
    if (!data)
        return false;
    // Unicode is preferred because CF_TEXT is limited to a code page. Asking first also avoids the
    // error that GetDataObjectGlobal logs for a format that is not there.
    const bool unicode = Offers(data, CF_UNICODETEXT);
    if (!unicode && !Offers(data, CF_TEXT))
        return false;
    HGLOBAL memory = GetDataObjectGlobal(data, unicode ? CF_UNICODETEXT : CF_TEXT);
    if (!memory)
        return false;
    const size_t size = GlobalSize(memory);
    const void* bytes = GlobalLock(memory);
    bool done = false;
    if (bytes) {
        // The text ends at its terminator or at the end of the block, whichever comes first.
        if (unicode) {
            const auto* units = static_cast<const char16_t*>(bytes);
            // A block of 8 bytes with "ab" and two zero units gives a count of 4 and a length of
            // 2.
            size_t count = size / sizeof(char16_t);
            size_t length = 0;
            while (length < count && units[length])
                ++length;
            text = CString(units, static_cast<int>(length));
        } else {
            const auto* chars = static_cast<const char*>(bytes);
            size_t length = strnlen(chars, size);
            text = CString(CStringA(chars, static_cast<int>(length)));
        }
        GlobalUnlock(memory);
        done = true;
    }
    // Freed also when the lock failed; text is then unchanged and the result false.
    GlobalFree(memory);
    return done;
}
