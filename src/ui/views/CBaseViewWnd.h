// CBaseViewWnd: the window of a view in the canvas. It holds the view's tables side by side, knows
// which one is active (the focused one, else the first), gives the focus on to it, and turns the
// view's "New Items" command into the new item of its kind. The view kind (1..15) and the profile
// section of its settings are set by the section manager that makes the view.
//
// A view shows the items of one database user with that user's access level (SetContext). Its items
// come by two roads: ReloadItems reads them in one transaction of their own (repeated after a lost
// connection is restored), and OnItemsChanged takes the program's announcement of changed items and
// touches only their drawn items. The reload and change roads are in CBaseViewWndReload.cpp.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CBaseWnd.h"
#include "items/CSearchItemsParams.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/views/LibraryExport.h"

#include <memory>
#include <vector>

class CAddInstanceParams;
class CBaseObj;
class CBaseTable;
class CBaseVisualItem;
class CDbTransferItemsParams;
struct tagTRANSFER_ITEM_INFO;
class CDragInfo;
class CDropFolderNode;
class CEditStepRecorder;
class COleDataObject;
struct CRefusalCounters;
class CDbManager;
class CDbTransaction;
class CItemObjMan;
class CPrintInfoVL;
class CReloadItemsParamsNEW;
class CUpdateObjectsParams;
class CViewCommandHost;
class IDetailsBar;

class QRVN_UIVIEWS_EXPORT CBaseViewWnd : public CBaseWnd, public ICanvasView {
public:
    CBaseViewWnd();
    ~CBaseViewWnd() override;

    // The view kind and the profile section of its settings (handed to every table added).
    void SetKind(int viewKind, int sectionId);
    int GetViewKind() const override { return m_nKind; }

    // ---- The session the view shows ----

    // The item manager (null: no session), the user whose items the view shows and that user's
    // access level (AccessLevelOf in ViewSession.h).
    void SetContext(CItemObjMan* items, const CString& userName, int accessLevel);
    void ClearContext() { SetContext(nullptr, CString(), 0); }
    CItemObjMan* GetItemManager() const { return m_pItems; }
    // The session's database manager; null without a session.
    CDbManager* GetDbManager() const;
    int GetAccessLevel() const { return m_nAccessLevel; }
    const CString& GetUserName() const { return m_strUserName; }

    // ---- Reload road (CBaseViewWndReload.cpp) ----

    // Loads the view's items in a transaction of their own; after a lost connection (0x14000191,
    // 0x140001A5) the item manager asks the user to restore it and the load runs again, 0x800405A1
    // (silent) when the user declines. 0 or the load's code.
    HRESULT ReloadItems(const CReloadItemsParamsNEW& request);
    // One load: a read-committed transaction around LoadItems; never throws (memory 0x8007000E, a
    // database status its code, anything else 0x80040559, each logged).
    HRESULT LoadItemsInTransaction(const CReloadItemsParamsNEW& request);
    // Reads the view's items into its tables; throws CDbStatus* on a database failure.
    virtual void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) {}
    // An incremental folder change: the wanted folders the view does not show yet (add) and the shown
    // ones no longer wanted (remove). An entry is a folder, or one group of a folder (element kind 13:
    // its folder and category).
    static void BuildEnumFolderLists(const CArray<CFolderInfo>& shown, const CArray<CFolderInfo>& wanted,
                                     CArray<CFolderInfo>& add, CArray<CFolderInfo>& remove);
    // Reloads the folders of GetFolderSelection; a result that is not a success is handled
    // (HandleReloadResult). The result.
    HRESULT ReloadShownFolders(BOOL sessionOpened);

    // ---- Change road (CBaseViewWndReload.cpp) ----

    // The entry of the program's broadcast of changed items: the drawn items of each changed item are
    // removed and added again from the item's own occurrences (operation 5 only refreshes their
    // reminder state), keeping the selection. Nothing is read from the database.
    void OnItemsChanged(const CUpdateObjectsParams& changes) override;
    // Bit 0 when any table changed.
    int ProcessChangedItems(const CUpdateObjectsParams& changes);
    // With check: deleted items, items of folders no table shows and items AcceptsItem refuses are
    // not added. Bit 0 when any drawn item was added or removed.
    int AddItemToTables(BOOL check, CBaseObj& item, int notesMode);
    // The drawn items of the uid (of the occurrence at instanceDate when given) leave every table; the
    // ones kept take the modification stamp. True when any was removed.
    BOOL RemoveItemFromTables(int uid, const COleDateTime* instanceDate, const FILETIME& modified);
    // Whether a changed item that arrives by the change road is taken: not a deleted one (an occurrence
    // deleted takes its drawn item away), one of a folder a table shows, and one AcceptsItem takes.
    virtual BOOL AcceptsArrivingItem(const CBaseObj& item);
    // A completed task stays in a calendar view only while "STC" shows completed tasks.
    virtual BOOL AcceptsItem(const CBaseObj& item);
    // The drawn items of the item's occurrences within the table's shown period.
    virtual BOOL AddItemOccurrences(CBaseTable& table, CBaseObj& item, const CAddInstanceParams& params);
    // Operation 5: the reminder flags of the item's drawn items in the active table. True when any.
    BOOL UpdateItemState(const CBaseObj& item);
    // Whether a table shows the item's folder.
    BOOL IsItemShown(const CBaseObj& item) const;
    // 2 for a calendar view that shows notes' texts, else 1.
    virtual int GetNotesTextMode() { return 1; }
    virtual BOOL IsPrintView() { return FALSE; }

    // ---- The print-window protocol (only the print windows fill it) ----
    // The job calls these in this order on the window of its style: PreparePrintJob right after the
    // window is made (it makes the window's table printers and takes what it needs of the job's source
    // table; 0 when the window cannot print that job), ApplyPrintSettings after the job read the style's
    // settings, AdjustPrintRange once with the requested days (the window widens or moves them to what
    // it prints), LoadPrintItems only when the job has no items of its own (inside the job's read
    // transaction, into the job's items or the window's tables), CountPrintPages once (a dry run with
    // all output clipped away that fills the job's page list; the page count), and PrintPage for each
    // page (draws the job's current page into the body rectangle and clears the job's continue flag at
    // the last page). Lengths in 0.1 mm, y up.
    virtual int PreparePrintJob(CPrintInfoVL& job) { return 0; }
    virtual void ApplyPrintSettings(CPrintInfoVL& job) {}
    virtual void AdjustPrintRange(COleDateTime& start, COleDateTime& end) {}
    virtual void LoadPrintItems(CPrintInfoVL& job) {}
    virtual int CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body) { return 0; }
    virtual int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job) { return 0; }
    // An item a loading print window keeps (the window owns it from now on).
    virtual void AddPrintObject(CPrintInfoVL& job, CBaseObj* item);

    // The clock's new day and new hour reach every table of the view.
    void UpdateToday() override;
    void UpdateNowMarker() override;

    // Takes a table the view shows (the view does not own it); it gets the view's settings section, and
    // the view as the host of its item commands unless it has one.
    void AddTable(CBaseTable* table);
    int GetTableCount() const { return int(m_tables.size()); }
    CBaseTable* GetTable(int index) const;
    // The table with the keyboard focus, else the first table, else null.
    virtual CBaseTable* GetActiveTable();
    virtual CBaseTable* GetMainTable() { return GetActiveTable(); }
    // The tables side by side, each the full height and width / n wide; the last one reaches the
    // right edge.
    virtual void LayoutTables(int width, int height, BOOL repaint);
    virtual BOOL IsCalendarView() { return FALSE; }
    // The caption the view gives its header bar (a calendar view's shown period); empty: the bar's
    // caption of the view kind.
    virtual CString GetHeaderCaption() { return CString(); }
    // The view shows search results.
    BOOL IsSearchResults() const override { return m_bSearchResults; }
    void SetSearchResults(BOOL on) { m_bSearchResults = on; }
    // Empties the active table's drawn items.
    void ClearActiveTable();
    // The active table's number of drawn items.
    virtual int GetItemCount();
    // What a print of the view covers unless the user says otherwise: the print style (7, the
    // style's own period) and the first and last day (today).
    virtual void GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last);

    // ---- Moving and copying items (CBaseViewWndTransfer.cpp) ----

    // The drag's items dropped on a folder of the navigation pane: moved (effect 2; into the deleted
    // items when the folder is marked deleted) or copied into it in one transfer, as one "Move" or
    // "Copy" undo step; the tables show the moved items where they are now, refusals are reported once.
    // 0, 0x80040503 (some refused) or the transfer's code.
    HRESULT TransferItemsToFolder(DWORD effect, const CDropFolderNode& target, CDragInfo& drag);
    // The drag's contacts moved onto a contacts folder (or onto a contact category, which they take
    // as one of theirs), each saved on its own, as one "Editing" step. Only a move does anything.
    HRESULT MoveContactsToFolder(DWORD effect, const CDropFolderNode& target, CDragInfo& drag);
    // The drag's items dropped on a table of the view (the active one when null): a copy duplicates
    // every item in its folder, and the undo lists are emptied; a move does nothing here (the calendar
    // views move items to new dates). Non-zero when the drop was carried out.
    virtual int DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo* drag,
                          const COleDateTime* targetDate);
    // The program's broadcast of changed items (the main window's; this view's own without one).
    void BroadcastChanges(CUpdateObjectsParams& notice);

    // The installed customization sheet for the active report, people or card table (nothing
    // without one); on OK the table reloads its settings and, when the sheet asks, the items are read
    // again. False when nothing was customized.
    virtual BOOL CustomizeView();

    // ---- ICanvasView ----
    CWnd* GetViewWnd() override { return this; }
    BOOL IsCalendarView() const override { return const_cast<CBaseViewWnd*>(this)->IsCalendarView(); }
    void RememberFolderSelection() override {}
    void PublishFolderSelection(BOOL back, BOOL clearForward) override;
    // The folders the navigation pane has chosen for the section, else the folders the tables show.
    void GetFolderSelection(CArray<CFolderInfo>& folders) override;
    void UpdateFolderCaption() override {}
    // Shows the focused table's single selected item in the preview pane (a group row, no selection or
    // a hidden pane clear it); nothing while the focus is in the navigation or the preview pane.
    void UpdatePreview() override;
    // Loads the drawn item's stored item (an event row of a series names its occurrence) and shows it,
    // unless the pane shows that version already and force is off; null (or a failed load) clears.
    void ShowInPreview(const CBaseVisualItem* row, BOOL force);
    // The preview pane the view fills: the main window's; a view in a window of its own gives that
    // window's.
    virtual IDetailsBar* GetPreviewBar();
    void EndInPlaceEdit(BOOL save) override;
    void SetTableRedraw(BOOL on) override;
    void ShowDate(int code, const COleDateTime& date) override {}
    BOOL DropItems(const COleDateTime& date, int dropEffect) override { return FALSE; }
    // A drop on the navigation pane's node: contacts moved onto a contacts folder or category go one by
    // one, everything else in one transfer (TransferItemsToFolder).
    BOOL DropItemsOnFolder(const CFolderInfo& folder, int nodeKind, const CString& name, int dropEffect) override;
    // Reloads the shown folders and takes the focus.
    void Refresh() override;
    void ReloadSettings() override;
    void UpdateStatusBarCount() override;
    CSearchItemsParams* GetPresetSearch() override { return &m_presetSearch; }
    CSearchItemsParams* GetRunningSearch() override { return &m_runningSearch; }

    // The new-item command of a view kind: events for the calendar views, notes, tasks, else contacts.
    static UINT NewItemCommandOfKind(int viewKind);
    // The line the load writes to the log: session opened, relayout, folder source and view kind,
    // then [folders,drawn items] and the milliseconds ("0,1,2,15,[1,37],16").
    static CString FormatLoadLogLine(BOOL sessionOpened, BOOL relayout, int folderSource, int viewKind, int folders,
                                     int drawnItems, int milliseconds);

    // Sends a command to the program's visible main window (the window's top-level window without one).
    static void SendToMainWindow(HWND from, UINT command);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SendToMainWindow(UINT command) { SendToMainWindow(m_hWnd, command); }
    // New Items (an item of the view's kind), New Contact ... New Task: the program's frame makes the
    // item and opens its editor (the main window hands these commands to the active view, and the
    // tables ask for them by a double click on empty space).
    void OnNewItemOfViewKind();
    void OnNewItemOfKind(UINT id);
    // Open Item (Enter or a double click on a table, Ctrl+O from the main window): the active table
    // opens its selected item.
    void OnOpenItem();
    DECLARE_MESSAGE_MAP()
    // A new item of the command's kind (35090..35093) in the folder selected in the navigation pane,
    // made and opened by the program; without the main window the application's frame makes it in the
    // kind's default folder.
    void RequestNewItem(UINT command);
    // The undo entries and announced copies of a done transfer, refusals counted.
    void RecordTransfer(CDbTransferItemsParams& request, CDragInfo& drag, CUpdateObjectsParams& notice,
                        CRefusalCounters& counters, CEditStepRecorder& recorder, HRESULT& result);
    // The tables show the moved items where they are now.
    void UpdateTablesAfterTransfer(const CDbTransferItemsParams& request, const CDropFolderNode& target,
                                   CUpdateObjectsParams& notice, CRefusalCounters& counters, HRESULT& result);
    // After a move announced to nobody: the date navigator and the agenda read the moved events again,
    // the TaskPad the moved tasks, where they are shown.
    void ReloadSideBarsAfterMove(bool events, bool tasks);
    // The moved items that left the tables, read as they are now (in one read) into the announcement.
    void ReloadMovedItems(const std::vector<const tagTRANSFER_ITEM_INFO*>& records, CUpdateObjectsParams& notice,
                          CRefusalCounters& counters, HRESULT& result);

    int m_nKind = 0;
    BOOL m_bSearchResults = FALSE;
    // The criteria a search starts with, and those of the search the view shows.
    CSearchItemsParams m_presetSearch;
    CSearchItemsParams m_runningSearch;
    std::vector<CBaseTable*> m_tables;
    CItemObjMan* m_pItems = nullptr;
    CString m_strUserName;
    int m_nAccessLevel = 0;
    int m_nSection = 255; // the section the view belongs to (its reloads' section number)
    std::unique_ptr<CViewCommandHost> m_commandHost;

public:
    void SetSection(int section) { m_nSection = section; }
    int GetSection() const { return m_nSection; }
};
