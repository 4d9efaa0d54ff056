// ICanvasView: the active view of the canvas as the main window reaches it: its kind, its search
// mode, what it remembers and publishes of its folders, its preview and the calendar commands the
// main window passes on. The view base of the view library implements it.
#pragma once

#include "items/CFolderInfo.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/LibraryExport.h"

class CSearchItemsParams;
class CUpdateObjectsParams;
class CWnd;

// View kinds (1..15) as the main window tells them apart.
namespace viewkind {
constexpr int kDays = 1;
constexpr int kWorkWeek = 2;
constexpr int kFullWeek = 3;
constexpr int kMonth = 4;
constexpr int kContactCards = 5;
constexpr int kContactSimple = 6;
constexpr int kContactPhone = 7;
constexpr int kNoteSnippets = 8;
constexpr int kNoteSimpleList = 9;
constexpr int kContactList = 10;
constexpr int kEventList = 11;
constexpr int kNoteDetailedList = 12;
constexpr int kTasks = 13;
constexpr int kDeletedItems = 14;
constexpr int kAgenda = 15;
} // namespace viewkind

class QRVN_UIEXTENSIONS_EXPORT ICanvasView {
public:
    virtual ~ICanvasView() = default;

    // The view's window: commands routed to the active view and the new-item commands go to it.
    virtual CWnd* GetViewWnd() = 0;
    virtual int GetViewKind() const = 0;
    virtual BOOL IsCalendarView() const = 0;
    // The view shows search results (its search-mode flag).
    virtual BOOL IsSearchResults() const = 0;
    // Remembers the selected item and scroll position of its report table across a reload.
    virtual void RememberFolderSelection() = 0;
    // Records the place the user leaves: back non-zero pushes onto the back history (emptying the
    // forward history first when clearForward is non-zero too), zero onto the forward history.
    virtual void PublishFolderSelection(BOOL back, BOOL clearForward) = 0;
    // The folders the view's active table shows.
    virtual void GetFolderSelection(CArray<CFolderInfo>& folders) = 0;
    // The folders the view shows become its caption.
    virtual void UpdateFolderCaption() = 0;
    // Shows the focused table's selected item in the preview pane.
    virtual void UpdatePreview() = 0;
    // Ends an in-place edit of the active table; (FALSE) hides the editor and drops the typed text.
    virtual void EndInPlaceEdit(BOOL save) = 0;
    // Switches redrawing of the active table off and on around a ribbon change.
    virtual void SetTableRedraw(BOOL on) = 0;
    // A calendar view shows the date the date navigator chose (code 1 or 3).
    virtual void ShowDate(int code, const COleDateTime& date) = 0;
    // Items dragged onto a date of the date navigator (drop effect 1 or 2); FALSE when the drop failed.
    virtual BOOL DropItems(const COleDateTime& date, int dropEffect) = 0;
    // The table items being dragged were dropped on a node of the navigation pane: a folder (node kind
    // 3) or a contact category below a contacts folder (4), shown under the name. Moved (drop effect 2)
    // or copied there; FALSE when the view took nothing.
    virtual BOOL DropItemsOnFolder(const CFolderInfo& folder, int nodeKind, const CString& name, int dropEffect)
    {
        return FALSE;
    }
    // A view showing search results only refreshes itself after a folder change.
    virtual void Refresh() = 0;
    // Writes the view's item count into the status bar.
    virtual void UpdateStatusBarCount() = 0;
    // The clock moved on to a new day: every table of the view marks the new today (and what hangs on
    // it, such as the ended items).
    virtual void UpdateToday() {}
    // A new hour: every table of the view redraws its current-time marker.
    virtual void UpdateNowMarker() {}
    // The program's broadcast of changed items reaches the active view here: its drawn items of
    // those items are renewed from the announcement alone. A view that shows no items ignores it.
    virtual void OnItemsChanged(const CUpdateObjectsParams& changes) {}
    // A calendar view moves one period back or forward; alternate asks for the view's other step
    // (a day instead of the shown period, for instance). 0 or a code it has logged.
    virtual HRESULT MovePeriod(BOOL forward, BOOL alternate) { return 0; }
    // Opens the view's customization sheet; FALSE when the view has none or it was cancelled.
    virtual BOOL CustomizeView() { return FALSE; }
    // The options changed: the view and its active table read their settings again.
    virtual void ReloadSettings() {}
    // The display mode of a note table that is the view's main table (0 simple list, 1 snippets,
    // 2 detailed list); -1 for any other view.
    virtual int GetNoteDisplayMode() const { return -1; }
    // The task view's filter (0 all ... 5 next 7 days); -1 for any other view.
    virtual int GetTaskFilter() const { return -1; }
    // The task view takes the filter for its next load; other views ignore it.
    virtual void TakeTaskFilter(int filter) {}
    // The preset search criteria (used when a search starts) and those of the running search; null
    // for a view that does not search.
    virtual CSearchItemsParams* GetPresetSearch() { return nullptr; }
    virtual CSearchItemsParams* GetRunningSearch() { return nullptr; }
};
