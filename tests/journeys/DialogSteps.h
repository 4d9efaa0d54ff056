// DialogSteps: the hand that answers the dialogs a journey's commands open, in order, from inside
// their own loops: a step runs once the active window holds the step's control (among its own
// controls or its pages'). A dialog no step answers is cancelled after two seconds rather than left
// waiting. The steps run from a thread timer: StartDialogSteps sets it, StopDialogSteps kills it.
#pragma once

#include "platform/window/MessageCore.h"

#include <functional>

namespace journey {

struct DialogStep {
    UINT control;
    std::function<void(HWND dialog)> act;
};

void StartDialogSteps();
void StopDialogSteps();
void AddDialogStep(DialogStep step);
// Whether every dialog the steps waited for came; the steps left are dropped.
bool AllDialogStepsAnswered();
// The window of that control id inside the window (its children's children too); null when none.
HWND FindControl(HWND window, int id);

} // namespace journey
