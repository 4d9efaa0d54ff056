// CEventGeneralDialogBar: the event editor's general page (template 30922). It shows one event, a whole
// series or one occurrence of it: subject, location, categories, priority, show-time-as, folder, the
// time fields, the recurrence line, the reminder row and the notice strip. Which part of a series it
// edits is its CEventPageState; the time fields are CEventTimeFields; the conflict line is
// CEventConflictNotice. A save asks the page to validate and write itself into a work copy
// (StoreToEvent) and measures the copy against the snapshot taken at load (GetChangeWords).
#pragma once

#include "itemman/CThreadConflictInfo.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomCheckBox.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"
#include "ui/controls/CCustomComboBoxShowTimeAsCtrl.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CEventConflictNotice.h"
#include "ui/editors/CEventPageState.h"
#include "ui/editors/CEventTimeFields.h"
#include "ui/editors/EventPageChanges.h"
#include "ui/editors/LibraryExport.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <memory>

class CItemObjMan;

class QRVN_UIEDITORS_EXPORT CEventGeneralDialogBar : public CBaseEditDialogBar,
                                                       public IEventTimeFieldsOwner,
                                                       public IConflictNoticeHost {
    DECLARE_DYNAMIC(CEventGeneralDialogBar)
public:
    static constexpr UINT kTemplateId = 30922;
    static constexpr int kSubject = 1040, kLocation = 1111, kLocationText = 1342, kCategories = 1515;
    static constexpr int kPriority = 1028, kShowTimeAs = 1006, kFolder = 1516;
    static constexpr int kRecurrenceLabel = 1287, kRecurrenceText = 1203;
    static constexpr int kReminder = 1804, kLeadTime = 1292, kLeadList = 1376, kMultipleReminders = 818;
    static constexpr int kDontShow = 1832, kNotesPlaceholder = 1042;
    static constexpr int kNoticeStrip = 1206, kNoticeText = 1205, kNoticeIcon = 1470, kNoticeLine = 1471;

    // What StoreToEvent writes for: a save, an export, a print (no folder or reminder checks).
    enum class StorePurpose { Save = 0, Export = 1, Print = 2 };

    CEventGeneralDialogBar();
    ~CEventGeneralDialogBar() override;

    // The item manager the conflict finder searches with (null: no conflict line).
    void SetItemManager(CItemObjMan* manager) { m_manager = manager; }

    BOOL CreatePage() override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    // Stores the brush; with one under the flat theme every control of the page takes the visual
    // manager's colours (the fields, combos, date pickers, check boxes, the "..." button and the
    // subject), without one the system's again.
    void SetEditWnd(HBRUSH brush) override;
    int GetFirstControlId() override { return kSubject; }
    int GetDefaultControlId() override { return kSubject; }
    BOOL IsKeyForControl(HWND control) override;
    CRichEdit20Ctrl* GetNotesEditor() override { return &m_subject; }
    BOOL IsModified() override;
    void ResetModified() override;

    // Validates the page and writes it into the work copy (a copy of the edited item; for an occurrence
    // the values go into the copy and the window moves them into the exception). False after the user
    // was told why; the copy is then partly written and the caller drops it.
    bool StoreToEvent(CEventObj& work, StorePurpose purpose);
    // The change words of the work copy against the snapshot.
    EventChangeWords GetChangeWords(const CEventObj& work, bool notesModified) const;
    void TakeSnapshot();
    // The recurrence dialog over the edited item: true after OK changed it.
    bool EditRecurrence();
    void SwitchToSeries();
    // The chosen folder's default lead times become the page's.
    void ApplyFolderReminderDefault();
    // Undo Changes: the stored exception goes, the page shows the occurrence from the series values.
    bool DiscardOccurrenceChanges();
    void SetPrivate(bool on) { m_private = on; }
    bool IsPrivate() const { return m_private; }
    // The strip over the page; an empty text hides it.
    void ShowNotice(const CString& text);
    bool IsNoticeShown() const { return m_noticeShown; }
    CString GetNoticeText();
    // The page's size in pixels as its template lays it out.
    SIZE GetTemplateSize() const { return SIZE{m_templateWidth, m_templateHeight}; }
    // The conflict question of a save (states 2 and 3); true to go on.
    bool ConfirmConflicts(HWND owner, const CEventObj& work);

    CEventPageState& GetState() { return m_state; }
    const CEventPageState& GetState() const { return m_state; }
    int GetEditMode() const { return m_state.GetEditMode(); }
    CEventInstance* GetException() const { return m_state.GetException(); }
    bool IsEditable() const { return m_editable; }
    bool IsReminderAllowed() const { return m_reminderAllowed; }
    int GetConflictWarningState() const { return m_notice ? m_notice->GetWarningState() : 0; }
    CEventTimeFields& GetTimeFields() { return m_times; }
    CRichEdit20Ctrl& Subject() { return m_subject; }
    CCustomComboBox& Location() { return m_location; }
    CCustomComboBoxShowTimeAsCtrl& ShowTimeAs() { return m_showTimeAs; }
    CCustomComboBoxPriorityCtrl& Priority() { return m_priority; }
    CCustomComboBoxCategoriesCtrl& Categories() { return m_categories; }
    CCustomComboBoxFoldersCtrl& Folder() { return m_folder; }
    CCustomComboBoxPeriodCtrl& LeadTime() { return m_leadTime; }
    const CReminderSpanArray& GetLeadTimes() const { return m_leads; }

    // IEventTimeFieldsOwner
    void OnTimesModified() override;
    void OnDurationShown(const COleDateTimeSpan& duration) override;
    int GetShowTimeAs() const override;
    void SetShowTimeAs(int showTimeAs) override;
    int GetDefaultDurationMinutes() const override;
    bool IsSharedWithListedUsers() const override;
    // IConflictNoticeHost
    void StartConflictTimer(UINT elapseMs) override;
    void StopConflictTimer() override;
    void ShowConflictNotice(const CString& text) override { ShowNotice(text); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL BindControls();
    void ShowItemTimes();
    void UpdateRecurrenceState();
    void UpdateRecurrenceRow();
    void ApplyReadOnlyState();
    void LayoutReminderRow();
    void UpdateReminderControls();
    void OnReminderClicked();
    void OnMultipleReminders();
    void OnSubjectKillFocus();
    bool ReadLeadTimes(CReminderSpanArray& leads, bool& reminderOn);
    bool CheckFolder(int& folderUid);
    // The checked categories into the event (outside occurrences), when they differ from its own.
    void StoreCategories(CEventObj& work) const;
    // The question for a reminder in a folder that does not process reminders: Yes turns it off, No
    // keeps it; Cancel (false) puts the focus on the lead time.
    bool AskReminderInSilentFolder(int folderUid, int leadCount, bool& reminderOn);
    void OnSize(int cx, int cy);
    void Warn(CWnd* field, const CString& text, UINT type = MB_OK | MB_ICONWARNING);
    int RowPitch() const;
    CString SubjectText() const;
    void ConflictChanged();
    // A copy of the edited item with the page's times, for the conflict finder.
    bool MakeProbe(CEventObj& probe);

    CEventObj* m_item = nullptr; // the editor's; not owned
    CItemObjMan* m_manager = nullptr;
    CEventPageState m_state;
    EventPageSnapshot m_snapshot;
    bool m_loaded = false;
    bool m_editable = true;
    bool m_remindersApply = true;
    bool m_reminderAllowed = true;
    bool m_private = false;
    bool m_noticeShown = false;
    bool m_recurrenceRowShown = false;
    int m_lastEdited = 0;
    CReminderSpanArray m_leads;

    CRichEdit20Ctrl m_subject;
    CCustomComboBox m_location;
    CCustomComboBoxCategoriesCtrl m_categories;
    CCustomComboBoxPriorityCtrl m_priority;
    CCustomComboBoxShowTimeAsCtrl m_showTimeAs;
    CCustomComboBoxFoldersCtrl m_folder;
    CEventTimeFields m_times;
    CCustomCheckBox m_reminder;
    CCustomComboBoxPeriodCtrl m_leadTime;
    CCustomCheckBox m_dontShow;
    CCustomButton m_multipleReminders;

    CThreadConflictInfo m_finder;
    std::unique_ptr<CEventConflictNotice> m_notice;
    bool m_conflictTimerSet = false;
};
