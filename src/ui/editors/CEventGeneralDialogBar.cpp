/*
 * Runs the event editor's general page: it shows an event or one of its occurrences in the
 * controls and writes the controls back into a working copy. CreatePage binds the controls and
 * must succeed before LoadFromItem, which picks the occurrence through m_state, derives what may
 * be edited and takes a snapshot. StoreToEvent checks and reads the controls, and GetChangeWords
 * compares the resulting copy with that snapshot. Date fields are delegated to m_times. Conflict
 * warnings run through m_notice and m_finder, driven by a timer and a search message that arrive
 * in WindowProc.
 */
#include "ui/editors/CEventGeneralDialogBar.h"

#include "ui/editors/CBaseEditWnd.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ControlStyles.h"
#include "controls/DateTimeControl.h"
#include "controls/RichEditControl.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEventInstance.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CEditEventRecurrenceDlg.h"
#include "ui/editors/CEditRemindersDlg.h"
#include "ui/editors/EventPageColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CEventGeneralDialogBar, CBaseEditDialogBar)

namespace {

constexpr const char16_t* kReadOnlyCalendar = u"Read-only calendar";
constexpr const char16_t* kSelectFolder = u"Please select a folder.";
constexpr const char16_t* kLeadNotValid =
    u"The duration you entered is not valid.\nClick Help to read about 'Date and time shortcuts' in the help file.";
constexpr const char16_t* kLeadTooLong =
    u"The reminder for an occurrence cannot be set to appear before the previous occurrence.\nShorten the reminder "
    u"time or lengthen the recurrence period.";

// The controls the notice strip pushes down; the notes placeholder moves only its top edge.
constexpr int kBelowStrip[] = {1197, 1526, 1112, 1289, 1290, 1040, 1111, 1342, 1028, 1006, 1515, 1516, 1045, 1046,
                               1048, 1049, 1008, 1009, 1294, 1803, 1536, 1804, 1292, 1376, 818,  1832, 1287, 1203};
// The reminder row, which the recurrence line pushes down.
constexpr int kReminderRow[] = {1804, 1292, 1376, 818, 1832};

// Both occurrence modes keep the folder, categories and reminder out of reach, since these are
// stored for the series and not for one occurrence.
bool IsPageOccurrenceMode(int mode)
{
    return mode == eventeditmode::kNewOccurrence || mode == eventeditmode::kStoredOccurrence;
}

// Uses the largest unit that divides the lead without a rest: 2880 minutes gives "2 days", 1500
// gives "25 hours" and 90 gives "90 minutes". The lower bounds keep zero out of the day and hour
// branches, so it reads "0 minutes".
CString FormatLead(const COleDateTimeSpan& span)
{
    const int minutes = int(std::lround(span.GetTotalMinutes()));
    CString text;
    if (minutes % 1440 == 0 && minutes >= 1440)
        text.Format(minutes == 1440 ? u"%d day" : u"%d days", minutes / 1440);
    else if (minutes % 60 == 0 && minutes >= 60)
        text.Format(minutes == 60 ? u"%d hour" : u"%d hours", minutes / 60);
    else
        text.Format(minutes == 1 ? u"%d minute" : u"%d minutes", minutes);
    return text;
}

} // namespace

CEventGeneralDialogBar::CEventGeneralDialogBar()
{
    // The template names the rich-text, date, link, combo and button classes, which exist once registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&init);
    RegisterDateTimeClass();
    RegisterButtonClass();
    RegisterRichEditClass();
}

CEventGeneralDialogBar::~CEventGeneralDialogBar()
{
    // WM_DESTROY stops the finder too; this call covers a page object that goes away without
    // having received that message.
    m_finder.StopAll();
}

// Stops at the first control that cannot be subclassed. CreatePage then fails before it touches a
// member control that has no window.
BOOL CEventGeneralDialogBar::BindControls()
{
    if (!m_subject.SubclassDlgItem(kSubject, this) || !m_location.SubclassDlgItem(kLocation, this) ||
        !m_categories.SubclassDlgItem(kCategories, this) || !m_priority.SubclassDlgItem(kPriority, this) ||
        !m_showTimeAs.SubclassDlgItem(kShowTimeAs, this) || !m_folder.SubclassDlgItem(kFolder, this) ||
        !m_reminder.SubclassDlgItem(kReminder, this) || !m_leadTime.SubclassDlgItem(kLeadTime, this) ||
        !m_dontShow.SubclassDlgItem(kDontShow, this) || !m_multipleReminders.SubclassDlgItem(kMultipleReminders, this))
        return FALSE;
    return TRUE;
}

BOOL CEventGeneralDialogBar::CreatePage()
{
    if (!BindControls())
        return FALSE;
    m_subject.InitPlainText(TRUE, TRUE);
    // The subject is checked as the user types, like the notes below it.
    if (CRichEdit20Ctrl::GetSpellChecker())
        m_subject.SetSpellingState(TRUE, CRichEdit20Ctrl::IsAsYouTypeOptionOn());
    m_subject.UseThemedBorder();
    m_subject.SendMessage(EM_EXLIMITTEXT, 0, 255);
    // CB_LIMITTEXT bounds what the user types into the combo's edit field; a longer text set by
    // the program is not cut.
    m_location.SendMessage(CB_LIMITTEXT, 250);
    m_folder.SetFolderType(foldertype::kEvents, FALSE, TRUE);
    FillPeriodComboBox(FALSE, nullptr, &m_leadTime, TRUE);
    const std::shared_ptr<const CCoreOptions> options = GetCoreOptions();
    m_times.Attach(*this, *this, options ? options->timeZones.get() : nullptr);
    // The template's size: the notes placeholder reaches its bottom right corner.
    RECT notes;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kNotesPlaceholder), &notes);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&notes), 2);
    m_templateWidth = m_lastWidth = notes.right;
    m_templateHeight = m_lastHeight = notes.bottom;
    // Without a manager the category list stays empty, which is why StoreCategories leaves the
    // event's categories alone in that case.
    if (m_manager) {
        m_finder.Init(m_hWnd, *m_manager);
        m_categories.FillCategories(m_manager->GetCategoryMan(), itemkind::kEvent, FALSE);
    }
    eventpagecolors::PlaceStripIcon(m_hWnd);
    // SetEditWnd returns early while the page has no window, so the brush kept by an earlier call
    // is applied to the controls now.
    SetEditWnd(m_hBackgroundBrush);
    return TRUE;
}

// Can be called before the window exists: the base gets the brush and the rest waits for
// CreatePage. Without themed colours the controls are given null and the background falls back to
// the system's button face.
void CEventGeneralDialogBar::SetEditWnd(HBRUSH brush)
{
    CBaseEditDialogBar::SetEditWnd(brush);
    if (!m_hWnd)
        return;
    const ControlColorSet* colors = ThemedControlColors();
    const CVLMFCVisualManagerFlat* manager = colors ? CVLMFCVisualManagerFlat::GetActive() : nullptr;
    const COLORREF background = manager ? manager->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
    for (CCustomComboBox* combo : {static_cast<CCustomComboBox*>(&m_location), static_cast<CCustomComboBox*>(&m_categories),
                                   static_cast<CCustomComboBox*>(&m_priority), static_cast<CCustomComboBox*>(&m_showTimeAs),
                                   static_cast<CCustomComboBox*>(&m_folder), static_cast<CCustomComboBox*>(&m_leadTime)})
        combo->SetColors(colors);
    m_reminder.SetColors(colors, background);
    m_dontShow.SetColors(colors, background);
    m_multipleReminders.SetColors(colors);
    m_times.SetColors(colors);
    eventpagecolors::UsePageLinkColor(m_hWnd, brush && manager);
    // The subject and notes are coloured here only once an item has been loaded; LoadFromItem
    // colours the subject itself after setting its text.
    if (m_loaded) {
        ApplyFieldColors(m_subject);
        if (CRichEdit20Ctrl* notes = FrameNotes())
            ApplyFieldColors(*notes);
    }
    // The notes' scroll bars are drawn in the theme's colours while it colours the page; the white
    // theme keeps the system's.
    if (CRichEdit20Ctrl* notes = FrameNotes())
        notes->SyncCustomScrollBars(colors == nullptr);
}

// Serves the first load as well as later ones, such as the switch to the series. The order
// matters: m_state must have its occurrence before the snapshot, times and texts are taken, and
// the edit flags must be set before the controls are enabled by them. With reload set, the subject
// and location on the page are kept.
BOOL CEventGeneralDialogBar::LoadFromItem(BOOL readOnly, BOOL reload, CBaseObj* item, BOOL isOccurrence,
                                          const COleDateTime& occurrenceDate)
{
    CEventObj* event = item ? item->AsEvent() : nullptr;
    if (!event || !m_state.SelectOccurrence(*event, isOccurrence != FALSE, occurrenceDate))
        return FALSE;
    m_item = event;
    // Done on the first load only, so a later load neither clears the read-only flag nor puts back
    // the folder the user has chosen meanwhile.
    if (!m_loaded) {
        m_loaded = true;
        if (readOnly || (event->GetStateFlags() & itemstate::kDeleted))
            m_readOnly = TRUE;
        else if (event->GetStateFlags() & itemstate::kReadOnlyFolder)
            ShowNotice(kReadOnlyCalendar);
        m_folder.SelectFolder(event->GetFolderUid());
    }
    if (m_manager)
        m_categories.SetCheckedCategories(m_manager->GetCategoryMan(), nullptr, event->GetCategories());
    // The snapshot is taken from the item, not from the controls, so it holds the values before
    // the user's edits.
    TakeSnapshot();
    const CDbTreeFolderElem* folder = FindSourceFolder(event->GetFolderUid());
    m_editable = event->GetUid() == 0 || !m_manager || event->IsEditableBy(m_manager->GetDbManager());
    // A lock shuts out users other than the event's owner; the names are compared without regard
    // to case. An event that is not editable or lies in a read-only folder is locked for its owner
    // too.
    m_contentLocked = !m_editable || ((event->GetStateFlags() & itemstate::kLocked) &&
                                      event->GetUserOwner().CompareNoCase(event->GetCurrentUser()) != 0);
    if (folder && folder->IsReadOnly())
        m_contentLocked = TRUE;
    m_remindersApply = event->GetSharing() == 3 || event->HasUser(event->GetCurrentUser()) || event->GetUid() == 0;
    m_reminderAllowed = !IsPageOccurrenceMode(m_state.GetEditMode()) && !m_readOnly && m_remindersApply;
    m_private = event->GetAccess() == 2;
    m_leads.Copy(event->GetReminderSpans());

    UpdateRecurrenceState();
    ShowItemTimes();
    const CEventInstance* exception = m_state.GetException();
    const int priority = event->GetOccurrencePriority(exception);
    // Priorities 1 to 5 sit at list positions 0 to 4, so priority 5 selects position 4. A value
    // outside that range selects position 2, which StoreToEvent writes back as 3.
    m_priority.SetCurSel(priority >= 1 && priority <= 5 ? priority - 1 : 2);
    SetShowTimeAs(event->GetOccurrenceShowTimeAs(exception));

    const bool reminderOn = event->IsReminderSet() != FALSE;
    m_reminder.SetCheck(reminderOn ? BST_CHECKED : BST_UNCHECKED);
    m_dontShow.SetCheck((event->GetReminderFlags() & reminderflag::kDontShowIfOver) ? BST_CHECKED : BST_UNCHECKED);
    m_dontShow.ShowWindow(SW_SHOW);
    LayoutReminderRow();
    UpdateReminderControls();

    if (!reload) {
        m_subject.SetPlainText(event->GetOccurrenceName(exception));
        ApplyFieldColors(m_subject);
        // IsModified also asks the rich edit control for its own modify flag, so the flag is
        // cleared after the program has set the text.
        m_subject.SendMessage(EM_SETMODIFY, 0, 0);
        m_location.SetWindowText(event->GetOccurrenceLocation(exception));
        // The static field gets the same text because ApplyReadOnlyState shows it in place of the
        // combo.
        GetDlgItem(kLocationText)->SetWindowText(event->GetOccurrenceLocation(exception));
    }
    ApplyReadOnlyState();
    // Comes after the controls are filled, so a change marked by the filling does not count as the
    // user's.
    m_lastEdited = 0;
    SetModified(FALSE);
    // Created once and kept over later loads. Its warning state is set from the options at that
    // moment, and is 0 without a manager, which switches the conflict search off.
    if (!m_notice) {
        const bool editable = !m_readOnly && !m_contentLocked && m_editable;
        m_notice = std::make_unique<CEventConflictNotice>(*this, m_finder,
                                                          m_manager ? ConflictWarningStateFromOptions(editable) : 0);
    }
    if (m_manager && m_notice->GetWarningState() != 0)
        m_notice->OnLoaded();
    return TRUE;
}

void CEventGeneralDialogBar::TakeSnapshot()
{
    if (m_item)
        m_snapshot = TakeEventSnapshot(*m_item, m_state.GetException());
}

// An occurrence with an exception shows the exception's times, otherwise the event's own. In
// series mode the fields cannot be edited; EditRecurrence calls this again to show what the dialog
// changed.
void CEventGeneralDialogBar::ShowItemTimes()
{
    if (!m_item)
        return;
    const CEventInstance* exception = m_state.GetException();
    const EventTimes& times = exception ? exception->GetTimes() : m_item->GetTimes();
    COleDateTime end = times.GetEnd();
    const bool series = m_state.GetEditMode() == eventeditmode::kSeries;
    const bool editable = !series && !m_readOnly && !m_contentLocked;
    m_times.ShowTimes(times.allDay, times.start, end, times.duration, times.startZone.record, times.endZone.record,
                      times.startZone.name, times.endZone.name, times.startZone.id, times.endZone.id, editable, series);
}

void CEventGeneralDialogBar::UpdateRecurrenceState()
{
    if (!m_item)
        return;
    SetDlgItemText(kRecurrenceText, m_state.RecurrenceText(*m_item));
    UpdateRecurrenceRow();
    const bool folderAndCategories = !IsPageOccurrenceMode(m_state.GetEditMode()) && !m_readOnly && !m_contentLocked;
    m_folder.EnableWindow(folderAndCategories);
    m_categories.EnableWindow(folderAndCategories);
}

// MoveControls shifts by a distance, not to a position, so the row moves only when the visibility
// really changes. A second call in the same state would push the reminder row down once more.
void CEventGeneralDialogBar::UpdateRecurrenceRow()
{
    const bool recurring = m_item && m_item->IsRecurring();
    if (recurring != m_recurrenceRowShown) {
        GetDlgItem(kRecurrenceLabel)->ShowWindow(recurring ? SW_SHOW : SW_HIDE);
        GetDlgItem(kRecurrenceText)->ShowWindow(recurring ? SW_SHOW : SW_HIDE);
        const int dy = recurring ? RowPitch() : -RowPitch();
        MoveControls(kReminderRow, std::size(kReminderRow), dy);
        m_recurrenceRowShown = recurring;
    }
}

// Measured from two controls of the template, so the distance follows the size the dialog was
// created in. Both are in kBelowStrip and move together, so showing the notice does not change the
// result.
int CEventGeneralDialogBar::RowPitch() const
{
    RECT start, end;
    ::GetWindowRect(::GetDlgItem(m_hWnd, 1289), &start);
    ::GetWindowRect(::GetDlgItem(m_hWnd, 1290), &end);
    return end.top - start.top;
}

// Only takes access away; nothing here enables a field again. LoadFromItem calls it after
// UpdateReminderControls, because m_reminderAllowed does not look at the content lock and would
// leave the reminder fields enabled on a locked event.
void CEventGeneralDialogBar::ApplyReadOnlyState()
{
    if (m_editable && !m_readOnly && !m_contentLocked)
        return;
    m_subject.SetReadOnly(TRUE);
    m_subject.SetSpellingState(FALSE, FALSE);
    m_location.EnableWindow(FALSE);
    m_location.ShowWindow(SW_HIDE);
    GetDlgItem(kLocationText)->ShowWindow(SW_SHOW);
    for (int id : {kCategories, kFolder, kPriority, kShowTimeAs, CEventTimeFields::kStartDate,
                   CEventTimeFields::kStartTime, CEventTimeFields::kEndDate, CEventTimeFields::kEndTime,
                   CEventTimeFields::kDuration, CEventTimeFields::kStartZone, CEventTimeFields::kEndZone,
                   CEventTimeFields::kAllDay, kReminder, kLeadTime, kMultipleReminders, kDontShow})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
}

// One lead is shown in the editable combo, two or more as a read-out such as "15 minutes, 1 day".
// With no lead the combo shows 15 minutes, without adding it to m_leads.
void CEventGeneralDialogBar::LayoutReminderRow()
{
    CWnd* list = GetDlgItem(kLeadList);
    const bool several = m_leads.GetSize() >= 2;
    if (several) {
        CString text;
        for (int i = 0; i < m_leads.GetSize(); ++i) {
            if (i)
                text += u", ";
            text += FormatLead(m_leads[i]);
        }
        list->SetWindowText(text);
    } else {
        m_leadTime.SetPeriod(m_leads.GetSize() == 1 ? m_leads[0] : COleDateTimeSpan(0, 0, 15, 0));
    }
    list->ShowWindow(several ? SW_SHOW : SW_HIDE);
    m_leadTime.ShowWindow(several ? SW_HIDE : SW_SHOW);
    // The button and the don't-show box follow the visible field, 5 pixels apart.
    RECT field, button, box;
    (several ? list : static_cast<CWnd*>(&m_leadTime))->GetWindowRect(&field);
    GetDlgItem(kMultipleReminders)->GetWindowRect(&button);
    m_dontShow.GetWindowRect(&box);
    for (RECT* rect : {&field, &button, &box})
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
    // Positions come from whichever field is visible. If it ends at 200 and the button is 24 wide,
    // the button starts at 205 and the box at 234.
    const int buttonLeft = field.right + 5;
    ::SetWindowPos(::GetDlgItem(m_hWnd, kMultipleReminders), nullptr, buttonLeft, button.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_dontShow.m_hWnd, nullptr, buttonLeft + (button.right - button.left) + 5, box.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A new event that may not have a reminder loses its tick. A stored one keeps the tick it was
// loaded with and the box is merely disabled, so the user still sees that a reminder is set.
void CEventGeneralDialogBar::UpdateReminderControls()
{
    if (m_item && m_item->GetUid() == 0 && !m_reminderAllowed)
        m_reminder.SetCheck(BST_UNCHECKED);
    const bool checked = m_reminder.GetCheck() == BST_CHECKED;
    m_reminder.EnableWindow(m_reminderAllowed);
    const bool fields = checked && m_reminderAllowed;
    m_leadTime.EnableWindow(fields);
    m_dontShow.EnableWindow(fields);
    GetDlgItem(kLeadList)->EnableWindow(fields);
    GetDlgItem(kMultipleReminders)->EnableWindow(fields);
}

void CEventGeneralDialogBar::OnReminderClicked()
{
    UpdateReminderControls();
    SetModified();
    ConflictChanged();
}

void CEventGeneralDialogBar::OnMultipleReminders()
{
    // While there is at most one lead, the combo holds the current value and m_leads may be out of
    // date. The typed text is therefore committed and read before the dialog gets the list; a text
    // that gives no valid period leaves the list empty.
    if (m_leads.GetSize() <= 1) {
        m_leadTime.CommitText();
        COleDateTimeSpan span;
        m_leads.RemoveAll();
        if (m_leadTime.GetPeriod(span) && span.GetStatus() == COleDateTimeSpan::valid)
            m_leads.Add(span);
    }
    CEditRemindersDlg dialog(m_leads, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Leads chosen in the dialog switch the reminder on.
    if (dialog.GetSpans().GetSize() > 0) {
        m_leads.Copy(dialog.GetSpans());
        m_reminder.SetCheck(BST_CHECKED);
    } else {
        // An emptied list switches the reminder off but keeps the first lead, so the combo has a
        // value to show: 15 minutes and 1 day, both removed, leave 15 minutes with the box
        // unticked.
        const COleDateTimeSpan first = m_leads.GetSize() > 0 ? m_leads[0] : COleDateTimeSpan(0, 0, 15, 0);
        m_leads.RemoveAll();
        m_leads.Add(first);
        m_reminder.SetCheck(BST_UNCHECKED);
    }
    LayoutReminderRow();
    UpdateReminderControls();
    SetModified();
}

CString CEventGeneralDialogBar::SubjectText() const
{
    CString text;
    const_cast<CRichEdit20Ctrl&>(m_subject).GetText(text, FALSE);
    return text;
}

void CEventGeneralDialogBar::OnSubjectKillFocus()
{
    // m_lastEdited names the subject only after the user has typed in it. It is cleared at once,
    // so leaving the field again without typing does not look for a shortcut a second time.
    if (m_lastEdited != kSubject)
        return;
    m_lastEdited = 0;
    CString prefix, rest;
    if (!SplitCategoryShortcut(SubjectText(), uisettings::CategoryShortcuts(), m_state.GetEditMode(), prefix,
                               rest))
        return;
    const CCategoryMan* categories = m_manager ? &m_manager->GetCategoryMan() : nullptr;
    // Without a manager there are no categories to search and the index stays -1, which ends in
    // the same beep as an unknown prefix.
    const int index = categories ? categories->FindIndexByPrefix(prefix) : -1;
    if (index < 0) {
        // An unknown prefix: the subject stays as typed.
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The shortcut replaces the checked categories with this single one; the subject then keeps
    // only the text after the prefix.
    CUIntArray only;
    only.Add(categories->GetAt(index)->m_uid);
    m_categories.SetCheckedCategories(*categories, nullptr, only);
    m_categories.Invalidate();
    m_subject.SetPlainText(rest);
    ApplyFieldColors(m_subject);
    // The text now comes from the program, so the control's flag is cleared and the change is
    // recorded through SetModified instead.
    m_subject.SendMessage(EM_SETMODIFY, 0, 0);
    SetModified();
}

void CEventGeneralDialogBar::StoreCategories(CEventObj& work) const
{
    if (!m_manager)
        return; // the list was never filled: the event keeps its categories
    int primary = 0;
    CUIntArray checked;
    m_categories.GetCheckedCategories(primary, checked, nullptr);
    // The same categories checked as the event has keep its own primary one (the list's first may be
    // another), so an untouched list is never a change.
    CCategoryContainer& held = work.GetCategories();
    // Equal sizes and each checked uid found in the event's list mean the same selection, whatever
    // the order: 7, 4 matches 4, 7.
    bool same = checked.GetSize() == held.GetSize();
    for (int i = 0; same && i < checked.GetSize(); ++i)
        same = held.Find(checked[i]) >= 0;
    if (same)
        return;
    held.RemoveAll();
    for (int i = 0; i < checked.GetSize(); ++i)
        held.Add(checked[i]);
    // The old primary category survives if it is still checked. With primary 4 and 7 and 9
    // checked, 4 is not found and the list's primary takes its place.
    if (held.Find(work.GetPrimaryCategoryUid()) < 0)
        work.SetPrimaryCategoryUid(UINT(primary));
}

// folderUid is overwritten before the checks, so after a false return it holds the refused folder
// and must not be stored. A folder that is unknown, deleted, has uid 0 or is not an event folder
// is refused.
bool CEventGeneralDialogBar::CheckFolder(int& folderUid)
{
    folderUid = m_folder.GetFolder();
    const CDbTreeFolderElem* folder = FindSourceFolder(folderUid);
    if (!folder || folderUid == 0 || folder->IsDeleted() || folder->m_folderType != foldertype::kEvents) {
        Warn(&m_folder, kSelectFolder);
        return false;
    }
    return true;
}

bool CEventGeneralDialogBar::AskReminderInSilentFolder(int folderUid, int leadCount, bool& reminderOn)
{
    // A folder whose reminders are switched off never shows them: the user decides whether the event
    // keeps its reminder anyway.
    const CDbTreeFolderElem* folder = FindSourceFolder(folderUid);
    // An unknown folder raises no question here; CheckFolder has already refused it for the modes
    // that can change the folder.
    if (!folder || folder->m_settings.srm != 0)
        return true;
    CString text;
    text.Format(u"The selected folder does not process reminders.\nRemove the reminder%s?", leadCount > 1 ? u"s" : u"");
    // Yes saves without the reminder and No saves with it. Cancel, or closing the box, stops the
    // save and puts the focus on the lead field that is showing.
    switch (ShowMessageBox(m_hWnd, text, nullptr, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        reminderOn = false;
        return true;
    case IDNO:
        return true;
    default:
        FocusControlIfVisible(m_leadTime.IsWindowVisible() ? static_cast<CWnd*>(&m_leadTime) : GetDlgItem(kLeadList));
        return false;
    }
}

bool CEventGeneralDialogBar::ReadLeadTimes(CReminderSpanArray& leads, bool& reminderOn)
{
    reminderOn = m_reminder.GetCheck() == BST_CHECKED;
    leads.Copy(m_leads);
    // Several leads are taken from m_leads as they are, since the combo is hidden then. A single
    // one is read from the combo, whose text may be newer than m_leads.
    if (m_leads.GetSize() <= 1 && m_leadTime.IsWindowVisible()) {
        m_leadTime.CommitText();
        COleDateTimeSpan span;
        // Text that is not a duration stops the save only while the reminder is on. When it is
        // off, 15 minutes is used in its place, so the user is not held up by a field that has no
        // effect.
        if (!m_leadTime.GetPeriod(span)) {
            if (reminderOn) {
                Warn(&m_leadTime, kLeadNotValid);
                return false;
            }
            span = COleDateTimeSpan(0, 0, 15, 0);
        }
        leads.RemoveAll();
        leads.Add(StoredSingleLead(span));
    }
    return true;
}

// The checks and questions come first and work is written only afterwards, so a refused folder,
// date or lead time leaves the working copy as it was. Printing skips the folder and reminder
// checks, because neither value is written for it.
bool CEventGeneralDialogBar::StoreToEvent(CEventObj& work, StorePurpose purpose)
{
    if (!m_item)
        return false;
    // An occurrence skips CheckFolder, so this start value, the item's own folder, is the one the
    // reminder question looks at.
    int folderUid = m_item->GetFolderUid();
    if (purpose != StorePurpose::Print && !IsPageOccurrenceMode(m_state.GetEditMode()) && !CheckFolder(folderUid))
        return false;
    EventFieldTimes times;
    if (!m_times.ReadTimes(times))
        return false;
    CReminderSpanArray leads;
    bool reminderOn = false;
    if (purpose != StorePurpose::Print && m_reminderAllowed) {
        if (!ReadLeadTimes(leads, reminderOn))
            return false;
        // The pattern is read from work, not from the page, so work must already carry the
        // recurrence being edited.
        if (reminderOn && work.IsRecurring() &&
            !LeadTimesFitPattern(leads, work.GetRecurrenceFlags(), work.GetInterval())) {
            Warn(&m_leadTime, kLeadTooLong);
            return false;
        }
        // Asked after the fit test; the answer can turn reminderOn off, and SetReminder below
        // stores that result.
        if (reminderOn && !AskReminderInSilentFolder(folderUid, leads.GetSize(), reminderOn))
            return false;
    }
    // The fields deliver timed values in UTC and all-day ones as plain dates. Converting an
    // all-day date would shift it by the zone's offset and could put it on the neighbouring day.
    COleDateTime start = times.start, end = times.end;
    if (!times.allDay) {
        start = UtcToLocalDateTime(start);
        end = UtcToLocalDateTime(end);
    }
    EventTimes written;
    written.SetStartEnd(times.allDay, start, end);
    written.SetZoneRecords(&times.startZone, &times.endZone);
    written.SetZoneTexts(times.startZoneId, times.endZoneId, times.startZoneName, times.endZoneName);
    if (!work.SetTimes(written)) {
        QLOG_LINE(u"EventEditWnd: the page's times were refused", 1);
        return false;
    }
    work.SetName(SubjectText());
    CString location;
    m_location.GetWindowText(location);
    work.SetLocation(location);
    const int priority = m_priority.GetCurSel();
    // The reverse of LoadFromItem's mapping: position 0 becomes priority 1, and no selection
    // becomes 3.
    work.SetPriority(priority >= 0 ? priority + 1 : 3);
    // GetShowTimeAs gives 0 when nothing is selected; 3 is the same fallback that SetShowTimeAs
    // uses.
    work.SetShowTimeAs(BYTE(GetShowTimeAs() ? GetShowTimeAs() : 3));
    if (!IsPageOccurrenceMode(m_state.GetEditMode())) {
        work.SetFolderUid(folderUid);
        StoreCategories(work);
    }
    if (m_reminderAllowed && purpose != StorePurpose::Print) {
        work.SetReminder(reminderOn, &leads);
        work.SetDontShowIfOver(m_dontShow.GetCheck() == BST_CHECKED);
    }
    // Private is stored as access 2. Taking it off turns 2 into 0, while another value, such as 1,
    // is kept. A stored occurrence leaves the access alone.
    if (m_state.GetEditMode() != eventeditmode::kStoredOccurrence)
        work.SetAccess(BYTE(m_private ? 2 : (work.GetAccess() == 2 ? 0 : work.GetAccess())));
    return true;
}

// Expects work as StoreToEvent left it, with the page's values in the event's own fields. The
// result depends on the snapshot of the last load, so a new snapshot changes what counts as an
// edit.
EventChangeWords CEventGeneralDialogBar::GetChangeWords(const CEventObj& work, bool notesModified) const
{
    EventChangeContext context;
    context.reminderAllowed = m_reminderAllowed;
    context.editMode = m_state.GetEditMode();
    context.recurrenceLevel = m_state.GetRecurrenceLevel();
    context.notesModified = notesModified;
    // The work copy holds the page's values in its own fields, the occurrence's too.
    EventPageSnapshot edited = TakeEventSnapshot(work, nullptr);
    if (const CEventInstance* exception = m_state.GetException(); exception && IsPageOccurrenceMode(context.editMode)) {
        // The series values the copy keeps beside the page's are not the page's changes.
        edited.recurring = m_snapshot.recurring;
        edited.recurrenceFlags = m_snapshot.recurrenceFlags;
        edited.interval = m_snapshot.interval;
        edited.day = m_snapshot.day;
        edited.rangeStart = m_snapshot.rangeStart;
        edited.rangeEnd = m_snapshot.rangeEnd;
    }
    return ComputeEventChangeWords(m_snapshot, edited, context);
}

bool CEventGeneralDialogBar::EditRecurrence()
{
    if (!m_item)
        return false;
    const BOOL readOnly = m_readOnly || m_contentLocked;
    EventFieldTimes times;
    if (!m_times.ReadTimes(times))
        return false;
    // A single event takes the page's times first, so that the dialog starts its pattern from what
    // the user sees. A series keeps its own times, since the page may be showing those of one
    // occurrence.
    if (!m_item->IsRecurring()) {
        COleDateTime start = times.start, end = times.end;
        if (!times.allDay) {
            start = UtcToLocalDateTime(start);
            end = UtcToLocalDateTime(end);
        }
        m_item->SetTimes(times.allDay, start, end, &times.startZone, &times.endZone, times.startZoneName,
                         times.endZoneName, times.startZoneId, times.endZoneId);
    }
    CEditEventRecurrenceDlg dialog(*m_item, readOnly, this);
    if (dialog.DoModal() != IDOK)
        return false;
    // The state takes the dialog's result first, because the two refreshes below read the edit
    // mode and the recurrence text from it.
    m_state.ApplyRecurrenceResult(*m_item, dialog.GetResultCode());
    UpdateRecurrenceState();
    ShowItemTimes();
    SetModified();
    ConflictChanged();
    return true;
}

// Loads the same item again as a series with reload off, so the subject and location are also
// replaced by the series' values.
void CEventGeneralDialogBar::SwitchToSeries()
{
    if (!m_item)
        return;
    const BOOL wasModified = m_modified;
    m_state.SwitchToSeries(*m_item);
    LoadFromItem(m_readOnly, FALSE, m_item, FALSE, COleDateTime());
    if (!wasModified) {
        SetModified(FALSE);
        m_lastEdited = 0;
    }
}

bool CEventGeneralDialogBar::DiscardOccurrenceChanges()
{
    if (!m_item || !m_state.DiscardOccurrenceChanges(*m_item))
        return false;
    // Copied by value: LoadFromItem takes the date by reference and hands it to m_state, which
    // might otherwise be changing the very date it is reading.
    const COleDateTime date = m_state.GetInstanceDate();
    LoadFromItem(m_readOnly, FALSE, m_item, TRUE, date);
    // LoadFromItem has just cleared the mark, but giving the occurrence back to the series is
    // itself a change that has to be saved.
    SetModified();
    return true;
}

void CEventGeneralDialogBar::ShowNotice(const CString& text)
{
    SetDlgItemText(kNoticeText, text);
    const bool show = !text.IsEmpty();
    // A new text for a strip already shown needs no move; shifting the controls again would add
    // up.
    if (show == m_noticeShown)
        return;
    for (int id : {kNoticeStrip, kNoticeText, kNoticeIcon, kNoticeLine})
        GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The row pitch less 11 pixels scaled to the system's DPI: at 192 DPI that is 22, so a pitch
    // of 46 gives a shift of 24. Hiding the strip moves the controls back by the same amount.
    const int shift = RowPitch() - ::MulDiv(11, int(GetDpiForSystem()), 96);
    MoveControls(kBelowStrip, std::size(kBelowStrip), show ? shift : -shift);
    m_noticeShown = show;
}

CString CEventGeneralDialogBar::GetNoticeText()
{
    CString text;
    if (m_noticeShown)
        GetDlgItem(kNoticeText)->GetWindowText(text);
    return text;
}

// True lets the save go on. The notice puts its question only from warning state 2 up; below that,
// or without a notice, nothing is asked.
bool CEventGeneralDialogBar::ConfirmConflicts(HWND owner, const CEventObj& work)
{
    return !m_notice || m_notice->GetWarningState() < 2 || m_notice->ConfirmSave(owner, work);
}

// FALSE for the ribbon bar and for a listed combo whose list is open, TRUE otherwise. The open
// list is asked of the combo itself, which is the parent when the focus is in its edit field.
BOOL CEventGeneralDialogBar::IsKeyForControl(HWND control)
{
    const int id = ::GetDlgCtrlID(control);
    if (id == kRibbonBarId)
        return FALSE;
    HWND combo = control;
    int comboId = id;
    // The edit field inside an editable combo answers for the combo.
    if (HWND parent = ::GetParent(control); parent && parent != m_hWnd) {
        combo = parent;
        comboId = ::GetDlgCtrlID(parent);
    }
    for (int dropped : {1006, 1008, 1009, 1028, 1515, 1516, 1046, 1049, 1111, 1292, 1294})
        if (comboId == dropped && ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
            return FALSE;
    return TRUE;
}

// The subject keeps its own modify flag beside m_modified, so both are asked here and both must be
// cleared in ResetModified.
BOOL CEventGeneralDialogBar::IsModified()
{
    return m_modified || m_subject.SendMessage(EM_GETMODIFY) != 0;
}

void CEventGeneralDialogBar::ResetModified()
{
    CBaseEditDialogBar::ResetModified();
    m_subject.SendMessage(EM_SETMODIFY, 0, 0);
}

void CEventGeneralDialogBar::OnTimesModified()
{
    SetModified();
    ConflictChanged();
}

void CEventGeneralDialogBar::OnDurationShown(const COleDateTimeSpan&) {}

int CEventGeneralDialogBar::GetShowTimeAs() const
{
    const int selection = m_showTimeAs.GetCurSel();
    return selection < 0 ? 0 : int(m_showTimeAs.GetItemData(selection));
}

// Finds the entry by its item data, so the list's order does not matter. Values outside 1 to 4 are
// shown as 3.
void CEventGeneralDialogBar::SetShowTimeAs(int showTimeAs)
{
    const int value = showTimeAs >= 1 && showTimeAs <= 4 ? showTimeAs : 3;
    for (int i = 0; i < m_showTimeAs.GetCount(); ++i)
        if (int(m_showTimeAs.GetItemData(i)) == value)
            m_showTimeAs.SetCurSel(i);
}

int CEventGeneralDialogBar::GetDefaultDurationMinutes() const
{
    const CDbTreeFolderElem* folder = FindSourceFolder(m_folder.GetFolder());
    // A folder's default counts only if it is valid and at least one minute long; it is rounded,
    // so 89.6 minutes gives 90. Otherwise the recurrence dialog's default applies.
    if (folder && folder->m_defaultDuration.GetStatus() == COleDateTimeSpan::valid &&
        folder->m_defaultDuration.GetTotalMinutes() >= 1)
        return int(std::lround(folder->m_defaultDuration.GetTotalMinutes()));
    return RecurrenceDialogOptions::Current().defaultDurationMinutes;
}

// Follows the folder chosen in the combo, not the one the event is stored in. A folder without
// leads of its own leaves the present ones, and the reminder's tick is not changed.
void CEventGeneralDialogBar::ApplyFolderReminderDefault()
{
    const CDbTreeFolderElem* folder = FindSourceFolder(m_folder.GetFolder());
    if (!folder || !m_reminderAllowed)
        return;
    if (folder->m_reminderSpans.GetSize() > 0)
        m_leads.Copy(folder->m_reminderSpans);
    LayoutReminderRow();
    UpdateReminderControls();
}

bool CEventGeneralDialogBar::IsSharedWithListedUsers() const
{
    return m_item && m_item->GetSharing() == 3;
}

void CEventGeneralDialogBar::StartConflictTimer(UINT elapseMs)
{
    // SetTimer with an id already running replaces that timer, so a further call starts the wait
    // anew.
    SetTimer(CEventConflictNotice::kTimerId, elapseMs, nullptr);
    m_conflictTimerSet = true;
}

void CEventGeneralDialogBar::StopConflictTimer()
{
    if (m_conflictTimerSet)
        KillTimer(CEventConflictNotice::kTimerId);
    m_conflictTimerSet = false;
}

void CEventGeneralDialogBar::ConflictChanged()
{
    if (m_notice && m_manager && m_notice->GetWarningState() != 0)
        m_notice->OnChanged();
}

// The search gets a copy, so it cannot alter the edited item. The show-time-as value is taken from
// the page; the rest is what m_item holds.
bool CEventGeneralDialogBar::MakeProbe(CEventObj& probe)
{
    if (!m_item)
        return false;
    probe.Copy(*m_item);
    probe.SetShowTimeAs(BYTE(GetShowTimeAs()));
    return true;
}

void CEventGeneralDialogBar::Warn(CWnd* field, const CString& text, UINT)
{
    if (field)
        FocusControlIfVisible(field);
    WarningMessageBox(text, m_hWnd);
}

void CEventGeneralDialogBar::OnSize(int cx, int cy)
{
    StretchWithPage(cx, cy, {kNoticeStrip, kNoticeText, kNoticeLine, kSubject, kRecurrenceText});
}

BOOL CEventGeneralDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The date and time fields see each command first; what they handle does not reach the switch
    // or the base.
    if (m_times.OnCommand(wParam, lParam))
        return TRUE;
    switch (id) {
    case kReminder:
        if (code == BN_CLICKED) {
            OnReminderClicked();
            return TRUE;
        }
        break;
    case kMultipleReminders:
        if (code == BN_CLICKED) {
            OnMultipleReminders();
            return TRUE;
        }
        break;
    case kDontShow:
        if (code == BN_CLICKED)
            SetModified();
        break;
    case kSubject:
        // The control's modify flag tells typing from text set by the program, so loading an item
        // neither marks the page changed nor arms the category shortcut.
        if (code == EN_CHANGE && m_subject.SendMessage(EM_GETMODIFY)) {
            m_lastEdited = kSubject;
            SetModified();
            // The caption names the item as it is typed.
            if (auto* editor = dynamic_cast<CBaseEditWnd*>(GetParent()))
                editor->UpdateTitle();
        } else if (code == EN_KILLFOCUS) {
            OnSubjectKillFocus();
        }
        break;
    case kFolder:
        // A folder chosen brings its default lead times; the frame marks the page changed.
        if (code == CBN_SELENDOK) {
            ApplyFolderReminderDefault();
            ConflictChanged();
        }
        break;
    default:
        // Covers the remaining combos, typed or selected. Of these only show-time-as goes into the
        // probe of the conflict search, so only it asks for a new one.
        if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) {
            m_lastEdited = id;
            SetModified();
            if (id == kShowTimeAs)
                ConflictChanged();
        } else if (code == CBN_KILLFOCUS) {
            m_lastEdited = 0;
        }
        break;
    }
    return CBaseEditDialogBar::OnCommand(wParam, lParam);
}

BOOL CEventGeneralDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (m_times.OnNotify(reinterpret_cast<const NMHDR*>(lParam)))
        return TRUE;
    return CBaseEditDialogBar::OnNotify(wParam, lParam, result);
}

LRESULT CEventGeneralDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        break;
    // The notice strip is asked before the links; a control that neither claims gets its colours
    // from the base.
    case WM_CTLCOLORSTATIC:
        if (HBRUSH own = eventpagecolors::StripControlColor(HDC(wParam), ::GetDlgCtrlID(HWND(lParam))))
            return LRESULT(own);
        if (HBRUSH own =
                eventpagecolors::LinkControlColor(HDC(wParam), ::GetDlgCtrlID(HWND(lParam)), m_hBackgroundBrush))
            return LRESULT(own);
        break;
    case WM_TIMER:
        if (wParam == CEventConflictNotice::kTimerId) {
            // A window timer repeats until it is killed, so it is stopped first to make each wait
            // a single one.
            StopConflictTimer();
            CEventObj probe;
            if (m_notice && MakeProbe(probe))
                m_notice->OnTimer(probe);
            return 0;
        }
        break;
    case CEventConflictNotice::kSearchDoneMessage:
        // A result that arrives when there is no item or notice is dropped, but the message still
        // counts as handled.
        if (m_notice && m_item) {
            CEventObj probe;
            MakeProbe(probe);
            m_notice->OnSearchDone(wParam, lParam, probe);
        }
        return 0;
    case WM_DESTROY:
        // The timer belongs to this window and the finder was given its handle, so both are
        // stopped while the handle is still valid.
        StopConflictTimer();
        m_finder.StopAll();
        break;
    default:
        break;
    }
    return CBaseEditDialogBar::WindowProc(message, wParam, lParam);
}
