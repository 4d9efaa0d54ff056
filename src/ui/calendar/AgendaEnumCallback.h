// AgendaEnumCallback: what the agenda's calendar enumeration does with each item it delivers: an
// occurrence object first takes the rows of that one occurrence away (a deleted one only that), then
// every occurrence of the item in the table's days becomes a drawn item that the table adds (the
// agenda table and the agenda pad split it by day themselves).
//
// ReloadAgendaPad is the agenda bar's reload of its pad: a read-only transaction of its own, the pad
// reset to today, its day rows, the seven days' items of the folders, sorted and laid out. A refresh
// (keepRowState) keeps the folded days and the top row.
#pragma once

#include "items/CFolderInfoEx.h"
#include "platform/base/Containers.h"
#include "platform/base/CStringT.h"
#include "ui/calendar/LibraryExport.h"

class CAgendaPadTable;
class CBaseObj;
class CBaseTable;
class CCategoryMan;
class CDbManager;
class CDbTreeFolderStorage;

struct QRVN_UICALENDAR_EXPORT CAgendaEnumRecord {
    CBaseTable* table = nullptr;
    CBaseObj* item = nullptr;
    int notesMode = 1;
    const CCategoryMan* categories = nullptr;
    CDbTreeFolderStorage* folders = nullptr;
};

// Always 1 (the enumeration goes on).
QRVN_UICALENDAR_EXPORT int AgendaEnumCallback(const CAgendaEnumRecord& record);

// 0, or the code of the failed transaction or day rows (logged).
QRVN_UICALENDAR_EXPORT HRESULT ReloadAgendaPad(CAgendaPadTable& pad, CDbManager& db, const CString& user,
                                               const CArray<CFolderInfoEx>& folders, const CCategoryMan* categories,
                                               CDbTreeFolderStorage* folderTree, bool keepRowState = false);
