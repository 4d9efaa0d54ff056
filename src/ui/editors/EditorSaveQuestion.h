// EditorSaveQuestion: what an item editor asks before it closes. A save answers whether the item was
// stored, whether the user's answer to a question of the save dropped the changes, or whether it
// failed; the editor closes only on the first two, so a failed store never loses the user's edits.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/editors/LibraryExport.h"

#include <functional>

enum class EditorSaveOutcome {
    Stored,
    DroppedByUser, // a question of the save was answered so that the changes are given up
    Failed,        // nothing stored; the save told the user why
};

// Whether the editor may close: unchanged, it may; otherwise "Do you want to save changes?" asks (Yes,
// No, Cancel, inside one modal level over owner). Yes closes only when save stores or the user dropped
// the changes in it; No drops the changes (drop) and closes; Cancel stays.
QRVN_UIEDITORS_EXPORT bool EditorMayClose(bool modified, HWND owner, const std::function<EditorSaveOutcome()>& save,
                                          const std::function<void()>& drop);

// Whether a save that answered outcome ends a Save & Close (and, dropped, leaves nothing to ask).
inline bool SaveEndsEditor(EditorSaveOutcome outcome)
{
    return outcome != EditorSaveOutcome::Failed;
}
