// CProgressDlg: the modeless progress window shown while a worker runs: a pop-up owned by the window
// that started the work, centred on it, with the message and a bar that steps on a timer so the user
// sees the program is alive. Stop halts the stepping and, unless the bar is a marquee, shows it full.
// User-interface thread only.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"

class CProgressDlg {
public:
    static constexpr int kRange = 100;
    static constexpr int kStep = 5;
    static constexpr UINT kStepInterval = 100; // ms
    static constexpr UINT_PTR kStepTimerId = 1;

    explicit CProgressDlg(HWND owner);
    ~CProgressDlg(); // destroys the window when it is still there
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Creates, centres and shows the window with the message; false (logged) on failure.
    bool CreateAndShow(HWND owner, const CString& message);
    void Stop();
    void DestroyWindow();

    HWND GetSafeHwnd() const { return m_window; }
    void SetMarquee(bool marquee) { m_marquee = marquee; }
    bool IsMarquee() const { return m_marquee; }
    int GetPosition() const { return m_position; }
    bool IsStepping() const { return m_stepping; }

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void StepBar();

    HWND m_owner;
    HWND m_window = nullptr;
    bool m_marquee = false;
    bool m_stepping = false;
    int m_position = 0;
};
