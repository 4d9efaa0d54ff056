/*
 * Splits the working copy of a recurring task into a single task and a continuing series, then
 * stores both. CompleteRecurringTask must run before the save reaches StoreWork, which looks at
 * m_series to choose between storing one record and two.
 */
#include "ui/editors/CTaskEditorSession.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "itemman/CItemObjMan.h"
#include "items/ItemFlags.h"
#include "ui/editors/TaskPageRules.h"

namespace {


} // namespace

CTaskEditorSession::CTaskEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions,
                                       const CTaskObj& edited)
    : CEditorSession(manager, host, questions, std::unique_ptr<CBaseObj>(edited.Clone()))
{
}

CTaskEditorSession::~CTaskEditorSession() = default;

bool CTaskEditorSession::CompleteRecurringTask(const COleDateTime& occurrence, const COleDateTime& today,
                                               const TaskLoadState& loaded)
{
    CTaskObj& task = Task();
    auto series = std::unique_ptr<CTaskObj>(static_cast<CTaskObj*>(task.Clone()));
    // The series goes on open, from where its pattern starts.
    series->ClearCompleted();
    // Taken before any date is set, since the setters below would change the difference.
    const bool bothDates = series->HasDueDate() && series->HasTaskStartDate();
    const COleDateTimeSpan length = bothDates ? series->GetDueDate() - series->GetTaskStartDate() : COleDateTimeSpan();
    const bool keepReminder = task.IsCompleted() && loaded.hadReminder;
    // With a due date of 5 March 00:00 and a reminder on 4 March 09:00, the lead is 15 hours. A
    // series due on 12 March then gets its reminder on 11 March at 09:00.
    const COleDateTimeSpan lead = keepReminder ? task.GetDueDate() - loaded.reminderDate : COleDateTimeSpan();
    const COleDateTime patternStart = GetDatePart(series->GetStartDate());
    if (!series->HasDueDate()) {
        series->SetDueDate(patternStart);
    } else if (series->HasTaskStartDate() && GetDatePart(series->GetTaskStartDate()) != patternStart) {
        // For a task from 3 to 5 March whose pattern starts on 10 March, the length is 2 days, so
        // the series becomes 10 to 12 March.
        series->SetDueDate(patternStart + length);
        series->SetStartDate(patternStart);
    }
    if (series->IsReminderOn() && !keepReminder)
        series->SetReminderDate(TRUE, taskpage::TaskReminderDate(*series));
    if (keepReminder) {
        series->SetReminderDate(TRUE, series->GetDueDate() - lead);
        series->SetReminderFlags((series->GetReminderFlags() | reminderflag::kOn) & ~reminderflag::kSnoozed);
    }
    const COleDateTime completed = task.IsCompleted() ? task.GetCompletedDate() : today;

    CTaskObj done;
    // The series advances itself to its next occurrence. On kNotSplit the clone is dropped and
    // m_series stays null, so the task is stored alone.
    switch (series->CompleteOccurrence(done, occurrence, completed)) {
    case taskcompletion::kNotSplit:
        break;
    case taskcompletion::kSplit:
        m_series = std::move(series);
        m_seriesWords = kNewTaskWords;
        if (task.GetUid() == 0)
            Words().partChanges |= 0x4;
        break;
    default:
        QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"TaskEditWnd: the occurrence of the recurring task cannot be completed");
        return false;
    }
    // The edited record leaves the series: done (or at its own dates), it no longer moves.
    task.SetStateFlags(itemstate::kTaskRecurrenceException);
    task.SetReminderFlags(task.GetReminderFlags() & ~reminderflag::kSnoozed);
    // After a split the reminder times of the old series no longer apply to the single task.
    if (m_series) {
        task.SetRealReminderTime(COleDateTime(0.0));
        task.SetReminderInstanceDate(COleDateTime(0.0));
    }
    return true;
}

HRESULT CTaskEditorSession::StoreWork()
{
    const ItemChangeWords& words = Words();
    if (!m_series)
        return Manager().SaveTask(Task(), words.fieldChanges, words.partChanges);
    // One call carries both records, each with its own change words.
    return Manager().SaveTask(Task(), words.fieldChanges, words.partChanges, m_series.get(),
                              m_seriesWords.fieldChanges, m_seriesWords.partChanges);
}
