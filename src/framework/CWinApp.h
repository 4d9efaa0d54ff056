// CWinApp and CWinAppEx: the application object. One exists per program; it runs the message loop
// of the user-interface thread: each message is offered to PreTranslateMessage of its window and the
// windows above it (frames translate their accelerators there) before it is dispatched, and when the
// queue has emptied the application gets idle time: once per emptying, it sends WM_IDLEUPDATECMDUI to
// the main window and everything in it (command states, dialog bars) and deletes temporary window
// objects; then it waits for the next message, without polling. The profile calls read and write the
// application's registry profile (core's Profile).
#pragma once

#include "framework/CCmdTarget.h"
#include "framework/LibraryExport.h"
#include "platform/base/CStringT.h"

#include <vector>

class CWnd;

class QRVN_FRAMEWORK_EXPORT CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    MSG m_msgCur{};

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return int(m_msgCur.wParam); }
    // The message loop; returns ExitInstance's code after WM_QUIT.
    virtual int Run();
    // Takes and handles one message; FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Idle work by call count since the queue emptied; TRUE while more idle work is wanted.
    virtual BOOL OnIdle(LONG count);
    // The idle update of command states: WM_IDLEUPDATECMDUI to the main window, every shown window of
    // the thread and everything in them.
    void UpdateCommandStatesOfWindows();
    // Whether the message counts as activity after which idle work runs again (repeated mouse moves
    // at one place and paints do not).
    virtual BOOL IsIdleMessage(MSG* msg);

    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data);
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT size);

private:
    POINT m_lastMousePoint{-1, -1};
    UINT m_lastMouseMessage = 0;
};

// The feature pack's application object (its docking and visual-manager state comes with the classes
// that use it).
class QRVN_FRAMEWORK_EXPORT CWinAppEx : public CWinApp {
    DECLARE_DYNAMIC(CWinAppEx)
public:
    explicit CWinAppEx(LPCWSTR appName = nullptr) : CWinApp(appName) {}
};

QRVN_FRAMEWORK_EXPORT CWinApp* AfxGetApp();
QRVN_FRAMEWORK_EXPORT CWnd* AfxGetMainWnd();
