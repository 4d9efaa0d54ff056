// ITableQuestions: the questions the item commands of the tables ask on their own windows' behalf
// (the occurrence-or-series question, "Confirm Delete" for a series row, the categories of the selected
// items), answered by the dialogs of the program's editors. The program installs them once at its start;
// the views' command host asks through them, and without them it changes nothing.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

class CBaseObj;

class QRVN_UITABLES_EXPORT ITableQuestions {
public:
    virtual ~ITableQuestions() = default;
    // As ITableCommandHost's questions, over the owner window.
    virtual int AskRecurringAction(HWND owner, int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                   BOOL& applyToAll) = 0;
    virtual int AskDeleteRecurringSimple(HWND owner, const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) = 0;
    virtual int EditCategories(HWND owner, std::vector<CBaseObj*>& items) = 0;
};

// The installed questions (null: none); the program sets them at its start and clears them at its end.
QRVN_UITABLES_EXPORT ITableQuestions* GetTableQuestions();
QRVN_UITABLES_EXPORT void SetTableQuestions(ITableQuestions* questions);
