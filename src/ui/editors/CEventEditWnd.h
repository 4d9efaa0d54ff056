// CEventEditWnd: the window in which the user creates and edits one event, a whole series or one
// occurrence of it, on the editor frame. Its general page (CEventGeneralDialogBar) knows which part of
// a series is edited; the window adds the ribbon, the commands that switch between an occurrence and
// its series, the title, and the save: validation, the occurrence-or-series decision, the save-as-new
// question for an item changed or deleted elsewhere, and the closing of the series' occurrence
// editors afterwards. A failed store keeps the window open with its edits.
#pragma once

#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventGeneralDialogBar.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

class CEventInstance;
class CEventObj;
class CItemObjMan;

class QRVN_UIEDITORS_EXPORT CEventEditWnd : public CBaseEditWnd {
public:

    // What a save of an occurrence without a stored exception writes, when the changes ask.
    enum class OccurrenceSaveChoice { Occurrence, Series, Following, Cancel };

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
    void ApplyColors() override;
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
    // What a save writes: the event as a whole, one occurrence, the series from an occurrence, or the
    // series split at the occurrence.
    enum class SaveTarget { Whole, Occurrence, Series, Following };
    // The fresh look at the stored event before a save.
    struct StoredCopy {
        std::unique_ptr<CEventObj> item; // kept when neither changed nor deleted elsewhere
        bool failed = false;             // it could not be read (the user was told)
        bool deletedOutside = false;
        bool changedOutside = false;
    };
    // The items and words one save writes: with a split, the shortened old series (spare) and the new
    // series (the work copy) with their own words.
    struct SaveSet {
        EventChangeWords words;
        EventChangeWords splitWords;
        std::unique_ptr<CEventObj> spare;
        bool occurrence = false;
    };

    OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceEnabled);
    // The occurrence or the series, by the page's mode and the changes (asking when they leave a
    // choice); false when the user cancelled.
    bool ChooseSaveTarget(const EventChangeWords& words, bool discarded, SaveTarget& target);
    // The occurrence's values go into its exception; the work copy keeps the series' own.
    bool PrepareOccurrenceSave(CEventObj& work, const COleDateTime& instanceDate, EventChangeWords& words);
    StoredCopy ReadStoredCopy(CItemObjMan& manager);
    // Save As: the occurrence's exception in the copy takes the page's values.
    // Streams the notes into the copy when the user changed them; whether they were changed.
    bool TakeModifiedNotes(CEventObj& copy);
    bool FillExportOccurrence(CEventObj& copy, const COleDateTime& instanceDate, bool notesModified,
                              CEventInstance*& exception);
    // Save As of a series: its exceptions as stored now; false when the stored event cannot be read.
    bool TakeStoredExceptions(CEventObj& copy);
    // "This and all following": the split, or the whole series moved to the occurrence.
    bool PrepareFollowingSave(CEventObj& work, const COleDateTime& instanceDate, StoredCopy& stored, SaveSet& save);
    // The attachments and linked-items pages' lists go with the save.
    void ApplyPageLists(CEventObj& work, const COleDateTime& instanceDate, SaveSet& save);
    // The store with the save-as-new question for an item changed or deleted elsewhere, then AfterSave.
    EditorSaveOutcome StoreAndFollow(CEventObj& work, const COleDateTime& instanceDate, const StoredCopy& stored,
                                     SaveSet& save);
    // A private event whose users leave out the session's user asks first; true to go on.
    bool ConfirmPrivate(const CEventObj& work, CItemObjMan& manager);
    // The stored item was written: the edited item, the pages and the other windows follow.
    void AfterSave(CEventObj& saved, bool occurrenceSaved, CEventObj* oldSeries);
    // Other editors of the series' occurrences: closed when unchanged, else marked changed elsewhere.
    void CloseOccurrenceEditors(int uid);
    CString KindText() const;

    CEventGeneralDialogBar m_page;
    CMFCRibbonCategory* m_eventCategory = nullptr;

    DECLARE_MESSAGE_MAP()
};
