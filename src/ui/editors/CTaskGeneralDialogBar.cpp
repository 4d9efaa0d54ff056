/*
 * Connects the controls of a task's general page with a CTaskObj. CreatePage binds and fills the
 * controls, LoadFromItem shows the task and takes a snapshot of it, and StoreToItem writes the
 * page back, so that GetChangeFlags can compare the result with the snapshot. In between,
 * OnCommand and OnNotify pass user changes to handlers that keep status, percent, completion,
 * dates and reminder in step. Those handlers share m_completed, the remembered status and percent,
 * and m_anchor, the day from which the reminder's distance is measured. Loading has to follow
 * CreatePage, because it writes straight to the bound controls.
 */
#include "ui/editors/CTaskGeneralDialogBar.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "controls/RichEditControl.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CFolderInfo.h"
#include "items/ItemFlags.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/EventPageColors.h"
#include "ui/editors/RecentLocations.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/richedit/CRichEditContainer.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CTaskGeneralDialogBar, CBaseEditDialogBar)

namespace {

// The controls below the info bar: they move down while it shows.
constexpr int kBelowInfoBar[] = {1197, 1526, 1112, 1289, 1237, 1040, 1111, 1342, 1028, 1515, 1516, 1045, 1238,
                                 1014, 1008, 1389, 1241, 1804, 1046, 1047, 1287, 1203, 1390, 1391};
// The order is part of the stored data: StoreToItem saves the chosen entry's position as the
// task's status without any lookup.
constexpr const char16_t* kStatusTexts[] = {u"Not Started", u"In Progress", u"Completed", u"Awaiting", u"Postponed"};
// The position times 25 is the stored percentage, so entry 3 stands for 75. Another step size
// would need changes wherever the code multiplies by 25.
constexpr const char16_t* kPercentTexts[] = {u"0%", u"25%", u"50%", u"75%", u"100%"};

// Stands for "no date" throughout the page. The status is set explicitly because a default
// COleDateTime counts as valid.
COleDateTime NullDate()
{
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    return none;
}

// Null and invalid dates both count as no date here, so callers need a single test.
bool IsDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

CTaskGeneralDialogBar::CTaskGeneralDialogBar()
{
    // The template names the rich-text, date, combo and button classes, which exist once registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
    RegisterDateTimeClass();
    RegisterButtonClass();
    RegisterRichEditClass();
}

COleDateTime CTaskGeneralDialogBar::Today() const
{
    return GetCurrentDate();
}

// The chain stops at the first control that cannot be subclassed, and CreatePage then fails before
// it touches any of them.
BOOL CTaskGeneralDialogBar::BindControls()
{
    return m_title.SubclassDlgItem(kTitle, this) && m_location.SubclassDlgItem(kLocation, this) &&
           m_categories.SubclassDlgItem(kCategories, this) && m_priority.SubclassDlgItem(kPriority, this) &&
           m_folder.SubclassDlgItem(kFolder, this) && m_start.SubclassDlgItem(kStart, this) &&
           m_due.SubclassDlgItem(kDue, this) && m_status.SubclassDlgItem(kStatus, this) &&
           m_percent.SubclassDlgItem(kPercent, this) && m_completedField.SubclassDlgItem(kCompleted, this) &&
           m_reminder.SubclassDlgItem(kReminder, this) && m_reminderDate.SubclassDlgItem(kReminderDate, this) &&
           m_reminderTime.SubclassDlgItem(kReminderTime, this);
}

BOOL CTaskGeneralDialogBar::CreatePage()
{
    if (!BindControls())
        return FALSE;
    m_title.InitPlainText(TRUE, TRUE);
    m_title.UseThemedBorder();
    // The limit equals the 255 characters that StoreToItem keeps of the title, so typed text is
    // not cut on saving.
    m_title.SendMessage(EM_EXLIMITTEXT, 0, 255);
    m_location.SendMessage(CB_LIMITTEXT, 250);
    FillRecentLocations(m_location, m_manager);
    m_folder.SetFolderType(foldertype::kTasks, FALSE, TRUE);
    for (const char16_t* text : kStatusTexts)
        m_status.AddString(text);
    for (const char16_t* text : kPercentTexts)
        m_percent.AddString(text);
    for (CCustomDateTimeCtrl* field : {&m_start, &m_due, &m_completedField, &m_reminderDate})
        field->InitFormat(FALSE);
    if (m_manager)
        m_categories.FillCategories(m_manager->GetCategoryMan(), itemkind::kTask, FALSE);
    // The placeholder's rectangle is converted from screen to client coordinates. Its right and
    // bottom edges become both the template size and the last known size, so the page starts out
    // with no difference between the two.
    RECT notes;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kNotesPlaceholder), &notes);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&notes), 2);
    m_templateWidth = m_lastWidth = notes.right;
    m_templateHeight = m_lastHeight = notes.bottom;
    eventpagecolors::PlaceStripIcon(m_hWnd);
    // Colouring comes last because it reaches into controls that must already be bound and filled.
    // m_loaded is still false on a new page, so the title's text colours wait for LoadFromItem.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

// Passes the brush to the base class and then recolours the page's own controls. It may run before
// the window exists, in which case only the base class part happens.
void CTaskGeneralDialogBar::SetEditWnd(HBRUSH brush)
{
    CBaseEditDialogBar::SetEditWnd(brush);
    if (!m_hWnd)
        return;
    // A null colour set means the page is not themed. The background then falls back to the
    // system's button face colour, as it also does when no flat visual manager is active.
    const ControlColorSet* colors = ThemedControlColors();
    const CVLMFCVisualManagerFlat* manager = colors ? CVLMFCVisualManagerFlat::GetActive() : nullptr;
    const COLORREF background = manager ? manager->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
    for (CCustomComboBox* combo : {static_cast<CCustomComboBox*>(&m_location), static_cast<CCustomComboBox*>(&m_categories),
                                   static_cast<CCustomComboBox*>(&m_priority), static_cast<CCustomComboBox*>(&m_folder),
                                   &m_status, &m_percent, static_cast<CCustomComboBox*>(&m_reminderTime)})
        combo->SetColors(colors);
    for (CCustomDateTimeCtrl* field : {&m_start, &m_due, &m_completedField, &m_reminderDate})
        field->SetColors(colors);
    m_reminder.SetColors(colors, background);
    CRichEdit20Ctrl* notes = FrameNotes();
    if (m_loaded) {
        ApplyFieldColors(m_title);
        if (notes)
            ApplyFieldColors(*notes);
    }
    // The notes' scroll bars in the theme's colours while it colours the page; white keeps the system's.
    if (notes)
        notes->SyncCustomScrollBars(colors == nullptr);
}

// Returns the day without a time, or a null date when the picker holds none. Dropping the time
// lets two fields be compared and subtracted in whole days.
COleDateTime CTaskGeneralDialogBar::FieldDate(const CCustomDateTimeCtrl& field)
{
    SYSTEMTIME time{};
    if (field.GetTime(&time) != GDT_VALID)
        return NullDate();
    COleDateTime date;
    date.SetDate(time.wYear, time.wMonth, time.wDay);
    return date;
}

// The null pointer clears the picker's date. The cast is needed to choose the SYSTEMTIME overload
// of SetTime.
void CTaskGeneralDialogBar::ShowDate(CCustomDateTimeCtrl& field, const COleDateTime& date)
{
    if (IsDate(date))
        field.SetTime(GetDatePart(date));
    else
        field.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
}

// One moment is split over two controls: the date picker gets the day at midnight, the combo the
// time. StoreReminder puts the two together again.
void CTaskGeneralDialogBar::ShowReminder(const COleDateTime& when)
{
    m_reminderDate.SetTime(GetDatePart(when));
    m_reminderTime.SetTime(when);
}

// Fills the page from the task and can run again on an open page. The first call also settles the
// identity, the read-only state and the folder; with reload set, the title and location fields
// keep what they show. Returns FALSE for a null item or one that is not a task.
BOOL CTaskGeneralDialogBar::LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL, const COleDateTime&)
{
    CTaskObj* task = item ? item->AsTask() : nullptr;
    if (!task)
        return FALSE;
    m_task = task;
    const bool firstLoad = !m_loaded;
    if (firstLoad) {
        m_loaded = true;
        // A task that has neither a uid nor a GUID gets its GUID before the snapshot is taken.
        if (task->GetUid() == 0 && task->GetGuid().IsEmpty())
            task->SetGuid(GenerateItemUid());
        if (readOnly || task->HasStateFlags(itemstate::kDeleted)) {
            m_readOnly = TRUE;
            m_remindersSettable = m_remindersCounted = false;
        }
        m_folder.SelectFolder(task->GetFolderUid());
    }
    // The snapshot must be taken before the user can change anything, as GetChangeFlags and
    // NeedsOccurrenceSplit measure against it.
    m_snapshot = taskpage::TakeTaskSnapshot(*task);
    // A skip or a recurrence edit is measured against the task as loaded: a save starts them anew.
    m_skipped = m_recurrenceEdited = false;
    if (m_manager)
        m_categories.SetCheckedCategories(m_manager->GetCategoryMan(), nullptr, task->GetCategories());
    // A new task, or a page without a manager, counts as editable without asking the database.
    m_editable = task->GetUid() == 0 || !m_manager || task->IsEditableBy(m_manager->GetDbManager());
    // A lock holds back everyone but its owner: when owner and current user differ only in upper
    // and lower case, the content stays open.
    m_contentLocked = !m_editable || (task->HasStateFlags(itemstate::kLocked) &&
                                      task->GetUserOwner().CompareNoCase(task->GetCurrentUser()) != 0);
    if (!reload) {
        m_title.SetPlainText(task->GetName());
        ApplyFieldColors(m_title);
        // OnCommand ignores EN_CHANGE while this flag is clear, so it is reset after the title has
        // been filled by code.
        m_title.SendMessage(EM_SETMODIFY, FALSE);
        m_location.SetWindowText(task->GetLocation());
        SetDlgItemText(kLocationText, task->GetLocation());
    }
    m_completed = task->IsCompleted();
    // Keeps the value inside the five status entries: a stored 7 becomes 4, the last one.
    m_rememberedStatus = std::min<int>(task->GetStatus(), 4);
    m_rememberedPercent = std::min<int>(task->GetPercentComplete(), 100);
    const COleDateTime today = Today();
    // Without a due date, today serves as the day the reminder is measured from.
    m_anchor = task->HasDueDate() ? GetDatePart(task->GetDueDate()) : today;
    ShowDate(m_due, task->HasDueDate() ? m_anchor : NullDate());
    // A start date is shown only together with a due date, the same rule that StoreDates applies
    // when saving.
    ShowDate(m_start, task->HasDueDate() && task->HasTaskStartDate() ? task->GetTaskStartDate() : NullDate());
    m_hasReminder = task->IsReminderOn() != FALSE;
    // Subtracting 30 December 1899, day zero of COleDateTime, turns the default time into a time
    // span. A default of 08:00 on that day would become eight hours, added to midnight of the
    // anchor day.
    if (m_hasReminder)
        ShowReminder(taskpage::TaskReminderDate(*task));
    else
        ShowReminder(m_anchor + (taskpage::DefaultReminderTime() - COleDateTime(1899, 12, 30, 0, 0, 0)));
    const int priority = task->GetPriority();
    // Priorities 1 to 5 sit at entries 0 to 4. A value outside that range selects entry 2, which
    // is priority 3.
    m_priority.SetCurSel(priority >= 1 && priority <= 5 ? priority - 1 : 2);
    // Stays null for a single task and for an exception to a series, and SkipOccurrence does
    // nothing while it is null.
    m_currentOccurrence = NullDate();
    if (task->IsRecurring() && !task->HasStateFlags(itemstate::kTaskRecurrenceException))
        m_currentOccurrence = GetDatePart(task->GetNextOccurrence(GetDatePart(task->GetStartOrDueDate())));
    // A task loaded as complete has no earlier state to return to, so unmarking it leads to status
    // 0 and 0 percent. m_completedDate has to be set first because MarkComplete shows it.
    if (m_completed) {
        m_rememberedStatus = 0;
        m_rememberedPercent = 0;
        m_completedDate = GetDatePart(task->GetCompletedDate());
        MarkComplete();
    } else {
        // Proposed as the completion date should the user mark the task complete later.
        m_completedDate = today;
        MarkNotComplete();
    }
    m_private = task->GetAccess() == 2;
    ApplyReadOnlyState();
    UpdateReminderControls();
    // MarkComplete and MarkNotComplete above have set m_modified even though nobody edited
    // anything, so the flag gets its real value only here, after the page is filled.
    if (firstLoad) {
        m_markCompleteAllowed = !m_readOnly && !m_contentLocked && !m_completed;
        // A new task that comes with a title or notes is stored even when nothing else is typed.
        m_modified = task->GetUid() == 0 && (!task->GetStoredName().IsEmpty() || !task->GetNotesRtf().IsEmpty());
        m_secondChange = FALSE;
    } else {
        m_modified = FALSE;
    }
    m_pendingControl = 0;
    return TRUE;
}

// Answers from the snapshot, not from the controls, so unsaved edits do not show. After a skip,
// the reminder is the one that SkipOccurrence put into the snapshot.
TaskLoadState CTaskGeneralDialogBar::GetLoadState() const
{
    TaskLoadState state;
    state.completed = (m_snapshot.state & itemstate::kTaskCompleted) != 0;
    state.hadReminder = m_snapshot.hasReminder;
    state.reminderDate = m_snapshot.reminder;
    return state;
}

// Works in one direction: it disables the fields and does not enable them again. The reminder
// controls are left to UpdateReminderControls, since a task with locked content can still have a
// settable reminder.
void CTaskGeneralDialogBar::ApplyReadOnlyState()
{
    const bool fixed = m_readOnly || m_contentLocked;
    m_privateAllowed = !fixed;
    if (!fixed)
        return;
    m_title.SetReadOnly(TRUE);
    // The disabled combo is hidden and a static control with the loaded location takes its place.
    m_location.EnableWindow(FALSE);
    m_location.ShowWindow(SW_HIDE);
    GetDlgItem(kLocationText)->ShowWindow(SW_SHOW);
    for (int id : {kPriority, kStart, kDue, kCompleted, kStatus, kPercent, kCategories, kFolder})
        GetDlgItem(id)->EnableWindow(FALSE);
    ApplyFieldColors(m_title);
}

// Derives the check box from m_hasReminder, m_completed and m_remindersSettable. Where reminders
// cannot be set, a new task shows the box unticked, while a stored one still shows its own state
// in a disabled box.
void CTaskGeneralDialogBar::UpdateReminderControls()
{
    m_reminder.EnableWindow(m_remindersSettable);
    if (!m_remindersSettable && m_task && m_task->GetUid() == 0)
        m_reminder.SetCheck(BST_UNCHECKED);
    else
        m_reminder.SetCheck(m_hasReminder && !m_completed ? BST_CHECKED : BST_UNCHECKED);
    const bool on = m_reminder.GetCheck() == BST_CHECKED && m_remindersSettable;
    m_reminderDate.EnableWindow(on);
    m_reminderTime.EnableWindow(on);
}

// Records the user's choice in m_hasReminder, which MarkNotComplete reads to bring the reminder
// back after a completion is undone.
void CTaskGeneralDialogBar::OnReminderClicked()
{
    m_hasReminder = m_reminder.GetCheck() == BST_CHECKED;
    m_reminderDate.EnableWindow(m_hasReminder);
    m_reminderTime.EnableWindow(m_hasReminder);
    m_focusControl = m_hasReminder ? m_reminderTime.m_hWnd : m_title.m_hWnd;
    m_modified = TRUE;
}

// Leaves m_rememberedStatus, m_rememberedPercent and m_hasReminder alone, so that MarkNotComplete
// can restore them. A task at 50% that is marked complete and then unmarked by clearing the
// completion date shows 50% again.
void CTaskGeneralDialogBar::MarkComplete()
{
    if (m_status.GetCurSel() != kCompletedEntry)
        m_status.SetCurSel(kCompletedEntry);
    if (m_percent.GetCurSel() != kFullPercentEntry)
        m_percent.SetCurSel(kFullPercentEntry);
    ShowDate(m_completedField, m_completedDate);
    m_reminder.SetCheck(BST_UNCHECKED);
    m_reminderDate.EnableWindow(FALSE);
    m_reminderTime.EnableWindow(FALSE);
    m_modified = TRUE;
    // Must be set before the two updates below, since both read it: the due text disappears, and
    // recurrence edits and skipping are no longer allowed.
    m_completed = true;
    UpdateInfoText();
    UpdateRecurrenceState();
}

// Undoes a completion from the remembered values. Handlers that want a particular status or
// percentage afterwards must store it in those members before calling this.
void CTaskGeneralDialogBar::MarkNotComplete()
{
    // A remembered 100 percent would show the task as finished again, so it restarts at 0. The
    // next line treats a remembered "Completed" status the same way.
    if (m_rememberedPercent == 100)
        m_rememberedPercent = 0;
    m_status.SetCurSel(m_rememberedStatus == kCompletedEntry ? 0 : m_rememberedStatus);
    const int entry = taskpage::PercentEntry(m_rememberedPercent);
    // Brings the remembered value to the step the combo shows: entry 1 gives 25, whatever the task
    // held before.
    m_rememberedPercent = entry * 25;
    m_percent.SetCurSel(entry);
    ShowDate(m_completedField, NullDate());
    // Ticked again only if the reminder was on before; MarkComplete unticked the box without
    // clearing m_hasReminder.
    if (m_hasReminder && m_remindersSettable) {
        m_reminder.SetCheck(BST_CHECKED);
        m_reminderDate.EnableWindow(TRUE);
        m_reminderTime.EnableWindow(TRUE);
    }
    m_modified = TRUE;
    m_completed = false;
    UpdateInfoText();
    UpdateRecurrenceState();
}

// Choosing "Completed" goes through MarkComplete and leaves the remembered status as it was. A
// negative entry means nothing is selected and is ignored.
void CTaskGeneralDialogBar::OnStatusChosen(int entry)
{
    if (entry == kCompletedEntry) {
        MarkComplete();
        return;
    }
    if (entry < 0)
        return;
    m_rememberedStatus = entry;
    m_modified = TRUE;
    // Leaving "Completed" restores the remembered percentage along with the new status. Otherwise
    // choosing "Not Started" pulls the percentage down to 0.
    if (m_completed)
        MarkNotComplete();
    else if (entry == taskstatus::kNotStarted && m_percent.GetCurSel() != 0) {
        m_percent.SetCurSel(0);
        m_rememberedPercent = 0;
    }
}

// The counterpart of OnStatusChosen. ok is true when the list was closed with a confirmed choice
// and false when the selection was reported by a cancel.
void CTaskGeneralDialogBar::OnPercentChosen(int entry, bool ok)
{
    if (entry == kFullPercentEntry) {
        MarkComplete();
        return;
    }
    if (entry < 0)
        return;
    // Stored before MarkNotComplete runs, because that method sets the combo from this value.
    m_rememberedPercent = entry * 25;
    m_modified = TRUE;
    if (m_completed) {
        MarkNotComplete();
        return;
    }
    // The status follows the percentage: 25% on a task not yet started makes it "In Progress". The
    // way back, from "In Progress" to "Not Started" at 0%, needs a confirmed choice.
    const int status = m_status.GetCurSel();
    if (status == taskstatus::kNotStarted && entry > 0) {
        m_status.SetCurSel(taskstatus::kInProgress);
        m_rememberedStatus = taskstatus::kInProgress;
    } else if (ok && status == taskstatus::kInProgress && entry == 0) {
        m_status.SetCurSel(taskstatus::kNotStarted);
        m_rememberedStatus = taskstatus::kNotStarted;
    }
}

// The completion date acts as a switch: clearing it reopens the task, and entering one completes
// it. On a task that is already complete, only the remembered date changes.
void CTaskGeneralDialogBar::OnCompletedDateChanged(const COleDateTime& date)
{
    m_modified = TRUE;
    if (!IsDate(date)) {
        if (m_completed)
            MarkNotComplete();
        return;
    }
    m_completedDate = GetDatePart(date);
    if (!m_completed)
        MarkComplete();
}

// Keeps the start date no later than the due date and moves the reminder along with it. Clearing
// the due date clears the start date too, because a task is not stored with a start alone.
void CTaskGeneralDialogBar::OnDueDateChanged(const COleDateTime& date)
{
    m_modified = TRUE;
    if (!IsDate(date)) {
        ShowDate(m_start, NullDate());
        UpdateInfoText();
        return;
    }
    const COleDateTime due = GetDatePart(date);
    const COleDateTime start = FieldDate(m_start);
    // With a start on 12 May, a new due date of 10 May pulls the start back to 10 May.
    if (IsDate(start) && start > due)
        ShowDate(m_start, due);
    const COleDateTime reminder = FieldDate(m_reminderDate);
    // The reminder keeps its distance from the due date. With the anchor on 10 May and the
    // reminder on 8 May, a new due date of 15 May gives 15 - (10 - 8), so 13 May.
    const COleDateTime newReminder = IsDate(reminder) ? GetDatePart(due - (m_anchor - reminder)) : due;
    m_reminderDate.SetTime(newReminder);
    // Updated only after the reminder has been moved, since the calculation above needs the
    // previous day.
    m_anchor = due;
    UpdateInfoText();
}

// A start date later than the due date, or one entered without a due date, takes the due date and
// the reminder day with it. Otherwise both stay, and clearing the start date changes nothing else.
void CTaskGeneralDialogBar::OnStartDateChanged(const COleDateTime& date)
{
    m_modified = TRUE;
    if (!IsDate(date))
        return;
    const COleDateTime start = GetDatePart(date);
    const COleDateTime due = FieldDate(m_due);
    if (!IsDate(due) || due < start) {
        m_anchor = start;
        ShowDate(m_due, start);
        m_reminderDate.SetTime(start);
    }
    UpdateInfoText();
}

// The text stays empty for a completed task or one without a due date, and ShowInfoText hides the
// bar for an empty text.
void CTaskGeneralDialogBar::UpdateInfoText()
{
    CString text;
    const COleDateTime due = FieldDate(m_due);
    if (!m_completed && IsDate(due))
        text = taskpage::DueInfoText(taskpage::DaysUntilDue(due, Today()));
    ShowInfoText(text);
}

// Measured from the live windows, so the result fits the current scaling. Both controls are listed
// in kBelowInfoBar and move together, so showing the info bar does not change the distance.
int CTaskGeneralDialogBar::RowPitch() const
{
    RECT start, due;
    ::GetWindowRect(::GetDlgItem(m_hWnd, 1289), &start);
    ::GetWindowRect(::GetDlgItem(m_hWnd, 1237), &due);
    return due.top - start.top;
}

void CTaskGeneralDialogBar::ShowInfoText(const CString& text)
{
    m_infoText = text;
    if (!m_hWnd)
        return;
    SetDlgItemText(kInfoText, text);
    const bool show = !text.IsEmpty();
    // The controls are shifted by a relative distance. Without this test, a second non-empty text
    // would push them down once more.
    if (show == m_infoShown)
        return;
    for (int id : {kInfoBar, kInfoText, kInfoIcon, kInfoLine})
        GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // One row less a gap of 11 pixels at 96 DPI. At 144 DPI the gap is 11 * 144 / 96 = 16.5, which
    // MulDiv rounds to 17.
    const int shift = RowPitch() - ::MulDiv(11, int(GetDpiForSystem()), 96);
    MoveControls(kBelowInfoBar, std::size(kBelowInfoBar), show ? shift : -shift);
    m_infoShown = show;
}

void CTaskGeneralDialogBar::ShowRecurrenceRow(bool show)
{
    // The move below is relative as well, so a repeated call with the same state must not get that
    // far.
    if (!m_hWnd || show == m_recurrenceRowShown)
        return;
    GetDlgItem(kRecurrenceLabel)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    GetDlgItem(kRecurrenceText)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_recurrenceRowShown = show;
    MoveControls(nullptr, 0, show ? RowPitch() : -RowPitch());
}

// Works out whether the recurrence may be edited, whether the task is a series, and whether an
// occurrence can be skipped. The answers depend on m_completed, m_currentOccurrence and the task's
// own dates, so it has to run again after any of them changes.
void CTaskGeneralDialogBar::UpdateRecurrenceState()
{
    if (!m_task)
        return;
    m_recurrenceAllowed = !m_readOnly && !m_contentLocked && !m_completed;
    m_recurring = m_task->IsRecurring() && !m_task->HasStateFlags(itemstate::kTaskRecurrenceException);
    m_skipAllowed = false;
    // Skipping is ruled out for a series whose next date depends on completion.
    if (m_recurrenceAllowed && m_recurring &&
        (m_task->GetRecurrenceFlags() & recur::kFormMask) != recur::kAfterCompletion) {
        if (!m_task->HasEnd()) {
            m_skipAllowed = true;
        } else if (IsDate(m_currentOccurrence) && m_currentOccurrence < m_task->GetEndDate()) {
            // The search starts a day later so that it does not find the current occurrence again.
            // For a weekly task now at 10 June, the next one is 17 June: skipping is allowed with
            // an end on 17 June, but not with one on 15 June.
            const COleDateTime next = m_task->GetNextOccurrence(m_currentOccurrence + COleDateTimeSpan(1, 0, 0, 0));
            m_skipAllowed = IsDate(next) && !(m_task->GetEndDate() < GetDatePart(next));
        }
    }
    if (m_hWnd)
        SetDlgItemText(kRecurrenceText, m_recurring ? m_task->GetRecurrenceText() : CString());
    ShowRecurrenceRow(m_recurring);
}

// Writes the date fields into the task and refreshes m_completedDate from its field. Without a due
// date all dates are cleared, and a start date after the due date is cut back to it.
void CTaskGeneralDialogBar::StoreDates(CTaskObj& task)
{
    const COleDateTime completed = FieldDate(m_completedField);
    if (IsDate(completed))
        m_completedDate = completed;
    const COleDateTime due = FieldDate(m_due);
    if (!IsDate(due)) {
        task.ClearDates();
        return;
    }
    task.SetDueDate(due);
    const COleDateTime start = FieldDate(m_start);
    if (IsDate(start))
        task.SetStartDate(start > due ? due : start);
    else
        task.ClearStartDate();
}

// Runs the recurrence dialog on the task itself and then moves the page to the new pattern.
// Returns false when there is no task or no dialog callback, or when the dialog ends with anything
// but IDOK.
bool CTaskGeneralDialogBar::EditRecurrence()
{
    if (!m_task || !m_runRecurrence)
        return false;
    // The dialog works on the task object, so the dates on the page have to be in it first.
    StoreDates(*m_task);
    // Read before the dialog opens: the distances between the old dates are carried over to the
    // new pattern below.
    const COleDateTime due = FieldDate(m_due), start = FieldDate(m_start), reminder = FieldDate(m_reminderDate);
    bool changed = false;
    INT_PTR answer;
    {
        // The scope ends the modal state as soon as the dialog returns, before the page is
        // updated.
        EnterModalState modal(GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd);
        answer = m_runRecurrence(*m_task, m_readOnly || m_contentLocked, changed);
    }
    if (answer != IDOK)
        return false;
    if (m_task->IsRecurring() && changed) {
        const COleDateTime pattern = GetDatePart(m_task->GetStartDate());
        COleDateTime newDue = pattern;
        // The length of the task is kept. Start 8 May and due 10 May with a pattern beginning on
        // 20 May give start 20 May and due 22 May.
        if (IsDate(due) && IsDate(start)) {
            ShowDate(m_start, pattern);
            newDue = start <= due ? pattern + (due - start) : pattern;
        } else {
            ShowDate(m_start, NullDate());
        }
        // The reminder keeps its distance to the due date: one day before the old due date stays
        // one day before the new one. Without both old dates it falls on the first day of the
        // pattern.
        m_reminderDate.SetTime(IsDate(due) && IsDate(reminder) ? GetDatePart(newDue - (due - reminder)) : pattern);
        m_anchor = newDue;
        ShowDate(m_due, newDue);
        m_currentOccurrence = pattern;
        m_task->SetDueDate(newDue);
        UpdateInfoText();
    }
    UpdateRecurrenceState();
    m_modified = TRUE;
    // Recorded for stored tasks only; GetChangeFlags and NeedsOccurrenceSplit use it.
    if (m_task->GetUid() != 0)
        m_recurrenceEdited = changed;
    return true;
}

// Moves a series on to its next occurrence. The work is done on a copy, so if CompleteOccurrence
// fails, the fields and m_task keep their dates.
void CTaskGeneralDialogBar::SkipOccurrence()
{
    if (!m_task || !IsDate(m_currentOccurrence))
        return;
    // Held until the method returns, which covers every change below.
    std::unique_ptr<ReleaseRefreshLock> hold;
    if (m_manager)
        hold = std::make_unique<ReleaseRefreshLock>(m_manager);
    QLOG_LINE(u"TaskGeneralDialogBar: skipping the current occurrence", 0);
    CTaskObj copy(*m_task);
    StoreDates(copy);
    copy.ClearCompleted();
    if (copy.IsReminderOn())
        copy.SetReminderDate(TRUE, taskpage::TaskReminderDate(copy));
    // Places the copy on the current occurrence and keeps its length. The length is taken before
    // either date changes: 1 to 3 May moved to an occurrence on 8 May becomes 8 to 10 May.
    if (copy.HasTaskStartDate()) {
        const COleDateTimeSpan length = copy.GetDueDate() - copy.GetTaskStartDate();
        copy.SetDueDate(GetDatePart(m_currentOccurrence + length));
        copy.SetStartDate(m_currentOccurrence);
    } else {
        copy.SetDueDate(m_currentOccurrence);
    }
    CTaskObj done;
    const COleDateTime today = Today();
    if (copy.CompleteOccurrence(done, m_currentOccurrence, today) == taskcompletion::kFailed)
        return;
    // From here on the copy stands at the following occurrence, and the page is filled from it.
    // The finished occurrence in done is not used further.
    m_currentOccurrence = GetDatePart(copy.GetStartOrDueDate());
    m_anchor = GetDatePart(copy.GetDueDate());
    ShowDate(m_due, m_anchor);
    ShowDate(m_start, copy.HasTaskStartDate() ? copy.GetTaskStartDate() : NullDate());
    m_completedDate = today;
    if (copy.IsReminderOn())
        ShowReminder(taskpage::TaskReminderDate(copy));
    else
        ShowReminder(m_anchor + (taskpage::DefaultReminderTime() - COleDateTime(1899, 12, 30, 0, 0, 0)));
    // Cleared before MarkNotComplete, which copies them into the combos, so the next occurrence
    // begins at status 0 and 0 percent.
    m_rememberedStatus = 0;
    m_rememberedPercent = 0;
    MarkNotComplete();
    // The snapshot moves too, so later comparisons start from the new dates. The skip itself is
    // reported through m_skipped.
    m_snapshot.due = m_anchor;
    if (copy.HasTaskStartDate())
        m_snapshot.start = GetDatePart(copy.GetTaskStartDate());
    if (copy.IsReminderOn())
        m_snapshot.reminder = taskpage::TaskReminderDate(copy);
    // The task itself moves with the page: the series is saved at its next occurrence.
    m_task->SetDueDate(copy.GetDueDate());
    if (copy.HasTaskStartDate())
        m_task->SetStartDate(copy.GetTaskStartDate());
    UpdateInfoText();
    // MarkNotComplete has already called this, but at that point m_task still had its old dates.
    UpdateRecurrenceState();
    m_modified = TRUE;
    m_skipped = true;
}

// Accepts an existing, undeleted folder that holds tasks or items of any type. On refusal the
// selection is reset and the user is warned, and folder still receives the rejected value.
bool CTaskGeneralDialogBar::CheckFolder(int& folder)
{
    folder = m_folder.GetFolder();
    const CDbTreeFolderElem* element = FindSourceFolder(folder);
    if (folder == 0 || !element || element->IsDeleted() || element->m_kind != folderkind::kFolder ||
        (element->m_folderType != foldertype::kAnyItem && element->m_folderType != foldertype::kTasks)) {
        m_folder.SelectFolder(0);
        Warn(u"Please select a folder.", &m_folder);
        return false;
    }
    return true;
}

void CTaskGeneralDialogBar::Warn(const char16_t* text, CWnd* field)
{
    FocusControlIfVisible(field);
    HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
    EnterModalState modal(owner);
    ShowMessageBox(owner, text, nullptr, MB_OK | MB_ICONWARNING);
}

// Writes the page into the task. When it returns false, after a refused folder or a reminder
// problem, the save should not go on; in the reminder cases the other fields have already been
// written. Print mode skips the folder check and the reminder, so it opens no message box.
bool CTaskGeneralDialogBar::StoreToItem(CTaskObj& task, StoreMode mode)
{
    int folder = m_folder.GetFolder();
    if (mode != kStorePrint && !CheckFolder(folder))
        return false;
    task.SetFolderUid(folder);
    int primary = 0;
    CUIntArray uids;
    m_categories.GetCheckedCategories(primary, uids, nullptr);
    task.GetCategories().Copy(uids);
    task.SetPrimaryCategoryUid(UINT(primary));
    StoreDates(task);
    task.SetReminderFlags(task.GetReminderFlags() & ~reminderflag::kSnoozed);
    task.SetAccess(m_private ? 2 : 0);
    const int status = m_status.GetCurSel();
    // Without a selection GetCurSel is negative, which would become a large number in a BYTE; 0 is
    // stored instead.
    task.SetStatus(BYTE(status < 0 ? 0 : status));
    const int priorityEntry = m_priority.GetCurSel();
    // The priority comes from the entry's item data, not its position, and anything outside 1 to 5
    // is stored as 3.
    const int priority = priorityEntry < 0 ? 0 : int(m_priority.GetItemData(priorityEntry));
    task.SetPriority(priority >= 1 && priority <= 5 ? priority : 3);
    const int percent = m_percent.GetCurSel();
    // If no entry is selected, completion decides: 100 for a finished task, otherwise 0.
    task.SetPercentComplete(BYTE(percent < 0 ? (m_completed ? 100 : 0) : percent * 25));
    if (m_completed) {
        // The exception flag is noted first and set again afterwards, so that it survives clearing
        // and setting the completion.
        const bool exception = task.HasStateFlags(itemstate::kTaskRecurrenceException);
        task.ClearCompleted();
        task.MarkCompleted(m_completedDate);
        if (exception)
            task.SetStateFlags(itemstate::kTaskRecurrenceException);
    } else {
        task.ClearStateFlags(itemstate::kTaskCompleted);
    }
    CString title;
    m_title.GetText(title, FALSE);
    task.SetName(title.Left(255));
    CString location;
    m_location.GetWindowText(location);
    location.Trim();
    task.SetLocation(location);
    if (mode == kStorePrint)
        return true;
    if (m_reminder.GetCheck() != BST_CHECKED) {
        task.SetReminderFlags(task.GetReminderFlags() &
                              ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver));
        return true;
    }
    // Where reminders cannot be set, a ticked box only mirrors the task, so its reminder date and
    // on flag stay as they are.
    if (!m_remindersSettable)
        return true;
    // Reached when the user ticks the box again on a completed task. The box is unticked here, so
    // the next attempt to save takes the branch for a switched-off reminder and can succeed.
    if (m_completed) {
        m_reminder.SetCheck(BST_UNCHECKED);
        m_reminderDate.EnableWindow(FALSE);
        m_reminderTime.EnableWindow(FALSE);
        m_hasReminder = false;
        task.SetReminderFlags(task.GetReminderFlags() &
                              ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver));
        HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
        EnterModalState modal(owner);
        ShowMessageBox(owner, u"Since this task is complete, its reminder has been turned off.", nullptr,
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return StoreReminder(task);
}

// Combines the reminder's date and time and switches it on. Returns false, which stops the save,
// if either part is missing or the user cancels the question about the folder.
bool CTaskGeneralDialogBar::StoreReminder(CTaskObj& task)
{
    // Takes over a time that has been typed but not yet committed, before GetTime reads it.
    m_reminderTime.CommitText();
    COleDateTime time;
    const COleDateTime date = FieldDate(m_reminderDate);
    if (!m_reminderTime.GetTime(time) || !IsDate(date)) {
        Warn(u"Please specify a valid time.", &m_reminderTime);
        return false;
    }
    bool on = true;
    const CDbTreeFolderElem* folder = FindSourceFolder(task.GetFolderUid());
    // Yes stores the date with the reminder off, No keeps it on regardless of the folder, and
    // Cancel returns to the time field without storing it.
    if (folder && folder->m_settings.srm == 0) {
        HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
        EnterModalState modal(owner);
        switch (ShowMessageBox(owner, u"The selected folder does not process reminders.\nRemove the reminder?", nullptr,
                               MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES: on = false; break;
        case IDNO: break;
        default: FocusControlIfVisible(&m_reminderTime); return false;
        }
    }
    task.SetReminderDate(on, CombineDateAndTime(date, time));
    task.SetReminderFlags(on ? (task.GetReminderFlags() | reminderflag::kOn) & ~reminderflag::kSnoozed
                             : task.GetReminderFlags() & ~(reminderflag::kOn | reminderflag::kSnoozed));
    return true;
}

// Expects a task that already carries the page's values, since the comparison is between that
// object and the snapshot.
ItemChangeWords CTaskGeneralDialogBar::GetChangeFlags(const CTaskObj& task, bool notesModified) const
{
    taskpage::TaskEditMarks marks;
    marks.skipped = m_skipped;
    marks.recurrenceEdited = m_recurrenceEdited;
    marks.notesModified = notesModified;
    marks.remindersCounted = m_remindersCounted;
    return taskpage::TaskChangeWords(task, m_snapshot, marks);
}

bool CTaskGeneralDialogBar::NeedsOccurrenceSplit(const CTaskObj& task) const
{
    return taskpage::NeedsOccurrenceSplit(task, m_snapshot, m_recurrenceEdited);
}

// Turns a category shortcut at the start of the title into a category. The pending mark set by
// OnCommand is cleared first, so an edit is examined once, when the title loses the focus.
void CTaskGeneralDialogBar::CommitTitle()
{
    if (m_pendingControl != kTitle)
        return;
    m_pendingControl = 0;
    CString text;
    m_title.GetText(text, FALSE);
    // The colon must be the fourth character: "abc:Call" looks up "abc" and leaves "Call" as the
    // title, while "ab:Call" stays as typed.
    if (!uisettings::CategoryShortcuts() || text.Find(u':') != 3 || !m_manager)
        return;
    const CCategoryMan& categories = m_manager->GetCategoryMan();
    const int index = categories.FindIndexByPrefix(text.Left(3));
    // An unknown prefix only beeps; title and categories remain unchanged.
    if (index < 0) {
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    // The category found replaces those checked so far instead of joining them.
    CUIntArray only;
    only.Add(categories.GetAt(index)->m_uid);
    m_categories.SetCheckedCategories(categories, nullptr, only);
    m_categories.Invalidate();
    m_title.SetPlainText(text.Mid(4));
    ApplyFieldColors(m_title);
    m_title.SendMessage(EM_SETMODIFY, FALSE);
    // Set by hand because the control's own modify flag has just been cleared.
    m_modified = TRUE;
}

// Takes over the modification stamps and the alarm data from a task changed elsewhere, leaving
// other edits on the page alone. If the reminder is now off, its controls follow. Returns FALSE
// for operations other than 5.
BOOL CTaskGeneralDialogBar::OnEditNotify(int operation, CBaseObj* item)
{
    CTaskObj* changed = item ? item->AsTask() : nullptr;
    if (operation != 5 || !changed || !m_task)
        return FALSE;
    m_task->SetModified(changed->GetModified());
    m_task->SetUserModified(changed->GetUserModified());
    m_task->CBaseAlarmImpl::Copy(*changed);
    if (!m_task->IsReminderOn()) {
        m_hasReminder = false;
        // The focus is checked before the controls are disabled, because a disabled window should
        // not keep it. The time combo may hold the focus in a child window, hence the IsChild
        // test.
        HWND focus = ::GetFocus();
        const bool hadFocus = focus == m_reminderDate.m_hWnd || ::IsChild(m_reminderTime.m_hWnd, focus) ||
                              focus == m_reminderTime.m_hWnd;
        m_reminder.SetCheck(BST_UNCHECKED);
        m_reminderDate.EnableWindow(FALSE);
        m_reminderTime.EnableWindow(FALSE);
        if (hadFocus)
            FocusControlIfVisible(&m_title);
    }
    return TRUE;
}

// Answers FALSE for the ribbon bar and while one of the listed combos has its list open, so that
// the list can use the key itself.
BOOL CTaskGeneralDialogBar::IsKeyForControl(HWND control)
{
    const int id = ::GetDlgCtrlID(control);
    if (id == kRibbonBarId)
        return FALSE;
    HWND combo = control;
    int comboId = id;
    // The focus may be in the edit box inside a combo, so the parent is examined unless it is the
    // page itself.
    if (HWND parent = ::GetParent(control); parent && parent != m_hWnd) {
        combo = parent;
        comboId = ::GetDlgCtrlID(parent);
    }
    for (int dropped : {kPercent, kStatus, kPriority, kCategories, kFolder, kReminderTime, kLocation})
        if (comboId == dropped && ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
            return FALSE;
    return TRUE;
}

BOOL CTaskGeneralDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case kReminder:
        if (code == BN_CLICKED) {
            OnReminderClicked();
            return TRUE;
        }
        break;
    case kStatus:
        // A cancel that arrives while the list is closed also counts as a choice, so the page
        // still follows the selected entry.
        if (code == CBN_SELENDOK || (code == CBN_SELENDCANCEL && !m_status.GetDroppedState()))
            OnStatusChosen(m_status.GetCurSel());
        break;
    case kPercent:
        if (code == CBN_SELENDOK || (code == CBN_SELENDCANCEL && !m_percent.GetDroppedState()))
            OnPercentChosen(m_percent.GetCurSel(), code == CBN_SELENDOK);
        break;
    case kPriority:
        if (code == CBN_SELENDOK)
            m_modified = TRUE;
        break;
    case kTitle:
        // The modify flag separates typing from text set by code: EN_CHANGE without it neither
        // marks the page as modified nor schedules CommitTitle.
        if (code == EN_CHANGE && m_title.SendMessage(EM_GETMODIFY)) {
            m_pendingControl = kTitle;
            m_modified = TRUE;
            // The caption names the task as it is typed.
            if (auto* editor = dynamic_cast<CBaseEditWnd*>(GetParent()))
                editor->UpdateTitle();
        } else if (code == EN_KILLFOCUS) {
            CommitTitle();
        }
        break;
    default:
        break;
    }
    // The ids are tested as well, because a notification code has a different meaning for other
    // kinds of control.
    if ((code == CBN_SELCHANGE || code == CBN_EDITCHANGE) &&
        (id == kLocation || id == kCategories || id == kFolder || id == kReminderTime)) {
        m_pendingControl = id;
        m_modified = TRUE;
    } else if (code == CBN_KILLFOCUS) {
        m_pendingControl = 0;
    }
    return CBaseEditDialogBar::OnCommand(wParam, lParam);
}

BOOL CTaskGeneralDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header) {
        const int id = int(header->idFrom);
        // One choice can raise both notifications. The second does no harm in OnDueDateChanged:
        // m_anchor already equals the due date, so the reminder does not move again.
        const bool changed = header->code == DTN_DATETIMECHANGE || header->code == DTN_CLOSEUP;
        if (header->code == NM_SETFOCUS) {
            m_focusControl = header->hwndFrom;
        } else if (changed && id == kDue) {
            OnDueDateChanged(FieldDate(m_due));
        } else if (changed && id == kStart) {
            OnStartDateChanged(FieldDate(m_start));
        } else if (changed && id == kCompleted) {
            OnCompletedDateChanged(FieldDate(m_completedField));
        } else if (changed && id == kReminderDate) {
            m_modified = TRUE;
        } else if (id == kTitle && header->code == EN_LINK) {
            *result = OnTitleLink(*reinterpret_cast<const ENLINK*>(lParam), &m_title);
            return TRUE;
        }
    }
    return CBaseEditDialogBar::OnNotify(wParam, lParam, result);
}

BOOL CTaskGeneralDialogBar::PreTranslateMessage(MSG* msg)
{
    // The end of the tab order is recognised by asking for the next stop: if that is the title and
    // the focus is elsewhere on the page, Tab would wrap round. Ctrl+Tab and Shift+Tab keep their
    // usual handling, as does Tab when the parent has no notes control.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_SHIFT) & 0x8000) == 0 && msg->hwnd && ::IsChild(m_hWnd, msg->hwnd) &&
        ::GetNextDlgTabItem(m_hWnd, msg->hwnd, FALSE) == m_title.m_hWnd && msg->hwnd != m_title.m_hWnd) {
        // Tab from the last field goes on into the notes, not round to the title.
        CWnd* frame = GetParent();
        if (HWND notes = frame ? ::GetDlgItem(frame->m_hWnd, 1041) : nullptr) {
            ::SetFocus(notes);
            return TRUE;
        }
    }
    return CBaseEditDialogBar::PreTranslateMessage(msg);
}

void CTaskGeneralDialogBar::OnSize(int cx, int cy)
{
    StretchWithPage(cx, cy, {kInfoBar, kInfoText, kInfoLine, kTitle, kRecurrenceText});
}

LRESULT CTaskGeneralDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        break;
    // A brush for the info strip's controls ends the handling here; a null brush leaves the colour
    // to the base class.
    case WM_CTLCOLORSTATIC:
        if (HBRUSH own = eventpagecolors::StripControlColor(HDC(wParam), ::GetDlgCtrlID(HWND(lParam))))
            return LRESULT(own);
        break;
    default:
        break;
    }
    return CBaseEditDialogBar::WindowProc(message, wParam, lParam);
}
