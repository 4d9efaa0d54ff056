/*
 * Puts the table commands' questions to the user through modal dialogs and turns each result into
 * the codes the commands expect. Each method builds its dialog on the given owner window, holds an
 * EnterModalState while the dialog runs and reads the answer afterwards. The class keeps no state
 * of its own; the item manager and the navigation bar are fetched from the application when
 * needed.
 */
#include "app/CTableQuestions.h"

#include "core/log/CLogMan.h"
#include "itemman/CItemObjMan.h"
#include "framework/CWnd.h"
#include "core/windowing/CWindowManager.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CConfirmDeleteRecurringSimple.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/controls/CCategoriesExDlg.h"
#include "ui/controls/CMoveCopyItemsToFolderDlg.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/extensions/IMainFrame.h"
#include "app/CApp.h"

int CTableQuestions::AskRecurringAction(HWND owner, int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                        BOOL& applyToAll)
{
    // A kind other than the task kind is asked as an event, and a mode other than delete as a
    // modification.
    const bool task = kind == CConfirmActionRecurring::kTaskKind;
    CConfirmActionRecurring question(task ? CConfirmActionRecurring::kTaskKind : CConfirmActionRecurring::kEventKind,
                                     mode == recurringmode::kDelete ? CConfirmActionRecurring::kDelete
                                                                    : CConfirmActionRecurring::kModify,
                                     TRUE, !task, offerApplyToAll, text, CWnd::FromHandle(owner));
    INT_PTR answer;
    {
        // The inner block ends the modal state as soon as the dialog closes, before the answer is
        // read.
        EnterModalState modal(owner);
        answer = question.DoModal();
    }
    // Written before the cancel test, so the caller's flag is set on every path.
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
    // An answer other than Yes or No, such as closing the dialog, counts as Cancel.
    switch (question.GetAnswer()) {
    case IDYES: return IDYES;
    case IDNO: return IDNO;
    default: return IDCANCEL;
    }
}

int CTableQuestions::EditCategories(HWND owner, std::vector<CBaseObj*>& items)
{
    CItemObjMan& manager = GetApp()->GetItemManager();
    CCategoriesExDlg dialog(&manager, &manager.GetCategoryMan(), TRUE, CWnd::FromHandle(owner));
    dialog.m_items = items;
    // Declared after the dialog, so it is destroyed first: the owner leaves its modal state before
    // the dialog object goes.
    EnterModalState modal(owner);
    return int(dialog.DoModal());
}

INT_PTR CTableQuestions::ChooseItemsFolder(HWND owner, const std::vector<TableTransferRow>& rows, BOOL copy,
                                           const std::function<HRESULT(const CFolderInfo& target)>& transfer)
{
    std::vector<ItemTransferRow> items;
    items.reserve(rows.size());
    // The fields are filled by position, so their order here must follow the declaration of
    // ItemTransferRow.
    for (const TableTransferRow& row : rows)
        items.push_back(ItemTransferRow{row.kind, row.uid, row.folderUid, row.flags});
    CMoveCopyItemsToFolderDlg dialog(GetApp()->GetItemManager(), std::move(items), copy, transfer, CWnd::FromHandle(owner));
    // A folder made on the spot joins the navigation pane's trees.
    dialog.m_onFolderCreated = [](const CDbTreeFolderElem& folder) {
        // Without a main frame or a navigation bar the step is skipped; the new folder is just not
        // added to the pane.
        IMainFrame* main = GetMainFrame();
        if (auto* bar = main ? dynamic_cast<CNavigationBar*>(main->GetNavigationBar()) : nullptr)
            bar->AddNewFolderNode(folder.m_uid, FALSE);
    };
    EnterModalState modal(owner);
    return dialog.DoModal();
}
