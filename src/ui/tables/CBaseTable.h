// CBaseTable: the drawn window that shows items in every view: the report (list) tables, the card
// tables, the calendar grids, the agenda, the pads and the print tables. It owns the visual items of
// its view (CBaseVisualItem, in drawing order), the folders whose items it shows, the sorting columns,
// its fonts and colours and the display settings of its profile section (GetKindName); it keeps the
// selection, the mouse capture, the start of a drag, the context menu request and the notifications
// to its parent, and declares as virtual operations everything the derived tables lay out, draw and
// hit-test their own way. Operations without behaviour here do nothing (or answer "none") until a
// derived table gives them one.
//
// Settings, fonts and colours are in CBaseTableSettings.cpp; a view hands the table the application's
// categories and folder tree (SetItemSources), which the item colours and the folder boxes read.
#pragma once

#include "core/log/ResultCodesProgram.h"
#include "core/windowing/ColorShades.h"
#include "draw/CGdiObject.h"
#include "items/CFolderInfo.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/common/CCategoryFontMan.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/controls/SortingColumns.h"
#include "platform/window/DropFiles.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/MainCommands.h"
#include "ui/tables/CVisualItemArray.h"
#include "ui/tables/LibraryExport.h"

#include <vector>

class CCategoryMan;
class CEditStepRecorder;
class CItemObjMan;
class CNewObjContainer;
class CUpdateObjectsParams;
struct CItemClipboardData;
struct CItemClipboardEntry;
class CDbTreeFolderStorage;
class ITableCommandHost;
class CEventObj;
class IDbUserDirectory;
class CReloadItemsParamsNEW;
class IVisualItemTable;

// The answer of a paste the table base does not support.

// What the delete command hands to the deletion: the rows it collected (copies the request owns), whether
// they go for good, and whether questions and messages are shown.
struct QRVN_UITABLES_EXPORT CTableDeleteRequest {
    BOOL forGood = FALSE;
    BOOL ask = TRUE;
    CVisualItemList rows{true};
};

// The quick print command a table handles for its selected rows (its other item commands are rows of
// the command table).
namespace tablecommand {
constexpr UINT kQuickPrint = cmd::kTableQuickPrint;
} // namespace tablecommand

// The table types (m_nTableType).
namespace tabletype {
constexpr int kMultiDay = 1;
constexpr int kWeekAgendaPrint = 2;
constexpr int kMonth = 3;
constexpr int kAgenda = 4;
constexpr int kContacts = 5;
constexpr int kBusinessCards = 6;
constexpr int kPeople = 7;
constexpr int kEvents = 8;
constexpr int kNotes = 9;
constexpr int kTasks = 10;
constexpr int kDeletedItems = 11;
constexpr int kSearch = 12;
constexpr int kLinkedItems = 13;
constexpr int kAgendaPad = 14;
constexpr int kTaskPad = 15;
constexpr int kReminders = 16;
constexpr int kPrintOptions = 17;
} // namespace tabletype

// The linked-items table's row menus in the context menu resource: on an editor's page ("&Open...",
// "&Delete"), and inside the insert dialog ("&Insert").
namespace linkedrowmenu {
constexpr int kOnPage = 26;
constexpr int kInDialog = 27;
} // namespace linkedrowmenu

// Hit-test codes of HitTest.
namespace tablehit {
constexpr int kNothing = 0;
constexpr int kItem = 5;
constexpr int kHorzScrollBar = 9;
constexpr int kVertScrollBar = 10;
constexpr int kGroupHeader = 22;
} // namespace tablehit

// The sort directions (the header's sort-mark bits).
constexpr int kSortAscending = 1024;
constexpr int kSortDescending = 512;

// One saved selected (or focused) occurrence: 24 bytes as the views keep them around a reload.
struct QRVN_UITABLES_EXPORT tagSELECTEDVITEMINFOEX {
    int uid;
    int matchOccurrence; // 0: matched by uid alone (tasks in the task list and the task pad)
    double start;
    int startStatus;
    DWORD state;         // the item's state & 3; 0 in the focus and anchor records
};
static_assert(sizeof(tagSELECTEDVITEMINFOEX) == 24, "the saved selection record is 24 bytes");

// The options that give a new item its starting values ("DD", "NSF", "DCT").
struct QRVN_UITABLES_EXPORT TableNewItemOptions {
    int defaultEventMinutes = 30;
    int newEventAvailability = 1; // 2: new events show as free; 1: shared ones do; else busy
    bool deleteCompletedTasks = false;
    // The application's global options, or these defaults before they are loaded.
    static TableNewItemOptions FromGlobalOptions();
};

// What printing hands the table (its print style and the style's profile section, and the kind of
// the view printed from when that view is a calendar view, else 0).
struct QRVN_UITABLES_EXPORT CTablePrintJob {
    int style = 0;
    CString section;
    int calendarViewKind = 0;
};

class CPrintInfoVL;

class QRVN_UITABLES_EXPORT CBaseTable : public CBaseWnd {
    DECLARE_DYNCREATE(CBaseTable)
public:
    CBaseTable();
    ~CBaseTable() override;

    // CBaseWnd operations.
    HRESULT PasteText(COleDataObject* data, int value) override { return QRVN_E_NOT_IMPLEMENTED; }
    HRESULT PasteItems(COleDataObject* data, int value) override { return QRVN_E_NOT_IMPLEMENTED; }

    // The table's own operations, in the order the derived tables override them.
    virtual void SetFocusIndex(int index) { m_nFocusIndex = index; }
    virtual void SetAnchorIndex(int index) { m_nAnchorIndex = index; }
    virtual void SetCellSelection(int first, int last, BOOL redraw) {}
    virtual void UpdateLayoutMetrics() {}
    virtual COleDateTime GetDayDate(int cell) { return COleDateTime(); }
    virtual COleDateTimeSpan GetCellSpan(int from, int to) { return COleDateTimeSpan(); }
    virtual int HitTestItem(CPoint point) { return -1; }
    virtual void GetItemRect(int index, RECT& rect);
    virtual BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect);
    virtual void InvalidateItem(const CBaseVisualItem* item);
    virtual void DeleteAllVisualItems();
    virtual void RemoveVisualItemsOfType(int kind);
    virtual void ApplyItemStateChange() {}
    virtual void Layout(HDC dc) {}
    virtual void SortItems() {}
    virtual int SelectItem(const CBaseVisualItem* item) { return -1; }
    virtual void EnsureVisible(const CBaseVisualItem* item, int mode) {}
    virtual BOOL AddVisualItem(CBaseVisualItem* item);
    // The clipboard holds text or the program's item block.
    virtual BOOL CanPaste();
    virtual void Draw(HDC dc) {}
    virtual BOOL ShowsItemTooltips() { return FALSE; }
    virtual void OnOptionsChanged(const CReloadItemsParamsNEW* request);
    virtual void RefreshFonts();
    virtual void ClearAll();
    virtual BOOL IsInplaceEditing() { return FALSE; }
    virtual CBaseTable* AsCalendarTable() { return nullptr; }
    // What an item asks of the table when it builds its row for it (its columns and sorting columns):
    // the table itself when it answers, else the row source a list table holds; null: calendar items.
    virtual const IVisualItemTable* GetRowSource() const;
    virtual CBaseTable* AsCalendarTable2() { return AsCalendarTable(); }
    virtual CBaseTable* AsAgendaTable() { return nullptr; }
    virtual CBaseTable* AsAgendaTable2() { return AsAgendaTable(); }
    virtual CBaseTable* AsReportTable() { return nullptr; }
    virtual CBaseTable* AsReportTable2() { return AsReportTable(); }
    virtual CBaseTable* AsBusinessCardTable() { return nullptr; }
    virtual CBaseTable* AsBusinessCardTable2() { return AsBusinessCardTable(); }
    virtual CBaseTable* AsPeopleTable() { return nullptr; }
    virtual CBaseTable* AsPeopleTable2() { return AsPeopleTable(); }
    virtual int GetDayCount() { return 0; }
    virtual void GetStartDate(COleDateTime& date) { date = COleDateTime(); }
    virtual int GetPeriodDays() { return -1; }
    virtual CWnd* GetViewWnd();
    // Shows the context menu of the position at the screen point and passes the chosen command on
    // (TrackContextMenu with the parent window).
    virtual void NotifyParent(int popup, int x, int y);
    virtual LRESULT SendNotify(int code);
    virtual void NotifyKeyDown(UINT key, UINT flags);
    virtual void ReservedHook() {}
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void UpdateScrollBars() {}
    virtual int HitTest(CPoint point, int* index) { return tablehit::kNothing; }
    virtual void UpdateHorzScroll(int bar, int position) {}
    virtual void ReloadSettings();
    virtual void OnFolderRemoved(int folderUid);
    virtual BOOL RemoveItemVisuals(int uid, const COleDateTime& start, BOOL matchOccurrence, BOOL updateOthers,
                                   const FILETIME& modified);
    virtual BOOL RemoveVisualItemsWithFlags(DWORD mask);
    virtual int RemoveVisualItem(int index);
    virtual HFONT GetDefaultFont() { return GetItemFont(nullptr, FALSE); }
    // The context menu popup of the point (client; -1,-1: the menu key) by table type and row kind, or -1.
    virtual int GetContextMenuId(CPoint point);
    virtual void GetFocusDate(COleDateTime& date) { date = COleDateTime(); }
    // Ends a drag that was not dropped: the dragged items show again, selected; the record goes.
    virtual void EndDrag();
    virtual void MoveFocusByKey(UINT key) {}
    virtual void OnItemDoubleClick(UINT keys, int x, int y) {}
    virtual void OnItemButtonDown(UINT keys, int x, int y) {}
    virtual void OnItemButtonUp(UINT keys, int x, int y) {}
    virtual void OnItemRightButtonDown(UINT keys, int x, int y) {}
    virtual void RequestNewItem() {}
    virtual void OpenSelectedItem();
    virtual void InvalidateAll();
    virtual void GetContentRect(RECT& rect);
    virtual void CreateFonts(HDC dc, const CString& section);
    virtual void CalcRowMetrics(HDC dc) {}
    virtual void UpdateColors();
    virtual void UpdateScrollBarStyle() {}
    virtual void UpdateNowMarker() {}
    virtual void UpdateToday() {}
    virtual void GetShownPeriod(COleDateTime& from, COleDateTime& to) {}
    virtual void Destroy();
    virtual int GetSelectedObjects(CVisualItemList& list, int kind, BOOL distinctOccurrences);
    virtual int GetObjectsOfType(CVisualItemList& list, int kind, BOOL distinctOccurrences);
    virtual CBaseVisualItem* FindVisualItem(int uid, const COleDateTime& start);
    virtual CBaseVisualItem* FindVisualItemById(int uid);
    // A selection change: the main window's details timer starts again, and when it fires the active
    // view shows its selected item in the preview pane.
    virtual void ScheduleDetailsUpdate();
    virtual int GetDisplayedItemCount();
    virtual void Relayout(BOOL sortFirst) {}
    virtual void GetSortFieldIds(CUIntArray& ids) {}
    virtual void GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns) {}
    virtual const std::vector<CSortingColumnInfo>& GetSortingColumns() { return m_sortingColumns; }
    virtual void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort);
    virtual HFONT GetItemFont(const CBaseVisualItem* item, BOOL plain);
    virtual HFONT GetItemFontEx(const CBaseVisualItem* item, BOOL plain);
    // Fills what the item's colours say; hasColor 1 when the item has colours of its own.
    virtual void GetItemColors(HDC dc, const CBaseVisualItem* item, BOOL& hasColor, COLORREF& text, COLORREF& fill,
                               COLORREF& frame, COLORREF& gradient1, COLORREF& gradient2);
    virtual void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) {}
    virtual BOOL IsPrintTable() { return FALSE; }
    // A table printer's share of the job's current page in the area (0.1 mm, y up); base: 0.
    virtual int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job) { return 0; }
    // The title of the printed period, fitted to the width (logical units of the context); the
    // table's own title unless a printer says otherwise.
    virtual void GetPrintTitle(CString& title, HDC dc, int width) { GetTitle(title); }
    virtual HRESULT PrintContent(HDC dc, const RECT& rect, CTablePrintJob& job) { return S_OK; }
    virtual void InitForPrinting(const CTablePrintJob& job);
    virtual void PreparePrinting(HDC printerDc, CTablePrintJob& job);
    virtual BOOL IsCalendarTable() { return FALSE; }
    virtual BOOL IsAgendaTable() { return FALSE; }
    virtual BOOL IsBusinessCardTable() { return FALSE; }
    virtual BOOL IsPeopleTable() { return FALSE; }
    virtual BOOL IsReportTable() { return FALSE; }
    virtual void LoadSettings(int loadColumns);
    virtual void SaveSettings() {}
    // The starting values of a new item whose folder is set: the users of the view; an event's start
    // at the date (or the next half hour), the folder's all-day switch, duration and reminder, the
    // computer's zone and the show-time-as rule; a note's or task's date. The calendar tables use
    // their selected cells and the whole-days flag.
    virtual void InitNewItem(CBaseObj* item, const COleDateTime* date, BOOL wholeDays);
    // The session's users, which a new item's owner is checked against (the view's); null before.
    virtual const IDbUserDirectory* GetUserDirectory() { return nullptr; }
    virtual HRESULT EndInplaceEdit(BOOL commit) { return S_OK; }
    virtual void* GetDbManager() { return nullptr; }
    virtual void* GetItemDbManager() { return nullptr; }
    virtual int GetAccessLevel() { return 0; }
    virtual CString GetUserName() { return CString(); }
    // The rows as text for the clipboard: each row's display text and a line end, then four zero bytes
    // (the list tables write their columns); null for no rows. The caller owns the memory.
    virtual HGLOBAL CopyAsText(CVisualItemList& list);
    // Dropped files (CF_HDROP) go to ImportDroppedFiles in the tables that import them; the others
    // answer 0x80040552.
    HRESULT PasteFiles(COleDataObject* data, int value) override;
    // Imports the dropped files (iCalendar into the calendar tables and the event list, vCard into the
    // contact tables; folders skipped) into the table's one folder or the default folders, and frees
    // the drop. True when the import ran through and the lists it changed were read again.
    virtual BOOL ImportDroppedFiles(HDROP drop);
    // Makes the current drag record (CDragInfo) of the selected items; false when none is selected. The
    // calendar tables' drags inside one table (dragkind::IsInsideTable) hold notifications and collect
    // the drag objects at once.
    virtual BOOL StartDrag(int kind);
    // The drag record's objects for this table: one per distinct dragged occurrence; the record's current
    // index becomes this table's focus. False without a record or when memory ran out.
    virtual BOOL CollectDragObjects();
    // Clears the drag-over state and, unless this table handled the drop, the dragged items' marks
    // (kind 0 and 1 only while the first is hidden, kind 2 only while it is not).
    virtual void EndDragFeedback(int kind);
    virtual void GetTitle(CString& title) { title.Empty(); }
    virtual void GetTitleForRange(CString& title, const COleDateTime& from, const COleDateTime& to) { GetTitle(title); }

    // The visual item at the index, or null.
    CBaseVisualItem* GetVisualItem(int index) const;
    int GetVisualItemCount() const { return m_items.GetSize(); }
    int GetSelectedCount() const;
    // The first selected item that is neither hidden nor unplaced, or -1.
    int GetFirstSelectedIndex() const;
    // Whether something is selected and every selected item shows one and the same occurrence.
    BOOL IsSingleItemSelected() const;
    // The first item showing the same occurrence as the item, or -1.
    int FindVisualItemIndex(const CBaseVisualItem* item) const;
    // The item of a saved occurrence (by uid alone when the record's match flag is 0), or -1.
    int FindOccurrenceIndex(const tagSELECTEDVITEMINFOEX& record) const;
    // Sets the state bits under the mask to those of the value on every item of the uid (of the
    // occurrence with matchOccurrence); true when any changed (those redrawn when asked).
    BOOL ModifyItemFlags(int uid, const COleDateTime& start, BOOL matchOccurrence, DWORD value, DWORD mask,
                         BOOL redraw);
    // The same for every item that is neither hidden nor unplaced.
    BOOL ModifyAllItemFlags(DWORD value, DWORD mask, BOOL redraw);
    BOOL InvalidateSelected();
    BOOL InvalidateFolderItems(int folderUid);
    BOOL InvalidateNoteItems();
    BOOL InvalidateTaskItems();
    void SaveSelection(std::vector<tagSELECTEDVITEMINFOEX>& selection, tagSELECTEDVITEMINFOEX& focus,
                       tagSELECTEDVITEMINFOEX& anchor);
    void RestoreSelection(const std::vector<tagSELECTEDVITEMINFOEX>& selection, const tagSELECTEDVITEMINFOEX& focus,
                          const tagSELECTEDVITEMINFOEX& anchor);
    // True when no folder of the list takes items: all read-only, none a note or task folder (8, 9).
    BOOL AreAllFoldersReadOnly() const;
    // Report, business-card and people tables keep a focus and an anchor instead of a hot item.
    BOOL IsReportLike() { return IsReportTable() || IsBusinessCardTable() || IsPeopleTable(); }
    // Where the rows begin: the report tables' header height, 0 for the others.
    virtual int GetHeaderHeight() { return 0; }
    // The drag threshold: the system's horizontal drag distance, or 3 when that is 2 or less.
    static int DragThreshold() { return DragThresholdOf(GetSystemMetrics(SM_CXDRAG)); }
    static int DragThresholdOf(int dragDistance) { return dragDistance <= 2 ? 3 : dragDistance; }

    // The item commands (tablecommand) with their update rules; other commands go on as usual.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Whether the item command may run now (check: the check mark of a show-time-as command).
    BOOL IsCommandEnabled(UINT id, int* check = nullptr);
    // The keys of the item commands (Delete); true when the key was one of them.
    BOOL OnItemKey(UINT key);
    // Open (32809): the first selected row's item in its editor; a beep without a selection.
    void OnOpenItem();
    // Loads and checks the row's item and hands it to the host's editor: the occurrence of a recurring
    // event in a calendar or the reminders table (the series with Shift, and always in lists). Refusals
    // are reported (deleted and linked items open anyway). 0 or the code.
    HRESULT OpenItem(const CBaseVisualItem& row);
    // Opens the item an import of dropped files stored in its editor.
    void OpenImportedItem(int kind, int uid, const CString& user);
    // A context menu command the table does not handle goes to the parent window, then the main window,
    // then the parent's frame, until one handles it.
    BOOL RouteMenuCommand(UINT id, CWnd* parent);
    // Shows the popup of the tables' context menu at the position (screen point), its item commands
    // enabled and checked as the selection allows, and routes the chosen command from the parent on.
    // The chosen command, 0 for none (or no such popup, or the parent gone).
    UINT TrackContextMenu(CWnd* parent, int popup, int x, int y);
    // The tables' context menu (the popups by position).
    static constexpr UINT kContextMenuResource = 207;
    // The show-time-as value a row shows (1 to 4), or 0 when the table's rows do not carry it.
    virtual int GetRowShowTimeAs(const CBaseVisualItem& row) { return 0; }

    // The window that hosts the item commands (the item manager, the broadcast, the questions); null: none.
    void SetCommandHost(ITableCommandHost* host) { m_pCommandHost = host; }
    ITableCommandHost* GetCommandHost() const { return m_pCommandHost; }
    // The Delete command (32811): enabled with the database writable, a selection, no in-place edit, and a
    // single selected row the user may change.
    BOOL CanDeleteItems();
    // Asks (unless the "ask before deleting" option is off and nothing goes for good) and deletes the
    // selected rows' items: into the deleted items, or for good in the deleted items table or with Shift.
    void OnDeleteItems();
    // Deletes the request's items one by one, asking the occurrence questions of recurring rows; records
    // one undo step (or, after anything deleted for good, empties both undo lists), announces what
    // changed and reports refusals once. The last result code.
    HRESULT DeleteItems(CTableDeleteRequest& request);
    // Lock Item (35306, lock 1) and Unlock Item (35308, lock 0) on the selected rows.
    void OnLockItem(BOOL lock);
    // Locks (or unlocks) the items of the rows not locked (or unlocked) yet, as one "Editing" undo step;
    // refusals (an item locked by another user, changed meanwhile) are reported once. The last code.
    HRESULT SetItemsLocked(BOOL lock, CVisualItemList& rows);
    // Free, Tentative, Busy, Out of Office (34891 to 34894) on the selected event rows.
    void OnShowTimeAs(UINT commandId);
    // Sets show-time-as (1 Free, 2 Tentative, 3 Busy, 4 Out of Office) on the events whose value differs:
    // the series, or, for a recurring row in a calendar as the user answers (in lists: an occurrence
    // row), the occurrence, every selected occurrence of one event in one save. One "Editing" step.
    HRESULT SetShowTimeAs(int value, CVisualItemList& rows);
    // Mark Complete (34751) on the selected task rows.
    void OnMarkComplete();
    // A click on a row's "Complete" check box: the selected task rows are completed, or opened again
    // when they are completed.
    void ToggleCompletionOfSelection();
    // Marks the tasks completed today (with toggle, as the completion box does, a completed one open
    // again); a recurring task's occurrence splits off and the rest of the series goes on as a new task;
    // a task the "delete completed tasks" option moves into the deleted items is recorded so that undo
    // brings it back open. One "Editing" step; refusals reported once. The last code.
    HRESULT CompleteTasks(BOOL toggle, CVisualItemList& rows);
    // Re-activate Reminder (34895) on the selected occurrence.
    void OnReactivateReminder();
    // Ends the snooze of the rows' reminders (no undo step); beeps and stops at an item whose reminder is
    // off, and beeps after one whose reminder time is not set or still ahead. The last code.
    HRESULT ReactivateReminders(CVisualItemList& rows);
    // Categories... (34925): the selected rows' items in the host's categories dialog.
    void OnCategories();
    // Loads and checks every row's item, lets the user choose their categories and saves the items the
    // dialog changed, as one "Editing" step; a cancelled dialog changes and announces nothing.
    HRESULT EditCategories(CVisualItemList& rows);

    // The text as the clipboard's Unicode text (its characters and four zero bytes); null without memory.
    static HGLOBAL GlobalTextOf(const CString& text);
    // The selection's text (CopyAsText) and item block (one per occurrence); false when neither was made.
    BOOL BuildCopyData(BOOL copy, HGLOBAL& text, HGLOBAL& block);
    // Copy (57634, copy 1) and Cut (57635, copy 0): the selection's text and item block on the clipboard.
    void OnCopy(BOOL copy);
    // Puts the selected rows (one per occurrence) on the clipboard as text (CopyAsText) and as the
    // program's item block; cut items are only marked as cut, and move when they are pasted.
    BOOL CopyToClipboard(BOOL copy);
    // The item block of the rows as the user sees them (flags: itemclip::kCopied, kNotReport); a row left
    // out (locked in a cut, not loadable, a removed occurrence) is an entry 0. Null without rows, user or
    // item manager; the caller owns the memory.
    HGLOBAL BuildItemClipboardData(CVisualItemList& rows, const CString& user, DWORD flags);
    static UINT ItemClipboardFormat();
    // The item block of the data object, or of the clipboard when null; false when there is none or it is empty.
    static bool ReadItemBlock(COleDataObject* data, std::vector<BYTE>& bytes);
    // Paste (57637): the clipboard into the host's paste folder; a failure before any item is shown.
    void OnPaste();
    // The items of the block (the data object's, or the clipboard's when null) into the host's paste
    // folder: copies (converted to the folder's kind), or, for cut items, moves; one "Copy" or "Move"
    // step, refusals reported once, a cut block emptied from the clipboard. 0, 0x80040501 (no or a bad
    // block), 0x800405C8 (read-only folder), 0x80040552, 0x80040503 (some refused) or the code it
    // stopped at.
    HRESULT PasteClipboardItems(COleDataObject* data);
    // Text as a new item of the paste folder's kind, opened in its editor: one line an event's or
    // task's subject, anything else the notes. 0, 0x80040502 (no text or no folder), 0x800405C8.
    HRESULT PasteClipboardText(COleDataObject* data);

    // ---- Drag and drop (CBaseTableDrag.cpp) ----

    // "QRVN_DD_Table": the number of selected items, the only data a drag's data object carries.
    static UINT TableDragFormat();
    HGLOBAL BuildClipboardData() override;
    // For a drag: the "QRVN_DD_Table" data; else the selection's text and item block (copy 1, cut 0).
    COleDataSource* CreateDataSource(BOOL forDrag, int copy) override;
    // Runs the drag loop of the record StartDrag made, from the button-down point (client coordinates),
    // holding notifications; a drop ends in FinishDrop, anything else in EndDrag. The effect.
    DROPEFFECT BeginDragDrop(int x, int y);
    // After a drop: a move removes the dragged (hidden) items, anything else shows them again
    // unselected; the record goes and its notification hold is released.
    void FinishDrop(DROPEFFECT effect);
    // A drag of the program's table items enters: the drop-handled mark is cleared and the drag objects
    // collected; then as OnDragOver.
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    // The drag leaves: the source shows its dragged items again, placeholders go, the current index
    // returns to the start.
    void OnDragLeave() override;
    BOOL PrepareDrag() override { return CollectDragObjects(); }

    // ---- Save As and Quick Print (CBaseTableSaveAs.cpp) ----

    // Save As iCalendar (34966, events and tasks) and Save As vCard (35238, contacts): the selected
    // rows into one file the user chooses, proposed under the single row's text made a valid name.
    void OnSaveAs(BOOL vcard);
    // "Move to Folder..." and "Copy to Folder...": the selected rows to the folder the host asks for.
    void OnMoveCopyToFolder(BOOL copy);
    // The name Save As proposes: one row's text as a file name that stays in the chosen folder (no
    // separators, dots or other characters a path gives meaning to; at most 32), else empty.
    static CString ProposedFileName(const CVisualItemList& rows);
    // Quick Print (57608): the main window prints the table in the table style.
    void OnQuickPrint();

    // The application's categories and folder tree, read by the item colours (either may be null).
    void SetItemSources(const CCategoryMan* categories, CDbTreeFolderStorage* folders)
    {
        m_pCategories = categories;
        m_pFolderTree = folders;
    }

    int m_nSpare = 0;
    BOOL m_bDimPastItems = FALSE;
    BOOL m_bUseCategoryColors = TRUE;
    BOOL m_bUseFolderColors = FALSE;
    BOOL m_bUseFolderColorsForEvents = FALSE;
    BOOL m_bUseFolderColorsForAllTypes = TRUE;
    COLORREF m_clrBackground = kNoColor;
    COLORREF m_clrText = kNoColor;
    COLORREF m_clrContrast = kNoColor;
    COLORREF m_clrShaded = kNoColor;
    int m_nFocusIndex = 0;
    int m_nAnchorIndex = 0;
    int m_nFontHeight = 16;
    CArray<CFolderInfo> m_folders;
    CVisualItemArray m_items;
    std::vector<CSortingColumnInfo> m_sortingColumns;
    COleDropTargetObject m_dropTarget;
    int m_nDragSpare = 0;
    int m_nDragLoopValue = 0;
    BOOL m_bDropHandled = FALSE;
    int m_nDragOverState = 0;
    int m_nClickState = 0;      // report tables: 0 none, 1 select on button up, 2 deselect on button up
    BOOL m_bButtonDown = FALSE;
    BOOL m_bSecondPress = FALSE;
    CPoint m_ptButtonDown;
    DWORD m_dwCopyFlags = 0;    // 0x4: the copy in progress wants text
    int m_nTableType = 0;
    BOOL m_bGradient = TRUE;
    int m_nHotIndex = -1;
    int m_nOptionC = 1;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    BOOL m_bShowStartTime = FALSE;
    BOOL m_bShowEndTime = FALSE;
    BOOL m_bShowCategories = FALSE;
    BOOL m_bShowLocation = TRUE;
    BOOL m_bShowNotes = FALSE;
    BOOL m_bShowAvailability = TRUE;
    int m_nLayoutFlag1 = 1;
    int m_nLayoutFlag2 = 1;
    int m_nReducedFontPercent = 0;
    int m_nSpare2 = 0;
    int m_nOptionTIE = 0;
    int m_layoutValues[4] = {0, 5, 4, 5};
    BOOL m_bSettingsLoaded = FALSE;
    CFont m_fontNormal;
    CFont m_fontBold;
    CCategoryFontMan m_categoryFonts; // the default font set and the font sets of categories by id

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Reads the sorting columns of "SFA" in the section; false when there is no such value.
    static bool ReadStoredSortingColumns(const CString& section, std::vector<CSortingColumnInfo>& columns);
    static void WriteStoredSortingColumns(const CString& section, const std::vector<CSortingColumnInfo>& columns);
    BOOL IsDatabaseWritable();
    void RunItemCommand(UINT id);
    // The host's paste folder, checked: 0, 0x800405C8 or 0x80040552 (each logged).
    HRESULT GetPasteTarget(CFolderInfo& target);
    // The paste's first steps: the item block of the data object (or the clipboard), the paste folder,
    // then the whole block read and checked, before anything is loaded or written (each failure logged).
    HRESULT ReadPasteBlock(COleDataObject* data, CFolderInfo& target, CItemClipboardData& block);
    HRESULT FillClipboardEntry(CItemObjMan& items, const CBaseVisualItem& row, const CString& user, DWORD flags,
                               CItemClipboardEntry& entry);
    HRESULT PasteCopy(CItemObjMan& items, CBaseObj& source, const COleDateTime& occurrence, BOOL oneOccurrence,
                      const CFolderInfo& target, int targetKind, CUpdateObjectsParams& notice,
                      CEditStepRecorder& recorder);
    HRESULT PasteMove(CItemObjMan& items, CNewObjContainer& holder, int targetFolder, const CFolderInfo& target,
                      CUpdateObjectsParams& notice, CEditStepRecorder& recorder);
    BOOL OpensOccurrence(const CBaseVisualItem& row);
    virtual TableNewItemOptions GetNewItemOptions() { return TableNewItemOptions::FromGlobalOptions(); }
    // Free or busy for a new event by the "NSF" rule and the event's sharing.
    static BYTE NewEventShowTimeAs(const CBaseObj& event, int newEventAvailability);
    // The date part, kept within 1601-01-01 and 4000-12-31.
    static COleDateTime ClampNewItemDay(const COleDateTime& date);
    // Stores the times in the computer's zone (an all-day frame over whole days); false when refused.
    static bool SetNewEventTimes(CEventObj& event, BOOL allDay, const COleDateTime& start, const COleDateTime& end);
    // The profile section of the table's settings.
    CString SectionName();

    const CCategoryMan* m_pCategories = nullptr;
    CDbTreeFolderStorage* m_pFolderTree = nullptr;
    ITableCommandHost* m_pCommandHost = nullptr;

private:
    void OnMouseMoveBase(UINT keys, CPoint point);
    void OnContextMenuRequest(HWND window, CPoint screen);
    BOOL OnMouseWheel(int delta, CPoint screen);
    HFONT ChooseItemFont(const CBaseVisualItem* item, BOOL plain, bool reduced);
};
