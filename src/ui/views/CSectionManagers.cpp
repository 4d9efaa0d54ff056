/*
 * Creates, switches, reloads and closes the windows that show a section's items, with
 * m_pActiveView naming the view in use. ActivateView makes or reuses a window and sets that
 * pointer, ReloadView fills the view, and Deactivate stores the last folder and view type before
 * it destroys the window. The view objects belong to the managers, so a window can go while its
 * object stays for the next activation. The calendar's Show methods work out a date and day count
 * and pass them to SwitchTo, which replaces the old view only after the new one has loaded. The
 * view context is kept in the manager and applied to a view as it comes into use.
 */
#include "ui/views/CSectionManagers.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "items/ItemDates.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CFolderInfoEx.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/ICalendarViewMaker.h"
#include "ui/views/ISectionManagerMaker.h"
#include "ui/views/ViewSession.h"
#include "ui/views/ViewSettings.h"

#include <algorithm>

namespace {

constexpr DWORD kViewStyle = 0x56000000; // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN

// View types of the calendar section.
constexpr int kDays = 1;
// The three day modes have to stay 1, 2 and 3, because ShowMultiDayView uses the mode less one as
// an index into its window kinds.
constexpr int kWorkWeek = 2;
constexpr int kWeek = 3;
constexpr int kMonth = 4;
constexpr int kEventList = 11;
constexpr int kAgenda = 15;

// The window kinds (profile sections) of the calendar views.
constexpr int kDayKind = 68;
constexpr int kWorkWeekKind = 69;
constexpr int kWeekKind = 70;
constexpr int kMonthKind = 73;
constexpr int kAgendaKind = 74;
constexpr int kEventListKind = 63;

// The ids of the day, work week and week modes must stay consecutive: ShowMultiDayView adds the
// mode's index to this one, so the week mode gives 713 + 2 = 715.
constexpr UINT kMultiDayId = 713;
constexpr UINT kWorkWeekId = 714;
constexpr UINT kWeekId = 715;
constexpr UINT kMonthId = 716;
constexpr UINT kAgendaId = 717;
constexpr UINT kEventListId = 712;

} // namespace

// ---- Stand-in view ----

CStandInCalendarView::CStandInCalendarView(int tableType)
{
    m_table.m_nTableType = tableType;
}

void CStandInCalendarView::ShowPreviousPeriod(BOOL single)
{
    const COleDateTime first = m_table.GetFirstShownDate() - COleDateTimeSpan(double(single ? 1 : m_nDays));
    ShowDate(showdatereason::kChosenDate, first, first);
}

void CStandInCalendarView::ShowNextPeriod(BOOL single)
{
    const COleDateTime first = m_table.GetFirstShownDate() + COleDateTimeSpan(double(single ? 1 : m_nDays));
    ShowDate(showdatereason::kChosenDate, first, first);
}

// The target decides which days are shown, and the hint which cell is selected. The cell is the
// hint's distance in days from the first shown date, read back from the table after the period is
// set. With seven days shown, a hint three days after the first selects cell 3, one nine days
// after it cell 6, and an earlier one cell 0. The day count must be at least 1 for the clamp to
// have a valid range.
void CStandInCalendarView::ShowDate(int, const COleDateTime& hint, const COleDateTime& target)
{
    m_table.SetShownDates(std::max(target, itemdates::RangeStart()), m_nDays);
    const int cell = std::clamp(int(double(GetDatePart(hint) - m_table.GetFirstShownDate())), 0, m_nDays - 1);
    m_table.SetSelectedCells(cell, cell);
}

void CStandInCalendarView::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    CDbManager* db = GetDbManager();
    if (!db)
        return;
    if (request.m_folderSource != reloadfolders::kShown)
        m_table.m_folders.Copy(request.m_folders);
    // A date of zero counts as no date, and the table then keeps its period. The period has to be
    // settled here, before GetReadRange derives the dates to read from it.
    if (request.m_focusDate.GetStatus() == COleDateTime::valid && request.m_focusDate.m_dt != 0)
        ShowDate(showdatereason::kChosenDate, request.m_focusDate, request.m_focusDate);
    // The old items go even when nothing is to be loaded, so such a request leaves the table
    // empty.
    m_table.DeleteAllVisualItems();
    if (!request.m_loadItems)
        return;
    m_table.SetItemSources(&GetItemManager()->GetCategoryMan(), &GetItemManager()->GetFolderTreeStorage());
    CDbEnumItemsParams enumeration;
    enumeration.m_user = GetUserName();
    m_table.GetShownPeriod().GetReadRange(enumeration.m_rangeStart, enumeration.m_rangeEnd);
    enumeration.m_privateMode = 1;
    LoadCalendarItems(tr, *db, m_table, enumeration);
}

LRESULT CStandInCalendarView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // The base handles creation first, and a result of -1 is passed on, which makes Windows
        // abandon the new window. The table is created afterwards as a child of this window.
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, 1))
            return -1;
        // The same view object can be given a new window after its first was destroyed; clearing
        // the list keeps m_table from being entered twice.
        m_tables.clear();
        AddTable(&m_table);
        return result;
    }
    if (message == WM_DESTROY)
        m_tables.clear();
    return CBaseViewCalendar::WindowProc(message, wParam, lParam);
}

// ---- Base manager ----

const char16_t* CBaseSectionManager::SectionProfileName(int section)
{
    switch (section) {
    case section::kFolders: return u"Folders";
    case section::kCalendar: return u"Calendar";
    case section::kContacts: return u"Contacts";
    case section::kNotes: return u"Notes";
    case section::kTasks: return u"Tasks";
    // Null makes Deactivate skip storing a folder for this section.
    default: return nullptr;
    }
}

const char16_t* CBaseSectionManager::ViewTypeProfileName(int viewType)
{
    // The types not listed, the calendar's own among them, share the Calendar section: type 6 goes
    // to Contacts, type 12 to Notes and type 4 to Calendar.
    switch (viewType) {
    case 5: case 6: case 7: case 10: return u"Contacts";
    case 8: case 9: case 12: return u"Notes";
    case 13: return u"Tasks";
    case 14: return u"DeletedItems";
    default: return u"Calendar";
    }
}

BOOL CBaseSectionManager::CreateViewWindow(CBaseViewWnd& view, CWnd* canvas, UINT id)
{
    if (view.CreateEx(0, CBaseWnd::BaseClassName(), u"", kViewStyle, RECT{0, 0, 0, 0}, canvas, id))
        return TRUE;
    QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The view window could not be created."));
    return FALSE;
}

// The order matters: the folder and view type are stored while the active view still exists, then
// its window is destroyed and the pointer cleared. Without a main frame the stored folder stays as
// it was; with a frame but no selected folder it becomes 0.
void CBaseSectionManager::Deactivate()
{
    if (IMainFrame* frame = GetMainFrame()) {
        const CFolderInfo* folder = frame->GetSelectedFolder();
        if (const char16_t* name = SectionProfileName(m_nSection))
            WriteProfileInt(name, u"LF", folder ? folder->m_uid : 0);
    }
    if (m_pActiveView && m_pActiveView->m_hWnd) {
        const int type = m_pActiveView->GetViewKind();
        // A calendar view showing search results is not remembered, so the section does not reopen
        // later on the view type that held them.
        const bool calendarSearch = m_nSection == section::kCalendar && m_pActiveView->IsSearchResults();
        if (type >= 1 && type <= 15 && !calendarSearch)
            WriteProfileInt(ViewTypeProfileName(type), u"LView", type);
    }
    uisettings::SetLastSection(m_nSection);
    if (m_pActiveView) {
        m_pActiveView->ClearActiveTable();
        if (m_pActiveView->m_hWnd)
            m_pActiveView->DestroyWindow();
    }
    m_pActiveView = nullptr;
}

// The reload's result ends in the log and the caller gets 0 either way. A result of 1, or another
// nonzero code that IsReloadSuccess accepts, is logged separately from a real failure. The redraw
// and the focus follow in both cases.
HRESULT CBaseSectionManager::ReloadView(const CReloadItemsParamsNEW& request, BOOL focus)
{
    if (!m_pActiveView)
        return 0;
    const HRESULT hr = m_pActiveView->ReloadItems(request);
    if (hr == 1 || (hr != 0 && IsReloadSuccess(hr)))
        GetAppLog()->LogError(hr, CString(u"The view was not reloaded"), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
    else if (hr != 0)
        QLOG_ERROR(hr, CString(u"The view could not be reloaded"));
    if (m_pActiveView->m_hWnd) {
        CRect client;
        m_pActiveView->GetClientRect(&client);
        // A window that has not been given a size yet has nothing to paint.
        if (!client.IsRectEmpty())
            ::RedrawWindow(m_pActiveView->m_hWnd, nullptr, nullptr,
                           RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        if (focus)
            ::SetFocus(m_pActiveView->m_hWnd);
    }
    return 0;
}

void CBaseSectionManager::SetViewContext(const CViewContext& context)
{
    // The context is stored even without an active view, because ActivateView applies it to the
    // view it opens later.
    m_context = context;
    if (m_pActiveView)
        context.ApplyTo(*m_pActiveView);
}

// ---- List manager ----

namespace {

ListViewKind ListKindOfSection(int section)
{
    switch (section) {
    case section::kContacts: return ListViewKind::OfFolderType(foldertype::kContacts);
    case section::kNotes: return ListViewKind::OfFolderType(foldertype::kNotes);
    case section::kTasks: return ListViewKind::OfFolderType(foldertype::kTasks);
    // The folders section lands here too and starts as an event list, until ReloadView learns the
    // type of the folder being opened.
    default: return ListViewKind::OfFolderType(foldertype::kEvents);
    }
}

constexpr UINT kListViewId = 718;

} // namespace

CListSectionManager::CListSectionManager(int section, const ISectionManagerMaker* maker)
    : CBaseSectionManager(section), m_view(ListKindOfSection(section).viewKind, ListKindOfSection(section).sectionId,
                                            ListKindOfSection(section).tableType),
      m_maker(maker)
{
}

CListSectionManager::~CListSectionManager()
{
    // The windows are destroyed in the body, while the view objects are still whole; the members
    // themselves are destroyed after it.
    if (m_made && m_made->m_hWnd)
        m_made->DestroyWindow();
    if (m_view.m_hWnd)
        m_view.DestroyWindow();
}

BOOL CListSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams*, int)
{
    // Kept for ShowViewOfKind, which may have to create another view in the same canvas long after
    // this call.
    m_canvas = canvas;
    if (!m_view.m_hWnd && !CreateViewWindow(m_view, canvas, kListViewId))
        return FALSE;
    m_view.SetSection(m_nSection);
    m_context.ApplyTo(m_view);
    m_pActiveView = &m_view;
    return TRUE;
}

// Looks for the view in three steps: the made view if it already has this kind, a new one from the
// maker, or else the built-in m_view. At most one made view is held, so a new one replaces the
// last. The old position is read at the start because the replacement may destroy the very window
// it comes from.
BOOL CListSectionManager::ShowViewOfKind(int viewKind)
{
    CBaseViewWnd* previous = m_pActiveView;
    // The new view takes the old one's place in the canvas.
    CRect place;
    if (previous && previous->m_hWnd) {
        ::GetWindowRect(previous->m_hWnd, &place);
        ::MapWindowPoints(nullptr, ::GetParent(previous->m_hWnd), reinterpret_cast<POINT*>(&place), 2);
    }
    CBaseViewWnd* next = &m_view;
    if (m_made && m_made->GetViewKind() == viewKind) {
        next = m_made.get();
    } else if (std::unique_ptr<CBaseViewWnd> made = m_maker ? m_maker->MakeListView(viewKind) : nullptr) {
        made->SetSection(m_nSection);
        m_context.ApplyTo(*made);
        // On failure the new object is dropped here, and the view in use has not been touched yet.
        if (!m_canvas || !CreateViewWindow(*made, m_canvas, kListViewId))
            return FALSE;
        // The old view is about to be freed by the assignment to m_made, so the pointer to it must
        // be cleared before the hiding step below would use it.
        if (previous == m_made.get())
            previous = nullptr;
        if (m_made && m_made->m_hWnd)
            m_made->DestroyWindow();
        m_made = std::move(made);
        next = m_made.get();
    }
    if (next == previous)
        return TRUE;
    // SetViewContext reaches just the active view, so a view that was hidden may still hold an
    // older context.
    m_context.ApplyTo(*next);
    if (next->m_hWnd && !place.IsRectEmpty())
        ::MoveWindow(next->m_hWnd, place.left, place.top, place.Width(), place.Height(), FALSE);
    if (previous && previous->m_hWnd) {
        previous->ClearActiveTable();
        ::ShowWindow(previous->m_hWnd, SW_HIDE);
    }
    if (next->m_hWnd)
        ::ShowWindow(next->m_hWnd, SW_SHOW);
    m_pActiveView = next;
    return TRUE;
}

HRESULT CListSectionManager::ReloadView(const CReloadItemsParamsNEW& request, BOOL focus)
{
    // The folders section shows the list of the kind of the one folder it opens.
    if (m_nSection == section::kFolders && request.m_folders.GetSize() == 1 &&
        request.m_folderSource != reloadfolders::kShown) {
        // The view has to be chosen before the base reloads, since the base works on
        // m_pActiveView. A request with several folders, or for the folders already shown, keeps
        // the current view.
        const ListViewKind kind = ListViewKind::OfFolderType(request.m_folders[0].m_folderType);
        if (!ShowViewOfKind(kind.viewKind))
            return QRVN_E_INTERNAL;
        // The built-in view serves several kinds and must be told which one; a view from the maker
        // was made for its kind.
        if (m_pActiveView == &m_view)
            m_view.SetListKind(kind.viewKind, kind.sectionId, kind.tableType);
    }
    return CBaseSectionManager::ReloadView(request, focus);
}

BOOL CListSectionManager::SetListViewType(int viewType)
{
    const bool contacts = viewType == 5 || viewType == 6 || viewType == 7 || viewType == 10;
    const bool notes = viewType == 8 || viewType == 9 || viewType == 12;
    if ((m_nSection == section::kContacts && !contacts) || (m_nSection == section::kNotes && !notes) ||
        (m_nSection != section::kContacts && m_nSection != section::kNotes))
        return FALSE;
    const ListViewKind kind = ListKindOfSection(m_nSection);
    // Both tables are indexed by the view type itself: type 5 gives 61 and type 12 gives 66. The
    // zeros fill the gaps and are not reached, because the test above lets through just the types
    // of the matching section.
    static const int kContactSections[11] = {0, 0, 0, 0, 0, 61, 62, 60, 0, 0, 59};
    static const int kNoteSections[13] = {0, 0, 0, 0, 0, 0, 0, 0, 64, 65, 0, 0, 66};
    m_view.SetKind(viewType, contacts ? kContactSections[viewType] : kNoteSections[viewType]);
    m_view.Table().m_nViewKind = contacts ? kContactSections[viewType] : kNoteSections[viewType];
    m_view.Table().m_nTableType = kind.tableType;
    return TRUE;
}

// ---- Calendar manager ----

namespace {

// A plain view's number of days; the calendar's own views keep their own period.
void SetShownDays(CBaseViewCalendar& view, int days)
{
    if (auto* plain = dynamic_cast<CStandInCalendarView*>(&view))
        plain->SetDayCount(days);
    else
        view.ApplyDayCount(days);
}

int ShownDays(CBaseViewCalendar& view)
{
    if (auto* plain = dynamic_cast<CStandInCalendarView*>(&view))
        return plain->GetDayCount();
    return view.GetShownPeriod().DayCount();
}

} // namespace

// The built-in views are set up first, and a pointer such as m_pMonth is redirected only when the
// maker returns a view, so each pointer has a usable target even without a maker. The m_made
// members own the made views; the pointers merely refer to them. The month's 42 days are six full
// weeks.
CCalendarSectionManager::CCalendarSectionManager(const ICalendarViewMaker* maker)
    : CBaseSectionManager(section::kCalendar), m_multiDay(tabletype::kMultiDay), m_month(tabletype::kMonth),
      m_agenda(tabletype::kAgenda), m_eventList(tabletype::kEvents)
{
    m_multiDay.SetKind(kDays, kDayKind);
    m_month.SetKind(kMonth, kMonthKind);
    m_month.SetDayCount(42);
    m_agenda.SetKind(kAgenda, kAgendaKind);
    m_agenda.SetDayCount(7);
    m_eventList.SetKind(kEventList, kEventListKind);
    if (maker && (m_madeMonth = maker->MakeMonthView()))
        m_pMonth = m_madeMonth.get();
    if (maker && (m_madeMultiDay = maker->MakeMultiDayView())) {
        m_pMultiDay = m_madeMultiDay.get();
        m_pMultiDay->SetKind(kDays, kDayKind);
    }
    if (maker && (m_madeAgenda = maker->MakeAgendaView()))
        m_pAgenda = m_madeAgenda.get();
    if (maker && (m_madeEventList = maker->MakeEventListView())) {
        m_pEventList = m_madeEventList.get();
        m_pEventList->SetKind(kEventList, kEventListKind);
    }
}

int CCalendarSectionManager::MultiDayCount()
{
    return ShownDays(*m_pMultiDay);
}

// A made agenda view is asked for its period only once it has a window; until then the stored
// setting answers. The built-in view knows its count from the constructor on, so it can be asked
// at once.
int CCalendarSectionManager::AgendaDays()
{
    if (m_pAgenda == &m_agenda || m_pAgenda->m_hWnd)
        return ShownDays(*m_pAgenda);
    return uisettings::AgendaDays();
}

CCalendarSectionManager::~CCalendarSectionManager()
{
    for (CBaseViewCalendar* view : Views())
        if (view->m_hWnd)
            view->DestroyWindow();
}

// Zero means no particular view was requested. The configured start view comes next, and if that
// is zero as well, the last one used: with 0 requested, start 0 and last 4, the month view opens.
int CCalendarSectionManager::ViewTypeToOpen(int requested)
{
    if (requested != 0)
        return requested;
    const int start = viewsettings::CalendarStartView();
    return start != 0 ? start : viewsettings::CalendarLastView();
}

int CCalendarSectionManager::StoredDayCount()
{
    return uisettings::DayViewDays();
}

// A type without a case of its own opens the month view with 42 days. Day, work week and week
// share one view object, so its kind is set before the window is created or reused.
BOOL CCalendarSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType)
{
    const int type = ViewTypeToOpen(viewType);
    CBaseViewCalendar* view = m_pMonth;
    UINT id = kMonthId;
    int days = 42;
    switch (type) {
    case kDays: view = m_pMultiDay, m_pMultiDay->SetKind(kDays, kDayKind), id = kMultiDayId, days = StoredDayCount(); break;
    case kWorkWeek: view = m_pMultiDay, m_pMultiDay->SetKind(kWorkWeek, kWorkWeekKind), id = kWorkWeekId, days = 7; break;
    case kWeek: view = m_pMultiDay, m_pMultiDay->SetKind(kWeek, kWeekKind), id = kWeekId, days = 7; break;
    case kEventList: view = m_pEventList, id = kEventListId, days = 1; break;
    case kAgenda: view = m_pAgenda, id = kAgendaId, days = AgendaDays(); break;
    default: break;
    }
    view->SetSection(m_nSection);
    m_context.ApplyTo(*view);
    // An existing window keeps the days and date it has; the ones worked out here apply to a newly
    // created window.
    if (view->m_hWnd) {
        m_pActiveView = view;
        return TRUE;
    }
    if (!CreateViewWindow(*view, canvas, id))
        return FALSE;
    // An explicit request for the day view opens a single day. With a stored count of 5, viewType
    // 1 shows one day, while viewType 0 that resolves to the day view shows five.
    if (viewType != 0 && view == m_pMultiDay && type == kDays)
        days = 1;
    SetShownDays(*view, days);
    const COleDateTime date =
        request && request->m_date.GetStatus() == COleDateTime::valid ? request->m_date : GetCurrentDate();
    view->ShowDate(showdatereason::kChosenDate, date, date);
    m_pActiveView = view;
    return TRUE;
}

COleDateTime CCalendarSectionManager::SwitchDate(const COleDateTime* date)
{
    if (date && date->GetStatus() == COleDateTime::valid)
        return *date;
    if (m_pActiveView && m_pActiveView->IsCalendarView())
        return static_cast<CBaseViewCalendar*>(m_pActiveView)->GetFirstVisibleDate();
    return GetCurrentDate();
}

// Falls back to the current minute when no calendar table is active or either cell is negative: at
// 14:37:25 the start is 14:37:00 and the length one minute.
void CCalendarSectionManager::TakeSelection(COleDateTime& start, COleDateTimeSpan& length)
{
    CBaseTable* active = m_pActiveView && m_pActiveView->m_hWnd && m_pActiveView->IsCalendarView()
                             ? m_pActiveView->GetActiveTable()
                             : nullptr;
    auto* table = static_cast<CBaseTableCalendar*>(active ? active->AsCalendarTable() : nullptr);
    if (!table || table->GetFocusCell() < 0 || table->GetAnchorCell() < 0) {
        const COleDateTime now = GetCurrentDateTime();
        start = COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), 0);
        length = COleDateTimeSpan(0, 0, 1, 0);
        return;
    }
    // The anchor lies after the focus when the selection was extended backwards, so the two are
    // put in order first.
    const int low = std::min(table->GetFocusCell(), table->GetAnchorCell());
    const int high = std::max(table->GetFocusCell(), table->GetAnchorCell());
    start = table->GetDayDate(low);
    length = table->GetCellSpan(low, high);
}

// Prepares and loads the target before the views trade places. If creation or loading fails,
// m_pActiveView still names the previous view and that view has not been hidden. The target may
// also be the active view itself, in which case it is reloaded for the new period and redrawn.
BOOL CCalendarSectionManager::SwitchTo(CWnd* canvas, CBaseViewCalendar& target, UINT id, int days,
                                       const COleDateTime& date, BOOL sessionOpened, BOOL modeChanged)
{
    CBaseViewWnd* previous = m_pActiveView;
    if (previous && previous->m_hWnd)
        previous->EndInPlaceEdit(TRUE);
    // The days or times picked in the view being left, before it goes: the day and week view picks
    // them again.
    COleDateTime selectionStart;
    COleDateTimeSpan selectionLength;
    // This has to precede ShowDate below, which can move the selection when the target is the view
    // already in use.
    TakeSelection(selectionStart, selectionLength);
    const bool existed = target.m_hWnd != nullptr;
    if (!existed && !CreateViewWindow(target, canvas, id)) {
        CloseSessionOnError(m_context.items, QRVN_E_INTERNAL, kViewSessionError, TRUE);
        return FALSE;
    }
    target.SetSection(m_nSection);
    m_context.ApplyTo(target);
    // The count goes in before the date, because the built-in view's ShowDate uses its current
    // count to set the period.
    SetShownDays(target, days);
    target.ShowDate(showdatereason::kChosenDate, date, date);

    CReloadItemsParamsNEW request;
    request.m_section = m_nSection;
    request.m_sessionOpened = sessionOpened;
    request.m_viewCreated = modeChanged;
    request.m_reloadSettings = modeChanged;
    request.m_relayout = 1;
    request.m_focusDate = date;
    if (&target == m_pMultiDay && selectionLength.GetStatus() == COleDateTimeSpan::valid) {
        request.m_rangeStart = selectionStart;
        // This field carries the length of the selection, not an end date: a selection of twelve
        // hours is stored as the date value 0.5.
        request.m_rangeEnd = COleDateTime(DATE(double(selectionLength)));
    }
    request.m_folderSource = reloadfolders::kExactly;
    target.GetFolderSelection(request.m_folders);
    const HRESULT hr = target.ReloadItems(request);
    if (!HandleReloadResult(m_context.items, hr, target.m_hWnd))
        return FALSE;
    if (previous != &target) {
        if (previous && previous->m_hWnd) {
            previous->ClearActiveTable();
            ::ShowWindow(previous->m_hWnd, SW_HIDE);
        }
        m_pActiveView = &target;
        ::ShowWindow(target.m_hWnd, SW_SHOW);
        target.UpdateStatusBarCount();
        ::SetFocus(target.m_hWnd);
    } else {
        ::RedrawWindow(target.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
    return TRUE;
}

BOOL CCalendarSectionManager::ShowMultiDayView(CWnd* canvas, int days, int mode, const COleDateTime* date)
{
    COleDateTime first = std::max(GetDatePart(SwitchDate(date)), itemdates::RangeStart());
    const int count = mode == kDays ? std::clamp(days, 1, 14) : 7;
    const COleDateTime lastDay = first + COleDateTimeSpan(double(count - 1));
    // Moves the period back so that its last day is the end of the range: with seven days, the
    // first becomes the day six before it.
    if (lastDay >= itemdates::RangeEnd()) {
        first = itemdates::RangeEnd() - COleDateTimeSpan(double(count - 1));
        MessageBeep(MB_ICONWARNING);
    }
    const int kinds[] = {kDayKind, kWorkWeekKind, kWeekKind};
    const int index = std::clamp(mode, kDays, kWeek) - 1;
    // Compared before SetKind below, which overwrites the kind being tested.
    const bool modeChanged = m_pMultiDay->GetViewKind() != index + 1 || ShownDays(*m_pMultiDay) != count;
    if (m_pActiveView == m_pMultiDay && !modeChanged && m_pMultiDay->GetFirstShownDate() == first)
        return TRUE;
    m_pMultiDay->SetKind(index + 1, kinds[index]);
    return SwitchTo(canvas, *m_pMultiDay, kMultiDayId + UINT(index), count, first, FALSE, modeChanged);
}

BOOL CCalendarSectionManager::ShowMonthView(CWnd* canvas, const COleDateTime* date)
{
    const COleDateTime first = std::max(GetDatePart(SwitchDate(date)), itemdates::RangeStart());
    if (m_pActiveView == m_pMonth && m_pMonth->GetFirstShownDate() == first)
        return TRUE;
    // The 42 days are read from the built-in m_month even when a made month view is the one on
    // display.
    return SwitchTo(canvas, *m_pMonth, kMonthId, m_month.GetDayCount(), first, m_pActiveView != m_pMonth, FALSE);
}

BOOL CCalendarSectionManager::ShowAgendaView(CWnd* canvas, const COleDateTime* date, int days)
{
    const COleDateTime first = std::max(GetDatePart(SwitchDate(date)), itemdates::RangeStart());
    // -1 keeps the present count and leaves the setting alone. Other values are raised to at least
    // 1 and stored, so 0 becomes 1.
    const int count = days == -1 ? AgendaDays() : std::max(1, days);
    if (days != -1)
        uisettings::SetAgendaDays(count);
    // With a window open, AgendaDays reports what the view shows rather than the setting just
    // written, so a changed count is still noticed here.
    if (m_pActiveView == m_pAgenda && m_pAgenda->GetFirstShownDate() == first && AgendaDays() == count)
        return TRUE;
    return SwitchTo(canvas, *m_pAgenda, kAgendaId, count, first, m_pActiveView != m_pAgenda, FALSE);
}

BOOL CCalendarSectionManager::ShowEventListView(CWnd* canvas)
{
    // A list holding search results does not count as already shown and goes through SwitchTo to
    // be loaded again.
    if (m_pActiveView == m_pEventList && !m_pEventList->IsSearchResults())
        return TRUE;
    if (m_pActiveView && m_pActiveView != m_pEventList && m_pActiveView->IsCalendarView()) {
        // Records the view being left, and its day count if it was in day mode: three days are
        // kept as 1 and 3, the month view as 4 and 0. Calling this from the event list itself
        // leaves the record unchanged.
        m_nPreviousType = m_pActiveView->GetViewKind();
        m_nPreviousDays = m_nPreviousType == kDays ? ShownDays(*m_pMultiDay) : 0;
    }
    return SwitchTo(canvas, *m_pEventList, kEventListId, 1, SwitchDate(nullptr), m_pActiveView != m_pEventList, FALSE);
}

// Destroys the windows of the inactive views and leaves the active one to the base, which still
// has to read its kind before closing it. With the windows gone, the next ActivateView creates one
// with a fresh date instead of reusing an old period.
void CCalendarSectionManager::Deactivate()
{
    m_nPreviousType = 0;
    m_nPreviousDays = 0;
    for (CBaseViewCalendar* view : Views())
        if (view != m_pActiveView && view->m_hWnd)
            view->DestroyWindow();
    CBaseSectionManager::Deactivate();
}
