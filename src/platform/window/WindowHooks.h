// WindowHooks: the computer-based-training hook (WH_CBT) of a thread: a procedure told before a
// window of the thread is created or destroyed, which may refuse it. Hooks chain, the latest first;
// a procedure passes the call on with CallNextHookEx.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_DECLARE_HANDLE(HHOOK);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_CBT = 5;
constexpr int HCBT_CREATEWND = 3;  // wParam: the window; lParam: CBT_CREATEWNDW*
constexpr int HCBT_DESTROYWND = 4; // wParam: the window

struct QRVN_PLATFORM_EXPORT CBT_CREATEWNDW {
    CREATESTRUCTW* lpcs;
    HWND hwndInsertAfter;
};

// Only WH_CBT hooks of one thread (threadId 0: the calling thread) are supported; null otherwise.
QRVN_PLATFORM_EXPORT HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE instance, DWORD threadId);
QRVN_PLATFORM_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook);
QRVN_PLATFORM_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
inline HHOOK SetWindowsHookEx(int k, HOOKPROC p, HINSTANCE i, DWORD t) { return SetWindowsHookExW(k, p, i, t); }

// For the window core: runs the calling thread's CBT hooks; non-zero when one refuses.
QRVN_PLATFORM_EXPORT LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam);
