// ExportData: items the user picked, written into files on the user-interface thread. Save As writes
// one item from its editor (an event or task as iCalendar, a contact as vCard, a note as its rich
// text); the table commands write the selected rows, events and tasks into one iCalendar file and
// contacts into one file of vCards. Every file is written beside its target and put in place only
// when complete (CExportFile): a failed export leaves an older file of that name as it was.
#pragma once

#include "exchange/LibraryExport.h"
#include "items/ItemOperationChecks.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/MessageCore.h"

#include <vector>

class CBaseVisualItem;
class CCategoryMan;
class CContactObj;
class CDbManager;
class CEventInstance;
class CEventObj;
class CNoteObj;
class CTaskObj;

// Save As. 0 or the code of the failure (logged); the callers show the message and the file. The
// category names come from categories (null: no categories are written).
QRVN_EXCHANGE_EXPORT HRESULT SaveEventAsICalendar(const CString& path, const CEventObj& event, const CEventInstance* occurrence,
                             const CCategoryMan* categories = nullptr);
QRVN_EXCHANGE_EXPORT HRESULT SaveTaskAsICalendar(const CString& path, const CTaskObj& task, const CCategoryMan* categories = nullptr);
QRVN_EXCHANGE_EXPORT HRESULT SaveNoteAsRtf(const CString& path, const CNoteObj& note);
QRVN_EXCHANGE_EXPORT HRESULT SaveContactAsVCard(const CString& path, const CContactObj& contact, const CCategoryMan* categories = nullptr);

// A copy of what a selection export reads of one table row.
struct QRVN_EXCHANGE_EXPORT CSelectedRow {
    static constexpr DWORD kRecurring = 0x1;  // the item is a recurring series
    static constexpr DWORD kException = 0x2;  // the row shows a stored exception of its series
    static constexpr DWORD kHandled = 0x8;
    static constexpr DWORD kRemoved = 0x10;

    int kind = 0;
    int uid = 0;
    DWORD attributes = 0;
    DWORD marks = 0;
    COleDateTime date;       // the start of the occurrence the row shows
    FILETIME modified{};     // what the table showed: a later change is noticed on loading

    static CSelectedRow FromVisualItem(const CBaseVisualItem& row);
};

// Event rows before task rows; among event rows those that show no stored exception first by item
// id, then the exception rows by date; other rows by item id. True when a goes before b.
QRVN_EXCHANGE_EXPORT bool CompareSelectedRows(const CSelectedRow& a, const CSelectedRow& b);

// Where a selection export hands the items it found deleted or changed meanwhile, so that the views
// drop or refresh them (the application's broadcast of changed items).
class QRVN_EXCHANGE_EXPORT IItemUpdateTarget {
public:
    virtual ~IItemUpdateTarget() = default;
    virtual void UpdateObjects(int operation, CItemRefreshList& items) = 0;
};

// What a selection export runs on: the session's manager, the user the table loads items for, the
// window messages go over, and the target of the update broadcast (may be null).
struct QRVN_EXCHANGE_EXPORT SelectionExportSession {
    CDbManager* dbManager = nullptr;
    CString userName;
    HWND parent = nullptr;
    IItemUpdateTarget* updateTarget = nullptr;
};

// The table commands. They report a failure themselves (a refused row is skipped silently) and show
// the written file; the result is returned for the callers that want it. With calendarLayout a row of
// a recurring event stands for its occurrence; a list table's row for the whole event, written once
// however many of its rows are selected.
QRVN_EXCHANGE_EXPORT HRESULT ExportSelectedItemsToICalendar(const CString& path, std::vector<CSelectedRow> rows, BOOL calendarLayout,
                                       const SelectionExportSession& session);
QRVN_EXCHANGE_EXPORT HRESULT ExportSelectedContactsToVCard(std::vector<CSelectedRow> rows, const CString& path,
                                      const SelectionExportSession& session);
