// CBaseViewCalendar: the base of the views that show dates in calendar tables (day, week and month
// views, the agenda, the calendar print windows). It steps back and forward by Alt+Up and Alt+Down
// within the calendar's limits (1601-01-01 to 4001-01-01, a warning beep at them), takes the browser
// back and forward keys as single steps, goes to today, enables "Go to This Day" for one selected
// cell, answers the dates the section managers and the date navigator ask for, and orders drawn
// items for printing. Moving by periods and showing a date belong to each concrete view.
#pragma once

#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CShownPeriod.h"

#include <vector>

class CDbEnumItemsParams;
class CFolderInfo;
class CDragObjInfo;
class CEditStepRecorder;
class CItemObjMan;
class CNewObjContainer;
class CUpdateObjectsParams;
struct CRefusalCounters;

class CBaseTableCalendar;
class CCalendarVisualItem;

// What a drop or a paste on a calendar table asks of SaveItemsAtDates.
struct QRVN_UIVIEWS_EXPORT CalendarDropRequest {
    int stepType = 0;      // the undo step's action type
    int operation = 0;     // the operation kind of the checks, the notice and the report
    bool copy = false;     // copies are saved as new items; else the items change
    CString user;          // the user the items are read as
    int targetFolder = 0;  // a paste's folder, taken by the items whose kind it holds (0: kept)
    int targetFolderType = 0;
};

// Why a calendar view shows a date.
namespace showdatereason {
constexpr int kToday = 1;
constexpr int kChosenDate = 2; // a date chosen, or a step of a week or a year
} // namespace showdatereason

class QRVN_UIVIEWS_EXPORT CBaseViewCalendar : public CBaseViewWnd {
public:
    using CBaseViewWnd::IsCalendarView;
    BOOL IsCalendarView() override { return TRUE; }

    // One period back or forward (single: the smallest step of the view).
    virtual void ShowPreviousPeriod(BOOL single) = 0;
    virtual void ShowNextPeriod(BOOL single) = 0;
    // The main window's Previous and Next: the alternate step is the view's smallest.
    HRESULT MovePeriod(BOOL forward, BOOL alternate) override
    {
        if (forward)
            ShowNextPeriod(alternate);
        else
            ShowPreviousPeriod(alternate);
        return 0;
    }
    // The days the view shows, where the view decides them (the day views: 1 to 14, or the week).
    virtual void ApplyDayCount(int days) {}
    // Brings the target date into view with the hint date as the focus.
    virtual void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) = 0;
    // A day chosen in the date navigator (or its month paged): the view brings it into view.
    void ShowDate(int code, const COleDateTime& date) override
    {
        ShowDate(showdatereason::kChosenDate, date, date);
    }

    // The period the view shows: the active calendar table's, else an empty period at
    // GetFirstVisibleDate. What the view's reads, the date navigator and the section managers take.
    virtual CShownPeriod GetShownPeriod();
    // The shown period's first day, and the day after its last.
    COleDateTime GetFirstShownDate() { return GetShownPeriod().start; }
    COleDateTime GetShownEndDate() { return GetShownPeriod().end; }
    // The focus date of the first table; today before the view has a table.
    virtual COleDateTime GetFirstVisibleDate();
    virtual COleDateTime GetNavigatorDate() { return GetFirstShownDate(); }

    // Alt+Up and Alt+Down: a week (day view), a period (week views), a year (month view).
    void StepBack();
    void StepForward();
    // Ctrl+G: the installed go-to-date prompt opens with GetFirstVisibleDate; on OK the view shows the
    // chosen date. False when there is no prompt or it was cancelled (the view unchanged).
    BOOL GoToDate();
    using CBaseViewWnd::ShowDate;
    // Whether "Go to This Day" is enabled: the active table is a calendar table with one selected cell.
    BOOL CanGoToThisDay();

    // The order of calendar drawn items in print: start, the longer first, caption, id.
    static int CompareCalendarPrintItems(const CCalendarVisualItem& a, const CCalendarVisualItem& b);

    // A drop on one of the view's calendar tables, or (no table, a target date) on a day of the date
    // navigator: the dragged events, notes and tasks go to their new dates, moved or copied (another
    // user's items are always copied), each moved occurrence of a series into its exception, a moved
    // occurrence of a recurring task split from its series; one undo step ("Editing" for the table's
    // own drags without a data object). A move from another window asks first when "ASQM" is on.
    // Non-zero when the change was saved.
    int DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo* drag,
                  const COleDateTime* targetDate) override;
    // Items of the program dropped on a day of the date navigator: the current drag (effect 2 moves).
    BOOL DropItems(const COleDateTime& date, int dropEffect) override;
    using CBaseViewWnd::DropItems;
    // Saves the objects' items at the objects' starts and lengths (view times; an event's all-day state
    // is the object's dragflag::kAllDay), moved or copied as the request says, as one undo step.
    // Refusals and failures are reported to the user over the table once. 0 when all were saved.
    HRESULT SaveItemsAtDates(CBaseTable& table, const std::vector<CDragObjInfo*>& objects,
                             const CalendarDropRequest& request);

    // Customize Current View: the customization sheet for the active calendar table, then, after OK,
    // ApplyCustomization with the sheet's answer. False when nothing was customized.
    BOOL CustomizeView() override;
    // What follows the sheet's OK: the view reads its settings again and, when the sheet asks, the items
    // of the folders chosen in the navigation pane again, from the date the navigator shows (a reload
    // that fails ends the session and leaves the view as it is; otherwise the view is redrawn at once).
    void ApplyCustomization(bool reload);
    // The title of the shown period, once a load published it.
    CString GetHeaderCaption() override { return m_headerCaption; }

    // The first and last day of the cells selected in the active calendar table (the last selected
    // day, not the day after it); style is left as the caller preset it.
    void GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last) override;
    // The heading band at the top of a calendar print page: the printed period's title and, when the
    // job prints calendars, small month calendars at its right. The height the band takes including a
    // 1.2 mm gap below it, or 0 when the band does not fit in the rectangle (nothing drawn).
    virtual int DrawPeriodHeader(HDC dc, const RECT& rect, CPrintInfoVL& job);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The date commands every calendar view answers: a step back or forward (Alt+Up, Alt+Down), today
    // (Ctrl+T), a date asked for (Ctrl+G), and the day view of the one selected day.
    void OnStepBack();
    void OnStepForward();
    void OnGoToToday();
    void OnGoToDate();
    void OnGoToThisDay();
    void OnUpdateDateCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
    // One event's objects (its occurrences, or the event itself): moved in one save, each occurrence
    // into its exception; or each copied as a new event.
    HRESULT MoveEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                        CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                        const CalendarDropRequest& request);
    HRESULT CopyEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                        CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                        const CalendarDropRequest& request);
    // A note takes the object's start as its date; a task is due on the object's last day (and starts
    // on its first when it has a start date), its reminder keeping its distance to the due date.
    HRESULT SaveNoteAt(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                       CRefusalCounters& counters, const CDragObjInfo& object, const CalendarDropRequest& request);
    HRESULT SaveTaskAt(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                       CRefusalCounters& counters, const CDragObjInfo& object, const CalendarDropRequest& request);
    // A contact pasted on the calendar: a new item of the target folder's kind at the object's dates.
    HRESULT ConvertContactAt(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                             CRefusalCounters& counters, const CDragObjInfo& object,
                             const CalendarDropRequest& request);
    // Loads the object's item into the holder for the operation as the user; 0, a refusal or an error.
    HRESULT LoadDraggedItem(CItemObjMan& items, CNewObjContainer& holder, CUpdateObjectsParams& notice,
                            CRefusalCounters& counters, const CDragObjInfo& object, const CString& user,
                            int operation);
    // The active table as a calendar table, or null.
    CBaseTableCalendar* GetCalendarTable();
    // Reads the items of the table's folders over the request's range and private mode into the table
    // (reminders, categories and occurrences, the view's notes mode), then sorts and repaints it.
    // Reads the folders given (null: the table's own) instead of the table's folders.
    void LoadCalendarItems(CDbTransaction& tr, CDbManager& db, CBaseTableCalendar& table, CDbEnumItemsParams& enumeration,
                           const CArray<CFolderInfo>* folders = nullptr);
    // The folder step of a load, before the items are read: stores the check marks (StoreFolderChecks).
    // An incremental change fills `added` with the folders it adds and, when the request reads items,
    // drops the items of the folders it takes out; any other load positions the table afresh on the
    // request, and one of exactly the request's folders hands the table those folders. Returns the
    // folders to read: `added` for an incremental change, else null (the table's own).
    const CArray<CFolderInfo>* TakeRequestFolders(CDbTransaction& tr, CBaseTableCalendar& table,
                                                  const CReloadItemsParamsNEW& request, CArray<CFolderInfo>& added);
    // The items step of a load: the folder step (TakeRequestFolders), then, when the request reads items
    // and a session is open, the items of the table's shown days over the folders to read (an incremental
    // change that adds no folder reads nothing); after an incremental change the table takes the
    // request's folders and is drawn again. Returns whether the request read items in an open session.
    bool LoadShownItems(CDbTransaction& tr, CBaseTableCalendar& table, const CReloadItemsParamsNEW& request);
    // Drops the rows of a folder the table no longer shows (of the notes or tasks pseudo-folder: every
    // note or task row), leaving the other rows as they are.
    static void RemoveFolderRows(CBaseTableCalendar& table, const CFolderInfo& folder);
    // Stores the calendar's check marks as a load leaves them, in the load's transaction: the folders
    // the table showed and the request no longer holds as not shown, the ones it adds as shown, so the
    // navigation pane shows them as the user left them after the next start. Called before the table
    // takes the request's folders. Only a view of the calendar section keeps them: a calendar folder
    // opened in the Folders section leaves the calendar's check marks alone.
    void StoreFolderChecks(CDbTransaction& tr, CDbManager& db, const CArray<CFolderInfo>& shown,
                           const CArray<CFolderInfo>& wanted);
    // Ends a load: the table's title becomes the caption of the canvas's header bar, and the date
    // navigator is handed the days the table shows, in the load's transaction (it reads its marks again
    // only when its own days change).
    void PublishShownPeriod(CDbTransaction& tr, CBaseTableCalendar& table);

private:
    CString m_headerCaption;
};
