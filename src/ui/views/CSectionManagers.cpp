#include "ui/views/CSectionManagers.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "items/ItemDates.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>

namespace {

constexpr HRESULT kViewNotCreated = static_cast<HRESULT>(0x80040553);
constexpr DWORD kViewStyle = 0x56000000; // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN

// View types of the calendar section.
constexpr int kDays = 1;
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

void CStandInCalendarView::ShowDate(int, const COleDateTime& hint, const COleDateTime& target)
{
    m_table.SetShownDates(std::max(target, itemdates::RangeStart()), m_nDays);
    const int cell = std::clamp(int(double(GetDatePart(hint) - m_table.GetFirstShownDate())), 0, m_nDays - 1);
    m_table.SetSelectedCells(cell, cell);
}

LRESULT CStandInCalendarView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, 1))
            return -1;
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
    default: return nullptr;
    }
}

const char16_t* CBaseSectionManager::ViewTypeProfileName(int viewType)
{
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
    QLOG_ERROR(kViewNotCreated, CString(u"The view window could not be created."));
    return FALSE;
}

void CBaseSectionManager::Deactivate()
{
    if (IMainFrame* frame = GetMainFrame()) {
        const CFolderInfo* folder = frame->GetSelectedFolder();
        if (const char16_t* name = SectionProfileName(m_nSection))
            WriteProfileInt(name, u"LF", folder ? folder->m_uid : 0);
    }
    if (m_pActiveView && m_pActiveView->m_hWnd) {
        const int type = m_pActiveView->GetViewKind();
        const bool calendarSearch = m_nSection == section::kCalendar && m_pActiveView->IsSearchResults();
        if (type >= 1 && type <= 15 && !calendarSearch)
            WriteProfileInt(ViewTypeProfileName(type), u"LView", type);
    }
    WriteProfileInt(u"Common", u"LSect", m_nSection);
    if (m_pActiveView) {
        m_pActiveView->ClearActiveTable();
        if (m_pActiveView->m_hWnd)
            m_pActiveView->DestroyWindow();
    }
    m_pActiveView = nullptr;
}

// ---- Calendar manager ----

CCalendarSectionManager::CCalendarSectionManager()
    : CBaseSectionManager(section::kCalendar), m_multiDay(tabletype::kMultiDay), m_month(tabletype::kMonth),
      m_agenda(tabletype::kAgenda), m_eventList(tabletype::kEvents)
{
    m_multiDay.SetKind(kDays, kDayKind);
    m_month.SetKind(kMonth, kMonthKind);
    m_month.SetDayCount(42);
    m_agenda.SetKind(kAgenda, kAgendaKind);
    m_agenda.SetDayCount(7);
    m_eventList.SetKind(kEventList, kEventListKind);
}

CCalendarSectionManager::~CCalendarSectionManager()
{
    for (CStandInCalendarView* view : {&m_multiDay, &m_month, &m_agenda, &m_eventList})
        if (view->m_hWnd)
            view->DestroyWindow();
}

int CCalendarSectionManager::ViewTypeToOpen(int requested)
{
    if (requested != 0)
        return requested;
    const int start = int(GetProfileInt(u"Calendar", u"SView", 0));
    return start != 0 ? start : int(GetProfileInt(u"Calendar", u"LView", kMonth));
}

int CCalendarSectionManager::StoredDayCount()
{
    return std::clamp(int(GetProfileInt(u"Calendar\\Day", u"MDN", 1)), 1, 14);
}

BOOL CCalendarSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType)
{
    const int type = ViewTypeToOpen(viewType);
    CStandInCalendarView* view = &m_month;
    UINT id = kMonthId;
    int days = 42;
    switch (type) {
    case kDays: view = &m_multiDay, m_multiDay.SetKind(kDays, kDayKind), id = kMultiDayId, days = StoredDayCount(); break;
    case kWorkWeek: view = &m_multiDay, m_multiDay.SetKind(kWorkWeek, kWorkWeekKind), id = kWorkWeekId, days = 7; break;
    case kWeek: view = &m_multiDay, m_multiDay.SetKind(kWeek, kWeekKind), id = kWeekId, days = 7; break;
    case kEventList: view = &m_eventList, id = kEventListId, days = 1; break;
    case kAgenda: view = &m_agenda, id = kAgendaId, days = m_agenda.GetDayCount(); break;
    default: break;
    }
    if (view->m_hWnd) {
        m_pActiveView = view;
        return TRUE;
    }
    if (!CreateViewWindow(*view, canvas, id))
        return FALSE;
    if (viewType != 0 && view == &m_multiDay && type == kDays)
        days = 1;
    view->SetDayCount(days);
    const COleDateTime date =
        request && request->m_date.GetStatus() == COleDateTime::valid ? request->m_date : GetCurrentDate();
    view->ShowDate(showdatereason::kChosenDate, date, date);
    m_pActiveView = view;
    return TRUE;
}

BOOL CCalendarSectionManager::ShowMultiDayView(CWnd* canvas, int days, int mode, const COleDateTime* date)
{
    COleDateTime first = GetCurrentDate();
    if (date && date->GetStatus() == COleDateTime::valid)
        first = *date;
    else if (m_pActiveView && m_pActiveView->IsCalendarView())
        first = static_cast<CBaseViewCalendar*>(m_pActiveView)->GetFirstVisibleDate();
    first = std::max(GetDatePart(first), itemdates::RangeStart());
    const int count = mode == kDays ? std::clamp(days, 1, 14) : 7;
    const COleDateTime lastDay = first + COleDateTimeSpan(double(count - 1));
    if (lastDay >= itemdates::RangeEnd()) {
        first = itemdates::RangeEnd() - COleDateTimeSpan(double(count - 1));
        MessageBeep(MB_ICONWARNING);
    }
    const int kinds[] = {kDayKind, kWorkWeekKind, kWeekKind};
    const int index = std::clamp(mode, kDays, kWeek) - 1;
    m_multiDay.SetKind(index + 1, kinds[index]);
    if (!m_multiDay.m_hWnd && !CreateViewWindow(m_multiDay, canvas, kMultiDayId + UINT(index)))
        return FALSE;
    m_multiDay.SetDayCount(count);
    m_multiDay.ShowDate(showdatereason::kChosenDate, first, first);
    if (m_pActiveView != &m_multiDay) {
        if (m_pActiveView && m_pActiveView->m_hWnd) {
            m_pActiveView->ClearActiveTable();
            ::ShowWindow(m_pActiveView->m_hWnd, SW_HIDE);
        }
        m_pActiveView = &m_multiDay;
        ::ShowWindow(m_multiDay.m_hWnd, SW_SHOW);
    }
    return TRUE;
}

void CCalendarSectionManager::Deactivate()
{
    for (CStandInCalendarView* view : {&m_multiDay, &m_month, &m_agenda, &m_eventList})
        if (view != m_pActiveView && view->m_hWnd)
            view->DestroyWindow();
    CBaseSectionManager::Deactivate();
}
