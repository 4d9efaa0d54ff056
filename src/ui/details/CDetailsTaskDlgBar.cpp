/*
 * Fills a read-only pane with the fields of one task, in a wide or a narrow layout. InitDetails
 * ties the member controls to the template's fields, and ShowItem turns the task's values into
 * text and writes them there. GetNarrow picks the layout in three places that have to agree: which
 * fields are attached, which rows are shown or hidden, and which anchor table resizes the pane.
 */
#include "ui/details/CDetailsTaskDlgBar.h"

#include "controls/ControlStyles.h"
#include "core/dates/DateTimeTexts.h"
#include "core/paths/PathHelpers.h"
#include "items/CTaskObj.h"

IMPLEMENT_DYNAMIC(CDetailsTaskDlgBar, CDetailsBaseDlgBar)

namespace {

// The entries with SWP_NOMOVE keep their position and change size; the 1258 entry leaves the flag
// out because RCF_MOVE_Y has to move it.
constexpr DetailsAnchor kTaskWideAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1125, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1203, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1126, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER}, {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

// The due sentence ("Starts on ..., due on ...") takes the pane's width like the fields above it: at
// the template's width it is cut.
constexpr DetailsAnchor kTaskNarrowAnchors[] = {
    {1040, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1320, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1246, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1119, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1125, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER}, {1126, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1386, RCF_RIGHT, SWP_NOMOVE | SWP_NOZORDER},
    {1042, RCF_RIGHT | RCF_BOTTOM, SWP_NOMOVE | SWP_NOZORDER}, {1258, RCF_RIGHT | RCF_MOVE_Y, SWP_NOZORDER},
};

} // namespace

void CDetailsTaskDlgBar::InitDetails()
{
    m_title.SubclassDlgItem(kTitleId, this);
    m_location.SubclassDlgItem(kLocationId, this);
    m_categories.SubclassDlgItem(kCategoriesId, this);
    m_folder.SubclassDlgItem(kFolderId, this);
    m_priority.SubclassDlgItem(kPriorityId, this);
    m_due.SubclassDlgItem(kDueId, this);
    m_status.SubclassDlgItem(kStatusId, this);
    m_percent.SubclassDlgItem(kPercentId, this);
    m_completed.SubclassDlgItem(kCompletedId, this);
    m_reminder.SubclassDlgItem(kReminderId, this);
    // The narrow template has no recurrence field, so m_recurrence stays without a window there;
    // ShowItem tests for that before it writes the text.
    if (!GetNarrow())
        m_recurrence.SubclassDlgItem(kRecurrenceId, this);
    m_separatorTop.SubclassDlgItem(kSeparatorTopId, this);
    m_separatorBottom.SubclassDlgItem(kSeparatorBottomId, this);
    CDetailsBaseDlgBar::InitDetails();
    m_title.SendMessage(EM_LIMITTEXT, 255, 0);
    m_title.UseThemedBorder();
    m_title.InitPlainTextEx(TRUE, TRUE, FALSE, FALSE);
    m_title.SetReadOnly(TRUE);
    ApplyColors();
}

void CDetailsTaskDlgBar::ApplyColors()
{
    UpdateBrush();
    ColorSeparators({kSeparatorTopId, kSeparatorBottomId});
    ColorFields({kCategoriesId, kFolderId, kLocationId, kDueId, kCompletedId, kStatusId, kPercentId, kReminderId,
                 kPriorityId, kRecurrenceId});
    ColorTextLine(m_title, TRUE);
}

CString CDetailsTaskDlgBar::FormatDueText(const CTaskObj& task)
{
    CString text;
    // The due date decides: a task with a start date but no due date gives "None" too.
    if (!task.HasDueDate())
        return u"None";
    // The strings FormatDate returns are temporaries that live until the Format call is done,
    // which is long enough for the pointers from GetString.
    if (task.HasTaskStartDate())
        text.Format(u"Starts on %s, due on %s", FormatDate(task.GetTaskStartDate()).GetString(),
                    FormatDate(task.GetDueDate()).GetString());
    else
        text.Format(u"Due on %s", FormatDate(task.GetDueDate()).GetString());
    return text;
}

void CDetailsTaskDlgBar::ShowItem(const CBaseObj* item, const COleDateTime&, BOOL)
{
    // A null item, or one that is not a task, leaves the earlier contents in place.
    const CTaskObj* task = item ? item->AsTask() : nullptr;
    if (!task)
        return;
    m_categories.SetCategories(m_sources.categories, task->GetCategories().Std());
    m_categories.EnableWindow(FALSE);
    m_folder.SetFolder(m_sources.folders, task->GetFolderUid());
    m_folder.EnableWindow(FALSE);
    m_title.SetText(task->GetStoredName(), TRUE);
    m_location.SetWindowText(task->GetLocation());
    m_priority.SetWindowText(GetPriorityText(task->GetPriority()));
    m_priority.SetPriority(task->GetPriority());
    m_priority.EnableWindow(FALSE);
    m_due.SetWindowText(FormatDueText(*task));
    const bool completed = task->IsCompleted();
    // Both rows are set whichever way the task stands, since the same pane may show an open task
    // after a completed one. The wide layout leaves the two fields in view and relies on empty
    // text instead.
    if (GetNarrow()) {
        ShowControl(kReminderLabelId, !completed);
        ShowControl(kReminderId, !completed);
        ShowControl(kCompletedLabelId, completed);
        ShowControl(kCompletedId, completed);
    }
    m_status.SetWindowText(GetTaskStatusText(task->GetStatus()));
    m_percent.SetWindowText(FormatPercent(task->GetPercentComplete()));
    // An empty string is written when there is no value, so that the date of the task shown before
    // does not stay in the field. Recurrence and reminder below work the same way.
    m_completed.SetWindowText(completed ? FormatDateWithWeekday(task->GetCompletedDate()) : CString());
    if (m_recurrence.GetSafeHwnd())
        m_recurrence.SetWindowText(task->IsRecurring() ? task->GetRecurrenceText() : CString());
    m_reminder.SetWindowText(task->IsReminderSet() ? FormatDateTimeWithWeekday(task->GetReminderDate(), false) : CString());
    LoadNotes(task->GetNotesRtf(), task->GetNotesText());
    // The title's text was replaced above, so the colour is applied again for the new text.
    ColorTextLine(m_title, TRUE);
    WriteCaption(*task);
}

void CDetailsTaskDlgBar::OnDetailsSize(int width, int height)
{
    // The table has to match the template in use: 1320, 1246, 1119 and 1386 stretch in the narrow
    // layout alone, 1203 in the wide one alone.
    if (GetNarrow())
        ResizeDetails(width, height, kTaskNarrowAnchors, int(std::size(kTaskNarrowAnchors)));
    else
        ResizeDetails(width, height, kTaskWideAnchors, int(std::size(kTaskWideAnchors)));
}
