/*
 * Keeps one view window for the open folder and swaps it for another kind when the folder or the
 * chosen look calls for it. The entry points first settle a section and a view type, then
 * CreateSectionView builds a hidden window through MakeViewObject, and the result becomes m_view,
 * with m_pActiveView as the base class's pointer to the same object. ActivateView and
 * SetListViewType replace the old view before any load, while ReloadView and ChangeView load the
 * new one first and keep the old one if that fails. Whatever is read from the old view, such as
 * its place, folders or dates, must be read before ReplaceActiveView destroys it.
 */
#include "ui/views/CFolderTreeSectionManager.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "itemman/CItemObjMan.h"
#include "items/CFolderInfoEx.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/ICalendarViewMaker.h"
#include "ui/views/ISectionManagerMaker.h"
#include "ui/views/ViewSession.h"
#include "ui/views/ViewSettings.h"

#include <algorithm>

namespace {

// WS_VISIBLE is left out on purpose: a view stays hidden until its caller has finished the swap
// and calls ShowWindow.
constexpr DWORD kViewStyle = 0x46000000; // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, shown later

// What each view type is made as: its child-window id, the kind value (the profile section of its
// settings) and the table type of the framework's plain view standing in for it.
struct ViewTypeRow {
    // The list types share id 712, and ReloadView and ChangeView keep the old and new windows
    // alive side by side for a while, so two siblings can have the same id. Tell them apart by
    // pointer or handle.
    UINT id;
    int kindValue;
    int tableType;
};

// The default row serves the deleted items but would also take an unknown type, so the range check
// in CreateSectionView has to come before this lookup.
ViewTypeRow RowOf(int viewType)
{
    switch (viewType) {
    case viewkind::kDays: return {713, 68, tabletype::kMultiDay};
    case viewkind::kWorkWeek: return {714, 69, tabletype::kMultiDay};
    case viewkind::kFullWeek: return {715, 70, tabletype::kMultiDay};
    case viewkind::kMonth: return {716, 73, tabletype::kMonth};
    case viewkind::kAgenda: return {717, 74, tabletype::kAgenda};
    case viewkind::kEventList: return {712, 63, tabletype::kEvents};
    case viewkind::kContactCards: return {712, 61, tabletype::kContacts};
    case viewkind::kContactSimple: return {712, 62, tabletype::kContacts};
    case viewkind::kContactPhone: return {712, 60, tabletype::kContacts};
    case viewkind::kContactList: return {712, 59, tabletype::kContacts};
    case viewkind::kNoteSnippets: return {712, 64, tabletype::kNotes};
    case viewkind::kNoteSimpleList: return {712, 65, tabletype::kNotes};
    case viewkind::kNoteDetailedList: return {712, 66, tabletype::kNotes};
    case viewkind::kTasks: return {712, 67, tabletype::kTasks};
    default: return {712, 75, tabletype::kDeletedItems};
    }
}

bool IsCalendarType(int viewType)
{
    return (viewType >= viewkind::kDays && viewType <= viewkind::kMonth) || viewType == viewkind::kAgenda;
}

// The search kind of the items a section shows.
int SearchKindOf(int section)
{
    switch (section) {
    case section::kFolders: return searchkind::kDeleted;
    case section::kContacts: return searchkind::kContacts;
    case section::kNotes: return searchkind::kNotes;
    case section::kTasks: return searchkind::kTasks;
    default: return searchkind::kEvents;
    }
}

// The shown days of a calendar view: the plain one keeps its own count.
void SetShownDays(CBaseViewCalendar& view, int days)
{
    if (auto* plain = dynamic_cast<CStandInCalendarView*>(&view))
        plain->SetDayCount(days);
    else
        view.ApplyDayCount(days);
}

int ShownDays(CBaseViewWnd& view)
{
    if (auto* plain = dynamic_cast<CStandInCalendarView*>(&view))
        return plain->GetDayCount();
    // The static_cast below relies on this check. A list has no shown period and yields 0.
    if (view.IsCalendarView())
        return static_cast<CBaseViewCalendar&>(view).GetShownPeriod().DayCount();
    return 0;
}

} // namespace

CFolderTreeSectionManager::CFolderTreeSectionManager(const ICalendarViewMaker* calendarViews,
                                                     const ISectionManagerMaker* sectionViews)
    : CBaseSectionManager(section::kFolders), m_calendarViews(calendarViews), m_sectionViews(sectionViews)
{
}

CFolderTreeSectionManager::~CFolderTreeSectionManager()
{
    // The window is destroyed while the view object still exists to handle its last messages; the
    // unique_ptr frees the object only afterwards.
    if (m_view && m_view->m_hWnd)
        m_view->DestroyWindow();
}

int CFolderTreeSectionManager::GetDefaultViewType(int sectionType)
{
    switch (sectionType) {
    case section::kFolders: return viewkind::kDeletedItems;
    case section::kCalendar: {
        const int stored = viewsettings::CalendarLastView();
        // A stored value outside the calendar section, for example a contacts type, falls back to
        // the month, so the result can always be given to CreateSectionView as a calendar type.
        return IsCalendarType(stored) || stored == viewkind::kEventList ? stored : viewkind::kMonth;
    }
    case section::kContacts: {
        const int stored = GetProfileInt(u"Contacts", u"LView", viewkind::kContactList);
        // An unknown stored number ends at the cards, whereas a missing one has already become the
        // list through the default given to GetProfileInt.
        const bool known = stored == viewkind::kContactCards || stored == viewkind::kContactSimple ||
                           stored == viewkind::kContactPhone || stored == viewkind::kContactList;
        return known ? stored : viewkind::kContactCards;
    }
    case section::kNotes: {
        const int stored = GetProfileInt(u"Notes", u"LView", viewkind::kNoteSnippets);
        const bool known = stored == viewkind::kNoteSnippets || stored == viewkind::kNoteSimpleList ||
                           stored == viewkind::kNoteDetailedList;
        return known ? stored : viewkind::kNoteSnippets;
    }
    case section::kTasks:
        GetProfileInt(u"Tasks", u"LView", viewkind::kTasks);
        return viewkind::kTasks;
    default: return 0;
    }
}

int CFolderTreeSectionManager::SectionOfViewType(int viewType)
{
    switch (viewType) {
    case viewkind::kContactCards: case viewkind::kContactSimple: case viewkind::kContactPhone:
    case viewkind::kContactList: return section::kContacts;
    case viewkind::kNoteSnippets: case viewkind::kNoteSimpleList: case viewkind::kNoteDetailedList:
        return section::kNotes;
    case viewkind::kTasks: return section::kTasks;
    case viewkind::kDeletedItems: return section::kFolders;
    default: return section::kCalendar;
    }
}

// Tries the calendar maker, then the section maker, then the plain views. A maker that returns
// null for a type simply passes it on to the next step, so the result is never null.
std::unique_ptr<CBaseViewWnd> CFolderTreeSectionManager::MakeViewObject(int viewType) const
{
    std::unique_ptr<CBaseViewWnd> view;
    if (m_calendarViews) {
        switch (viewType) {
        case viewkind::kDays: case viewkind::kWorkWeek: case viewkind::kFullWeek:
            view = m_calendarViews->MakeMultiDayView();
            break;
        case viewkind::kMonth: view = m_calendarViews->MakeMonthView(); break;
        case viewkind::kAgenda: view = m_calendarViews->MakeAgendaView(); break;
        case viewkind::kEventList: view = m_calendarViews->MakeEventListView(); break;
        default: break;
        }
    }
    if (!view && m_sectionViews)
        view = m_sectionViews->MakeSectionView(viewType);
    if (view)
        return view;
    const ViewTypeRow row = RowOf(viewType);
    if (IsCalendarType(viewType)) {
        auto plain = std::make_unique<CStandInCalendarView>(row.tableType);
        // 42 days are six whole weeks, enough for a month of 31 days starting on the last day of a
        // week (6 + 31 = 37). The 7 for the agenda stays in force when CreateSectionView gets a
        // dayCount of -1; the 1 for day and week views is replaced there.
        plain->SetDayCount(viewType == viewkind::kMonth ? 42 : viewType == viewkind::kAgenda ? 7 : 1);
        return plain;
    }
    return std::make_unique<CStandInListView>(viewType, row.kindValue, row.tableType);
}

std::unique_ptr<CBaseViewWnd> CFolderTreeSectionManager::CreateSectionView(int sectionType, int viewType,
                                                                           int dayCount, CWnd* parent,
                                                                           const RECT& place) const
{
    // GetDefaultViewType answers 0 for a section it does not know, and that 0 is turned away here,
    // so callers need only test for null.
    if (viewType < 1 || viewType > 15 || !parent)
        return nullptr;
    std::unique_ptr<CBaseViewWnd> view = MakeViewObject(viewType);
    const ViewTypeRow row = RowOf(viewType);
    const bool calendar = sectionType == section::kCalendar;
    // The day, work week and full week types all come from the same MakeMultiDayView call, so the
    // object learns which of them it is only through SetKind.
    if (calendar)
        view->SetKind(viewType, row.kindValue);
    // This is the manager's own section, not the section of the folder shown. It and the context
    // are set before CreateEx, which sends the creation messages before it returns.
    view->SetSection(m_nSection);
    m_context.ApplyTo(*view);
    if (!view->CreateEx(0, CBaseWnd::BaseClassName(), u"", kViewStyle, place, parent, row.id)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The folder's view window could not be created."));
        return nullptr;
    }
    // The second test keeps the event list out: it is made for the calendar section but is no
    // CBaseViewCalendar, so the cast would be wrong for it.
    if (calendar && view->IsCalendarView()) {
        auto& days = static_cast<CBaseViewCalendar&>(*view);
        if (viewType == viewkind::kDays)
            SetShownDays(days, std::clamp(dayCount, 1, 14));
        else if (viewType == viewkind::kWorkWeek || viewType == viewkind::kFullWeek)
            SetShownDays(days, 7);
        else if (viewType == viewkind::kAgenda && dayCount != -1)
            SetShownDays(days, std::max(1, dayCount));
        // Gives the view a valid period from the start. ReloadView and ChangeView call ShowDate
        // again with the day they really want, before they load.
        const COleDateTime today = GetCurrentDate();
        days.ShowDate(showdatereason::kChosenDate, today, today);
    }
    if (sectionType != section::kCalendar) {
        view->GetPresetSearch()->m_kind = SearchKindOf(sectionType);
        view->GetPresetSearch()->LoadSearchFields(0);
    }
    return view;
}

CRect CFolderTreeSectionManager::ActiveViewPlace() const
{
    // Stays an empty rectangle when there is no view window. Otherwise the screen rectangle is
    // mapped to the parent's client coordinates, both corners at once, because a child window is
    // created in those.
    CRect place;
    if (m_view && m_view->m_hWnd) {
        ::GetWindowRect(m_view->m_hWnd, &place);
        ::MapWindowPoints(nullptr, ::GetParent(m_view->m_hWnd), reinterpret_cast<POINT*>(&place), 2);
    }
    return place;
}

void CFolderTreeSectionManager::ReplaceActiveView(std::unique_ptr<CBaseViewWnd> next)
{
    if (m_view) {
        // Editing is ended and the active table cleared while the old window still exists; only
        // then is the window destroyed, and the assignment below frees the object.
        m_view->EndInPlaceEdit(TRUE);
        m_view->ClearActiveTable();
        if (m_view->m_hWnd)
            m_view->DestroyWindow();
    }
    m_view = std::move(next);
    // The base class works through this raw pointer, so it has to be renewed whenever m_view
    // changes; otherwise it would point to a freed view.
    m_pActiveView = m_view.get();
}

BOOL CFolderTreeSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType)
{
    m_canvas = canvas;
    int sectionType = 0;
    int type = 0;
    // Points into the request or at the main window's folder and is used only within this call.
    const CFolderInfo* folder = request && request->m_folders.GetSize() > 0 ? &request->m_folders[0] : nullptr;
    if (!folder)
        if (IMainFrame* frame = GetMainFrame())
            folder = frame->GetSelectedFolder();
    if (folder && folder->m_folderType != foldertype::kNone) {
        // A folder marked as deleted opens in the deleted-items view whatever it holds.
        sectionType = folder->IsDeleted() ? section::kFolders : folder->m_folderType;
        type = GetDefaultViewType(sectionType);
    }
    // Reached with 0 when there is no folder, its type is none, or its type has no default view.
    // The section is then derived from the view type, so that the two agree: type 13 gives the
    // tasks section.
    if (type == 0) {
        type = viewType != 0 ? viewType : viewkind::kContactList;
        if (type < 1 || type > 15)
            type = viewkind::kContactList;
        sectionType = SectionOfViewType(type);
    }
    const int days = type == viewkind::kDays ? uisettings::DayViewDays() : -1;
    // The window starts with an empty rectangle, since there may be no earlier view whose place it
    // could take.
    std::unique_ptr<CBaseViewWnd> view = CreateSectionView(sectionType, type, days, canvas, CRect());
    if (!view)
        return FALSE;
    ReplaceActiveView(std::move(view));
    ::ShowWindow(m_view->m_hWnd, SW_SHOW);
    return TRUE;
}

void CFolderTreeSectionManager::Deactivate()
{
    // The view to return to after a search is forgotten when the section is left, and likewise at
    // the start of ReloadView.
    m_nPreviousType = 0;
    m_nPreviousDays = 0;
    CBaseSectionManager::Deactivate();
}

HRESULT CFolderTreeSectionManager::ReloadView(const CReloadItemsParamsNEW& request, BOOL focus)
{
    m_nPreviousType = 0;
    m_nPreviousDays = 0;
    if (!m_view || !m_view->m_hWnd)
        return QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString(u"The Folders section has no view to reload"));
    int sectionType = section::kContacts;
    if (request.m_folders.GetSize() == 0) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"The Folders section was reloaded without a folder"));
        // Taking the section from the current view makes the comparison below come out equal, so a
        // request without folders reloads the view in place.
        sectionType = SectionOfViewType(m_view->GetViewKind());
    } else {
        const CFolderInfo& wanted = request.m_folders[0];
        // A folder with a uid is looked up again in the store, because the request's copy may be
        // out of date. A null result means that it is gone and leads to the deleted items. Without
        // a uid or a store the request's own record is used.
        const CFolderInfo* stored = wanted.m_uid != 0 && m_context.items
                                        ? m_context.items->GetFolderTreeStorage().FindByUid(wanted.m_uid)
                                        : &wanted;
        sectionType = !stored || stored->IsDeleted() ? section::kFolders : stored->m_folderType;
    }
    bool replaced = false;
    if (SectionOfViewType(m_view->GetViewKind()) != sectionType) {
        const int type = GetDefaultViewType(sectionType);
        const int days = type == viewkind::kDays ? uisettings::DayViewDays() : -1;
        std::unique_ptr<CBaseViewWnd> next =
            CreateSectionView(sectionType, type, days, m_canvas ? m_canvas : m_view->GetParent(), ActiveViewPlace());
        if (!next)
            return QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString(u"The folder's view could not be made"));
        // The new view loads first; the old one goes only when it has. A new calendar view has no days
        // yet: it opens on the day asked for, else today, as a change of view does (a list or the
        // Deleted Items shown before has none to hand on).
        std::swap(m_view, next);
        // From here m_view is the new view and next holds the old one, still alive and untouched,
        // which is what makes the way back below possible.
        m_pActiveView = m_view.get();
        CReloadItemsParamsNEW reload = request;
        if (m_view->IsCalendarView()) {
            // A date of exactly 0 counts as not given, although its status may be valid.
            const bool dated = request.m_focusDate.GetStatus() == COleDateTime::valid && request.m_focusDate.m_dt != 0;
            // The clock is read once and both parts come from that reading. At 14:30 the focus
            // date becomes today plus 14.5/24 of a day. A date from the request keeps its own time
            // of day; only ShowDate gets the bare day.
            const COleDateTime now = GetCurrentDateTime();
            const COleDateTime day = dated ? GetDatePart(request.m_focusDate) : GetDatePart(now);
            if (!dated)
                reload.m_focusDate = day + (now - GetDatePart(now));
            reload.m_relayout = 1;
            reload.m_viewCreated = 1;
            static_cast<CBaseViewCalendar&>(*m_view).ShowDate(showdatereason::kChosenDate, day, day);
        }
        const HRESULT hr = m_view->ReloadItems(reload);
        if (!IsReloadSuccess(hr)) {
            // The failed view's window goes first, then the assignment frees its object and puts
            // the old view back. The old window was never hidden, so nothing has to be shown
            // again.
            m_view->DestroyWindow();
            m_view = std::move(next);
            m_pActiveView = m_view.get();
            HandleReloadResult(m_context.items, hr, m_view->m_hWnd);
            return hr;
        }
        if (next) {
            next->EndInPlaceEdit(TRUE);
            next->ClearActiveTable();
            if (next->m_hWnd)
                next->DestroyWindow();
        }
        replaced = true;
    } else {
        const HRESULT hr = m_view->ReloadItems(request);
        // A nonzero result that still counts as success is only logged, and the view is redrawn as
        // usual; a real failure is handled and returned.
        if (hr != 0 && IsReloadSuccess(hr)) {
            GetAppLog()->LogError(hr, CString(u"The view was not reloaded"), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
        } else if (!IsReloadSuccess(hr)) {
            HandleReloadResult(m_context.items, hr, m_view->m_hWnd);
            return hr;
        }
    }
    if (replaced)
        ::ShowWindow(m_view->m_hWnd, SW_SHOW);
    else
        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    if (focus)
        ::SetFocus(m_view->m_hWnd);
    return 0;
}

BOOL CFolderTreeSectionManager::SetListViewType(int viewType)
{
    // Only a change of look within one section is accepted, for example from contact cards to the
    // contact list. The check below further limits it to contacts and notes.
    if (!m_view || SectionOfViewType(viewType) != SectionOfViewType(m_view->GetViewKind()))
        return FALSE;
    const int section = SectionOfViewType(viewType);
    if (section != section::kContacts && section != section::kNotes)
        return FALSE;
    std::unique_ptr<CBaseViewWnd> next =
        CreateSectionView(section, viewType, -1, m_canvas ? m_canvas : m_view->GetParent(), ActiveViewPlace());
    if (!next)
        return FALSE;
    // The new look shows the same folders.
    CReloadItemsParamsNEW reload;
    reload.m_section = m_nSection;
    reload.m_folderSource = reloadfolders::kExactly;
    reload.m_focusDate = GetCurrentDate();
    // Must come before ReplaceActiveView, which destroys the view the folders are read from.
    m_view->GetFolderSelection(reload.m_folders);
    ReplaceActiveView(std::move(next));
    ::ShowWindow(m_view->m_hWnd, SW_SHOW);
    // The old view is already gone here, so a failed load is reported but the new look stays and
    // the call still returns TRUE.
    if (const HRESULT hr = m_view->ReloadItems(reload); !IsReloadSuccess(hr))
        HandleReloadResult(m_context.items, hr, m_view->m_hWnd);
    return TRUE;
}

BOOL CFolderTreeSectionManager::ChangeView(int viewType, BOOL carryFolders, int dayCount, BOOL force,
                                           const COleDateTime* date, const CSearchItemsParams* search)
{
    if (!m_view || !m_view->m_hWnd)
        return FALSE;
    const int current = m_view->GetViewKind();
    // A view showing search results is rebuilt even for the same type, as this is how the results
    // give way to the normal view.
    if (!force && viewType == current && !search && !m_view->IsSearchResults()) {
        if (viewType == viewkind::kDays || viewType == viewkind::kAgenda) {
            // With 7 agenda days shown, a request for 7 or for -1 changes nothing, while a request
            // for 14 builds a new view.
            if (ShownDays(*m_view) == dayCount || dayCount == -1)
                return TRUE;
        } else {
            return TRUE;
        }
    }
    // The anchor is the given date if valid, else the first visible day of the calendar view being
    // left, else today.
    COleDateTime anchor = date && date->GetStatus() == COleDateTime::valid ? *date : GetCurrentDate();
    if (m_view->IsCalendarView()) {
        if (!date || date->GetStatus() != COleDateTime::valid)
            anchor = static_cast<CBaseViewCalendar&>(*m_view).GetFirstVisibleDate();
        if (search) {
            // Only a calendar view is remembered as the one to return to. The day count is kept
            // for the day view alone; the other types store 0.
            m_nPreviousType = current;
            m_nPreviousDays = current == viewkind::kDays ? ShownDays(*m_view) : 0;
        }
    }
    const int days = viewType == viewkind::kDays && dayCount == -1 ? uisettings::DayViewDays() : dayCount;
    std::unique_ptr<CBaseViewWnd> next =
        CreateSectionView(section::kCalendar, viewType, days, m_canvas ? m_canvas : m_view->GetParent(), ActiveViewPlace());
    if (!next) {
        // No load has run yet that could supply a result, so E_UNEXPECTED is passed instead.
        CloseSessionOnError(m_context.items, E_UNEXPECTED, kViewSessionError, TRUE);
        return FALSE;
    }
    // The search has to be in place before ReloadItems below, which fills the view.
    if (search) {
        *next->GetRunningSearch() = *search;
        next->SetSearchResults(TRUE);
    }
    CReloadItemsParamsNEW reload;
    reload.m_section = m_nSection;
    // A new window has no row in view yet: the anchor day at the hour of now, as a switch from a list.
    const COleDateTime now = GetCurrentDateTime();
    reload.m_focusDate = GetDatePart(anchor) + (now - GetDatePart(now));
    reload.m_relayout = 1;
    reload.m_viewCreated = 1;
    reload.m_folderSource = reloadfolders::kExactly;
    if (carryFolders)
        m_view->GetFolderSelection(reload.m_folders);
    if (next->IsCalendarView())
        static_cast<CBaseViewCalendar&>(*next).ShowDate(showdatereason::kChosenDate, GetDatePart(anchor),
                                                        GetDatePart(anchor));
    const HRESULT hr = next->ReloadItems(reload);
    if (!IsReloadSuccess(hr)) {
        // Only the new view is taken down; m_view has not been touched and remains the active
        // view.
        next->DestroyWindow();
        CloseSessionOnError(m_context.items, hr, kViewSessionError, TRUE);
        return FALSE;
    }
    ReplaceActiveView(std::move(next));
    ::ShowWindow(m_view->m_hWnd, SW_SHOW);
    ::SetFocus(m_view->m_hWnd);
    m_view->UpdateStatusBarCount();
    // A view of search results is temporary and must not become the stored view, which
    // GetDefaultViewType reads when a calendar folder is next opened.
    if (!m_view->IsSearchResults())
        viewsettings::SetCalendarLastView(viewType);
    return TRUE;
}
