/*
 * Keeps a table of hot keys and turns a pressed combination into a posted WM_HOTKEY.
 * RegisterHotKey asks the grabber, if one is installed, for the combination before adding it to
 * the table; UnregisterHotKey removes the entry and then releases the combination. DeliverHotKey
 * looks the combination up and posts to its window, or to the registering thread. The table's lock
 * is not held while the grabber is called or a message is posted.
 */
#include "platform/window/HotKeys.h"

#include "platform/kernel/Sync.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct HotKey {
    HWND window;
    DWORD thread; // gets WM_HOTKEY when there is no window
    int id;
    UINT modifiers; // without MOD_NOREPEAT
    UINT vk;
};

struct HotKeyTable {
    std::mutex lock;
    std::vector<HotKey> keys;
    std::atomic<IHotKeyGrabber*> grabber{nullptr};
};

HotKeyTable& HotKeyState()
{
    // Never deleted, so the table stays usable while other static objects are destroyed at exit.
    static HotKeyTable* table = new HotKeyTable;
    return *table;
}

constexpr UINT kModifierBits = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
} // namespace

IHotKeyGrabber* SetHotKeyGrabber(IHotKeyGrabber* grabber)
{
    return HotKeyState().grabber.exchange(grabber);
}

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk)
{
    if (window && (!IsWindow(window) || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Other bits are dropped, so two requests that differ only in MOD_NOREPEAT count as the same
    // combination.
    const UINT mods = modifiers & kModifierBits;
    HotKeyTable& t = HotKeyState();
    {
        std::lock_guard<std::mutex> lock(t.lock);
        for (const HotKey& k : t.keys) {
            if (k.modifiers == mods && k.vk == vk && k.window == window && k.id == id)
                return TRUE; // registered so already
            if (k.modifiers == mods && k.vk == vk) {
                SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
                return FALSE;
            }
        }
    }
    // Grabbed outside the lock: the grabber talks to the display.
    IHotKeyGrabber* grabber = t.grabber.load();
    if (grabber && !grabber->Grab(mods, vk)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    // Done only after the grab succeeded, so a refused combination leaves the id's old key in
    // place. The result is ignored, as a new id has nothing to remove.
    UnregisterHotKey(window, id); // the same id takes the new key
    std::lock_guard<std::mutex> lock(t.lock);
    t.keys.push_back(HotKey{window, GetCurrentThreadId(), id, mods, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    HotKeyTable& t = HotKeyState();
    HotKey removed{};
    {
        std::lock_guard<std::mutex> lock(t.lock);
        auto it = std::find_if(t.keys.begin(), t.keys.end(), [&](const HotKey& k) { return k.window == window && k.id == id; });
        if (it == t.keys.end()) {
            SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
            return FALSE;
        }
        // Copied out before the erase, because the release below needs the combination after the
        // entry is gone.
        removed = *it;
        t.keys.erase(it);
    }
    if (IHotKeyGrabber* grabber = t.grabber.load())
        grabber->Release(removed.modifiers, removed.vk);
    return TRUE;
}

BOOL DeliverHotKey(UINT modifiers, UINT vk)
{
    HotKeyTable& t = HotKeyState();
    HotKey target{};
    {
        std::lock_guard<std::mutex> lock(t.lock);
        auto it = std::find_if(t.keys.begin(), t.keys.end(),
                               [&](const HotKey& k) { return k.modifiers == (modifiers & kModifierBits) && k.vk == vk; });
        if (it == t.keys.end())
            return FALSE;
        target = *it;
    }
    // The low word carries the modifiers, the high word the key: modifiers 2 with key 0x41 give
    // 0x00410002.
    LPARAM keys = LPARAM(MAKELONG(WORD(target.modifiers), WORD(target.vk)));
    if (target.window)
        return PostMessageW(target.window, WM_HOTKEY, WPARAM(target.id), keys);
    return PostThreadMessageW(target.thread, WM_HOTKEY, WPARAM(target.id), keys);
}
