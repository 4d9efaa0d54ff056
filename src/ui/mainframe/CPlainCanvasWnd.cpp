/*
 * Answers canvas and view requests by changing a few fields and, for many of them, adding an entry
 * to m_calls. m_section picks the slot of m_kinds and m_folders that the view methods use; while
 * it is 0, GetActiveView gives null. A section switch fills the folders in ActivateSectionManager
 * and takes the date in FinishSectionSwitch. Changes of kind go through SetCalendarKind or
 * SetSectionKind, which answer m_failWith first and give E_FAIL when the active section does not
 * fit.
 */
#include "ui/mainframe/CPlainCanvasWnd.h"

#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "items/CSearchItemsParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/mainframe/MainFrameSettings.h"

namespace {

CString Numbered(const char16_t* what, int value)
{
    CString text;
    text.Format(u"%s %d", what, value);
    return text;
}

// The plain view of the folders section follows the kind of the folder it shows.
int KindOfFolderType(int folderType)
{
    switch (folderType) {
    case foldertype::kContacts:
        return viewkind::kContactList;
    case foldertype::kNotes:
        return viewkind::kNoteDetailedList;
    case foldertype::kTasks:
        return viewkind::kTasks;
    case foldertype::kAnyItem:
        return viewkind::kDeletedItems;
    // Event folders and any type not named above get the full week.
    default:
        return viewkind::kFullWeek;
    }
}

} // namespace

// Starts with an empty rectangle, so it covers nothing until its parent sizes it.
BOOL CPlainCanvasWnd::Create(CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent,
                        id);
}

// The section indexes m_folders directly and must lie in 0 to 6. Folders in the request replace
// those of the section; without them the frame's choice is taken, and if that is empty too, the
// section keeps the folders it had.
HRESULT CPlainCanvasWnd::ActivateSectionManager(int section, CChangeActiveSectionParams* request)
{
    m_calls.push_back(Numbered(u"activate", section));
    m_section = section;
    CArray<CFolderInfo>& folders = m_folders[size_t(section)];
    if (request && request->m_folders.GetSize() > 0) {
        folders.RemoveAll();
        for (int i = 0; i < request->m_folders.GetSize(); ++i)
            folders.Add(request->m_folders[i]);
    } else {
        // The view shows what the navigation pane's tree of the section has chosen.
        CArray<CFolderInfo> chosen;
        m_frame.GetActiveFolders(chosen);
        if (chosen.GetSize() > 0)
            folders.Copy(chosen);
    }
    return S_OK;
}

HRESULT CPlainCanvasWnd::FinishSectionSwitch(BOOL focus, CChangeActiveSectionParams* request)
{
    m_calls.push_back(u"finish");
    // Only a request whose open flag is 0 counts as a reload and brings a new date; otherwise the
    // shown date stays.
    if (request && request->m_openFlag == 0) {
        ++m_viewReloads;
        m_shownDate = request->m_date;
    }
    if (focus && GetSafeHwnd())
        SetFocus();
    return S_OK;
}

HRESULT CPlainCanvasWnd::ReloadSection(const CReloadItemsParamsNEW& reload, CChangeActiveSectionParams*)
{
    CString call = Numbered(u"reload", reload.m_section);
    for (int i = 0; i < reload.m_folders.GetSize(); ++i)
        call += Numbered(u"", reload.m_folders[i].m_uid);
    m_calls.push_back(call);
    ++m_viewReloads;
    // With no active section the request is still recorded and counted, but there is no slot to
    // store it in.
    if (m_section) {
        m_folders[size_t(m_section)].Copy(reload.m_folders);
        // A single folder decides the kind, so one contacts folder switches to the contact list.
        // With several folders, or none, the former kind stays.
        if (m_section == section::kFolders && reload.m_folders.GetSize() == 1)
            m_kinds[size_t(m_section)] = KindOfFolderType(reload.m_folders[0].m_folderType);
    }
    return S_OK;
}

void CPlainCanvasWnd::OnConnectionChanged(BOOL connected, int reason)
{
    m_calls.push_back(Numbered(connected ? u"connected" : u"disconnected", reason));
    // The main window closes: the section is the one the next window opens in.
    if (reason == 9 && m_section)
        uisettings::SetLastSection(m_section);
    // Reason 9 clears the section even when connected is TRUE.
    if (reason == 9 || !connected)
        m_section = 0;
}

void CPlainCanvasWnd::EndSearch(BOOL keepFilter, BOOL)
{
    m_calls.push_back(keepFilter ? u"end search keep" : u"end search");
    // The text and the criteria of the last search are kept; only the flag behind IsSearchResults
    // falls.
    m_searching = FALSE;
}

HRESULT CPlainCanvasWnd::ApplySearch(const CSearchItemsParams& criteria)
{
    // Tested first, so a failing search is neither recorded nor allowed to replace the running
    // one.
    if (m_failWith)
        return m_failWith;
    m_calls.push_back(u"search " + criteria.m_searchText);
    m_running = criteria;
    m_searchText = criteria.m_searchText;
    m_searching = TRUE;
    return S_OK;
}

// The request is recorded before the kind is set, so m_calls holds it even when SetCalendarKind
// refuses. The number of days is kept only in that record.
HRESULT CPlainCanvasWnd::ShowDayView(int days)
{
    m_calls.push_back(Numbered(u"days", days));
    return SetCalendarKind(viewkind::kDays);
}

HRESULT CPlainCanvasWnd::SetMonthWeeks(BOOL weeksMode, int weeks)
{
    m_calls.push_back(Numbered(weeksMode ? u"weeks" : u"whole month", weeks));
    return SetCalendarKind(viewkind::kMonth);
}

HRESULT CPlainCanvasWnd::SetMonthShownDays(BOOL weekdays, BOOL weekends)
{
    CString call;
    call.Format(u"shown days %d %d", int(weekdays != FALSE), int(weekends != FALSE));
    m_calls.push_back(call);
    return SetCalendarKind(viewkind::kMonth);
}

HRESULT CPlainCanvasWnd::SetAgendaPeriod(int days)
{
    m_calls.push_back(Numbered(u"agenda", days));
    return SetCalendarKind(viewkind::kAgenda);
}

// The filter is stored only once the kind was accepted, so a refused request leaves the old one.
// Changing just the filter of a shown task view counts no reload.
HRESULT CPlainCanvasWnd::SetTaskFilter(int filter)
{
    const HRESULT hr = SetSectionKind(6, viewkind::kTasks);
    if (hr == S_OK)
        m_taskFilter = filter;
    return hr;
}

HRESULT CPlainCanvasWnd::MovePeriod(BOOL forward, BOOL alternate)
{
    m_calls.push_back(Numbered(forward ? u"next" : u"previous", alternate != FALSE));
    return m_failWith;
}

BOOL CPlainCanvasWnd::CustomizeView()
{
    m_calls.push_back(u"customize");
    return FALSE;
}

// Snippets (1), the simple list (0) and the detailed list (2) of the note views.
int CPlainCanvasWnd::GetNoteDisplayMode() const
{
    switch (GetViewKind()) {
    case viewkind::kNoteSnippets:
        return 1;
    case viewkind::kNoteSimpleList:
        return 0;
    case viewkind::kNoteDetailedList:
        return 2;
    default:
        return -1;
    }
}

// The folders section may show calendar views too, so both sections are accepted, and each
// remembers its own kind. Unlike SetSectionKind, this counts no reload.
HRESULT CPlainCanvasWnd::SetCalendarKind(int kind)
{
    if (m_failWith)
        return m_failWith;
    if (m_section != section::kCalendar && m_section != section::kFolders)
        return E_FAIL;
    m_kinds[size_t(m_section)] = kind;
    return S_OK;
}

// The given section must be the active one. Asking for the kind already shown succeeds without
// counting a reload.
HRESULT CPlainCanvasWnd::SetSectionKind(int section, int kind)
{
    if (m_failWith)
        return m_failWith;
    if (m_section != section)
        return E_FAIL;
    if (m_kinds[size_t(section)] != kind) {
        m_kinds[size_t(section)] = kind;
        ++m_viewReloads;
    }
    return S_OK;
}

BOOL CPlainCanvasWnd::IsCalendarView() const
{
    const int kind = GetViewKind();
    return kind == viewkind::kDays || kind == viewkind::kWorkWeek || kind == viewkind::kFullWeek ||
           kind == viewkind::kMonth || kind == viewkind::kAgenda;
}

// Puts the active section and a copy of its folders on one of the two history stacks. Without a
// section nothing is pushed, so no entry for section 0 arises here. clearForward matters only
// together with back.
void CPlainCanvasWnd::PublishFolderSelection(BOOL back, BOOL clearForward)
{
    if (!m_section)
        return;
    CArray<CFolderInfoEx> folders;
    for (int i = 0; i < m_folders[size_t(m_section)].GetSize(); ++i)
        folders.Add(CFolderInfoEx(m_folders[size_t(m_section)][i]));
    if (back) {
        if (clearForward)
            GetForwardHistory().RemoveAll();
        GetBackHistory().Push(m_section, folders);
    } else {
        GetForwardHistory().Push(m_section, folders);
    }
}

void CPlainCanvasWnd::ShowDate(int code, const COleDateTime& date)
{
    m_calls.push_back(Numbered(u"show date", code));
    m_shownDate = date;
}

void CPlainCanvasWnd::UpdateStatusBarCount()
{
    m_frame.SetStatusItemCount(m_folders[size_t(m_section)].GetSize());
}

LRESULT CPlainCanvasWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        CDC dc;
        // For this message wParam carries the device context, which belongs to the sender and is
        // only borrowed.
        dc.m_hDC = reinterpret_cast<HDC>(wParam);
        CRect client;
        GetClientRect(&client);
        FillWithWindowBackground(&dc, client);
        // Detached before dc goes out of scope, so that its destructor does not delete the
        // sender's context.
        dc.m_hDC = nullptr;
        return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Takes only the execution of an active-view command and reports it handled. Other notification
// codes, such as button updates, and other ids go on to the base class.
BOOL CPlainCanvasWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (code != CN_COMMAND || !mainwnd::IsActiveViewCommand(id))
        return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
    m_viewCommands.push_back(id);
    return TRUE;
}
