// CTaskEditWnd: the editor window of one task: the task page (CTaskGeneralDialogBar) with the notes
// below it, the attachments and linked-items pages, and a ribbon with the "Task" category (mark complete,
// recurrence, skip occurrence, delete completed). Its save hands the page's values to a
// CTaskEditorSession, which splits a completed or moved recurring task into the done one and the series
// going on; a failed store keeps the window open with its edits.
#pragma once

#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CTaskGeneralDialogBar.h"
#include "ui/editors/LibraryExport.h"

class CTaskObj;

class QRVN_UIEDITORS_EXPORT CTaskEditWnd : public CBaseEditWnd {
public:
    CTaskEditWnd() = default;
    ~CTaskEditWnd() override = default;

    CTaskGeneralDialogBar& GetTaskPage() { return m_page; }
    CTaskObj* GetTask() const;

    UINT GetFrameResourceId() override { return 813; }
    BOOL IsModified() override;
    void ResetModified() override;
    EditorSaveOutcome SaveItem() override;
    void SaveItemAs() override;
    void PrintItem() override;
    BOOL CreateRibbon() override;
    void RestoreWindowState() override;
    void OnItemDeletedOutside(int operation, CBaseObj* item) override;
    // A recurring task asks whether this occurrence (the series moves on) or the whole task goes.
    BOOL ConfirmDelete(BOOL permanentConfirmed, BOOL& occurrenceOnly, BOOL& andFollowing) override;
    // "Skip Occurrence" shows while the task recurs.
    void UpdateSkipButton();

protected:
    CString TitleAsTyped() const override;
    int OnCreate(CREATESTRUCTW* create);
    void OnSetFocus(CWnd* old);
    void OnTaskPage();
    void OnUpdateTaskPage(CCmdUI* cmdUI);
    void OnMarkCompleteAndClose();
    void OnUpdateMarkComplete(CCmdUI* cmdUI);
    void OnRecurrence();
    void OnUpdateRecurrence(CCmdUI* cmdUI);
    void OnSkipOccurrence();
    void OnUpdateSkipOccurrence(CCmdUI* cmdUI);
    void OnDeleteCompleted();
    void OnUpdateDeleteCompleted(CCmdUI* cmdUI);
    void OnPrivate();
    void OnUpdatePrivate(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The page's values and the typed notes in a copy for Save As and Print; false when the page refused.
    bool FillCopy(CTaskObj& copy, CTaskGeneralDialogBar::StoreMode mode);
    bool NotesModified();

    CTaskGeneralDialogBar m_page;
};
