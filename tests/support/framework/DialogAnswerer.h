// CDialogAnswerer: the hand that answers a modal dialog a command runs, from inside the dialog's own
// loop, for tests of windows whose commands open dialogs.
#pragma once

#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "platform/window/MessageCore.h"

#include <functional>
#include <vector>

// Answers the next modal dialog the editor runs: a message posted before the command reaches this
// hidden window only from the dialog's own loop, and each step acts on the dialog then active. A step
// that feeds input is followed by the next one only after that input was handled: posted messages are
// taken before queued input, so the next step waits for a timer, which comes only once the queue holds
// neither (a click routed while the last one still waited would find the window under the pointer as
// it was before that click). Asked() tells whether a dialog came.
class CDialogAnswerer : public CFrameWnd {
public:
    static constexpr UINT kAnswerMessage = WM_APP + 75;
    static constexpr UINT_PTR kRetryTimer = 75;
    using Step = std::function<void(HWND dialog)>;
    CDialogAnswerer()
    {
        m_bAutoDelete = FALSE;
        Create(nullptr, u"Answerer", WS_OVERLAPPED, RECT{0, 0, 10, 10});
    }
    ~CDialogAnswerer() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    void Answer(Step answer) { AnswerSteps({std::move(answer)}); }
    void AnswerSteps(std::vector<Step> steps)
    {
        m_steps = std::move(steps);
        m_next = 0;
        m_asked = false;
        ::PostMessageW(m_hWnd, kAnswerMessage, 0, 0);
    }
    bool Asked() const { return m_asked; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kRetryTimer) {
            ::KillTimer(m_hWnd, kRetryTimer);
            ::PostMessageW(m_hWnd, kAnswerMessage, 0, 0);
            return 0;
        }
        if (message != kAnswerMessage)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        const HWND dialog = ::GetActiveWindow();
        // Asked before the dialog came (its command still queued): asked again a moment later.
        if (m_next < m_steps.size() && !IsDialog(dialog)) {
            ::SetTimer(m_hWnd, kRetryTimer, 20, nullptr);
            return 0;
        }
        if (m_next < m_steps.size() && IsDialog(dialog)) {
            m_asked = true;
            const Step step = m_steps[m_next++];
            step(dialog);
            if (m_next < m_steps.size())
                ::SetTimer(m_hWnd, kRetryTimer, 1, nullptr);
        }
        return 0;
    }

private:
    // A dialog with an OK button, or a wizard (its Finish button, 0x3025).
    static bool IsDialog(HWND window) { return window && (::GetDlgItem(window, IDOK) || ::GetDlgItem(window, 0x3025)); }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_asked = false;
};
