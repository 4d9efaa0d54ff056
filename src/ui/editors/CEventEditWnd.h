// CEventEditWnd: the window in which the user creates and edits one event, a whole series or one
// occurrence of it, on the editor frame. Its general page (CEventGeneralDialogBar) knows which part of
// a series is edited; the window adds the ribbon, the commands that switch between an occurrence and
// its series, the title, and the save: validation, the occurrence-or-series decision, the save-as-new
// question for an item changed or deleted elsewhere, and the closing of the series' occurrence
// editors afterwards. A failed store keeps the window open with its edits.
#pragma once

#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/CEventGeneralDialogBar.h"
#include "ui/editors/LibraryExport.h"

#include <functional>

class CEventObj;
class CItemObjMan;

class QRVN_UIEDITORS_EXPORT CEventEditWnd : public CBaseEditWnd {
public:
    static constexpr UINT kEventPageCommand = 35052;
    static constexpr UINT kRecurrenceCommand = 31001;
    static constexpr UINT kEditSeriesCommand = 31005;
    static constexpr UINT kUndoChangesCommand = 31006;
    static constexpr UINT kPrivateCommand = 31007;

    // What a save of an occurrence without a stored exception writes, when the changes ask.
    enum class OccurrenceSaveChoice { Occurrence, Series, Following, Cancel };
    // Asks which part to save ("&Modify this occurrence." enabled or not); the window's own asks
    // through the recurring-item question.
    using OccurrenceChooser = std::function<OccurrenceSaveChoice(bool occurrenceEnabled)>;

    CEventEditWnd();
    ~CEventEditWnd() override;

    CEventGeneralDialogBar& GetEventPage() { return m_page; }
    CEventObj* GetEvent() const;
    const COleDateTime& GetInstanceDate() const { return m_occurrenceDate; }
    void SetOccurrenceChooser(OccurrenceChooser chooser) { m_chooser = std::move(chooser); }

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
    // The edited item was changed elsewhere (an attachment saved back, a series saved in another
    // editor): the next save offers to save a new event.
    void OnItemChangedOutside() { SetChangedElsewhere(TRUE); }

    // The ribbon's occurrence and series buttons follow the page's mode.
    void UpdateRecurrenceButtons();

protected:
    int OnCreate(CREATESTRUCTW* create);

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
    OccurrenceSaveChoice AskOccurrenceSave(bool occurrenceEnabled);
    // A private event whose users leave out the session's user asks first; true to go on.
    bool ConfirmPrivate(const CEventObj& work, CItemObjMan& manager);
    // The stored item was written: the edited item, the pages and the other windows follow.
    void AfterSave(CEventObj& saved, bool occurrenceSaved);
    // Other editors of the series' occurrences: closed when unchanged, else marked changed elsewhere.
    void CloseOccurrenceEditors(int uid);
    CString KindText() const;

    CEventGeneralDialogBar m_page;
    OccurrenceChooser m_chooser;
    CMFCRibbonCategory* m_eventCategory = nullptr;

    DECLARE_MESSAGE_MAP()
};
