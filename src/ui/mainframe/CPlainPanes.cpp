/*
 * Holds the state behind the main window's side panes and shows it in simple windows. A click in
 * the sections pane only asks the frame to activate a section; the highlight moves when
 * SetActiveSection is called. The navigation bar turns its active tab into a section and the
 * section into a slot of m_selected, from which its folder and node queries answer. The support
 * pane is one window with three part flags. Saved and loaded state passes through the settings,
 * while several navigation and support commands are only recorded in m_calls.
 */
#include "ui/mainframe/CPlainPanes.h"

#include "items/CDbFolderGroupObj.h"
#include "core/paths/Profile.h"
#include "draw/CDC.h"
#include "featurepack/CFrameWndEx.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/mainframe/MainFrameSettings.h"
#include "ui/mainframe/MainWindowSettings.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/SectionsOrder.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

const char16_t* SectionName(int section)
{
    switch (section) {
    case section::kFolders:
        return u"Folders";
    case section::kCalendar:
        return u"Calendar";
    case section::kContacts:
        return u"Contacts";
    case section::kNotes:
        return u"Notes";
    case section::kTasks:
        return u"Tasks";
    default:
        return u"";
    }
}

} // namespace

// 45 pixels at 96 DPI, scaled by the system DPI: 90 at 192. Painting and hit testing both use it,
// so a click lands on the button that was drawn there.
int CPlainSectionsPane::ButtonHeight()
{
    return MulDiv(45, int(GetDpiForSystem()), 96);
}

LRESULT CPlainSectionsPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_order is null until the bar's Create sets it; until then the messages go to the plain
    // pane.
    if (message == WM_LBUTTONDOWN && m_order) {
        // The vertical position divided by the height gives the button: at 96 DPI, y = 100 gives
        // index 2, the third one. The cast to short keeps the coordinate's sign.
        const int index = int(short(HIWORD(lParam))) / ButtonHeight();
        if (index >= 0 && index < int(m_order->size()))
            if (IMainFrame* frame = GetMainFrame())
                frame->ActivateSection((*m_order)[size_t(index)], FALSE, nullptr);
        // A click below the last button is swallowed as well.
        return 0;
    }
    if (message == WM_PAINT && m_order) {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        FillWithWindowBackground(&dc, client);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.SetBkMode(TRANSPARENT);
        const int height = ButtonHeight();
        for (size_t i = 0; i < m_order->size(); ++i) {
            // Buttons are stacked from the top without gaps; at 96 DPI the second one covers 45 to
            // 90.
            CRect button(client.left, int(i) * height, client.right, int(i + 1) * height);
            const bool active = m_active && *m_active == (*m_order)[i];
            if (active && manager)
                dc.FillSolidRect(&button, manager->m_clrHighlight);
            dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(CString(SectionName((*m_order)[i])), &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        }
        return 0;
    }
    return CPlainPane::WindowProc(message, wParam, lParam);
}

BOOL CPlainSectionsBar::Create(CFrameWndEx* frame, int width, BOOL visible)
{
    // The buttons in the user's order: Ctrl+1 .. Ctrl+5 follow it.
    const std::array<int, 5> kinds = ReadSectionsOrder();
    // The stored order holds kinds, while the rest of the bar works with section numbers, so each
    // is converted here.
    std::transform(kinds.begin(), kinds.end(), m_order.begin(), SectionOfKind);
    // The pane reads the bar's own members through these pointers, so later changes need only a
    // repaint, and the bar must stay in place as long as the pane uses them.
    m_pane.m_order = &m_order;
    m_pane.m_active = &m_active;
    // The rectangle is at least one pixel wide even for a width of 0; the minimum size takes the
    // width as given.
    return m_pane.CreatePane(u"Sections", frame, CRect(0, 0, std::max(width, 1), 300), kControlId, CSize(width, 100),
                             visible);
}

// A section without a button is refused and the old one stays active. Before the window exists the
// value is just stored, and the first paint picks it up.
BOOL CPlainSectionsBar::SetActiveSection(int section)
{
    if (std::find(m_order.begin(), m_order.end(), section) == m_order.end())
        return FALSE;
    m_active = section;
    if (m_pane.GetSafeHwnd())
        m_pane.Invalidate();
    return TRUE;
}

void CPlainSectionsBar::RebuildButtons(int activeSection)
{
    const std::array<int, 5> kinds = ReadSectionsOrder();
    std::transform(kinds.begin(), kinds.end(), m_order.begin(), SectionOfKind);
    // The repaint happens in there, and only if the section is part of the new order.
    SetActiveSection(activeSection);
}

// Gives 0 for an index without a button.
int CPlainSectionsBar::GetSectionAt(int index) const
{
    return index >= 0 && index < int(m_order.size()) ? m_order[size_t(index)] : 0;
}

// The pane is created hidden and, unlike the support and preview panes, is not docked here.
BOOL CPlainNavigationBar::Create(CFrameWndEx* frame, const RECT& rect, UINT id)
{
    return m_pane.CreatePane(u"Navigation", frame, rect, id, CSize(kMinWidth, 200), FALSE);
}

int CPlainNavigationBar::TabIndexOfSection(int section) const
{
    const auto found = std::find(m_tabs.begin(), m_tabs.end(), section);
    return found == m_tabs.end() ? -1 : int(found - m_tabs.begin());
}

// An unknown tab is refused and leaves the active one. The window text is set before the repaint
// because the pane paints its caption from it.
BOOL CPlainNavigationBar::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= int(m_tabs.size()))
        return FALSE;
    m_activeTab = tab;
    if (m_pane.GetSafeHwnd()) {
        m_pane.SetWindowText(SectionName(m_tabs[size_t(tab)]));
        m_pane.Invalidate();
    }
    return TRUE;
}

// 0 stands for no section, and the folder queries below take it as nothing selected.
int CPlainNavigationBar::SectionOfTab(int tab) const
{
    return tab >= 0 && tab < int(m_tabs.size()) ? m_tabs[size_t(tab)] : 0;
}

// The section commands follow the tabs' positions, not fixed sections: kFoldersSection + 2 gives
// whatever section stands in the third tab. An id outside the tabs falls back to the calendar.
int CPlainNavigationBar::SectionFromCommand(UINT command) const
{
    const int index = int(command) - int(cmd::kFoldersSection);
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : section::kCalendar;
}

// Appends without clearing, so the caller passes an empty array. Nothing is added when no folder
// is selected, and the plain canvas then keeps its former folders.
void CPlainNavigationBar::GetActiveFolders(CArray<CFolderInfo>& folders) const
{
    if (const CFolderInfo* selected = GetSelectedFolder())
        folders.Add(*selected);
}

// A uid of 0 marks an empty slot. The pointer leads into m_selected, so its contents change with
// the next selection or reload.
const CFolderInfo* CPlainNavigationBar::GetSelectedFolder() const
{
    const int section = SectionOfTab(m_activeTab);
    return section && m_selected[size_t(section)].m_uid != 0 ? &m_selected[size_t(section)] : nullptr;
}

UINT CPlainNavigationBar::GetActiveTreeId() const
{
    const int section = SectionOfTab(m_activeTab);
    if (section == section::kFolders)
        return kFoldersTreeId;
    // The trees after the folders' one have consecutive ids, beginning with the calendar's.
    return section ? kCalendarTreeId + UINT(section - section::kCalendar) : 0;
}

// Tests the item kind instead of the uid, so a node with uid 0 can be selected here while
// GetSelectedFolder gives null.
const CCtrlTreeFolderElem* CPlainNavigationBar::GetSelectedNode() const
{
    const int section = SectionOfTab(m_activeTab);
    return section && m_selected[size_t(section)].m_itemKind != 0 ? &m_selected[size_t(section)] : nullptr;
}

void CPlainNavigationBar::SelectNode(int section, const CCtrlTreeFolderElem& node)
{
    if (section >= section::kFolders && section <= section::kTasks)
        m_selected[size_t(section)] = node;
}

// Adds the selected node's uid to the entry: with node 12 selected, MoveFolder is recorded as
// "MoveFolder 12". Without a node the bare name is written.
void CPlainNavigationBar::Record(const char16_t* operation)
{
    CString call(operation);
    if (const CCtrlTreeFolderElem* node = GetSelectedNode()) {
        CString uid;
        uid.Format(u" %d", node->m_uid);
        call += uid;
    }
    m_calls.push_back(call);
}

void CPlainNavigationBar::NewFolder()
{
    Record(u"NewFolder");
}

void CPlainNavigationBar::MoveFolder()
{
    Record(u"MoveFolder");
}

void CPlainNavigationBar::DeleteFolder()
{
    Record(u"DeleteFolder");
}

void CPlainNavigationBar::ShowFolderProperties()
{
    Record(u"ShowFolderProperties");
}

void CPlainNavigationBar::SubscribeToInternetCalendar(const CString* address)
{
    m_calls.push_back(address ? u"SubscribeToInternetCalendar " + *address : CString(u"SubscribeToInternetCalendar"));
}

void CPlainNavigationBar::AddHolidays()
{
    m_calls.push_back(u"AddHolidays");
}

void CPlainNavigationBar::RestoreTabOrder()
{
    m_calls.push_back(u"RestoreTabOrder");
}

BOOL CPlainNavigationBar::SelectFolder(int folderUid)
{
    return SelectSectionFolder(SectionOfTab(m_activeTab), folderUid);
}

// Looks the folder up by uid and stores it as the section's node. A section out of range, an
// absent finder or an unknown folder gives FALSE and leaves the selection untouched; the tests run
// in that order, so an empty finder is not called.
BOOL CPlainNavigationBar::SelectSectionFolder(int section, int folderUid)
{
    CFolderInfo folder;
    if (section < section::kFolders || section > section::kTasks || !m_finder || !m_finder(folderUid, folder))
        return FALSE;
    m_selected[size_t(section)] = CCtrlTreeFolderElem(folder, TreeItemKindOf(folder));
    return TRUE;
}

void CPlainNavigationBar::ReloadFolders(BOOL connected, CDbManager*, int reason)
{
    m_loaded = connected;
    m_lastReloadReason = reason;
    for (int section = section::kFolders; section <= section::kTasks; ++section) {
        // Cleared first, so a section without a connection or a default folder ends up with
        // nothing selected.
        m_selected[size_t(section)] = CCtrlTreeFolderElem();
        // The folders section starts on the default events folder; the other sections use their
        // own number as the folder type. A uid of 0 means there is no default.
        if (connected && m_defaults)
            if (const int uid = m_defaults(section == section::kFolders ? foldertype::kEvents : section))
                SelectSectionFolder(section, uid);
    }
}

void CPlainNavigationBar::SaveState()
{
    // Without a window the stored values are left as they are.
    if (!m_pane.GetSafeHwnd())
        return;
    CRect rect;
    m_pane.GetWindowRect(&rect);
    // IsWindowVisible also gives false while a parent window is hidden, so the moment of saving
    // matters.
    uisettings::SetNavigationPaneShown(m_pane.IsWindowVisible() != FALSE);
    // Height in the upper 16 bits, width in the lower: a pane 250 wide and 600 high is stored as
    // 600 * 65536 + 250 = 39321850.
    uisettings::SetNavigationPaneSize((rect.Height() << 16) | (rect.Width() & 0xFFFF));
    uisettings::SetNavigationPaneExtendedWidth(0);
}

void CPlainNavigationBar::LoadState(const RECT&)
{
    // Only remembers the wish; the pane itself is not shown here.
    m_shownOnLoad = uisettings::NavigationPaneShown();
}

BOOL CPlainSupportBarManager::Create(CFrameWndEx* frame)
{
    // Kept for RecalcLayout and ShrinkBy, which do nothing without a frame.
    m_frame = frame;
    if (!m_pane.CreatePane(u"Date Navigator / Agenda / TaskPad", frame, CRect(0, 0, 200, 400),
                           supportpart::kFirstControlId, CSize(kMinWidth, 200), FALSE))
        return FALSE;
    return frame->DockPane(&m_pane, CBRS_ALIGN_RIGHT);
}

int CPlainNavigationBar::GetGroupNames(std::vector<CString>& names) const
{
    names.clear();
    return SectionOfTab(m_activeTab);
}

void CPlainNavigationBar::AddGroupNode(const CDbFolderGroupObj& group)
{
    CString call;
    call.Format(u"AddGroupNode %s %d", group.m_name.GetString(), group.m_uid);
    m_calls.push_back(call);
}

void CPlainSupportBarManager::ReloadBars(BOOL changed, int navigatorResult, int padsResult)
{
    CString call;
    call.Format(u"ReloadBars %d %d %d", changed ? 1 : 0, navigatorResult, padsResult);
    m_calls.push_back(call);
}

BOOL CPlainSupportBarManager::IsPaneVisible() const
{
    // Reads the pane's own style bit, so a hidden parent does not change the answer.
    return m_pane.GetSafeHwnd() && (m_pane.GetStyle() & WS_VISIBLE);
}

int CPlainSupportBarManager::GetPaneWidth() const
{
    if (!m_pane.GetSafeHwnd())
        return 0;
    CRect rect;
    m_pane.GetWindowRect(&rect);
    return rect.Width();
}

void CPlainSupportBarManager::GetPaneRect(CRect& rect) const
{
    // Emptied first, so a caller gets a zero rectangle when there is no window.
    rect.SetRect(0, 0, 0, 0);
    if (m_pane.GetSafeHwnd())
        m_pane.GetWindowRect(&rect);
}

void CPlainSupportBarManager::RecalcLayout(BOOL show, BOOL, BOOL)
{
    if (!m_frame || !m_pane.GetSafeHwnd())
        return;
    // With all three parts off the pane would open with nothing in it, so showing it then switches
    // them all on.
    if (show && std::none_of(m_parts.begin(), m_parts.end(), [](BOOL shown) { return shown; }))
        m_parts = {TRUE, TRUE, TRUE};
    m_pane.m_shown = show ? 1 : 0;
    m_frame->ShowPane(&m_pane, show, FALSE, FALSE);
}

// Gives up at most what the pane has above its minimum: 300 wide with a minimum of 200, a request
// for 150 yields 100. At the minimum nothing moves. The divider is moved instead of the pane, so
// the neighbouring area takes the freed width.
void CPlainSupportBarManager::ShrinkBy(int width)
{
    if (!m_pane.GetSafeHwnd() || !m_frame || width <= 0)
        return;
    CSize minimum;
    m_pane.GetMinSize(minimum);
    const int give = std::min(width, std::max(0, GetPaneWidth() - int(minimum.cx)));
    if (give > 0)
        m_frame->GetDockingManager()->MoveDefaultDividerUnmirrored(m_pane.GetDefaultPaneDivider(), give);
}

void CPlainSupportBarManager::SaveState()
{
    // One bit per part: the first and third shown give 1 + 4 = 5, which LoadState splits again.
    mainwndsettings::SetSupportPaneParts((m_parts[0] ? 1 : 0) | (m_parts[1] ? 2 : 0) | (m_parts[2] ? 4 : 0));
}

void CPlainSupportBarManager::LoadState(const RECT&)
{
    const int parts = mainwndsettings::SupportPaneParts();
    m_parts = {(parts & 1) != 0, (parts & 2) != 0, (parts & 4) != 0};
}

void CPlainSupportBarManager::RedrawBars()
{
    if (m_pane.GetSafeHwnd())
        m_pane.Invalidate();
}

BOOL CPlainSupportBarManager::IsPartShown(int part) const
{
    return part >= 0 && part < supportpart::kCount && m_parts[size_t(part)];
}

// Hiding the last shown part hides the whole pane. Switching a part on does not show a hidden
// pane; that takes RecalcLayout.
void CPlainSupportBarManager::ShowPart(int part, BOOL show)
{
    if (part < 0 || part >= supportpart::kCount)
        return;
    m_parts[size_t(part)] = show;
    if (!show && std::none_of(m_parts.begin(), m_parts.end(), [](BOOL shown) { return shown; }))
        RecalcLayout(FALSE, FALSE, TRUE);
    RedrawBars();
}

int CPlainSupportBarManager::GetPartMinHeight(int part) const
{
    return part >= 0 && part < supportpart::kCount ? kPartMinHeights[size_t(part)] : 0;
}

CWnd* CPlainSupportBarManager::GetPartWnd(int part)
{
    // The plain pane is one window for its three parts.
    return IsPartShown(part) ? &m_pane : nullptr;
}

// Keeps the last request and counts the requests. The fields are copied one by one so that the
// transaction pointer is left out.
void CPlainSupportBarManager::ReloadDatePicker(const CReloadDatePickerParams& request)
{
    m_datePickerRequest.m_date = request.m_date;
    m_datePickerRequest.m_periodDays = request.m_periodDays;
    m_datePickerRequest.m_dayCount = request.m_dayCount;
    m_datePickerRequest.m_reloadDayData = request.m_reloadDayData;
    m_datePickerRequest.m_repaint = request.m_repaint;
    // The view's transaction ends with its load.
    m_datePickerRequest.m_transaction = nullptr;
    ++m_datePickerRequests;
}

BOOL CPlainDetailsBar::Create(CFrameWndEx* frame, const RECT& rect, UINT id)
{
    // Created hidden and then docked at the right; either step failing makes the result FALSE.
    if (!m_pane.CreatePane(u"Preview", frame, rect, id, CSize(kMinWidth, kMinHeight), FALSE))
        return FALSE;
    return frame->DockPane(&m_pane, CBRS_ALIGN_RIGHT);
}

void CPlainDetailsBar::SaveState(const CString& profileKey)
{
    if (!m_pane.GetSafeHwnd())
        return;
    // The style bit records whether the preview itself is switched on, independent of its parents.
    WriteProfileInt(profileKey.GetString(), u"DB", (m_pane.GetStyle() & WS_VISIBLE) ? 1 : 0);
    WriteProfileInt(profileKey.GetString(), u"DBL", m_side == previewside::kRight ? 1 : 0);
    // Packed like the navigation pane's size, with the canvas height in the upper half and its
    // width in the lower.
    WriteProfileInt(profileKey.GetString(), u"PCS", (m_canvasHeight << 16) | (m_canvasWidth & 0xFFFF));
}

void CPlainDetailsBar::LoadState(const CString& profileKey)
{
    // A profile without the entry counts as hidden.
    m_shownOnLoad = GetProfileInt(profileKey.GetString(), u"DB", 0) != 0;
}
