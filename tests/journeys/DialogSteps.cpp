/*
 * Queued steps are played against the active window from a timer callback, which the message loop
 * of a modal dialog dispatches too, so a test blocked inside a dialog still gets its answers. The
 * queue and timer are shared by the whole program.
 */
#include "journeys/DialogSteps.h"

#include "framework/ControlMessages.h"

#include <gtest/gtest.h>

#include <deque>

namespace journey {
namespace {

std::deque<DialogStep> g_steps;
UINT_PTR g_timer = 0;

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ::GetActiveWindow();
    static int waited = 0;
    if (g_steps.empty() || !dialog || !FindControl(dialog, int(g_steps.front().control))) {
        // At 10 ms a tick, the 201st unanswered tick cancels; windows without a cancel button are
        // not counted.
        if (dialog && ::GetDlgItem(dialog, IDCANCEL) && ++waited > 200) {
            waited = 0;
            ADD_FAILURE() << "a dialog nobody answered";
            ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return;
    }
    waited = 0;
    DialogStep step = std::move(g_steps.front());
    // Removed before it acts: the action may open another dialog, whose loop re-enters here and
    // must find the next step in front.
    g_steps.pop_front();
    step.act(dialog);
}

} // namespace

void StartDialogSteps()
{
    // Without a window, SetTimer chooses the id, which KillTimer needs later.
    if (!g_timer)
        g_timer = ::SetTimer(nullptr, 0, 10, RunStep);
}

void StopDialogSteps()
{
    if (g_timer)
        ::KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_steps.clear();
}

void AddDialogStep(DialogStep step) { g_steps.push_back(std::move(step)); }

bool AllDialogStepsAnswered()
{
    const bool answered = g_steps.empty();
    g_steps.clear();
    return answered;
}

HWND FindControl(HWND window, int id)
{
    // A direct child wins over a nested one with the same id.
    if (HWND own = ::GetDlgItem(window, id))
        return own;
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (::GetDlgCtrlID(child) != s->id)
                return TRUE;
            s->found = child;
            return FALSE;
        },
        LPARAM(&search));
    return search.found;
}

} // namespace journey
