/*
 * Decides whether this start becomes the running program or passes its request on and ends. Decide
 * creates the named mutex: if it is new, the command line is dealt with here, otherwise HandOver
 * sends requests through SendToRunningCopy and ends the start on every path. MakeCommandLineRecord
 * and ReadCommandLineRecord are the two ends of one byte format, so they and the constants in the
 * header must change together.
 */
#include "app/SingleInstance.h"

#include "app/CInstanceListener.h"
#include "app/InstanceRequest.h"
#include "core/log/ProductInfo.h"
#include "core/paths/Profile.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/MainCommands.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char16_t* kRunKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char16_t* kPathTooLong =
    u"The path is longer than 259 characters, so it cannot be handed to the running copy of the program:\n\n%s";

// Returns whether the request got through (ERROR_SUCCESS) or why not; the answer in result is
// dropped, so a caller that needs it must build its own request, as RunningCopyHasWindow does.
DWORD Ask(UINT kind, UINT message, WPARAM wParam, const char16_t* name = nullptr, std::vector<uint8_t> data = {},
          ULONG_PTR dwData = 0)
{
    CInstanceRequest request;
    request.kind = InstanceRequestKind(kind);
    request.message = message;
    if (name)
        request.name = name;
    request.wParam = wParam;
    request.dwData = dwData;
    request.data = std::move(data);
    int64_t result = 0;
    return SendToRunningCopy(instance::kTrayClass, request, result);
}

DWORD Send(UINT message, WPARAM wParam)
{
    return Ask(UINT(InstanceRequestKind::Send), message, wParam);
}

// Whether the running copy has a window of the class (asking for the hidden frame's own class is the
// original's lookup of the running copy).
bool RunningCopyHasWindow(const char16_t* className)
{
    CInstanceRequest request;
    request.kind = InstanceRequestKind::FindWindow;
    request.name = className;
    int64_t found = 0;
    // A failed request counts as no window, so a copy that does not answer looks the same as one
    // without the window.
    return SendToRunningCopy(instance::kTrayClass, request, found) == ERROR_SUCCESS && found != 0;
}

} // namespace

std::vector<uint8_t> MakeCommandLineRecord(int mode, const CString& path)
{
    // 259 characters and the terminator make 260 units; with the 4 bytes of the mode that is 4 +
    // 520 = 524, the whole record.
    if (path.GetLength() > instance::kMaxRecordPath)
        return {};
    // The zero fill supplies the path's terminator, which the loop below does not write.
    std::vector<uint8_t> record(instance::kRecordSize, 0);
    // Low byte first, whatever the machine's own order: mode 0x0102 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        record[i] = uint8_t(uint32_t(mode) >> (8 * i));
    for (int i = 0; i < path.GetLength(); ++i) {
        record[4 + 2 * i] = uint8_t(path[i]);
        record[5 + 2 * i] = uint8_t(path[i] >> 8);
    }
    return record;
}

bool ReadCommandLineRecord(ULONG_PTR id, const uint8_t* data, size_t size, int& mode, CString& path)
{
    // The exact size is checked before any byte is read; the last one the loop below can touch is
    // 5 + 2 * 259 = 523.
    if (id != instance::kCommandLineRecordId || size != instance::kRecordSize || !data)
        return false;
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // run into the sign of an int. The mode is stored before the path is checked: after false, its
    // value means nothing.
    mode = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    // The path ends at its terminator, at unit 259 at the latest. A record without one is refused:
    // cut at the bound, its path could name another file, which would then be imported.
    std::u16string units;
    for (int i = 0; i <= instance::kMaxRecordPath; ++i) {
        const char16_t unit = char16_t(data[4 + 2 * i] | data[5 + 2 * i] << 8);
        if (!unit) {
            path = CString(units.c_str());
            return true;
        }
        units += unit;
    }
    return false;
}

// Only the two import modes name files; for any other mode the text passes through untouched,
// since joining a folder to it would spoil it.
CString AbsoluteItemPath(int mode, const CString& path)
{
    if ((mode != cmdline::kImportICalendar && mode != cmdline::kImportVCard) || path.IsEmpty() || path[0] == u'/')
        return path;
    std::error_code error;
    // The overload with an error code does not throw, for example when the working folder has been
    // deleted; the path then stays relative.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return path;
    // Normalising works on the text alone, so the file need not exist: "../a.ics" in /home/u/docs
    // becomes /home/u/a.ics.
    const std::string joined = (folder / platform::Utf16ToUtf8(path.GetString())).lexically_normal().string();
    return CString(platform::Utf8ToUtf16(joined).c_str());
}

void RemoveAutostartEntry()
{
    HKEY key = nullptr;
    // The right to set values is enough to delete one. A key that cannot be opened ends the work
    // silently.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, product::kName);
    RegCloseKey(key);
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

void CSingleInstance::Release()
{
    if (m_mutex)
        CloseHandle(m_mutex);
    // Cleared so that a second call, such as the destructor's after an explicit Release, does not
    // close the handle twice.
    m_mutex = nullptr;
}

InstanceOutcome CSingleInstance::Decide(const CCommandLineInfo& info)
{
    m_mutex = CreateMutexW(nullptr, TRUE, instance::kMutexName);
    // The last error must be read straight after CreateMutexW, before another call can replace it.
    // For an existing name the call still succeeds and returns a handle, so only this code tells
    // the two cases apart.
    const bool existed = m_mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (existed)
        return HandOver(info);
    // Set for each start that found no other copy, including one that ends below because it only
    // had to uninstall or quit; IsFirst alone does not mean that the start-up goes on.
    m_first = true;
    switch (info.action) {
    case CommandLineAction::Uninstall:
        RemoveAutostartEntry();
        return InstanceOutcome::EndStart;
    case CommandLineAction::Quit:
        return InstanceOutcome::EndStart;
    case CommandLineAction::Start:
        break;
    }
    return InstanceOutcome::FirstInstance;
}

InstanceOutcome CSingleInstance::HandOver(const CCommandLineInfo& info)
{
    // The mutex can exist while its owner has no hidden frame or does not answer, as early in its
    // start or late in its exit. This start then ends without sending anything, and the hand-over
    // error stays 0.
    if (!RunningCopyHasWindow(instance::kTrayClass))
        return InstanceOutcome::EndStart;
    if (info.action == CommandLineAction::Uninstall) {
        // The result is not looked at: the autostart entry is removed here even if the running
        // copy did not take the command.
        Send(WM_COMMAND, cmd::kUninstall);
        RemoveAutostartEntry();
        return InstanceOutcome::EndStart;
    }
    if (info.action == CommandLineAction::Quit) {
        Send(WM_COMMAND, cmd::kExit);
        return InstanceOutcome::EndStart;
    }
    // The running copy runs as the same user (its socket hears no other), so the original's test of
    // a copy with more rights has nothing to find here.
    if (!info.path.IsEmpty()) {
        // Has to happen in this process, whose working folder the relative path refers to.
        const CString path = AbsoluteItemPath(info.mode, info.path);
        std::vector<uint8_t> record = MakeCommandLineRecord(info.mode, path);
        if (record.empty()) {
            // Cut, the path would name another file, which the running copy would then import.
            CString text;
            text.Format(kPathTooLong, path.GetString());
            MessageBoxW(nullptr, text, product::kName, MB_OK | MB_ICONWARNING | MB_TOPMOST);
            return InstanceOutcome::EndStart;
        }
        // The only request whose error is kept, for GetHandOverError. The record is moved into the
        // request and is empty from here on.
        m_handOverError = Ask(UINT(InstanceRequestKind::Send), WM_COPYDATA, 0, nullptr, std::move(record),
                              instance::kCommandLineRecordId);
        return InstanceOutcome::EndStart;
    }
    // The beep needs both an open main window in the running copy and a stored non-zero "B2"; it
    // sounds from this process.
    if (RunningCopyHasWindow(instance::kMainClass) && GetProfileInt(u"Common", u"B2", 0) != 0)
        MessageBeep(MB_ICONWARNING);
    // The message number is 0 because this one is given by its name. It goes out before the
    // command that restores the window.
    Ask(UINT(InstanceRequestKind::Post), 0, 0, instance::kTaskbarCreated);
    Ask(UINT(InstanceRequestKind::Post), WM_COMMAND, cmd::kRestoreWindow);
    return InstanceOutcome::EndStart;
}
