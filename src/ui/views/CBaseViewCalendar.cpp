/*
 * Moves a calendar view through time and fills its table with items. Commands and the browser keys
 * end in ShowDate, ShowPreviousPeriod or ShowNextPeriod. On a reload, LoadShownItems first lets
 * TakeRequestFolders compare the requested folders with the table's m_folders, which decides
 * whether everything or only the added folders are read; rows then reach the table through a
 * callback. The database work runs in the caller's transaction. PublishShownPeriod passes the
 * title and period on to the header and the date navigator.
 */
#include "ui/views/CBaseViewCalendar.h"
#include "framework/CCmdUI.h"

#include "core/windowing/CWindowManager.h"
#include "platform/window/WindowPaint.h"
#include "ui/views/IGoToDatePrompt.h"
#include "ui/views/ICustomizeViewSheet.h"

#include "core/dates/DateTimeUtils.h"
#include "dbman/CDbFolderFamily.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CFolderInfoEx.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "items/views/CReloadDatePickerParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ViewSession.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cmath>

namespace {

// Values of m_nKind that StepBack and StepForward tell apart; with another value both do nothing.
constexpr int kViewDays = 1;
constexpr int kViewWorkWeek = 2;
constexpr int kViewFullWeek = 3;
constexpr int kViewMonth = 4;

// The browser keys' application commands (WM_APPCOMMAND, the command in the high word of lParam
// without the device bits).
constexpr UINT kAppCommandMessage = 0x0319;
constexpr int kBrowserBackward = 1;
constexpr int kBrowserForward = 2;
int AppCommandOf(LPARAM lParam)
{
    // The top four bits are masked off: a high word of 0x8001 gives 1, kBrowserBackward.
    return int(HIWORD(lParam) & ~0xF000);
}

// A date on or before a limit includes the limit itself (half a second).
bool OnOrBefore(const COleDateTime& date, const COleDateTime& limit)
{
    return date.m_dt < limit.m_dt + kSameOccurrenceDays;
}

COleDateTime NotBefore1601(const COleDateTime& date)
{
    return date < itemdates::RangeStart() ? itemdates::RangeStart() : date;
}

} // namespace

// Null when no table is active or the active one is not a calendar, so callers have to test the
// result.
CBaseTableCalendar* CBaseViewCalendar::GetCalendarTable()
{
    CBaseTable* table = GetActiveTable();
    CBaseTable* calendar = table ? table->AsCalendarTable() : nullptr;
    return static_cast<CBaseTableCalendar*>(calendar);
}

// The date comes from the focus of the first table, not from its first shown day; with no table it
// is today.
COleDateTime CBaseViewCalendar::GetFirstVisibleDate()
{
    CBaseTable* first = GetTable(0);
    if (!first)
        return GetCurrentDate();
    COleDateTime date;
    first->GetFocusDate(date);
    return date;
}

CShownPeriod CBaseViewCalendar::GetShownPeriod()
{
    if (CBaseTableCalendar* table = GetCalendarTable())
        return table->GetShownPeriod();
    CShownPeriod period;
    period.start = period.end = period.anchor = GetFirstVisibleDate();
    return period;
}

// Day views go back a week, week views one period and the month view a year. A view already at the
// start of the range beeps and stays.
void CBaseViewCalendar::StepBack()
{
    CBaseTableCalendar* table = GetCalendarTable();
    if (!table)
        return;
    const COleDateTime first = table->GetFirstShownDate();
    switch (m_nKind) {
    case kViewDays: {
        if (OnOrBefore(first, itemdates::RangeStart())) {
            MessageBeep(MB_ICONWARNING);
            return;
        }
        // Focus and first day move by the same 7 days, so the focus keeps its place among the
        // shown days: first day 10 March with focus 12 March becomes 3 and 5 March. Each is
        // clamped by itself, so near the range start a step can be shorter than a week.
        ShowDate(showdatereason::kChosenDate, NotBefore1601(table->GetDayDate(table->GetFocusCell()) - COleDateTimeSpan(7.0)),
                 NotBefore1601(first - COleDateTimeSpan(7.0)));
        return;
    }
    case kViewWorkWeek:
    case kViewFullWeek:
        if (OnOrBefore(first, itemdates::RangeStart()))
            MessageBeep(MB_ICONWARNING);
        else
            ShowPreviousPeriod(FALSE);
        return;
    case kViewMonth: {
        COleDateTime focus;
        table->GetFocusDate(focus);
        if (OnOrBefore(focus, itemdates::RangeStart())) {
            MessageBeep(MB_ICONWARNING);
            return;
        }
        AddMonthsClampDay(focus, focus.GetDay(), -12);
        focus = NotBefore1601(focus);
        ShowDate(showdatereason::kChosenDate, focus, focus);
        return;
    }
    default:
        return;
    }
}

void CBaseViewCalendar::StepForward()
{
    CBaseTableCalendar* table = GetCalendarTable();
    if (!table)
        return;
    switch (m_nKind) {
    case kViewDays: {
        const COleDateTime first = table->GetFirstShownDate() + COleDateTimeSpan(7.0);
        const COleDateTime focus = table->GetDayDate(table->GetFocusCell()) + COleDateTimeSpan(7.0);
        // The first day plus the day count is the day after the last one shown. Five days from 1
        // March step to 8 March, and 13 March is compared with the range end. Unlike StepBack, a
        // step that goes too far is refused, not shortened.
        if (OnOrBefore(first + COleDateTimeSpan(double(table->GetDayCount())), itemdates::RangeEnd()))
            ShowDate(showdatereason::kChosenDate, focus, first);
        else
            MessageBeep(MB_ICONWARNING);
        return;
    }
    case kViewWorkWeek:
    case kViewFullWeek:
        ShowNextPeriod(FALSE);
        return;
    case kViewMonth: {
        COleDateTime focus;
        table->GetFocusDate(focus);
        AddMonthsClampDay(focus, focus.GetDay(), 12);
        // The whole target month has to fit in the range, so the first day of the month after it
        // is tested: focus 15 May 2024 goes to 15 May 2025, and 1 June 2025 is compared with the
        // range end.
        COleDateTime nextMonth(focus.GetYear(), focus.GetMonth(), 1, 0, 0, 0);
        AddMonthsClampDay(nextMonth, 1, 1);
        if (OnOrBefore(nextMonth, itemdates::RangeEnd()))
            ShowDate(showdatereason::kChosenDate, focus, focus);
        else
            MessageBeep(MB_ICONWARNING);
        return;
    }
    default:
        return;
    }
}

BOOL CBaseViewCalendar::GoToDate()
{
    IGoToDatePrompt* prompt = GetGoToDatePrompt();
    if (!prompt)
        return FALSE;
    // The modal state lasts until the function returns, so it also covers ShowDate. The date below
    // is both the prompt's starting value and its answer; a cancelled prompt or an invalid date
    // leaves the view where it is.
    EnterModalState modal(m_hWnd);
    COleDateTime date = GetFirstVisibleDate();
    if (!prompt->AskDate(m_hWnd, date) || date.GetStatus() != COleDateTime::valid)
        return FALSE;
    ShowDate(showdatereason::kChosenDate, date, date);
    return TRUE;
}

BOOL CBaseViewCalendar::CanGoToThisDay()
{
    CBaseTableCalendar* table = GetCalendarTable();
    return table && table->GetSelectedCellCount() == 1;
}

// Orders by begin, then the later end first, then caption without regard to case, then uid. At
// 9:00 an item until 11:00 thus comes before one until 10:00. The result is never 0: two items
// equal in everything give 1 both ways, so test for a result below 0 when a strict order is
// needed.
int CBaseViewCalendar::CompareCalendarPrintItems(const CCalendarVisualItem& a, const CCalendarVisualItem& b)
{
    if (a.m_begin.GetStatus() != b.m_begin.GetStatus() || a.m_begin.m_dt != b.m_begin.m_dt)
        return a.m_begin < b.m_begin ? -1 : 1;
    if (a.m_end.GetStatus() != b.m_end.GetStatus() || a.m_end.m_dt != b.m_end.m_dt)
        return a.m_end < b.m_end ? 1 : -1;
    const int caption = a.m_caption.CompareNoCase(b.m_caption);
    if (caption != 0)
        return caption < 0 ? -1 : 1;
    return a.m_uid >= b.m_uid ? 1 : -1;
}

BEGIN_MESSAGE_MAP(CBaseViewCalendar, CBaseViewWnd)
    ON_COMMAND(cmd::kStepBack, OnStepBack)
    ON_COMMAND(cmd::kStepForward, OnStepForward)
    ON_COMMAND(cmd::kGoToToday, OnGoToToday)
    ON_COMMAND(cmd::kGoToDate, OnGoToDate)
    ON_COMMAND(cmd::kGoToThisDay, OnGoToThisDay)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kStepBack, cmd::kStepForward, OnUpdateDateCommand)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kGoToToday, cmd::kGoToDate, OnUpdateDateCommand)
END_MESSAGE_MAP()

void CBaseViewCalendar::OnStepBack()
{
    StepBack();
}

void CBaseViewCalendar::OnStepForward()
{
    StepForward();
}

void CBaseViewCalendar::OnGoToToday()
{
    const COleDateTime today = GetCurrentDate();
    ShowDate(showdatereason::kToday, today, today);
}

void CBaseViewCalendar::OnGoToDate()
{
    GoToDate();
}

void CBaseViewCalendar::OnGoToThisDay()
{
    if (CanGoToThisDay())
        SendToMainWindow(cmd::kDayView);
}

void CBaseViewCalendar::OnUpdateDateCommand(CCmdUI* ui)
{
    // The commands stay enabled even at the ends of the range, where the step functions beep
    // instead.
    ui->Enable(TRUE);
}

LRESULT CBaseViewCalendar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAppCommandMessage) {
        POINT cursor{};
        GetCursorPos(&cursor);
        const HWND under = WindowFromPoint(cursor);
        const int command = AppCommandOf(lParam);
        // The key acts only while the mouse is over this view or one of its child windows;
        // otherwise the message goes on to the base class. TRUE marks it as handled.
        if (under && (under == m_hWnd || IsChild(m_hWnd, under)) &&
            (command == kBrowserBackward || command == kBrowserForward)) {
            if (command == kBrowserBackward)
                ShowPreviousPeriod(TRUE);
            else
                ShowNextPeriod(TRUE);
            return TRUE;
        }
    }
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}

// The caller has already set user, date range and private mode, and has checked that there is an
// item manager, which is dereferenced here. Null folders means all folders of the table; a list
// means only those, added to the rows already there.
void CBaseViewCalendar::LoadCalendarItems(CDbTransaction& tr, CDbManager& db, CBaseTableCalendar& table,
                                          CDbEnumItemsParams& enumeration, const CArray<CFolderInfo>* folders)
{
    enumeration.m_wantReminders = 1;
    enumeration.m_wantCategories = 1;
    enumeration.m_wantOccurrences = 1;
    enumeration.m_notesMode = GetNotesTextMode();
    enumeration.m_section = section::kCalendar;
    enumeration.m_categories = &GetItemManager()->GetCategoryMan();
    const CArray<CFolderInfo>& read = folders ? *folders : table.m_folders;
    for (int i = 0; i < read.GetSize(); ++i)
        enumeration.m_folders.Add(CFolderInfoEx(read[i]));
    CBaseTableCalendar* target = &table;
    const int notesMode = enumeration.m_notesMode;
    // The callback holds a plain pointer to the table, so the enumeration must not be run after
    // the table is gone.
    enumeration.m_callback = [target, notesMode](CDbEnumItemResultData* row) {
        CAddLoadedItemRecord record;
        record.table = target;
        record.item = row->m_item;
        record.contextValue = notesMode;
        CBaseTableCalendar::AddLoadedItemToTable(record);
        return 0;
    };
    db.EnumItemsForCalendar(tr, enumeration);
    // Sorting waits until all rows are in, as the callback adds them in the order they are read.
    table.SortItems();
    table.InvalidateAll();
}

// Null tells the caller to read all of the table's folders; otherwise the result points to the
// caller's own added list, and only those are read. With A and B shown and B and C wanted, A's
// rows are removed and C is returned.
const CArray<CFolderInfo>* CBaseViewCalendar::TakeRequestFolders(CDbTransaction& tr, CBaseTableCalendar& table,
                                                                  const CReloadItemsParamsNEW& request,
                                                                  CArray<CFolderInfo>& added)
{
    CDbManager* db = GetDbManager();
    // This must come before m_folders is replaced below, since the stored checks are worked out
    // from the difference between the two lists.
    if (db && request.m_folderSource != reloadfolders::kShown)
        StoreFolderChecks(tr, *db, table.m_folders, request.m_folders);
    added.RemoveAll();
    if (request.m_folderSource != reloadfolders::kIncremental) {
        table.OnOptionsChanged(&request);
        if (request.m_folderSource == reloadfolders::kExactly)
            table.m_folders.Copy(request.m_folders);
        return nullptr;
    }
    CArray<CFolderInfo> removed;
    BuildEnumFolderLists(table.m_folders, request.m_folders, added, removed);
    if (request.m_loadItems && db && GetItemManager())
        for (int i = 0; i < removed.GetSize(); ++i)
            RemoveFolderRows(table, removed[i]);
    return &added;
}

// Returns false when the request wants no items or a manager is absent. An incremental request
// then leaves m_folders as it was, so the same difference is found again next time.
bool CBaseViewCalendar::LoadShownItems(CDbTransaction& tr, CBaseTableCalendar& table,
                                       const CReloadItemsParamsNEW& request)
{
    CArray<CFolderInfo> added;
    const CArray<CFolderInfo>* read = TakeRequestFolders(tr, table, request, added);
    const bool incremental = read != nullptr;
    CDbManager* db = GetDbManager();
    CItemObjMan* items = GetItemManager();
    if (!request.m_loadItems || db == nullptr || items == nullptr)
        return false;
    if (!incremental || added.GetSize() > 0) {
        table.SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
        CDbEnumItemsParams enumeration;
        enumeration.m_user = GetUserName();
        table.GetShownPeriod().GetReadRange(enumeration.m_rangeStart, enumeration.m_rangeEnd);
        enumeration.m_rangeStart = std::min(enumeration.m_rangeStart, COleDateTime(4000, 12, 31, 0, 0, 0));
        enumeration.m_privateMode = 2;
        LoadCalendarItems(tr, *db, table, enumeration, read);
    }
    if (incremental) {
        // The new list is taken over only after the comparison and the reading. The repaint is
        // needed here too, because a request that only removes folders skips LoadCalendarItems.
        table.m_folders.Copy(request.m_folders);
        table.InvalidateAll();
    }
    return true;
}

// Rows of the notes and tasks folders are removed by item kind, whatever folder uid they carry;
// other folders by that uid.
void CBaseViewCalendar::RemoveFolderRows(CBaseTableCalendar& table, const CFolderInfo& folder)
{
    if (folder.m_folderType == foldertype::kCalendarNotes) {
        table.RemoveVisualItemsOfType(itemkind::kNote);
        return;
    }
    if (folder.m_folderType == foldertype::kCalendarTasks) {
        table.RemoveVisualItemsOfType(itemkind::kTask);
        return;
    }
    const int uid = folder.GetTargetFolderId();
    // Runs backwards so that a removal shifts only rows already visited: removing row 3 of 0 to 4
    // moves row 4 to 3.
    for (int i = table.GetVisualItemCount() - 1; i >= 0; --i)
        if (const CBaseVisualItem* row = table.GetVisualItem(i); row && row->m_folderUid == uid)
            table.RemoveVisualItem(i);
}

// Writes only the folders whose check changes, and only for the calendar section. The check goes
// by the folder's own m_uid, while RemoveFolderRows compares GetTargetFolderId.
void CBaseViewCalendar::StoreFolderChecks(CDbTransaction& tr, CDbManager& db, const CArray<CFolderInfo>& shown,
                                          const CArray<CFolderInfo>& wanted)
{
    if (GetSection() != section::kCalendar)
        return;
    CArray<CFolderInfo> added, removed;
    BuildEnumFolderLists(shown, wanted, added, removed);
    CDbFolderFamily folders(db);
    for (int i = 0; i < removed.GetSize(); ++i)
        folders.SetFolderCheckedIn(tr, section::kCalendar, removed[i].m_uid, 0);
    for (int i = 0; i < added.GetSize(); ++i)
        folders.SetFolderCheckedIn(tr, section::kCalendar, added[i].m_uid, 1);
}

void CBaseViewCalendar::PublishShownPeriod(CDbTransaction& tr, CBaseTableCalendar& table)
{
    CString title;
    table.GetTitle(title);
    m_headerCaption = title;
    if (auto* canvas = dynamic_cast<CCanvasWnd*>(m_hWnd ? CWnd::FromHandlePermanent(::GetParent(m_hWnd)) : nullptr))
    {
        // A day view of one day shows its date, as long as the header's room allows.
        const CShownPeriod period = table.GetShownPeriod();
        // The date pointer leads into the local period and is valid only until this block ends, so
        // it must not be kept.
        canvas->InfoPane().SetCaption(title, period.DayCount() == 1 && GetViewKind() == 1 ? &period.start : nullptr);
    }
    IMainFrame* frame = GetMainFrame();
    ISupportBarManager* support = frame ? frame->GetSupportBarManager() : nullptr;
    if (!support)
        return;
    CReloadDatePickerParams request;
    table.GetShownPeriod().FillNavigatorRequest(request);
    request.m_reloadDayData = 0;
    request.m_repaint = 1;
    // The navigator gets the running transaction, so what it reads can belong to the same one as
    // this reload.
    request.m_transaction = &tr;
    support->ReloadDatePicker(request);
}

BOOL CBaseViewCalendar::CustomizeView()
{
    ICustomizeViewSheet* sheet = GetCustomizeViewSheet();
    CBaseTable* table = GetActiveTable();
    if (!sheet || !table)
        return FALSE;
    EnterModalState modal(m_hWnd);
    bool reload = false;
    if (!sheet->Run(*this, m_nViewKind, *table, reload))
        return FALSE;
    ApplyCustomization(reload);
    return TRUE;
}

// Settings are read again in any case; items only when the sheet asks for it and a calendar table
// is active.
void CBaseViewCalendar::ApplyCustomization(bool reload)
{
    ReloadSettings();
    if (!reload || !GetCalendarTable())
        return;
    CReloadItemsParamsNEW request;
    request.m_section = m_nSection;
    request.m_relayout = 1;
    // kExactly makes the reload replace the table's folder list with the one filled in below, and
    // read all of it again.
    request.m_folderSource = reloadfolders::kExactly;
    request.m_focusDate = GetNavigatorDate();
    // The navigation pane's choice; the folders shown so far where there is no pane to choose.
    GetFolderSelection(request.m_folders);
    if (HandleReloadResult(GetItemManager(), ReloadItems(request), m_hWnd) && m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}
