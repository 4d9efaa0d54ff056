// CEditorWindowQuestions: the editor frame's answers to a save's questions: message boxes over the
// editor window, each inside one modal level.
#pragma once

#include "platform/window/WindowTypes.h"
#include "ui/editors/IEditorQuestions.h"
#include "ui/editors/LibraryExport.h"

class QRVN_UIEDITORS_EXPORT CEditorWindowQuestions : public IEditorQuestions {
public:
    explicit CEditorWindowQuestions(HWND owner) : m_owner(owner) {}
    bool AskSaveAsNew(const CString& question) override;
    void ShowError(HRESULT code) override;

protected:
    HWND Owner() const { return m_owner; }

private:
    HWND m_owner;
};
