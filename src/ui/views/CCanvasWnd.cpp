/*
 * Hosts one section at a time in a child window: a header bar on top and the active view of the
 * current section manager below it. A section switch builds the new manager and its view first,
 * then swaps it in, loads it, sets up the header and lays the panes out. Calendar commands try the
 * Folders section first, since it may be showing a calendar folder, and go to the calendar
 * section's manager when that does not apply. Searches and view changes share the manager and the
 * header bar, so a view is fetched again from the manager after a step that may replace it.
 */
#include "ui/views/CCanvasWnd.h"

#include "ui/views/CFolderTreeSectionManager.h"
#include "ui/views/ISectionManagerMaker.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "draw/CDC.h"
#include "framework/CCmdUI.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "itemman/CItemObjMan.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ViewSession.h"
#include "ui/views/ViewSettings.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <optional>

namespace {

constexpr HRESULT kNoSuitableSection = QRVN_E_INVALID_DATA;  // 0x80040552
constexpr HRESULT kViewNotSwitched = QRVN_E_INTERNAL;        // 0x80040553
// WS_CLIPCHILDREN keeps the background fill of this window from painting over the header bar and
// the view.
constexpr DWORD kCanvasStyle = 0x56000000; // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN

// The date a day view of one day shows in the header; null for every other view.
std::optional<COleDateTime> HeaderDate(CBaseViewWnd* view)
{
    // A null view also ends here, because dynamic_cast of null gives null. A day view showing 3
    // days has kind 1 too, so the period length has to be checked as well.
    auto* calendar = dynamic_cast<CBaseViewCalendar*>(view);
    if (!calendar || calendar->GetViewKind() != 1 || calendar->GetShownPeriod().DayCount() != 1)
        return std::nullopt;
    return calendar->GetFirstShownDate();
}

// The main window's ribbon: its day button shows the day count.
void SetDayButtonLabel(int days)
{
    const HWND main = GetMainFrameHwnd();
    if (!main)
        return;
    const CString label = CCanvasWnd::DayButtonLabel(days);
    // Looks only at direct children of the main window. FromHandlePermanent gives an object only
    // for windows already attached to one, so other children come back as null and are passed
    // over.
    for (HWND child = ::GetWindow(main, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* ribbon = dynamic_cast<CMFCRibbonBar*>(CWnd::FromHandlePermanent(child));
        if (!ribbon)
            continue;
        // The button can sit in more than one category, so the loop goes on after the first hit
        // and relabels one per category.
        for (int i = 0; i < ribbon->GetCategoryCount(); ++i)
            if (CMFCRibbonBaseElement* button = ribbon->GetCategory(i)->FindByID(cmd::kDayView))
                button->SetText(label.GetString());
        // The label's width changes with the count ("Day" against "14 Days"), so the ribbon has to
        // be laid out again.
        ribbon->RecalcLayout();
    }
}

COleDateTime RequestDate(const CChangeActiveSectionParams* request)
{
    // A zero date is a valid OLE date (30 December 1899) but counts as "not given" here. A missing
    // request, an invalid date and a zero date all lead to today.
    if (request && request->m_date.GetStatus() == COleDateTime::valid && request->m_date.m_dt != 0)
        return request->m_date;
    return GetCurrentDate();
}

// Appends only. Without a request the list stays empty, and ActivateSectionManager takes an empty
// list as the cue to ask the view for its own selection.
void CopyRequestFolders(const CChangeActiveSectionParams* request, CReloadItemsParamsNEW& reload)
{
    if (!request)
        return;
    for (int i = 0; i < request->m_folders.GetSize(); ++i)
        reload.m_folders.Add(request->m_folders[i]);
}

} // namespace

CCanvasWnd::CCanvasWnd(CItemObjMan* items, const ICalendarViewMaker* calendarViews)
    : m_items(items), m_calendarViews(calendarViews)
{
}

CCanvasWnd::~CCanvasWnd()
{
    // The manager and its views go while the header bar still exists. Left to the members' own
    // destruction, which runs in reverse order of declaration, the header bar would go first.
    m_manager.reset();
    if (m_infoPane.m_hWnd)
        m_infoPane.DestroyWindow();
}

BOOL CCanvasWnd::Create(CWnd* parent, UINT id)
{
    // The window starts with an empty rectangle and gets its real size later through WM_SIZE;
    // LayoutPanes ignores a size of 0 by 0.
    return CreateEx(0, CBaseWnd::BaseClassName(), u"", kCanvasStyle, RECT{0, 0, 0, 0}, parent, id);
}

int CCanvasWnd::GetActiveSection() const
{
    // 0 stands for "no section"; it cannot clash with a real one, since ActivateSectionManager
    // accepts nothing below the Folders section.
    return m_manager ? m_manager->GetSection() : 0;
}

ICanvasView* CCanvasWnd::GetActiveView()
{
    return m_manager ? m_manager->GetActiveView() : nullptr;
}

BOOL CCanvasWnd::IsSessionOpen() const
{
    return m_items && m_items->IsConnected();
}

CViewContext CCanvasWnd::SessionContext(const CString& userName) const
{
    CViewContext context;
    // Without a session the context stays as constructed, and the database manager is not touched.
    if (!IsSessionOpen())
        return context;
    const CDbManager& db = m_items->GetDbManager();
    context.items = m_items;
    context.userName = ViewUserOf(db, userName);
    // The level is read for the resolved name, not for the argument, so an empty argument still
    // gets the access level of the user it resolves to.
    context.accessLevel = AccessLevelOf(db, context.userName);
    return context;
}

// The result is never null: the maker is asked only for sections other than calendar and folders,
// and when there is no maker or it makes nothing, a plain list manager is used.
std::unique_ptr<CBaseSectionManager> CCanvasWnd::MakeManager(int section) const
{
    if (section == section::kCalendar)
        return std::make_unique<CCalendarSectionManager>(m_calendarViews);
    if (section == section::kFolders)
        return std::make_unique<CFolderTreeSectionManager>(m_calendarViews, m_sectionManagers);
    if (m_sectionManagers)
        if (std::unique_ptr<CBaseSectionManager> made = m_sectionManagers->MakeSectionManager(section))
            return made;
    return std::make_unique<CListSectionManager>(section, m_sectionManagers);
}

CCalendarSectionManager* CCanvasWnd::CalendarManager()
{
    // The static_cast relies on MakeManager creating a CCalendarSectionManager for this section
    // number and nothing else. A change there must keep that true.
    return m_manager && m_manager->GetSection() == section::kCalendar
               ? static_cast<CCalendarSectionManager*>(m_manager.get())
               : nullptr;
}

CString CCanvasWnd::DayButtonLabel(int days)
{
    CString label(u"Day");
    if (days != 1)
        label.Format(u"%d Days", days);
    return label;
}

CString CCanvasWnd::ViewCaption(int viewType)
{
    switch (viewType) {
    case 1: return u"Day";
    case 2: return u"Work Week";
    case 3: return u"Week";
    case 4: return u"Month";
    case 5: case 6: case 7: case 10: return u"Contacts";
    case 8: case 9: case 12: return u"Notes";
    case 11: return u"Events";
    case 13: return u"Tasks";
    case 14: return u"Deleted Items";
    case 15: return u"Agenda";
    default: return CString();
    }
}

// Works from the current state of the manager, so it has to run after a view was switched or
// reloaded. With no manager or view it sets type 0 and an empty caption.
void CCanvasWnd::SetUpHeader()
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    const int type = view ? view->GetViewKind() : 0;
    CString caption = ViewCaption(type);
    // Type 1 covers one day and several: a count of 3 gives "3 Days". In the Folders section there
    // is no calendar manager, so the caption stays "Day" unless the view brings its own.
    if (type == 1)
        if (CCalendarSectionManager* calendar = CalendarManager())
            caption = DayButtonLabel(calendar->MultiDayCount());
    m_infoPane.SetUpForView(type, caption);
    // A view that captions its own header (a calendar view's shown period) keeps its caption; a day
    // view of one day shows its date, fitted to the room.
    if (view && !view->GetHeaderCaption().IsEmpty()) {
        // The optional must outlive the call below, because SetCaption gets a pointer into it.
        const std::optional<COleDateTime> date = HeaderDate(view);
        m_infoPane.SetCaption(view->GetHeaderCaption(), date ? &*date : nullptr);
    }
}

BOOL CCanvasWnd::FocusSearchBox()
{
    return m_infoPane.FocusSearchBox();
}

// Clears the view's context first, then lets the manager deactivate if asked, and only then
// deletes it. The step in the middle needs a living manager, so the order matters.
void CCanvasWnd::DeleteManager(BOOL deactivate)
{
    if (!m_manager)
        return;
    if (CBaseViewWnd* view = m_manager->GetActiveView())
        view->ClearContext();
    if (deactivate)
        m_manager->Deactivate();
    m_manager.reset();
}

HRESULT CCanvasWnd::ActivateSectionManager(int section, CChangeActiveSectionParams* request)
{
    m_infoPane.SetSearchMode(0);
    // Asking for the section already shown is refused like a number out of range; a caller that
    // wants fresh items uses ReloadSection instead.
    if ((m_manager && m_manager->GetSection() == section) || section < section::kFolders || section > section::kTasks)
        return QLOG_ERROR(kNoSuitableSection, CString(u"No section to activate"));
    // The new manager stays in a local variable until its view exists. If that fails, m_manager
    // still holds the old section and the canvas goes on showing it.
    std::unique_ptr<CBaseSectionManager> next = MakeManager(section);
    if (m_manager && section == section::kFolders)
        if (CBaseViewWnd* old = m_manager->GetActiveView(); old && old->m_hWnd) {
            const int type = old->GetViewKind();
            // Remembers the look of the view being left when the switch goes to the Folders
            // section. A calendar view showing search results is left out, since its type came
            // from the search and not from the user's choice of view.
            if (type >= 1 && type <= 15 && !(m_manager->GetSection() == section::kCalendar && old->IsSearchResults()))
                WriteProfileInt(CBaseSectionManager::ViewTypeProfileName(type), u"LView", type);
        }
    const BOOL open = IsSessionOpen();
    // The user's own access level on this road too, as on a session opening.
    CBaseViewWnd* previousView = m_manager ? m_manager->GetActiveView() : nullptr;
    // Carries the user of the view being left over to the new one; with no earlier view the name
    // is empty and SessionContext resolves it. It must come before ActivateView so that the view
    // is made with its context set.
    next->SetViewContext(SessionContext(previousView ? previousView->GetUserName() : CString()));
    if (!next->ActivateView(this, request, 0))
        return QLOG_ERROR(kViewNotSwitched, CString(u"The section's view could not be made"));
    // The old manager is kept alive apart while the new one takes its place, because ReloadSection
    // and SetUpHeader work on m_manager. It is deactivated and freed once the new section is
    // loaded.
    std::unique_ptr<CBaseSectionManager> previous = std::move(m_manager);
    m_manager = std::move(next);
    if (CBaseViewWnd* view = m_manager->GetActiveView()) {
        if (open) {
            CReloadItemsParamsNEW reload;
            reload.m_section = section;
            reload.m_folderSource = reloadfolders::kExactly;
            reload.m_focusDate = RequestDate(request);
            // A request with open flag 0 prepares the view without loading its items;
            // FinishSectionSwitch loads them later. Without a request they are loaded at once.
            reload.m_loadItems = request ? request->m_openFlag : 1;
            CopyRequestFolders(request, reload);
            // Folders named in the request win; only when there are none is the view's own
            // selection used.
            if (reload.m_folders.GetSize() == 0)
                view->GetFolderSelection(reload.m_folders);
            // A failed load is logged but does not undo the switch: the new section stays and the
            // method still returns 0.
            if (const HRESULT hr = ReloadSection(reload, request); FAILED(hr))
                QLOG_ERROR(hr, CString(u"The section's view could not be loaded"));
        } else {
            view->ClearContext();
        }
    }
    SetUpHeader();
    if (previous)
        previous->Deactivate();
    previous.reset();
    LayoutToClient();
    if (open)
        if (CBaseViewWnd* view = m_manager->GetActiveView(); view && view->m_hWnd)
            ::SetFocus(view->m_hWnd);
    return 0;
}

// Second half of a switch made with open flag 0. With another flag, or without a request, nothing
// is reloaded and only the focus may move. The focus moves even when the reload failed, and the
// reload's result is what is returned.
HRESULT CCanvasWnd::FinishSectionSwitch(BOOL focus, CChangeActiveSectionParams* request)
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    if (!view)
        return 0;
    HRESULT hr = 0;
    if (request && request->m_openFlag == 0) {
        CReloadItemsParamsNEW reload;
        reload.m_loadItems = 1;
        reload.m_section = m_manager->GetSection();
        reload.m_focusDate = RequestDate(request);
        reload.m_folderSource = reloadfolders::kExactly;
        view->GetFolderSelection(reload.m_folders);
        hr = ReloadSection(reload, request);
        if (FAILED(hr))
            QLOG_ERROR(hr, CString(u"The view could not be reloaded"));
    }
    if (focus && view->m_hWnd)
        ::SetFocus(view->m_hWnd);
    return hr;
}

// The header and the item count are brought up to date whether or not the reload succeeded; the
// manager's result is passed on for the caller to log.
HRESULT CCanvasWnd::ReloadSection(const CReloadItemsParamsNEW& reload, CChangeActiveSectionParams*)
{
    if (!m_manager)
        return 0;
    const HRESULT hr = m_manager->ReloadView(reload, FALSE);
    SetUpHeader();
    if (CBaseViewWnd* view = m_manager->GetActiveView())
        view->UpdateStatusBarCount();
    return hr;
}

void CCanvasWnd::OnConnectionChanged(BOOL connected, int reason)
{
    // Returns at once, so the window is neither enabled nor repainted on this road.
    if (reason == 9 || reason == 10) {
        DeleteManager(TRUE);
        return;
    }
    if (connected) {
        CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
        // The view needs the new session's context before ReloadItems below asks for items.
        if (m_manager)
            m_manager->SetViewContext(SessionContext(view ? view->GetUserName() : CString()));
        if (view) {
            // For reason 2 the table is emptied and its fonts refreshed before the new items
            // arrive.
            if (reason == 2) {
                view->ClearActiveTable();
                if (CBaseTable* table = view->GetActiveTable())
                    table->RefreshFonts();
            }
            CReloadItemsParamsNEW reload;
            reload.m_section = m_manager->GetSection();
            reload.m_focusDate = GetCurrentDate();
            reload.m_sessionOpened = reason == 1 || reason == 2;
            reload.m_reloadSettings = reason == 7;
            reload.m_folderSource = reloadfolders::kExactly;
            view->GetFolderSelection(reload.m_folders);
            const HRESULT hr = view->ReloadItems(reload);
            // The status bar count is updated only when HandleReloadResult accepts the outcome of
            // the reload.
            if (HandleReloadResult(m_items, hr, m_hWnd))
                view->UpdateStatusBarCount();
        }
    } else {
        // Reason 11 passes FALSE, so the manager is deleted without being deactivated.
        DeleteManager(reason != 11);
        m_infoPane.SetUpForView(0, CString());
    }
    if (m_hWnd) {
        ::EnableWindow(m_hWnd, connected);
        // A window opened on the session (reason 1) is painted whole by its first paint, which follows:
        // drawn at once too, the view was drawn twice before the window was first on screen.
        const UINT now = reason == 1 ? 0u : UINT(RDW_UPDATENOW);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, now | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        // Fetched again because the branches above may have deleted the manager; a pointer kept
        // from before could then be stale.
        CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
        if (connected && view && view->m_hWnd) {
            CBaseTable* table = view->GetActiveTable();
            // Moving the focus to the view would take it from a cell being edited in place, so an
            // open edit keeps it.
            if (!table || !table->IsInplaceEditing())
                ::SetFocus(view->m_hWnd);
        }
    }
}

void CCanvasWnd::LayoutToClient()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    LayoutPanes(client.Width(), client.Height());
}

// Needs a view with a window; without one the header bar is not moved either. WM_SIZE and
// LayoutToClient both end here.
void CCanvasWnd::LayoutPanes(int width, int height)
{
    if (width == 0 && height == 0)
        return;
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    if (!view || !view->m_hWnd)
        return;
    // The header never gets more than the window has, so the view's height cannot go negative:
    // with a fixed height of 30 and a window 20 high, the header takes 20 and the view 0.
    const int header = std::min(height, CInfoPaneWnd::FixedHeight());
    if (m_infoPane.m_hWnd) {
        ::MoveWindow(m_infoPane.m_hWnd, 0, 0, width, header, TRUE);
        if (!::IsWindowVisible(m_infoPane.m_hWnd))
            ::ShowWindow(m_infoPane.m_hWnd, SW_SHOW);
    }
    ::MoveWindow(view->m_hWnd, 0, header, width, height - header, TRUE);
}

void CCanvasWnd::OnSysColorChange()
{
    // Header and tables hold their own colours, so each is updated before the repaint below draws
    // with them.
    m_infoPane.UpdateColors(FALSE);
    if (m_manager)
        if (CBaseViewWnd* view = m_manager->GetActiveView())
            for (int i = 0; i < view->GetTableCount(); ++i)
                view->GetTable(i)->UpdateColors();
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- Search ----

void CCanvasWnd::GetSearchText(CString& text)
{
    text = m_infoPane.GetSearchText();
}

// Takes one of three roads: the calendar section's event list, the event list of a calendar
// folder, or the current view reloaded in place. In each, the criteria are handed over before the
// view reads its items.
HRESULT CCanvasWnd::ApplySearch(const CSearchItemsParams& criteria)
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    if (!view)
        return QLOG_ERROR(kNoSuitableSection, CString(u"No view to search"));
    m_infoPane.SetSearchMode(1);
    // The calendar shows its results in the event list, which reads them as it is shown; a list reads
    // them again.
    CCalendarSectionManager* calendar = view->IsCalendarView() ? CalendarManager() : nullptr;
    if (calendar) {
        // Stores the view type before the switch to the event list; afterwards the active view
        // would report the event list instead.
        viewsettings::SetCalendarLastView(view->GetViewKind());
        CBaseViewCalendar& list = calendar->EventListView();
        *list.GetRunningSearch() = criteria;
        // Criteria and flag are set on the event list before it is shown, because showing it is
        // what reads the results.
        list.SetSearchResults(TRUE);
        if (!calendar->ShowEventListView(this))
            return QLOG_ERROR(kViewNotSwitched, CString(u"The event list could not be shown"));
        view = m_manager->GetActiveView();
    } else if (auto* folders = FolderManager();
               folders && CFolderTreeSectionManager::SectionOfViewType(view->GetViewKind()) == section::kCalendar &&
               view->GetViewKind() != viewkind::kEventList) {
        // A calendar folder's results in its event list, as in the calendar section.
        viewsettings::SetCalendarLastView(view->GetViewKind());
        if (!folders->ChangeView(viewkind::kEventList, TRUE, -1, TRUE, nullptr, &criteria))
            return QLOG_ERROR(kViewNotSwitched, CString(u"The event list could not be shown"));
        view = m_manager->GetActiveView();
    } else {
        *view->GetRunningSearch() = criteria;
        // The flag must be set before the reload, otherwise the view would reload as if no search
        // were running.
        view->SetSearchResults(TRUE);
        view->ReloadShownFolders(FALSE);
    }
    SetUpHeader();
    LayoutToClient();
    return 0;
}

// Leaves search mode and, unless the results are kept, goes back to the calendar view shown before
// the search. If there is no such view or it cannot be restored, the current one is reloaded when
// asked.
void CCanvasWnd::EndSearch(BOOL keepResults, BOOL reload)
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    if (!view)
        return;
    // Read before the flag is cleared below; it decides whether there was a search to end at all.
    const BOOL searching = view->IsSearchResults();
    m_infoPane.SetSearchMode(0);
    if (!keepResults)
        view->SetSearchResults(FALSE);
    if (!searching)
        return;
    CCalendarSectionManager* calendar = CalendarManager();
    if (keepResults) {
        if (calendar)
            calendar->m_nPreviousType = calendar->m_nPreviousDays = 0;
        return;
    }
    if (auto* folders = FolderManager(); folders && folders->m_nPreviousType != 0) {
        const int type = folders->m_nPreviousType;
        const int days = folders->m_nPreviousDays;
        // The values are copied and zeroed before the switch, so the return is tried once and a
        // failed one is not repeated by the next call.
        folders->m_nPreviousType = folders->m_nPreviousDays = 0;
        // Only the day view takes a count, and a stored 0 becomes 1. On failure control falls
        // through: the calendar manager is null in this section, so the reload at the end is what
        // remains.
        if (ChangeFolderCalendarView(type, type == viewkind::kDays ? std::clamp(days, 1, 14) : -1) == 0)
            return;
    }
    if (calendar && calendar->m_nPreviousType != 0) {
        const int type = calendar->m_nPreviousType;
        const int days = calendar->m_nPreviousDays;
        calendar->m_nPreviousType = calendar->m_nPreviousDays = 0;
        switch (type) {
        case 1: ShowDayView(std::clamp(days, 1, 14)); return;
        case 2: ShowWorkWeekView(); return;
        case 3: ShowFullWeekView(); return;
        case 4: ShowMonthView(); return;
        case 15: ShowAgendaView(); return;
        default: break;
        }
    }
    if (reload)
        view->ReloadShownFolders(FALSE);
}

// ---- Calendar commands ----

HRESULT CCanvasWnd::RunCalendarCommand(const std::function<BOOL(CCalendarSectionManager&)>& command)
{
    CCalendarSectionManager* calendar = CalendarManager();
    if (!calendar)
        return kNoSuitableSection;
    m_infoPane.SetSearchMode(0);
    if (CBaseViewWnd* view = calendar->GetActiveView())
        view->SetSearchResults(FALSE);
    calendar->SetViewContext(SessionContext(calendar->GetActiveView() ? calendar->GetActiveView()->GetUserName()
                                                                      : CString()));
    if (!command(*calendar))
        return kViewNotSwitched;
    SetUpHeader();
    LayoutToClient();
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

CFolderTreeSectionManager* CCanvasWnd::FolderManager()
{
    return m_manager && m_manager->GetSection() == section::kFolders
               ? dynamic_cast<CFolderTreeSectionManager*>(m_manager.get())
               : nullptr;
}

// kNoSuitableSection is a signal here, not a failure: callers go on to the calendar section's
// manager only on that value. Success or kViewNotSwitched ends the command, so a new error code
// here must stay different from it.
HRESULT CCanvasWnd::ChangeFolderCalendarView(int viewType, int days)
{
    CFolderTreeSectionManager* folders = FolderManager();
    CBaseViewWnd* view = folders ? folders->GetActiveView() : nullptr;
    if (!view || CFolderTreeSectionManager::SectionOfViewType(view->GetViewKind()) != section::kCalendar)
        return kNoSuitableSection;
    m_infoPane.SetSearchMode(0);
    if (!folders->ChangeView(viewType, TRUE, days, FALSE, nullptr, nullptr))
        return kViewNotSwitched;
    SetUpHeader();
    LayoutToClient();
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

HRESULT CCanvasWnd::ShowDayView(int days)
{
    if (IsSessionOpen())
        if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kDays, std::clamp(days, 1, 14)); hr != kNoSuitableSection) {
            if (hr == 0)
                uisettings::SetDayViewDays(std::clamp(days, 1, 14));
            return hr;
        }
    // Outside the calendar section, or without a session, the command quietly does nothing and
    // reports success.
    if (!IsSessionOpen() || !CalendarManager())
        return 0;
    const HRESULT hr = RunCalendarCommand(
        [this, days](CCalendarSectionManager& calendar) { return calendar.ShowMultiDayView(this, days, 1, nullptr); });
    if (hr == 0) {
        const int count = std::clamp(days, 1, 14);
        uisettings::SetDayViewDays(count);
        // Stored and shown only after the switch worked, so the ribbon and the setting keep the
        // old count on failure.
        SetDayButtonLabel(count);
    }
    return hr;
}

HRESULT CCanvasWnd::ShowWorkWeekView()
{
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kWorkWeek, -1); hr != kNoSuitableSection)
        return hr;
    // The 2 here, like the 3 in ShowFullWeekView, is the same view type number that EndSearch maps
    // back to these commands.
    return RunCalendarCommand(
        [this](CCalendarSectionManager& calendar) { return calendar.ShowMultiDayView(this, 7, 2, nullptr); });
}

HRESULT CCanvasWnd::ShowFullWeekView()
{
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kFullWeek, -1); hr != kNoSuitableSection)
        return hr;
    return RunCalendarCommand(
        [this](CCalendarSectionManager& calendar) { return calendar.ShowMultiDayView(this, 7, 3, nullptr); });
}

HRESULT CCanvasWnd::ShowMonthView()
{
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kMonth, -1); hr != kNoSuitableSection)
        return hr;
    return RunCalendarCommand([this](CCalendarSectionManager& calendar) { return calendar.ShowMonthView(this, nullptr); });
}

HRESULT CCanvasWnd::ShowAgendaView()
{
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kAgenda, -1); hr != kNoSuitableSection)
        return hr;
    return RunCalendarCommand(
        [this](CCalendarSectionManager& calendar) { return calendar.ShowAgendaView(this, nullptr, -1); });
}

HRESULT CCanvasWnd::ShowEventListView()
{
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kEventList, -1); hr != kNoSuitableSection)
        return hr;
    return RunCalendarCommand([this](CCalendarSectionManager& calendar) { return calendar.ShowEventListView(this); });
}

HRESULT CCanvasWnd::RunMonthLayoutCommand(UINT command)
{
    if (!IsSessionOpen())
        return 0;
    // The month view has to be the active one before the command is sent, since the command goes
    // to whatever view is active.
    const HRESULT hr = ShowMonthView();
    if (hr != 0)
        return hr;
    // The month view answers its own week and weekday commands; a plain stand-in ignores them.
    if (CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr)
        view->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr);
    return 0;
}

HRESULT CCanvasWnd::SetMonthWeeks(BOOL weeksMode, int weeks)
{
    // The week commands follow each other by number: 3 weeks gives 32881 + 2 = 32883. The clamp to
    // 10 gives at most 32890, just short of 32891, the whole month.
    return RunMonthLayoutCommand(weeksMode ? cmd::kOneWeek + UINT(std::clamp(weeks, 1, 10) - 1) : cmd::kFullMonth);
}

HRESULT CCanvasWnd::SetMonthShownDays(BOOL weekdays, BOOL weekends)
{
    // Equal flags mean all days, so switching both off shows everything rather than an empty
    // month.
    return RunMonthLayoutCommand(weekdays == weekends ? cmd::kAllDays
                                 : weekdays           ? cmd::kWeekdaysOnly
                                                      : cmd::kWeekendsOnly);
}

HRESULT CCanvasWnd::SetAgendaPeriod(int days)
{
    if (!IsSessionOpen())
        return 0;
    // A count of 0 or less becomes 1 day. Here the count is stored only after the Folders section
    // has really changed its view.
    if (const HRESULT hr = ChangeFolderCalendarView(viewkind::kAgenda, std::max(1, days)); hr != kNoSuitableSection) {
        if (hr == 0)
            uisettings::SetAgendaDays(std::max(1, days));
        return hr;
    }
    return RunCalendarCommand(
        [this, days](CCalendarSectionManager& calendar) { return calendar.ShowAgendaView(this, nullptr, days); });
}

// ---- Other sections' view types ----

HRESULT CCanvasWnd::SetListViewKind(int section, int type)
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    // The Folders section takes the look of the kind of folder it shows.
    const bool folders = view && m_manager->GetSection() == section::kFolders &&
                         CFolderTreeSectionManager::SectionOfViewType(view->GetViewKind()) == section;
    // Accepts either the section itself or the Folders section while it shows a folder of that
    // kind.
    if (!view || (m_manager->GetSection() != section && !folders))
        return kNoSuitableSection;
    if (type == view->GetViewKind())
        return 0;
    // A refusal stops the command only in the Folders section; elsewhere it goes on with the
    // active view and reloads it.
    if (!m_manager->SetListViewType(type) && folders)
        return kViewNotSwitched;
    view = m_manager->GetActiveView(); // the Folders section makes a new view
    if (!view)
        return kViewNotSwitched;
    CRect client;
    view->GetClientRect(&client);
    // Fits the tables to the view's present size; nothing on this road calls LayoutPanes to do it.
    view->LayoutTables(client.Width(), client.Height(), TRUE);
    m_infoPane.SetSearchMode(0);
    view->SetSearchResults(FALSE);
    const HRESULT hr = view->ReloadShownFolders(FALSE);
    // Leaves before the type is stored, so a view that could not be loaded is not remembered as
    // the last one.
    if (!IsReloadSuccess(hr))
        return hr;
    SetUpHeader();
    // Only contacts and notes reach this method, through the two setters below, so the else branch
    // means notes. A third section would need its own setting here.
    if (section == section::kContacts)
        viewsettings::SetContactsLastView(type);
    else
        viewsettings::SetNotesLastView(type);
    if (view->m_hWnd)
        ::SetFocus(view->m_hWnd);
    return 0;
}

HRESULT CCanvasWnd::SetContactViewKind(int kind)
{
    // A number that is not a contacts view falls back to 5 instead of failing, so 8 is treated as
    // 5.
    const int type = (kind == 5 || kind == 6 || kind == 7 || kind == 10) ? kind : 5;
    return SetListViewKind(section::kContacts, type);
}

HRESULT CCanvasWnd::SetNoteViewKind(int kind)
{
    // Here the fallback is 8, the first of the notes views.
    const int type = (kind == 8 || kind == 9 || kind == 12) ? kind : 8;
    return SetListViewKind(section::kNotes, type);
}

HRESULT CCanvasWnd::SetTaskFilter(int filter)
{
    CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr;
    if (!view || m_manager->GetSection() != section::kTasks)
        return 0;
    // Compares with the stored filter, so choosing the same one again costs no reload and leaves a
    // running search alone.
    if (viewsettings::TasksFilter() == filter)
        return 0;
    m_infoPane.SetSearchMode(0);
    // Kept for the way back: the view must hold the new filter while it reloads, and gets the old
    // one again if that fails. The settings are written only after success.
    const int before = view->GetTaskFilter();
    view->TakeTaskFilter(filter);
    const HRESULT hr = view->ReloadShownFolders(FALSE);
    if (!IsReloadSuccess(hr)) {
        view->TakeTaskFilter(before);
        return hr;
    }
    viewsettings::SetTasksLastView(view->GetViewKind());
    viewsettings::SetTasksFilter(filter);
    SetUpHeader(); // the caption names the filter
    if (view->m_hWnd)
        ::SetFocus(view->m_hWnd);
    return 0;
}


// ---- Window ----

void CCanvasWnd::FillWithThemeBackground(HDC hdc)
{
    CDC dc;
    dc.m_hDC = hdc;
    CRect client;
    GetClientRect(&client);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_WINDOW));
    // The handle belongs to the caller. It is taken out again so that the local CDC does not still
    // hold it when it is destroyed.
    dc.m_hDC = nullptr;
}

LRESULT CCanvasWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        // Returning -1 from WM_CREATE makes the creation of the window fail, so a canvas without
        // its header bar does not come into being.
        if (result == -1 || !m_infoPane.Create(this))
            return -1;
        ::ShowWindow(m_infoPane.m_hWnd, SW_SHOW);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        LayoutPanes(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        // The canvas itself takes no input; focus given to it is handed to the view if there is
        // one.
        if (CBaseViewWnd* view = m_manager ? m_manager->GetActiveView() : nullptr; view && view->m_hWnd)
            ::SetFocus(view->m_hWnd);
        return result;
    }
    case WM_ERASEBKGND:
        FillWithThemeBackground(reinterpret_cast<HDC>(wParam));
        // TRUE tells Windows that the background is done, so it does not erase it again.
        return TRUE;
    case WM_PAINT: {
        // What no view covers (no database open, or while one is opened or upgraded) is the theme's
        // background, not the drawn-window base's system white.
        CPaintDC dc(m_hWnd);
        FillWithThemeBackground(dc.m_hDC);
        return 0;
    }
    case WM_DESTROY:
        // WM_DESTROY reaches the parent before its children are destroyed, so the manager and its
        // views are freed while their windows still exist. Deactivate is not called here;
        // DeleteManager is the road that does so.
        m_manager.reset();
        return CBaseWnd::WindowProc(message, wParam, lParam);
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
