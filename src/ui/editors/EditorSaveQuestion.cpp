#include "ui/editors/EditorSaveQuestion.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"

// Turns the user's answer and the save's outcome into whether the editor closes.
bool EditorMayClose(bool modified, HWND owner, const std::function<EditorSaveOutcome()>& save,
                    const std::function<void()>& drop)
{
    if (!modified)
        return true;
    EnterModalState modal(owner);
    switch (ShowMessageBox(owner, u"Do you want to save changes?", nullptr, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: {
        const EditorSaveOutcome outcome = save();
        // A stored item needs no drop; after a failed save drop must not run, since the editor
        // stays open with the edits.
        if (outcome == EditorSaveOutcome::DroppedByUser)
            drop();
        return SaveEndsEditor(outcome);
    }
    case IDNO:
        drop();
        return true;
    default:
        return false;
    }
}
