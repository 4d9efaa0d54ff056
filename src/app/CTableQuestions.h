// CTableQuestions: the program's answers to the questions of the views' item commands, asked with the
// editors' own dialogs: the occurrence-or-series question (164) and "Confirm Delete" for a series row
// (30824), and the categories of the selected items with the categories dialog.
#pragma once

#include "ui/tables/ITableQuestions.h"

class CTableQuestions : public ITableQuestions {
public:
    int AskRecurringAction(HWND owner, int mode, int kind, const CString& text, BOOL offerApplyToAll,
                           BOOL& applyToAll) override;
    int AskDeleteRecurringSimple(HWND owner, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) override;
    int EditCategories(HWND owner, std::vector<CBaseObj*>& items) override;
    // The move and copy dialog over the program's folder tree.
    INT_PTR ChooseItemsFolder(HWND owner, const std::vector<TableTransferRow>& rows, BOOL copy,
                              const std::function<HRESULT(const CFolderInfo& target)>& transfer) override;
};
