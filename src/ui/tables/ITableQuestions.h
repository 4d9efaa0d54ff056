// ITableQuestions: the questions the item commands of the tables ask on their own windows' behalf
// (the occurrence-or-series question, "Confirm Delete" for a series row, the categories of the selected
// items), answered by the dialogs of the program's editors. The program installs them once at its start;
// the views' command host asks through them, and without them it changes nothing.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/LibraryExport.h"

#include <functional>
#include <vector>

class CBaseObj;
class CFolderInfo;

// A row the folder question reads: its kind, uid, folder and flags (0x1000 locked; 0x1 with 0x2 one
// occurrence of a recurring event).
struct TableTransferRow {
    int kind = 0;
    int uid = 0;
    int folderUid = 0;
    int flags = 0;
};

class QRVN_UITABLES_EXPORT ITableQuestions {
public:
    virtual ~ITableQuestions() = default;
    // As ITableCommandHost's questions, over the owner window.
    virtual int AskRecurringAction(HWND owner, int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                   BOOL& applyToAll) = 0;
    virtual int AskDeleteRecurringSimple(HWND owner, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) = 0;
    virtual int EditCategories(HWND owner, std::vector<CBaseObj*>& items) = 0;
    // "Move Events", "Copy Notes" ...: the folder the rows go to; OK runs the transfer, which answers 0,
    // 0x80040503 (some refused, told) or the code of a transfer that failed as a whole (the question
    // stays). IDOK once the transfer ran; IDCANCEL without a dialog.
    virtual INT_PTR ChooseItemsFolder(HWND owner, const std::vector<TableTransferRow>& rows, BOOL copy,
                                      const std::function<HRESULT(const CFolderInfo& target)>& transfer)
    {
        return IDCANCEL;
    }
};

// The installed questions (null: none); the program sets them at its start and clears them at its end.
QRVN_UITABLES_EXPORT ITableQuestions* GetTableQuestions();
QRVN_UITABLES_EXPORT void SetTableQuestions(ITableQuestions* questions);
