#include "app/CTableQuestions.h"

#include "core/log/CLogMan.h"
#include "framework/CWnd.h"
#include "core/windowing/CWindowManager.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CConfirmDeleteRecurringSimple.h"
#include "ui/tables/ITableCommandHost.h"

int CTableQuestions::AskRecurringAction(HWND owner, int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                        BOOL& applyToAll)
{
    const bool task = kind == CConfirmActionRecurring::kTaskKind;
    CConfirmActionRecurring question(task ? CConfirmActionRecurring::kTaskKind : CConfirmActionRecurring::kEventKind,
                                     mode == recurringmode::kDelete ? CConfirmActionRecurring::kDelete
                                                                    : CConfirmActionRecurring::kModify,
                                     TRUE, !task, offerApplyToAll, text, CWnd::FromHandle(owner));
    INT_PTR answer;
    {
        EnterModalState modal(owner);
        answer = question.DoModal();
    }
    applyToAll = question.GetApplyToAll();
    if (answer != IDOK)
        return recurringanswer::kCancel;
    switch (question.GetChoice()) {
    case CConfirmActionRecurring::kChoiceOccurrence: return recurringanswer::kOccurrence;
    case CConfirmActionRecurring::kChoiceFollowing: return recurringanswer::kFollowing;
    default: return recurringanswer::kSeries;
    }
}

int CTableQuestions::AskDeleteRecurringSimple(HWND owner, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll)
{
    CConfirmDeleteRecurringSimple question(offerApplyToAll, text, CWnd::FromHandle(owner));
    {
        EnterModalState modal(owner);
        question.DoModal();
    }
    applyToAll = question.GetApplyToAll();
    switch (question.GetAnswer()) {
    case IDYES: return IDYES;
    case IDNO: return IDNO;
    default: return IDCANCEL;
    }
}

int CTableQuestions::EditCategories(HWND, std::vector<CBaseObj*>&)
{
    QLOG_LINE(CString(u"The categories of the selected items wait for their dialog"), 2);
    return IDCANCEL;
}
