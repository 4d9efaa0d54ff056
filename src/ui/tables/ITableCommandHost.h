// ITableCommandHost: what a table's item commands need from the window that hosts the table: the item
// manager they change items through, the broadcast of what changed, and the questions whose dialogs are
// the business of other windows (the occurrence question with its apply-to-all check box, the simple
// question about a recurring event in a list). The view that hosts the table installs it; tests answer
// the questions themselves. A table without a host runs no item command.
#pragma once

#include "items/CBaseObj.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

class CBaseTable;
class CDragInfo;
class CFolderInfo;
class COleDataObject;
class CItemObjMan;
class CUpdateObjectsParams;

// The answers of the occurrence question (AskRecurringAction).
namespace recurringanswer {
constexpr int kCancel = -1;
constexpr int kOccurrence = 0;  // "Delete this &occurrence."
constexpr int kSeries = 1;      // "Delete &all."
constexpr int kFollowing = 2;   // "Delete this and all &future occurrences."
} // namespace recurringanswer

// The modes of the occurrence question.
namespace recurringmode {
constexpr int kDelete = 1;
constexpr int kModify = 2;
} // namespace recurringmode

class QRVN_UITABLES_EXPORT ITableCommandHost {
public:
    virtual ~ITableCommandHost() = default;

    // The item manager of the session; null while no database is open.
    virtual CItemObjMan* GetItemManager() = 0;
    // Announces the changed items to the windows (the application's UpdateObjects).
    virtual void UpdateObjects(CUpdateObjectsParams& params) = 0;
    // The occurrence question for the item (kind 3 events, 6 tasks) shown as text: a recurringanswer.
    // With offerApplyToAll the check box is shown; applyToAll tells whether it was checked.
    virtual int AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                   BOOL& applyToAll) = 0;
    // "Confirm Delete": "\"%s\" is a recurring event. ... delete all occurrences ...?" with Yes, No and
    // Cancel: IDYES, IDNO or IDCANCEL; the check box as above.
    virtual int AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll) = 0;
    // The categories dialog over the loaded items: IDOK or IDCANCEL; the items whose categories it changed
    // carry itemload::kCarriesChange.
    virtual int EditCategories(std::vector<CBaseObj*>& items) = 0;
    // The folder pasted items and text go into (the navigation pane's selected folder); false: none.
    virtual BOOL GetPasteTarget(CFolderInfo& folder) { return FALSE; }
    // Opens the loaded item (owned by the host from now on) in its editor: the occurrence of the instance
    // date when occurrence is set, read-only when asked. Nothing opens without an editor host.
    virtual void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
    {
        delete item;
    }
    // Carries out a drop of the drag's items on the table (the view's DropItems): non-zero when it was
    // carried out; 0 makes the table treat the drop as refused. Nothing is dropped without a view.
    virtual int DropItems(CBaseTable& table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo& drag)
    {
        return 0;
    }
    // The application's import flag while dropped files are imported.
    virtual void SetImportRunning(BOOL running) {}
    // Moves (copy 0) or copies the drag record's items to a folder the user chooses; nothing without
    // a host that asks.
    virtual void TransferToFolder(CBaseTable& table, CDragInfo& drag, BOOL copy) {}
    // Reads again what an import added (the folder tree, custom fields, categories); a failure is shown
    // and answers false.
    virtual BOOL ReloadAfterImport(BOOL folders, BOOL categories, BOOL customFields);
    // The views show the imported items (and the navigation pane the new folders).
    virtual void RefreshAfterImport(BOOL newFolders) {}
};
