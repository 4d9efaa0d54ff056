// CEventEditWnd: the window in which the user creates and edits one event, a whole series or one
// occurrence of it, on the editor frame. Its general page (CEventGeneralDialogBar) knows which part of
// a series is edited; the window adds the ribbon, the commands that switch between an occurrence and
// its series, the title, and the save: the page's values and lists handed to the save's session
// (CEventEditorSession: the occurrence-or-series decision, the split, the save-as-new question), and
// the closing of the series' occurrence editors afterwards. A failed store keeps the window open with
// its edits.
#pragma once

#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventGeneralDialogBar.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/IEditorQuestions.h"
#include "ui/editors/LibraryExport.h"

class CEventEditorSession;
class CEventInstance;
class CEventObj;
class CItemObjMan;

class QRVN_UIEDITORS_EXPORT CEventEditWnd : public CBaseEditWnd {
public:

    CEventEditWnd();
    ~CEventEditWnd() override;

    CEventGeneralDialogBar& GetEventPage() { return m_page; }
    CEventObj* GetEvent() const;
    const COleDateTime& GetInstanceDate() const { return m_occurrenceDate; }

    BOOL IsModified() override;
    void ResetModified() override;
    EditorSaveOutcome SaveItem() override;
    void UpdateTitle() override;
    BOOL EditsItem(int uid, BOOL isOccurrence, const COleDateTime& occurrenceDate) const override;
    UINT GetFrameResourceId() override { return 811; }
    void SetModified() override;
    void UpdateLockCommand(CCmdUI* cmdUI) override;
    BOOL CreateRibbon() override;
    void RestoreWindowState() override;
    void OnItemDeletedOutside(int operation, CBaseObj* item) override;
    // Occurrence editors of a series ask how far the delete reaches; others ask the plain question.
    BOOL ConfirmDelete(BOOL permanentConfirmed, BOOL& occurrenceOnly, BOOL& andFollowing) override;
    // The event, the series or the occurrence as an iCalendar file.
    void SaveItemAs() override;
    // The event, the series or the occurrence (as the one event it is) handed to the program's print
    // entry; a page that refuses its values prints nothing.
    void PrintItem() override;
    // The edited item was changed elsewhere (an attachment saved back, a series saved in another
    // editor): the next save offers to save a new event.
    void OnItemChangedOutside() { SetChangedElsewhere(TRUE); }

    // The ribbon's occurrence and series buttons follow the page's mode.
    void UpdateRecurrenceButtons();
    // The question of a save of an occurrence without a stored exception, when the changes ask.
    OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceEnabled);

protected:
    int OnCreate(CREATESTRUCTW* create);
    // The frame hands the focus on to the page shown, which puts it on its first field the user can reach.
    void OnSetFocus(CWnd* old);

    void OnEventPage();
    void OnUpdateEventPage(CCmdUI* cmdUI);
    void OnRecurrence();
    void OnUpdateRecurrence(CCmdUI* cmdUI);
    void OnEditSeries();
    void OnUpdateEditSeries(CCmdUI* cmdUI);
    void OnUndoChanges();
    void OnUpdateUndoChanges(CCmdUI* cmdUI);
    void OnPrivate();
    void OnUpdatePrivate(CCmdUI* cmdUI);

private:
    // Save As: the occurrence's exception in the copy takes the page's values.
    // Streams the notes into the copy when the user changed them; whether they were changed.
    bool TakeModifiedNotes(CEventObj& copy);
    bool FillExportOccurrence(CEventObj& copy, const COleDateTime& instanceDate, bool notesModified,
                              CEventInstance*& exception);
    // Save As of a series: its exceptions as stored now; false when the stored event cannot be read.
    bool TakeStoredExceptions(CEventObj& copy);
    // The attachments and linked-items pages' lists go with the save.
    void ApplyPageLists(CEventEditorSession& session);
    // A private event whose users leave out the session's user asks first; true to go on.
    bool ConfirmPrivate(const CEventObj& work, CItemObjMan& manager);
    // The stored item was written: the edited item, the pages and the other windows follow.
    void AfterSave(CEventEditorSession& session);
    // Other editors of the series' occurrences: closed when unchanged, else marked changed elsewhere.
    void CloseOccurrenceEditors(int uid);
    CString KindText() const;

    CEventGeneralDialogBar m_page;
    CMFCRibbonCategory* m_eventCategory = nullptr;

    DECLARE_MESSAGE_MAP()
};
