// CTaskGeneralDialogBar: the task editor's general page (template 30870): title, location, categories,
// priority, folder, start and due dates, status, percent complete, completion date, reminder and the
// recurrence line, with an info bar that tells how near the due date is. It keeps the task as loaded
// (TaskSnapshot) for the change words, writes its controls back into a copy at a save, runs the task
// recurrence dialog and moves a recurring task to its next occurrence (Skip Occurrence). The editor
// reads its command flags to enable the task commands.
#pragma once

#include "items/CTaskObj.h"
#include "ui/controls/CCustomCheckBox.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/CCustomComboBoxPriorityCtrl.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/controls/CCustomDateTimeCtrl.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CTaskEditorSession.h"
#include "ui/editors/LibraryExport.h"
#include "ui/editors/TaskPageRules.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <functional>

class CItemObjMan;

class QRVN_UIEDITORS_EXPORT CTaskGeneralDialogBar : public CBaseEditDialogBar {
    DECLARE_DYNAMIC(CTaskGeneralDialogBar)
public:
    static constexpr UINT kTemplateId = 30870;
    static constexpr int kTitle = 1040, kLocation = 1111, kLocationText = 1342, kCategories = 1515;
    static constexpr int kPriority = 1028, kFolder = 1516, kStart = 1045, kDue = 1238, kStatus = 1014;
    static constexpr int kPercent = 1008, kCompleted = 1241, kReminder = 1804, kReminderDate = 1046;
    static constexpr int kReminderTime = 1047, kRecurrenceLabel = 1287, kRecurrenceText = 1203;
    static constexpr int kNotesPlaceholder = 1042;
    static constexpr int kInfoBar = 1206, kInfoText = 1205, kInfoIcon = 1470, kInfoLine = 1471;
    static constexpr int kCompletedEntry = 2, kFullPercentEntry = 4;
    // What StoreToItem writes for: a save, an export, a print (no folder or reminder checks).
    enum StoreMode { kStoreSave = 0, kStoreExport = 1, kStorePrint = 2 };

    CTaskGeneralDialogBar();
    ~CTaskGeneralDialogBar() override = default;

    void SetItemManager(CItemObjMan* manager) { m_manager = manager; }
    // The recurrence dialog over the task (read-only or not): IDOK or IDCANCEL, and whether the pattern
    // changed. The editor installs CEditTaskRecurrenceDlg; tests may answer in its place.
    using RecurrenceRunner = std::function<INT_PTR(CTaskObj& task, BOOL readOnly, bool& patternChanged)>;
    void SetRecurrenceRunner(RecurrenceRunner runner) { m_runRecurrence = std::move(runner); }

    BOOL CreatePage() override;
    BOOL LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                      const COleDateTime& occurrenceDate) override;
    int GetFirstControlId() override { return kTitle; }
    int GetDefaultControlId() override { return kTitle; }
    BOOL IsKeyForControl(HWND control) override;
    CRichEdit20Ctrl* GetNotesEditor() override { return &m_title; }
    CCustomComboBoxFoldersCtrl* GetFolderCombo() override { return &m_folder; }
    void SetEditWnd(HBRUSH brush) override;
    BOOL OnEditNotify(int operation, CBaseObj* item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Writes the page into the task; false after the user was told why (save and export only).
    bool StoreToItem(CTaskObj& task, StoreMode mode);
    ItemChangeWords GetChangeFlags(const CTaskObj& task, bool notesModified) const;
    bool NeedsOccurrenceSplit(const CTaskObj& task) const;
    void MarkComplete();
    void MarkNotComplete();
    // The recurrence dialog; true after OK.
    bool EditRecurrence();
    void SkipOccurrence();
    void UpdateRecurrenceState();
    void UpdateInfoText();
    // The due date's field changed to date (null: emptied); the start date's likewise.
    void OnDueDateChanged(const COleDateTime& date);
    void OnStartDateChanged(const COleDateTime& date);
    void OnCompletedDateChanged(const COleDateTime& date);
    // The status and percent lists' choices (as the user's selection ended).
    void OnStatusChosen(int entry);
    void OnPercentChosen(int entry, bool ok = true);
    void OnReminderClicked();
    // The title lost the focus: a "Wor: text" title takes the category the prefix begins.
    void CommitTitle();

    // The command flags.
    bool IsRecurrenceAllowed() const { return m_recurrenceAllowed; }
    bool IsRecurring() const { return m_recurring; }
    bool IsSkipAllowed() const { return m_skipAllowed; }
    bool IsMarkCompleteAllowed() const { return m_markCompleteAllowed; }
    bool IsPrivateAllowed() const { return m_privateAllowed; }
    bool IsPrivate() const { return m_private; }
    void SetPrivate(bool on) { m_private = on; }
    bool IsCompleted() const { return m_completed; }
    bool IsSkipped() const { return m_skipped; }
    bool IsRecurrenceEdited() const { return m_recurrenceEdited; }
    const COleDateTime& GetCurrentOccurrence() const { return m_currentOccurrence; }
    TaskLoadState GetLoadState() const;
    CString GetInfoText() const { return m_infoText; }
    bool IsInfoBarShown() const { return m_infoShown; }
    // The page's size in pixels as its template lays it out.
    SIZE GetTemplateSize() const { return SIZE{m_templateWidth, m_templateHeight}; }

    CRichEdit20Ctrl& Title() { return m_title; }
    CCustomComboBox& Location() { return m_location; }
    CCustomComboBoxCategoriesCtrl& Categories() { return m_categories; }
    CCustomComboBoxPriorityCtrl& Priority() { return m_priority; }
    CCustomComboBoxFoldersCtrl& Folder() { return m_folder; }
    CCustomDateTimeCtrl& StartField() { return m_start; }
    CCustomDateTimeCtrl& DueField() { return m_due; }
    CCustomDateTimeCtrl& CompletedField() { return m_completedField; }
    CCustomComboBox& Status() { return m_status; }
    CCustomComboBox& Percent() { return m_percent; }
    CCustomCheckBox& Reminder() { return m_reminder; }
    CCustomDateTimeCtrl& ReminderDate() { return m_reminderDate; }
    CCustomComboBoxTimeCtrl& ReminderTime() { return m_reminderTime; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL BindControls();
    void ApplyReadOnlyState();
    void UpdateReminderControls();
    void ShowInfoText(const CString& text);
    void ShowRecurrenceRow(bool show);
    int RowPitch() const;
    void OnSize(int cx, int cy);
    // The field's date (date part), null when it holds none or an unreadable one.
    static COleDateTime FieldDate(const CCustomDateTimeCtrl& field);
    static void ShowDate(CCustomDateTimeCtrl& field, const COleDateTime& date);
    void ShowReminder(const COleDateTime& when);
    // The dates into the task (the recurrence dialog and the save read them there).
    void StoreDates(CTaskObj& task);
    bool StoreReminder(CTaskObj& task);
    bool CheckFolder(int& folder);
    void Warn(const char16_t* text, CWnd* field);
    COleDateTime Today() const;

    CItemObjMan* m_manager = nullptr;
    RecurrenceRunner m_runRecurrence;
    CTaskObj* m_task = nullptr; // the editor's copy
    taskpage::TaskSnapshot m_snapshot;

    CRichEdit20Ctrl m_title;
    CCustomComboBox m_location;
    CCustomComboBoxCategoriesCtrl m_categories;
    CCustomComboBoxPriorityCtrl m_priority;
    CCustomComboBoxFoldersCtrl m_folder;
    CCustomDateTimeCtrl m_start, m_due, m_completedField, m_reminderDate;
    CCustomComboBox m_status, m_percent;
    CCustomCheckBox m_reminder;
    CCustomComboBoxTimeCtrl m_reminderTime;

    bool m_loaded = false;
    bool m_editable = true;
    bool m_remindersSettable = true;
    bool m_remindersCounted = true;
    bool m_completed = false;
    int m_rememberedStatus = 0;
    int m_rememberedPercent = 0;
    COleDateTime m_completedDate;
    COleDateTime m_anchor;
    bool m_hasReminder = false;
    bool m_recurrenceAllowed = false, m_recurring = false, m_skipAllowed = false;
    bool m_markCompleteAllowed = false, m_privateAllowed = false, m_private = false;
    bool m_recurrenceEdited = false, m_skipped = false;
    COleDateTime m_currentOccurrence;
    CString m_infoText;
    bool m_infoShown = false;
    bool m_recurrenceRowShown = false;
    int m_pendingControl = 0;
};
