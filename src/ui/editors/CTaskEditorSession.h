// CTaskEditorSession: the task editor's save without its window. A recurring task that is completed,
// or whose dates were moved off the series, is split before it is stored: the edited record keeps its
// identity and becomes a single task (done, or at its new dates) that no longer moves, and the series
// goes on as a new task at its next occurrence; the last occurrence of a series is stored alone. Both
// records are written in one store. The save-as-new question of CEditorSession covers a task changed
// or deleted elsewhere.
#pragma once

#include "items/CTaskObj.h"
#include "platform/dates/COleDateTime.h"
#include "ui/editors/CEditorSession.h"
#include "ui/editors/LibraryExport.h"

#include <memory>

// What the page knew of the task when it loaded it (the split keeps the reminder's distance).
struct QRVN_UIEDITORS_EXPORT TaskLoadState {
    bool completed = false;
    bool hadReminder = false;
    COleDateTime reminderDate;
};

class QRVN_UIEDITORS_EXPORT CTaskEditorSession : public CEditorSession {
public:
    // The words of a task stored as new: every field and part.
    static constexpr ItemChangeWords kNewTaskWords{0xFF0, 0xF7B};

    // edited: the editor's task; the working copy starts as a copy of it.
    CTaskEditorSession(CItemObjMan& manager, IEditorHost* host, IEditorQuestions& questions, const CTaskObj& edited);
    ~CTaskEditorSession() override;

    CTaskObj& Task() { return static_cast<CTaskObj&>(Work()); }
    // The series that goes on after a split (null: none), stored with the task.
    CTaskObj* GetSeries() const { return m_series.get(); }
    ItemChangeWords& SeriesWords() { return m_seriesWords; }

    // Completes (or moves off the series) the working copy's occurrence `occurrence`: the copy becomes
    // a single task (FLAG_RECUREXCEPTION, no snooze) and, while the series has occurrences left, the
    // rest becomes a new task at the next one. today: the completion date of a task not completed.
    // False when the pattern gives no next occurrence (logged; nothing changed).
    bool CompleteRecurringTask(const COleDateTime& occurrence, const COleDateTime& today, const TaskLoadState& loaded);

protected:
    HRESULT StoreWork() override;
    CString KindWord() const override { return u"task"; }

private:
    std::unique_ptr<CTaskObj> m_series;
    ItemChangeWords m_seriesWords;
};
