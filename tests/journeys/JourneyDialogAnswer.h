// A dialog a click is about to open, answered once it is the active window, as a person answers what
// comes up: the answer runs from the dialog's own loop (a timer), so the click that opens the dialog
// can be made inside another dialog's answer.
#pragma once

#include "framework/CWnd.h"
#include "platform/window/WindowMessages.h"

#include <functional>

namespace journey {

inline std::function<bool(HWND)>& PendingDialogAnswer()
{
    static std::function<bool(HWND)> pending;
    return pending;
}

inline void CALLBACK AnswerWhenActive(HWND, UINT, UINT_PTR timer, DWORD)
{
    std::function<bool(HWND)>& pending = PendingDialogAnswer();
    if (pending && pending(::GetActiveWindow())) {
        ::KillTimer(nullptr, timer);
        pending = nullptr;
    }
}

// The next dialog of the class that becomes active gets the answer.
template <class Dialog>
void AnswerDialog(std::function<void(Dialog&)> answer)
{
    PendingDialogAnswer() = [answer](HWND active) {
        auto* dialog = active ? dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(active)) : nullptr;
        if (!dialog)
            return false;
        answer(*dialog);
        return true;
    };
    ::SetTimer(nullptr, 0, 20, AnswerWhenActive);
}

} // namespace journey
