/*
 * Keeps the program's notification icons in one mutex-guarded table and passes changes on to a
 * replaceable display host. Shell_NotifyIconW validates and alters the table under the lock, then
 * calls the host with a copy after releasing it. Events travel the other way:
 * DeliverNotifyIconEvent looks the icon up by window and id, copies it and posts its callback
 * message. An icon must be added before it can be changed, removed or receive events.
 */
#include "platform/window/NotifyIcons.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct NotifyIconTable {
    std::mutex lock;
    std::vector<NotifyIcon> icons;
    std::atomic<INotifyIconHost*> host{nullptr};
};

NotifyIconTable& NotifyIconState()
{
    // Allocated on first use and never freed, so the table stays usable while other static objects
    // are destroyed at exit.
    static NotifyIconTable* table = new NotifyIconTable;
    return *table;
}

std::u16string BoundedText(const WCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length])
        ++length;
    return std::u16string(text, length);
}

// Copies the fields the flags name into the icon.
void ApplyIconData(NotifyIcon& icon, const NOTIFYICONDATAW& data)
{
    if (data.uFlags & NIF_MESSAGE)
        icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        icon.tip = CutNotifyIconTip(data.szTip);
}
} // namespace

std::u16string CutNotifyIconTip(const WCHAR* tip)
{
    // The bound of 128 stops the read at the end of szTip even when the field holds no terminator.
    std::u16string text = BoundedText(tip, 128);
    if (text.size() > 127)
        text.resize(127);
    // With 126 plain units followed by a surrogate pair, the cut to 127 leaves the pair's first
    // half at the end; dropping it gives 126 units.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back(); // half a character is no character
    return text;
}

INotifyIconHost* SetNotifyIconHost(INotifyIconHost* host)
{
    return NotifyIconState().host.exchange(host);
}

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data)
{
    if (!data || !data->hWnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    NotifyIconTable& t = NotifyIconState();
    NotifyIcon icon;
    bool exists;
    {
        std::lock_guard<std::mutex> lock(t.lock);
        auto it = std::find_if(t.icons.begin(), t.icons.end(),
                               [&](const NotifyIcon& i) { return i.window == data->hWnd && i.id == data->uID; });
        exists = it != t.icons.end();
        // Equal in just the two failing cases: true and true for a second add, false and false for
        // any other message without an icon. Past this check, the iterator is valid for every
        // message but NIM_ADD.
        if (exists == (message == NIM_ADD)) {
            SetLastError(ERROR_INVALID_PARAMETER); // an icon added twice, or changed before being added
            return FALSE;
        }
        switch (message) {
        case NIM_ADD:
            icon.window = data->hWnd;
            icon.id = data->uID;
            ApplyIconData(icon, *data);
            t.icons.push_back(icon);
            break;
        case NIM_MODIFY:
            ApplyIconData(*it, *data);
            icon = *it;
            break;
        case NIM_SETVERSION:
            // uVersion shares its storage with uTimeout, so it is read for this message alone. The
            // host isn't told.
            it->version = data->uVersion;
            return TRUE;
        case NIM_DELETE:
            t.icons.erase(it);
            break;
        case NIM_SETFOCUS:
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // The lock is released by now, so a host that calls back into this API doesn't deadlock on the
    // non-recursive mutex.
    INotifyIconHost* host = t.host.load();
    if (!host)
        return TRUE;
    if (message == NIM_DELETE) {
        host->Remove(data->hWnd, data->uID);
        return TRUE;
    }
    bool shown = host->Show(icon);
    if ((data->uFlags & NIF_INFO) && data->szInfo[0])
        host->ShowBalloon(icon, BoundedText(data->szInfoTitle, 64), BoundedText(data->szInfo, 256), data->dwInfoFlags,
                          data->uTimeout);
    return shown ? TRUE : FALSE;
}

BOOL DeliverNotifyIconEvent(HWND window, UINT id, UINT mouseMessage, POINT at)
{
    NotifyIcon icon;
    {
        std::lock_guard<std::mutex> lock(NotifyIconState().lock);
        auto it = std::find_if(NotifyIconState().icons.begin(), NotifyIconState().icons.end(),
                               [&](const NotifyIcon& i) { return i.window == window && i.id == id; });
        if (it == NotifyIconState().icons.end())
            return FALSE;
        icon = *it;
    }
    if (!icon.callbackMessage)
        return TRUE;
    // Position (300, 20) packs to 0x0014012C. The WORD casts keep a negative coordinate from
    // spilling into the other half, and the id is cut to its low 16 bits.
    if (icon.version >= NOTIFYICON_VERSION_4)
        return PostMessageW(window, icon.callbackMessage, WPARAM(DWORD(WORD(at.x)) | (DWORD(WORD(at.y)) << 16)),
                            LPARAM(MAKELONG(WORD(mouseMessage), WORD(id))));
    return PostMessageW(window, icon.callbackMessage, WPARAM(id), LPARAM(mouseMessage));
}
