// IEditorQuestions: what a save of an item editor asks the user and tells him, apart from the window
// that asks: the editor frame answers with its message boxes and dialogs, a test with its own answers.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "ui/editors/LibraryExport.h"

// How much of a series the save of an occurrence writes, when the changes leave the choice.
enum class OccurrenceSaveChoice { Occurrence, Series, Following, Cancel };

class QRVN_UIEDITORS_EXPORT IEditorQuestions {
public:
    virtual ~IEditorQuestions() = default;
    // The stored item was changed or deleted outside the window: question is the full text ("... Do you
    // want to save your modifications as a new <kind> ...?"). True for Yes.
    virtual bool AskSaveAsNew(const CString& question) = 0;
    // A store or a read was refused: the code's message (nothing was stored; the edits stay).
    virtual void ShowError(HRESULT code) = 0;
    // An occurrence without a stored exception: this occurrence (offered or not), the following ones,
    // or the whole series. Only the event editor asks it.
    virtual OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceOffered) { return OccurrenceSaveChoice::Cancel; }
};
