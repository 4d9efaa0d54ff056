/*
 * Connects the page's controls to the CGoogleSyncOptions object that holds the account's state.
 * OnInitDialog opens it and shows a provisional state, the first activation posts kDeferredLoad,
 * and DeferredLoad then reads the account and fills the controls. Every button step has the same
 * shape: TakeListChecks copies the ticks into the option lines, the options object does the work,
 * and ShowState rebuilds the controls from it. SaveOptions applies the result, and WM_DESTROY
 * closes what OnInitDialog opened.
 */
#include "ui/options/COptionsSynchronizationPage.h"

#include "controls/ListViewStyles.h"
#include "controls/MessageBoxWindow.h"
#include "core/log/CLogMan.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/DialogManager.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "platform/window/WindowPaint.h"
#include "dbman/CDbManager.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/options/IOptionsHost.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/options/OptionsSettings.h"

namespace {

constexpr int kChecked = 2; // the list's state image of a ticked box

} // namespace

// m_options receives m_syncHost by reference, so m_syncHost must stay declared before it in the
// class to be constructed first and destroyed last.
COptionsSynchronizationPage::COptionsSynchronizationPage(IOptionsHost& host)
    : COptionsPage(kTemplateId, host), m_syncHost(host), m_options(host.GetItemManager().GetDbManager(), m_syncHost)
{
}

BOOL COptionsSynchronizationPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    ApplyHeadingFont({kAccountHeading, kFoldersHeading});
    m_list.SubclassDlgItem(kList, this);
    RECT client{};
    m_list.GetClientRect(&client);
    // The scroll bar's width is taken off first, so that a vertical bar does not force a
    // horizontal one. A client width of 317 with a 17 pixel bar gives a third of 100, thus columns
    // of 200 and 100.
    const int third = (int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL)) / 3;
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 2 * third);
    m_list.InsertColumn(1, u"Access Rights", LVCFMT_LEFT, third);
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT));
    TakeDialogFieldColors(m_list);

    CItemObjMan& items = m_host.GetItemManager();
    // Without a writable database the account can't be changed here, so only the log button
    // remains of the buttons, and it gets the focus.
    if (!items.IsConnected() || items.GetDbManager().IsReadOnly()) {
        EnableControl(kList, FALSE);
        ::SetFocus(::GetDlgItem(m_hWnd, kViewLog));
        for (int id : {kGrant, kRefresh, kRevoke})
            EnableControl(id, FALSE);
    }
    ::ShowWindow(::GetDlgItem(m_hWnd, kRevoke), SW_SHOW);
    // Until the account is read the box shows the stored setting, which is also what SaveOptions
    // compares it with in that state.
    SetChecked(kAutomatic, optionsettings::SyncAutomatically());
    m_options.Open();
    // Records that Open has run, so that WM_DESTROY calls Close exactly once for it.
    m_opened = true;
    m_options.UpdateAccessStatus();
    ::SetDlgItemTextW(m_hWnd, kStatus, m_options.m_statusText);
    EnableControl(kStatus, m_options.m_statusEnabled);
    // These stay disabled until DeferredLoad succeeds and ShowState sets them from the options.
    for (int id : {kList, kAutomatic, kRefresh, kRevoke})
        EnableControl(id, FALSE);
    // Set last, because SaveOptions takes the flag as proof that the controls and the options are
    // ready.
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL COptionsSynchronizationPage::OnSetActive()
{
    const BOOL result = COptionsPage::OnSetActive();
    // The flag lets only the first activation post the message; coming back to the page later does
    // not read the account again.
    if (!m_loadPosted && GetSafeHwnd()) {
        m_loadPosted = true;
        ::PostMessageW(m_hWnd, kDeferredLoad, 0, 0);
    }
    return result;
}

BOOL COptionsSynchronizationPage::OnKillActive()
{
    // Leaving the page brings the records and m_bFolderSelectionChanged up to date, so the dialog
    // can rely on them while another page is shown.
    CollectFolderChecks();
    return COptionsPage::OnKillActive();
}

LRESULT COptionsSynchronizationPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDeferredLoad) {
        // The empty page is drawn first: reading the account may take a moment.
        ::UpdateWindow(m_hWnd);
        DeferredLoad();
        return 0;
    }
    if (message == WM_CONTEXTMENU) {
        OnContextMenu(HWND(wParam));
        return 0;
    }
    // Close runs while the window still exists, before the base class handles its destruction.
    if (message == WM_DESTROY && m_opened) {
        m_opened = false;
        m_options.Close();
    }
    return COptionsPage::WindowProc(message, wParam, lParam);
}

void COptionsSynchronizationPage::DeferredLoad()
{
    if (m_options.m_loaded)
        return;
    CWaitCursor wait;
    // After a failed read the list and its buttons are locked, and the status line keeps the text
    // OnInitDialog gave it.
    if (!m_options.DeferredLoad()) {
        for (int id : {kGrant, kList, kAutomatic, kRefresh})
            EnableControl(id, FALSE);
        return;
    }
    // The value read with the account replaces the provisional one. ShowState only enables or
    // disables the box, so the tick has to be set here.
    SetChecked(kAutomatic, m_options.m_autoSync);
    ShowState();
}

void COptionsSynchronizationPage::ShowState()
{
    if (!GetSafeHwnd())
        return;
    ::SetDlgItemTextW(m_hWnd, kStatus, m_options.m_statusText);
    EnableControl(kStatus, m_options.m_statusEnabled);
    for (int id : {kList, kAutomatic, kRefresh})
        EnableControl(id, m_options.m_listEnabled);
    EnableControl(kRevoke, m_options.m_revokeEnabled);
    FillList();
}

void COptionsSynchronizationPage::FillList()
{
    // SetCheck below raises the same notification as a user's click. The flag makes
    // RefuseItemChange let it through; otherwise filling in a ticked contacts line would start
    // reading the contact groups.
    m_filling = true;
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    m_list.RemoveAllGroups();
    // An empty list is shown without groups.
    const bool grouped = m_options.m_listGrouped && !m_options.m_list.empty();
    m_list.EnableGroupView(grouped);
    if (grouped) {
        m_list.InsertGroup(-1, kContactsGroup, u"Contacts");
        m_list.InsertGroup(-1, kCalendarsGroup, u"Calendars");
        m_list.InsertGroup(-1, kTaskListsGroup, u"Task Lists");
    }
    for (size_t line = 0; line < m_options.m_list.size(); ++line) {
        const CGoogleSyncOptions::ListEntry& entry = m_options.m_list[line];
        const CGoogleFolderInfo& record = *entry.record;
        // A folder without a name is shown by its Google id, so no line is blank.
        const CString name = record.m_name.IsEmpty() ? record.m_googleId : record.m_name;
        // Every kind other than contacts and calendar falls into the task lists group.
        const int group = record.m_itemKind == googlekind::kContacts   ? kContactsGroup
                          : record.m_itemKind == googlekind::kCalendar ? kCalendarsGroup
                                                                       : kTaskListsGroup;
        // The item carries its index in m_options.m_list. TakeListChecks and RefuseItemChange find
        // the entry through it and not through the row's position, so the list must be refilled
        // whenever m_options.m_list changes.
        const int item = m_list.InsertItemInGroup(name, LPARAM(line), grouped ? group : I_GROUPIDNONE);
        m_list.SetItemText(item, 1, IsReadOnlyGoogleRole(record.m_accessRole) ? u"Read Only" : u"Read and Write");
        m_list.SetCheck(item, entry.checked);
    }
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
    m_filling = false;
}

void COptionsSynchronizationPage::TakeListChecks()
{
    if (!m_list.GetSafeHwnd())
        return;
    for (int item = 0; item < m_list.GetItemCount(); ++item) {
        const size_t line = size_t(m_list.GetItemData(item));
        // An index beyond the current entries is skipped and not written.
        if (line < m_options.m_list.size())
            m_options.m_list[line].checked = m_list.GetCheck(item) != FALSE;
    }
}

void COptionsSynchronizationPage::CollectFolderChecks()
{
    if (!GetSafeHwnd())
        return;
    TakeListChecks();
    m_options.UpdateFolderSelection(m_hWnd);
    // Read after UpdateFolderSelection, which works on the ticks just taken over.
    m_bFolderSelectionChanged = m_options.m_changed != 0;
}

void COptionsSynchronizationPage::TakeResultFlags()
{
    m_bFoldersChanged = m_options.m_mainWindowRefresh != 0;
    m_bSyncNow = m_options.m_syncAfter != 0;
}

void COptionsSynchronizationPage::OnGrantAccess()
{
    // The ticks must be taken first: ShowState rebuilds the list from the options, and ticks not
    // yet copied there would be lost.
    TakeListChecks();
    m_options.OnGrantAccess(m_hWnd);
    ShowState();
    TakeResultFlags();
}

void COptionsSynchronizationPage::OnRevokeAccess()
{
    TakeListChecks();
    m_options.OnRevokeAccess(m_hWnd);
    ShowState();
    TakeResultFlags();
    // Revoking can leave its own button disabled, and a disabled button with the focus gets no
    // keys, so the focus moves to the grant button if that is usable.
    if (HWND grant = ::GetDlgItem(m_hWnd, kGrant); grant && ::IsWindowEnabled(grant))
        ::SetFocus(grant);
}

void COptionsSynchronizationPage::OnRefreshList()
{
    TakeListChecks();
    {
        // The inner block ends the wait cursor before the controls are refilled.
        CWaitCursor wait;
        m_options.OnRefreshList(m_hWnd);
    }
    ShowState();
}

void COptionsSynchronizationPage::OnContextMenu(HWND clicked)
{
    const HWND refresh = ::GetDlgItem(m_hWnd, kRefresh);
    // The menu belongs to the refresh button alone; a right click elsewhere on the page shows
    // nothing.
    if (!m_options.m_accessPresent || !refresh || clicked != refresh)
        return;
    HMENU resource = ::LoadMenuW(nullptr, kRefreshMenu);
    // The submenu is part of the loaded menu, so destroying the resource menu frees both.
    HMENU menu = resource ? ::GetSubMenu(resource, 0) : nullptr;
    if (!menu) {
        if (resource)
            ::DestroyMenu(resource);
        return;
    }
    ::CheckMenuItem(menu, kResynchronizeAll,
                    MF_BYCOMMAND | (CGoogleSyncOptions::IsResynchronizeAllChecked() ? MF_CHECKED : MF_UNCHECKED));
    // Under the button whatever the point (the menu key gives -1, -1): its right edge at the button's.
    RECT button{};
    ::GetWindowRect(refresh, &button);
    // The button's rectangle is passed as the area to keep clear, so a menu that doesn't fit below
    // is placed without covering the button.
    TPMPARAMS around{sizeof(TPMPARAMS), button};
    // The menu runs its own message loop, during which the page can be destroyed. The handle is
    // copied so that the test afterwards needs no member of this object.
    const HWND page = m_hWnd;
    const UINT chosen = UINT(::TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                button.right, button.bottom, page, &around));
    ::DestroyMenu(resource);
    // A dismissed menu returns 0 and matches nothing. The call is static, so it too touches no
    // member.
    if (chosen == kResynchronizeAll && ::IsWindow(page) && ::GetParent(page))
        CGoogleSyncOptions::ChooseResynchronizeAll();
}

BOOL COptionsSynchronizationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kGrant: OnGrantAccess(); return TRUE;
        case kRevoke: OnRevokeAccess(); return TRUE;
        case kRefresh: OnRefreshList(); return TRUE;
        case kViewLog: m_options.OnViewSyncLog(m_hWnd); return TRUE;
        case kAutomatic: m_options.OnAutoSyncClicked(IsChecked(kAutomatic) != FALSE); return TRUE;
        default: break;
        }
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

BOOL COptionsSynchronizationPage::RefuseItemChange(const NMLISTVIEW& change)
{
    if (m_filling || !(change.uChanged & LVIF_STATE))
        return FALSE;
    // Only the step from not ticked to ticked matters. State image 1 is an empty box and 2 a
    // ticked one, held in bits 12 to 15: old state 0x1000 and new state 0x2000 give 1 and 2, a
    // tick. Unticking and selection changes pass.
    const bool ticking = STATEIMAGEMASKTOINDEX(change.uNewState & LVIS_STATEIMAGEMASK) == kChecked &&
                         STATEIMAGEMASKTOINDEX(change.uOldState & LVIS_STATEIMAGEMASK) != kChecked;
    if (!ticking || change.iItem < 0)
        return FALSE;
    const size_t line = size_t(m_list.GetItemData(change.iItem));
    // The contacts line is recognised by its record being the very object in m_folders.m_contacts;
    // all other lines may be ticked freely.
    if (line >= m_options.m_list.size() || m_options.m_list[line].record != m_options.m_folders.m_contacts.get())
        return FALSE;
    // The first tick of the contacts reads their groups; without them the tick is refused.
    CWaitCursor wait;
    return m_options.OnContactsTicked(m_hWnd) ? FALSE : TRUE;
}

BOOL COptionsSynchronizationPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A result of TRUE makes the list keep the old state, FALSE lets the change happen.
    if (header && header->idFrom == UINT_PTR(kList) && header->code == LVN_ITEMCHANGING) {
        *result = RefuseItemChange(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        return TRUE;
    }
    return COptionsPage::OnNotify(wParam, lParam, result);
}

void COptionsSynchronizationPage::SetAutomatic(BOOL on)
{
    // Setting the check by message sends no BN_CLICKED, so OnAutoSyncClicked does not run. Box and
    // option are set together because SaveOptions reads the box before the account is loaded,
    // while DeferredLoad and later steps use the option.
    if (GetSafeHwnd())
        SetChecked(kAutomatic, on);
    m_options.m_autoSync = on != FALSE;
}

void COptionsSynchronizationPage::StartRequestTrace()
{
    // The trace word and the log name are set and cleared as a pair.
    m_requestTrace = kDiagnosticTrace;
    m_traceLogName = GetSyncLogName(synclog::kHttp);
}

void COptionsSynchronizationPage::StopRequestTrace()
{
    m_requestTrace = 0;
    m_traceLogName.Empty();
}

BOOL COptionsSynchronizationPage::SaveOptions()
{
    if (!m_bInitialized)
        return TRUE;
    TakeListChecks();
    if (!m_options.m_loaded) {
        // Not read yet: only the box can have changed.
        const BOOL automatic = IsChecked(kAutomatic);
        // The setting is written only if it differs from the stored one.
        if ((automatic != FALSE) != optionsettings::SyncAutomatically())
            optionsettings::SetSyncAutomatically(automatic != FALSE);
        return TRUE;
    }
    // On failure the result flags keep their earlier values and the dialog stays open.
    if (!m_options.ApplyChanges(m_hWnd))
        return FALSE;
    TakeResultFlags();
    return TRUE;
}
