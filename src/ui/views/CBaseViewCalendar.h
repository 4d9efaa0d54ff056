// CBaseViewCalendar: the base of the views that show dates in calendar tables (day, week and month
// views, the agenda, the calendar print windows). It steps back and forward by Alt+Up and Alt+Down
// within the calendar's limits (1601-01-01 to 4001-01-01, a warning beep at them), takes the browser
// back and forward keys as single steps, goes to today, enables "Go to This Day" for one selected
// cell, answers the dates the section managers and the date navigator ask for, and orders drawn
// items for printing. Moving by periods and showing a date belong to each concrete view.
#pragma once

#include "ui/views/CBaseViewWnd.h"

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

// The calendar views' commands.
namespace calendarcommand {
constexpr UINT kStepBack = 34792;     // Alt+Up
constexpr UINT kStepForward = 34793;  // Alt+Down
constexpr UINT kGoToToday = 32805;    // Ctrl+T
constexpr UINT kGoToDate = 32806;     // Ctrl+G
constexpr UINT kGoToThisDay = 32812;
} // namespace calendarcommand

// Why a calendar view shows a date.
namespace showdatereason {
constexpr int kToday = 1;
constexpr int kChosenDate = 2; // a date chosen, or a step of a week or a year
} // namespace showdatereason

class QRVN_UIVIEWS_EXPORT CBaseViewCalendar : public CBaseViewWnd {
public:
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

    // The active calendar table's first shown date, else GetFirstVisibleDate.
    virtual COleDateTime GetFirstShownDate();
    // The day after the active calendar table's last shown day, else GetFirstVisibleDate.
    virtual COleDateTime GetShownEndDate();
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

    // A drop on one of the view's calendar tables: an edge drag of the table (no data object, a move)
    // saves the dragged event at the drag's new times, an occurrence of a series as its exception, as
    // one "Editing" step; other drops go to the view base. Non-zero when the change was saved.
    int DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo* drag,
                  const COleDateTime* targetDate) override;
    using CBaseViewWnd::DropItems;

    // Customize Current View: the customization sheet for the active calendar table, then, after OK,
    // ApplyCustomization with the sheet's answer. False when nothing was customized.
    BOOL CustomizeView() override;
    // What follows the sheet's OK: the view reads its settings again and, when the sheet asks, the items
    // of the folders chosen in the navigation pane again, from the date the navigator shows (a reload
    // that fails ends the session and leaves the view as it is; otherwise the view is redrawn at once).
    void ApplyCustomization(bool reload);
    // The title of the shown period, once a load published it.
    CString GetHeaderCaption() override { return m_headerCaption; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Saves the dragged events at their drag objects' starts and lengths (view times), moved or copied,
    // as one undo step of the type; notes and tasks are passed over. Refusals and failures are
    // reported to the user over the table once. 0 when all were saved.
    HRESULT SaveDraggedEvents(CBaseTable& table, CDragInfo& drag, int stepType, bool copy);
    // One event's dragged objects (its occurrences, or the event itself): moved in one save, each
    // occurrence into its exception; or each copied as a new event.
    HRESULT MoveEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                        CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                        const CString& user);
    HRESULT CopyEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                        CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                        const CString& user);
    // Loads the dragged object's event for the operation as the user; 0, a refusal or an error.
    HRESULT LoadDraggedEvent(CItemObjMan& items, CNewObjContainer& holder, CUpdateObjectsParams& notice,
                             CRefusalCounters& counters, const CDragObjInfo& object, const CString& user,
                             int operation);
    // The active table as a calendar table, or null.
    CBaseTableCalendar* GetCalendarTable();
    // Reads the items of the table's folders over the request's range and private mode into the table
    // (reminders, categories and occurrences, the view's notes mode), then sorts and repaints it.
    // Reads the folders given (null: the table's own) instead of the table's folders.
    void LoadCalendarItems(CDbTransaction& tr, CDbManager& db, CBaseTableCalendar& table, CDbEnumItemsParams& enumeration,
                           const CArray<CFolderInfo>* folders = nullptr);
    // Ends a load: the table's title becomes the caption of the canvas's header bar, and the date
    // navigator is handed the days the table shows, in the load's transaction (it reads its marks again
    // only when its own days change).
    void PublishShownPeriod(CDbTransaction& tr, CBaseTableCalendar& table);

private:
    CString m_headerCaption;
};
