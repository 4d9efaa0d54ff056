/*
 * Runs the message loop of the program and the idle work between bursts of messages. Run
 * alternates between OnIdle, while the queue is empty, and PumpMessage, which blocks until a
 * message comes. The last message taken stays in m_msgCur, where IsIdleMessage judges it and
 * ExitInstance finds the exit code. The application object registers itself in g_app, through
 * which the free functions reach it.
 */
#include "framework/CWinApp.h"

#include "core/paths/Profile.h"
#include "framework/CWnd.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(LPCWSTR appName)
{
    if (appName)
        m_pszAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Only the registered object clears the pointer; destroying another one leaves it alone.
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    MSG peek{};
    for (;;) {
        // With an empty queue OnIdle(0) updates command states and returns TRUE, then OnIdle(1)
        // drops temporary objects and returns FALSE. That ends the idle phase, and PumpMessage
        // below waits.
        while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Judged after dispatch. Activity restarts the count at 0, so the next empty queue
            // runs the command update again.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PumpMessage()
{
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    if (::GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg)
{
    HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(main, msg))
        return TRUE;
    // A message of a window outside the main window (a modeless pop-up) still passes the main
    // window, whose accelerators work everywhere in the program.
    if (main && msg->hwnd && ::GetAncestor(msg->hwnd, GA_ROOT) != main && ::GetAncestor(msg->hwnd, GA_ROOTOWNER) == main)
        return m_pMainWnd->PreTranslateMessage(msg);
    return FALSE;
}

namespace {

BOOL CALLBACK CollectShownWindow(HWND window, LPARAM list)
{
    if (::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

void CWinApp::UpdateCommandStatesOfWindows()
{
    // The main window and every shown window of this thread (the program's windows beside the main
    // one, item editors): their bars show what their commands offer now.
    std::vector<HWND> windows;
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
        windows.push_back(m_pMainWnd->m_hWnd);
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectShownWindow, reinterpret_cast<LPARAM>(&windows));
    for (size_t i = 0; i < windows.size(); ++i) {
        const HWND window = windows[i];
        // The main window usually appears twice, put in first and then enumerated, so a handle
        // already seen at a lower index is skipped. IsWindow is asked again because a handler run
        // for an earlier window may have destroyed this one.
        if (!::IsWindow(window) || std::find(windows.begin(), windows.begin() + long(i), window) != windows.begin() + long(i))
            continue;
        ::SendMessageW(window, WM_IDLEUPDATECMDUI, TRUE, 0);
        if (CWnd* wnd = CWnd::FromHandle(window))
            wnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
}

BOOL CWinApp::OnIdle(LONG count)
{
    if (count <= 0) {
        UpdateCommandStatesOfWindows();
        return TRUE;
    }
    // Pointers that FromHandle made for unattached windows end here, so they must not be kept
    // across idle time.
    CWnd::DeleteTempMap();
    return FALSE;
}

BOOL CWinApp::IsIdleMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // A move counts as a repeat only if both the message and the screen position match the
        // last one.
        bool same = m_lastMouseMessage == msg->message && m_lastMousePoint.x == msg->pt.x &&
                    m_lastMousePoint.y == msg->pt.y;
        m_lastMousePoint = msg->pt;
        m_lastMouseMessage = msg->message;
        return !same;
    }
    return msg->message != WM_PAINT && msg->message != WM_IDLEUPDATECMDUI;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    // The leading :: selects the free profile function; without it the method would call itself.
    return ::GetProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    return ::WriteProfileInt(section, entry, value);
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    return ::GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    return ::WriteProfileString(section, entry, value);
}

BOOL CWinApp::GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data)
{
    return ::GetProfileBinary(section, entry, data) ? TRUE : FALSE;
}

BOOL CWinApp::WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT size)
{
    return ::WriteProfileBinary(section, entry, data, size);
}
