/*
 * Shows a save's question and its error as message boxes owned by the editor window; only Yes
 * counts as agreeing to save as new.
 */
#include "ui/editors/CEditorWindowQuestions.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"

bool CEditorWindowQuestions::AskSaveAsNew(const CString& question)
{
    EnterModalState modal(m_owner);
    return ShowMessageBox(m_owner, question, nullptr, MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CEditorWindowQuestions::ShowError(HRESULT code)
{
    ShowErrorCodeMessage(code, m_owner);
}
