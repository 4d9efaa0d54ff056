// ItemOperationChecks: the three steps every command on stored items shares. Before acting, each
// reloaded item goes through CheckItemOperation, which decides whether this operation may go on with
// it; after acting, each item's result goes through ClassifyItemOperationError; once per command,
// ReportItemOperationResult turns what was counted into one warning (or a beep). Refusals never
// raise a box inside the loop: the single report at the end names the first reason.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"

class CBaseObj;
class CLoadItemParams;

// What the command is doing (the operation of its update request).
namespace itemop {
constexpr int kOpen = 1;
constexpr int kSave = 2;
constexpr int kDelete = 3;
constexpr int kRestore = 4;
constexpr int kReminder = 5;
constexpr int kCategories = 6;
constexpr int kOther = 7;
constexpr int kLock = 8;
constexpr int kShowTimeAs = 9;
constexpr int kMarkComplete = 10;
constexpr int kDropCopy = 11;
constexpr int kDropMove = 12;
constexpr int kPaste = 13;
constexpr int kUndo = 14;
constexpr int kRedo = 15;
constexpr int kCopyToFolder = 16;
constexpr int kMoveToFolder = 17;
} // namespace itemop

// Why items were refused, counted over one command. The caller zeroes them before the command;
// several are counted by the callers themselves.
struct QRVN_ITEMS_EXPORT CRefusalCounters {
    int inUse = 0;
    int privateItem = 0;
    int noReadAccess = 0;
    int cannotSave = 0;
    int noMovePermission = 0;
    int locked = 0;
    int notOwnerForLock = 0;
    int noPublicTasks = 0;
    int modifiedElsewhere = 0;
    int deleted = 0;
    int occurrenceDeleted = 0;
    int noRowPermission = 0;
    int signalledRefusals = 0;
    int otherRefusals = 0;
    int occurrenceMove = 0;
    int loadFailed = 0;

    bool AnyCounted() const;
};

// Copies of the items whose views must show their current state after the command.
using CItemRefreshList = COwningPtrArray<CBaseObj>;

// Decides on one reloaded item: 0 to go on, QRVN_E_ITEMS_REFUSED to skip it (counted), any other load
// result unchanged (the command's error). knownModified is the modification time the caller showed
// (zero: unknown); request (may be null) says which occurrence the command addresses.
QRVN_ITEMS_EXPORT HRESULT CheckItemOperation(HRESULT loadResult, CItemRefreshList* refresh, CRefusalCounters& counters,
                           const CLoadItemParams* request, int operation, CBaseObj& item,
                           const FILETIME& knownModified);

// Sorts the per-item result of the operation into the counters: QRVN_E_ITEMS_REFUSED for a known refusal,
// any other code (0 included) unchanged. item may be null.
QRVN_ITEMS_EXPORT HRESULT ClassifyItemOperationError(HRESULT result, CItemRefreshList* refresh, CRefusalCounters& counters,
                                   int operation, CBaseObj* item);

// Tells the user once what the command could not do: the overall code's own message when it is not
// QRVN_E_ITEMS_REFUSED, else a warning naming the first reason (singleItem) or summing up, or a beep only
// when showMessage is 0 or there is no text. Nothing at all when nothing was counted. Returns 1.
QRVN_ITEMS_EXPORT int ReportItemOperationResult(HRESULT overall, const CRefusalCounters& counters, int operation, BOOL singleItem,
                              BOOL showMessage, HWND parent);

// What the order of a command's rows reads of one row: the item's kind and id, whether the row shows a
// stored exception of its series (tasks: a recurrence exception), and the occurrence's date.
struct QRVN_ITEMS_EXPORT CExportRowKey {
    int kind = 0;
    int uid = 0;
    bool exception = false;
    COleDateTime date;
};

// The order in which export and list commands treat rows: events first (the rows that show no stored
// exception by item id, then the exception rows by date), then tasks, then every other kind, each by
// item id. -1, 0 for rows of the same place (a stable sort keeps their order) or 1. A total order, so
// that sorting a selection that mixes kinds is well defined.
QRVN_ITEMS_EXPORT int CompareExportRows(const CExportRowKey& a, const CExportRowKey& b);
