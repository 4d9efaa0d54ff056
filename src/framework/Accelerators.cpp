/*
 * Keeps accelerator tables in a process-wide map from handle value to entries and matches keyboard
 * messages against them. Tables come from an array or a program resource, and both ways end in
 * CreateAcceleratorTableW. TranslateAcceleratorW finds the first matching entry and sends its
 * command to the window as WM_COMMAND. One mutex guards the map for all threads, while the menu
 * loop flag belongs to each thread and turns translation off there.
 */
#include "framework/Accelerators.h"

#include "framework/ControlMessages.h"
#include "framework/Resources.h"
#include "platform/base/HandleValues.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
struct AcceleratorTables {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::vector<ACCEL>> tables;
};

AcceleratorTables& Tables()
{
    // The object is never deleted, so the tables stay usable while other static objects are
    // destroyed at exit.
    static AcceleratorTables* tables = new AcceleratorTables;
    return *tables;
}

thread_local bool t_menuLoop = false;

bool Down(int key)
{
    // GetKeyState reports a held key in the high bit; the low bit is the toggle state and is
    // masked out.
    return (GetKeyState(key) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, const MSG& msg)
{
    // F10 alone is a system key too: only the message's own flag or the key state says Alt is held.
    bool alt = (msg.lParam & KF_ALTDOWN_LPARAM) != 0 || Down(VK_MENU);
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        // Modifiers must match exactly, both those required and those absent: an entry for Ctrl+S
        // does not fire on Ctrl+Shift+S.
        return msg.wParam == entry.key && Down(VK_SHIFT) == bool(entry.fVirt & FSHIFT) &&
               Down(VK_CONTROL) == bool(entry.fVirt & FCONTROL) && alt == bool(entry.fVirt & FALT);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR)
        return false;
    // Shift and Ctrl are not compared for character entries, since they already shaped the
    // character that arrived.
    return msg.wParam == entry.key && alt == bool(entry.fVirt & FALT);
}
} // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(Tables().lock);
    HACCEL handle = reinterpret_cast<HACCEL>(platform::NewHandleValue());
    // The entries are copied, so the caller's array may go away after the call.
    Tables().tables.emplace(reinterpret_cast<uintptr_t>(handle), std::vector<ACCEL>(entries, entries + count));
    return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    std::lock_guard<std::mutex> guard(Tables().lock);
    return Tables().tables.erase(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int count)
{
    std::lock_guard<std::mutex> guard(Tables().lock);
    auto it = Tables().tables.find(reinterpret_cast<uintptr_t>(table));
    if (it == Tables().tables.end())
        return 0;
    // A null buffer asks for the number of entries, whatever the count says.
    if (!entries)
        return int(it->second.size());
    // Copies no more than the buffer takes: 5 entries and a count of 3 copy and return 3.
    int n = std::min<int>(count, int(it->second.size()));
    std::copy(it->second.begin(), it->second.begin() + n, entries);
    return n;
}

HACCEL LoadAcceleratorsW(HINSTANCE, UINT id)
{
    const resources::AcceleratorResource* resource = resources::FindAccelerators(id);
    if (!resource)
        return nullptr;
    // Each load makes a separate table with a handle of its own, even for the same id.
    return CreateAcceleratorTableW(resource->entries, int(resource->count));
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg)
{
    if (!msg || !window || t_menuLoop)
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
        msg->message != WM_SYSCHAR)
        return 0;
    // The command is carried out of the locked block so that the message is sent unlocked. A
    // handler may create or destroy tables, and would deadlock on this non-recursive mutex.
    WORD command = 0;
    {
        std::lock_guard<std::mutex> guard(Tables().lock);
        auto it = Tables().tables.find(reinterpret_cast<uintptr_t>(table));
        if (it == Tables().tables.end())
            return 0;
        for (const ACCEL& entry : it->second)
            if (Matches(entry, *msg)) {
                // The first match wins, so the order of entries decides between duplicates. A
                // matching entry with command 0 ends the search and leaves the message
                // untranslated.
                command = entry.cmd;
                break;
            }
    }
    if (!command)
        return 0;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    // Non-zero tells the message loop that the message is used up, whatever the command's handler
    // returned.
    return 1;
}

bool IsMenuLoopActive()
{
    return t_menuLoop;
}

void SetMenuLoopActive(bool active)
{
    // Affects the calling thread only. It is a plain flag and not a count, so one call with false
    // ends the state however often it was set.
    t_menuLoop = active;
}
