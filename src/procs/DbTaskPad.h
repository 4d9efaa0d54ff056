// DbTaskPad: the rows of the task pad (E_TASKS_TASKPAD), built straight into table rows with the cells
// the pad shows or sorts by, in the calling frame (DbCallFrame.h). Failures are thrown as CDbStatus*;
// a row the table refuses throws a memory exception, and the rows appended before stay in the table.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "items/CFolderInfo.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"
#include "procs/ITaskPadTable.h"
#include "procs/LibraryExport.h"

class CCategoryMan;
class CDbTreeFolderElem;

class QRVN_PROCS_EXPORT CDbEnumTaskPadParams {
public:
    ITaskPadTable* m_table = nullptr; // always set
    int m_includeNoDate = 1;          // CONSTRAINTS_INCL_NODATE
    COleDateTime m_upTo;              // DT_TO, local
    int m_value = 0;
    int m_filterUid = 0;
    int m_filterKind = 0;
    CArray<CFolderInfo> m_folders;
    int m_currentFolder = -1;
    // The application's categories and folder tree, for the category cells and the folder cell.
    const CCategoryMan* m_categories = nullptr;
    const CDbTreeFolderElem* m_folderTree = nullptr;
};

// Field ids of the task pad's columns that select something (the columns' field ids of the table).
namespace taskpadfield {
constexpr UINT kNotesIcon = 4;
constexpr UINT kAttachment = 7;
constexpr UINT kFolder = 9;
constexpr UINT kOwner = 13;
constexpr UINT kTitle = 15;
constexpr UINT kLocation = 16;
constexpr UINT kReminderTime = 17;
constexpr UINT kCategories = 18;
constexpr UINT kNotes = 19;
constexpr UINT kStartDate = 1025;
constexpr UINT kDueDate = 1026;
constexpr UINT kStatus = 1028;
constexpr UINT kPercentComplete = 1029;
} // namespace taskpadfield

// Row flags the reader sets.
namespace taskpadrow {
constexpr DWORD kRecurring = 0x1;
constexpr DWORD kRecurrenceException = 0x2;
constexpr DWORD kReminder = 0x4;
constexpr DWORD kSnoozed = 0x8;
constexpr DWORD kNotes = 0x200;
constexpr DWORD kAttachments = 0x400;
constexpr DWORD kLocked = 0x1000;
constexpr DWORD kPrivate = 0x2000;
constexpr DWORD kDueDate = 0x10000;
constexpr DWORD kOwner = 0x1000000;
} // namespace taskpadrow

// The column list the reader selects for the table: the fixed columns, those of the shown and the
// sorting columns' fields, and SZ_NAME last when no Title column asked for it.
QRVN_PROCS_EXPORT void DbExec_E_TASKS_TASKPAD(CDbDataBase* db, CDbTransaction* tr, CDbEnumTaskPadParams* request);
