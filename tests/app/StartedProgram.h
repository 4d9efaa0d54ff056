// The program started in this process, display-less, as the shell's tests use it: the notification
// area recorded (icons shown and removed), and the application object after its start-up, closed and
// ended when the test is over. Its automatic backups are off unless the test chose otherwise
// (ProgramStartAccount.h).
#pragma once

#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "platform/window/NotifyIcons.h"
#include "support/ProgramStartAccount.h"

#include <string>
#include <vector>

class RecordedTray : public INotifyIconHost {
public:
    RecordedTray() : m_previous(SetNotifyIconHost(this)) {}
    ~RecordedTray() override { SetNotifyIconHost(m_previous); }
    bool Show(const NotifyIcon& icon) override
    {
        shown.push_back(icon);
        return true;
    }
    void Remove(HWND, UINT id) override { removed.push_back(id); }
    bool ShowBalloon(const NotifyIcon&, const std::u16string&, const std::u16string&, DWORD, UINT) override
    {
        return true;
    }
    std::vector<NotifyIcon> shown;
    std::vector<UINT> removed;

private:
    INotifyIconHost* m_previous;
};

struct StartedApp {
    explicit StartedApp(std::vector<std::string> args = {}, std::string program = QRVN_PROGRAM)
    {
        testsupport::KeepBackupsOffUnlessChosen();
        app.SetProgramPath(std::move(program));
        app.SetCommandLine(std::move(args));
        started = app.InitInstance();
    }
    ~StartedApp()
    {
        // A start that failed after making the hidden frame leaves it too (the program's process ends
        // there): it goes, or the next test's program would find it as a running copy's frame.
        // (The application lets go of its main window when that window ends.)
        if (started && app.GetAppFrame())
            ::SendMessageW(app.GetAppFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0);
        else if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd())
            ::SendMessageW(app.m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
        app.ExitInstance();
        // The frame's end asked the message loop to end; no loop runs here, so the request goes. A paint
        // stays queued until its window is painted: a window a test left open is painted.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT)
                ::DispatchMessageW(&msg);
        }
    }
    CApp app;
    BOOL started = FALSE;
};
