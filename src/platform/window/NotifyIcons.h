// NotifyIcons: the notification-area icons of the program (Shell_NotifyIconW) and their balloons. The
// core keeps each icon's data; a display backend shows them (INotifyIconHost) and reports clicks
// (DeliverNotifyIconEvent), which post the icon's callback message to its window in the form the
// icon's version asks for. Without a backend the icons exist only in the table.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/Guid.h"
#include "platform/window/MessageCore.h"

#include <string>

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;
constexpr DWORD NIM_SETFOCUS = 0x00000003;
constexpr DWORD NIM_SETVERSION = 0x00000004;
constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;
constexpr UINT NIF_STATE = 0x00000008;
constexpr UINT NIF_INFO = 0x00000010;
constexpr UINT NIF_GUID = 0x00000020;
constexpr UINT NIF_SHOWTIP = 0x00000080;
constexpr DWORD NIIF_NONE = 0x00000000;
constexpr DWORD NIIF_INFO = 0x00000001;
constexpr DWORD NIIF_WARNING = 0x00000002;
constexpr DWORD NIIF_ERROR = 0x00000003;
constexpr UINT NOTIFYICON_VERSION = 3;
constexpr UINT NOTIFYICON_VERSION_4 = 4;
constexpr UINT NIN_SELECT = WM_USER + 0;
constexpr UINT NIN_BALLOONSHOW = WM_USER + 2;
constexpr UINT NIN_BALLOONUSERCLICK = WM_USER + 5;

struct QRVN_PLATFORM_EXPORT NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout; // milliseconds a balloon stays
        UINT uVersion; // NIM_SETVERSION
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
};

// One icon as the core keeps it.
struct QRVN_PLATFORM_EXPORT NotifyIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::u16string tip; // cut to 127 units on a character boundary
    UINT version = 0;
};

// The desktop's side, supplied by a display backend. Called on the thread that changed the icon.
class QRVN_PLATFORM_EXPORT INotifyIconHost {
public:
    virtual ~INotifyIconHost() = default;
    virtual bool Show(const NotifyIcon& icon) = 0; // added or changed
    virtual void Remove(HWND window, UINT id) = 0;
    // A balloon (a toast on newer systems): title, text, icon flags, milliseconds (0: the desktop's).
    virtual bool ShowBalloon(const NotifyIcon& icon, const std::u16string& title, const std::u16string& text,
                             DWORD flags, UINT timeout) = 0;
};
// Installs the host (null: none) and gives back the previous one; the caller keeps ownership.
QRVN_PLATFORM_EXPORT INotifyIconHost* SetNotifyIconHost(INotifyIconHost* host);

QRVN_PLATFORM_EXPORT BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);
inline BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(message, data); }

// The user did something with an icon (mouseMessage: WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK,
// WM_CONTEXTMENU, NIN_SELECT ...; at: screen position): posts the icon's callback message, wParam
// the id and lParam the message (version 4: wParam the position, lParam the message and the id).
// FALSE for no such icon.
QRVN_PLATFORM_EXPORT BOOL DeliverNotifyIconEvent(HWND window, UINT id, UINT mouseMessage, POINT at);
// The tip as kept: at most 127 UTF-16 units, never ending inside a surrogate pair.
QRVN_PLATFORM_EXPORT std::u16string CutNotifyIconTip(const WCHAR* tip);
