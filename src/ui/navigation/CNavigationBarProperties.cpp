// The folder-settings commands of the navigation pane: the folder properties sheet, the folder colours
// (the colour pop-up of a calendar's context menu), the default folder, subscribing to an internet
// calendar and adding holiday calendars. Each changes the database first (through the item manager or
// the dialog it opens), then the program's folder tree, then the trees, and refreshes what shows folder
// data: the active view, the support pane and the reminders.
#include "ui/navigation/CNavigationBar.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/LibicalSupport.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CInternetCalendarFolderInfo.h"
#include "ui/controls/CEditFolderCustomColorsDlg.h"
#include "ui/controls/CFolderColorMenuButton.h"
#include "ui/controls/CFolderColorPopupMenu.h"
#include "ui/controls/FolderColorPick.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/navigation/CFolderICalendarSubscribeDlg.h"
#include "ui/navigation/CFolderPropertiesBasePage.h"
#include "ui/navigation/CFolderPropertiesSheet.h"
#include "ui/online/CAddHolidaysDlg.h"

namespace {

// The main window's reload reason after a folder's settings changed.
constexpr int kSettingsReloadReason = 6;
// The reload of the trees after internet calendars were added.
constexpr int kSubscriptionReloadReason = 8;
// What the colour pop-up's "None" hands over.
constexpr COLORREF kNoneChosen = 0xFFFFFFFF;

// The stored form of a colour the pop-up or the dialog chose.
COLORREF StoredColor(COLORREF chosen) { return chosen == kNoneChosen ? kFolderColorNone : chosen; }
// The pop-up's and the dialog's form of a stored colour: none is -1 (the system's window colours).
COLORREF ShownColor(COLORREF stored) { return stored == kFolderColorNone ? kNoneChosen : stored; }
// The frame that goes with a background: its dark shade.
COLORREF FrameOf(COLORREF background)
{
    // A value that IsFolderColor rejects, such as a stored "none", is handed back unchanged, so no
    // shade is computed from something that is not a colour.
    return IsFolderColor(background) ? GetDarkShade(background) : background;
}

HWND MainWindowOf()
{
    // Returns null when there is no main window yet; callers that post messages to it must test
    // for that.
    IMainFrame* main = GetMainFrame();
    CFrameWndEx* frame = main ? main->GetFrameWnd() : nullptr;
    return frame ? frame->GetSafeHwnd() : nullptr;
}

bool ActiveViewIsCalendar()
{
    IMainFrame* main = GetMainFrame();
    const ICanvasView* view = main ? main->GetActiveView() : nullptr;
    return view && view->IsCalendarView();
}

} // namespace

void CNavigationBar::ShowFolderProperties()
{
    ShowFolderPropertiesOf(nullptr);
}

void CNavigationBar::ShowFolderPropertiesOf(const CCtrlTreeFolderElem* itemData)
{
    // Null means the selected folder of the active tree. Without a tree, a selection or folder
    // data nothing opens.
    if (!itemData) {
        CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
        HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
        itemData = tree && item ? tree->GetFolderData(item) : nullptr;
    }
    if (itemData)
        ShowFolderPropertiesOfUid(itemData->m_uid);
}

void CNavigationBar::ShowFolderPropertiesOfUid(int folderUid)
{
    if (!m_storage || !m_items)
        return;
    CDbTreeFolderElem* element = m_storage->FindByUid(folderUid);
    if (!element)
        return;
    CInternetCalendarFolderInfo subscription;
    // An internet calendar also needs its subscription record, which is looked up by the uid set
    // just before. For other folders the sheet gets the empty record.
    if (element->m_rootType == folderroot::kInternetCalendars) {
        subscription.m_folderUid = element->m_uid;
        if (const HRESULT hr = m_items->GetDbManager().GetICalFolder(subscription); hr != 0) {
            QLOG_ERROR(hr, CString(u"The subscription of the folder cannot be read"));
            ShowErrorCodeMessage(hr, m_hWnd);
            return;
        }
    }
    CFolderPropertiesSheet sheet(*element, &subscription, nullptr, *m_items, this);
    if (!sheet.GetPage()) {
        QLOG_LINE(CString(u"No properties sheet for the folder"), 2);
        return;
    }
    INT_PTR result = IDCANCEL;
    {
        // The inner block ends the modal state when the dialog returns, before the trees and views
        // are refreshed.
        EnterModalState modal(MainWindowOf());
        result = sheet.DoModal();
    }
    if (result != IDOK || !sheet.IsChanged())
        return;
    // The stored element must still hold its old values here, because ApplyFolderProperties
    // compares them with the page's folder to decide what to refresh.
    ApplyFolderProperties(*element, sheet.GetPage()->GetFolder());
}

// Copies the edited values into the stored element and refreshes just what the differences touch.
// A pure rename, for example, rebuilds the trees and reloads the main window, but leaves the
// support pane and the reminders alone. m_items must be set; ShowFolderPropertiesOfUid has checked
// it.
void CNavigationBar::ApplyFolderProperties(CDbTreeFolderElem& element, const CDbTreeFolderElem& edited)
{
    // The old state is copied before the element is overwritten; all the comparisons below depend
    // on it.
    CDbTreeFolderElem old(element);
    element.SetName(edited.GetName());
    element.CopySettings(edited);
    const bool renamed = old.GetName() != element.GetName();
    const bool recoloured = old.m_backgroundColor != element.m_backgroundColor || old.m_textColor != element.m_textColor;
    if (renamed || recoloured)
        RebuildAfterFolderChange();
    IMainFrame* main = GetMainFrame();
    const FolderDisplaySettings& was = old.m_settings;
    const FolderDisplaySettings& now = element.m_settings;
    // These three switches, like a new colour, change what the support pane shows. The reminder
    // switch srm is handled on its own below.
    const bool panes = was.sdn != now.sdn || was.sag != now.sag || was.stp != now.stp;
    if (panes || recoloured)
        ReloadSupportPane();
    if (was.srm != now.srm)
        m_items->Host().RefreshReminders(1);
    // This comes last, so the main window reloads after the trees and the support pane have been
    // brought up to date.
    if (main && (renamed || recoloured || panes || !(was == now) || old.m_defaultDuration != element.m_defaultDuration))
        main->ReloadAfterFolderChange(kSettingsReloadReason);
}

void CNavigationBar::MarkFolderAsDefault(const CCtrlTreeFolderElem* itemData)
{
    if (IsDatabaseReadOnly() || !m_storage || !m_items)
        return;
    if (!itemData) {
        CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
        HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
        itemData = tree && item ? tree->GetFolderData(item) : nullptr;
    }
    // A folder that is already the default of its type ends here, without a database write or a
    // rebuild.
    if (!itemData || m_storage->IsDefaultFolder(itemData->m_folderType, itemData->m_uid))
        return;
    // The tree item gives just the uid and type; the stored element decides whether the folder is
    // fit to be a default. The two range tests rely on the folder types that can have a default
    // lying together from kEvents to kTasks.
    const CDbTreeFolderElem* element = m_storage->FindByUid(itemData->m_uid);
    if (!element || (element->m_flags & folderflag::kDeleted) || element->m_folderType < foldertype::kEvents ||
        element->m_folderType > foldertype::kTasks) {
        CString text;
        text.Format(u"No default folder: %d", itemData->m_uid);
        QLOG_ERROR(E_INVALIDARG, text);
        return;
    }
    // The database is changed first, so after a failure the trees still show the old default.
    if (const HRESULT hr = m_items->SetDefaultFolder(*element); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    RebuildAfterFolderChange();
}

void CNavigationBar::SubscribeToInternetCalendar(const CString* address)
{
    if (IsDatabaseReadOnly() || !m_items || !m_storage)
        return;
    // The tree is remembered before any dialog opens, because FinishSubscriptions uses it to
    // choose what to select and what to tell the main window.
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree) {
        QLOG_ERROR(E_FAIL, CString(u"No tree to subscribe from"));
        return;
    }
    // The calendar view is required when the user is to type the address; a caller that passes one
    // may come from another view.
    if (!address && !ActiveViewIsCalendar()) {
        QLOG_ERROR(E_FAIL, CString(u"Subscribing needs a calendar view"));
        return;
    }
    // libical opens with the first use of iCalendar: the subscription holds a load until its end.
    CICalContext ical;
    // The test follows the context's construction, since that is what loads the library. This
    // failure is shown to the user, while the two before it are just logged.
    if (!IsICalLibraryLoaded()) {
        QLOG_ERROR(E_FAIL, CString(u"The iCalendar library is missing"));
        WarningMessageBox(CString(u"Please reinstall the program to restore missing files."), m_hWnd);
        return;
    }
    const HWND main = MainWindowOf();
    // This state lasts to the end of the function, so it covers the address dialog, the properties
    // sheet and the reload after them.
    EnterModalState modal(main);
    // One record serves both steps: the dialog and the sheet work on it, and its folder uid is
    // read at the end to find the new calendar.
    CInternetCalendarFolderInfo subscription;
    CFolderICalendarSubscribeDlg dialog(m_items->GetDbManager(), subscription, this);
    if (address) {
        // With an address the dialog is never shown; it just checks and loads the calendar. Any
        // result other than 0 ends the subscription, S_FALSE included.
        if (const HRESULT hr = dialog.CheckAndLoad(*address, main ? main : m_hWnd); hr != 0) {
            QLOG_ERROR(hr, *address);
            return;
        }
    } else if (dialog.DoModal() != IDOK) {
        return;
    }
    // A new read-only calendar with the defaults of a subscription: reminders and agenda shown, one
    // reminder (the element's own default) and 30 minutes for new events.
    CDbTreeFolderElem folder;
    folder.m_rootType = folderroot::kInternetCalendars;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kEvents;
    folder.m_flags = folderflag::kReadOnly;
    folder.m_expanded = 1;
    folder.m_settings.srm = 1;
    folder.m_settings.sag = 1;
    folder.SetColors(kNoColor, kNoColor, kNoColor);
    // The sheet also gets the calendar the dialog has loaded, where ShowFolderPropertiesOfUid
    // passes null. OK is enough here: IsChanged is not asked, as the folder is new even if nothing
    // was edited.
    CFolderPropertiesSheet sheet(folder, &subscription, dialog.GetCalendar(), *m_items, this);
    if (sheet.DoModal() != IDOK || !sheet.GetPage())
        return;
    FinishSubscriptions(tree, subscription.m_folderUid);
}

// Brings a new subscription into view: reads the folder tree again, reloads the trees, then
// selects the calendar with the given uid or notifies the main window, depending on the tree the
// command started from.
void CNavigationBar::FinishSubscriptions(CNavigationTreeCtrl* tree, int firstFolderUid)
{
    if (const HRESULT hr = m_items->ReloadFolderTree(); hr != 0) {
        QLOG_ERROR(hr, CString(u"The folder tree cannot be read after a subscription"));
    } else {
        // The root is marked expanded before the trees are reloaded, so that they are built with
        // the new calendar visible.
        if (CDbTreeFolderElem* root = m_storage->FindChildByRootType(folderroot::kInternetCalendars))
            root->m_expanded = 1;
        ReloadFolders(TRUE, &m_items->GetDbManager(), kSubscriptionReloadReason);
        const HWND main = MainWindowOf();
        if (tree && tree->GetSection() == section::kCalendar) {
            // Posted rather than sent, so the main window handles it from its queue and not in the
            // middle of this function.
            if (main)
                ::PostMessageW(main, WM_APP, 18, 0);
        } else if (CNavigationTreeCtrl* folders = GetTreeOfSection(CNavigationTreeCtrl::kFoldersSection)) {
            // Outside the calendar section the new calendar is selected in the folders tree. If it
            // is not found there, the selection stays as it is.
            if (HTREEITEM item = folders->FindFolderItemByUid(firstFolderUid)) {
                folders->SetActiveItem(item);
                folders->SelectItem(item);
                folders->EnsureVisible(item);
            }
            // The main window is told of the new folder when the command came from the folders
            // tree itself. From another section the selection moves without this message.
            if (tree == folders && main)
                ::PostMessageW(main, WM_APP, 17, LPARAM(firstFolderUid));
        }
    }
    // This runs even when the tree could not be read.
    m_items->RefreshSyncSchedule();
}

void CNavigationBar::AddHolidays()
{
    if (IsDatabaseReadOnly() || !m_items || !m_storage)
        return;
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree) {
        QLOG_ERROR(E_FAIL, CString(u"No tree to add holidays from"));
        return;
    }
    if (!ActiveViewIsCalendar()) {
        QLOG_ERROR(E_FAIL, CString(u"Adding holidays needs a calendar view"));
        return;
    }
    const HWND main = MainWindowOf();
    CAddHolidaysDlg dialog(m_items->GetDbManager(), *m_storage, this);
    DWORD status = 0;
    // The list is loaded before the dialog is shown, so a failed load is reported with its status
    // instead of opening a dialog without holidays.
    if (const HRESULT hr = dialog.LoadHolidayList(status); hr != 0) {
        CAddHolidaysDlg::ReportLoadFailure(hr, status, main);
        return;
    }
    INT_PTR result = IDCANCEL;
    {
        EnterModalState modal(main);
        result = dialog.DoModal();
    }
    // OK with nothing added ends like Cancel; the size test also guards the index 0 below.
    if (result != IDOK || dialog.NewSubscriptions().GetSize() == 0)
        return;
    // Several calendars can be added at once, but just the first is passed on to be selected. The
    // sync comes after the reload, when the folder tree has been read again with the new
    // calendars.
    FinishSubscriptions(tree, dialog.NewSubscriptions()[0]->m_folderUid);
    m_items->SyncInternetCalendarsNow(1);
}

// ---- Folder colours ---------------------------------------------------------------------------------

CFolderColorPopupMenu* CNavigationBar::GetFolderColorMenu() const
{
    // Returns null when no button exists, when it has no pop-up, or when the pop-up is of another
    // class. OpenFolderColorMenu uses this both to find an old pop-up and to see whether a new one
    // opened.
    return m_colorButton ? dynamic_cast<CFolderColorPopupMenu*>(m_colorButton->GetPopupMenu()) : nullptr;
}

void CNavigationBar::OpenFolderColorMenu(CNavigationTreeCtrl& tree, HTREEITEM item, CPoint screen)
{
    const CCtrlTreeFolderElem* data = tree.GetFolderData(item);
    const CDbTreeFolderElem* element = data && m_storage ? m_storage->FindByUid(data->m_uid) : nullptr;
    if (!element || IsDatabaseReadOnly())
        return;
    // The old pop-up goes before the shared pick is filled: OnFolderColorMenuClosed resets that
    // pick, so a later close could wipe the new values.
    if (CFolderColorPopupMenu* open = GetFolderColorMenu())
        open->DestroyWindow();
    // The uid is kept instead of the element, and OnFolderColorPicked looks it up again, so a
    // folder removed in the meantime is simply not found.
    m_colorFolderUid = element->m_uid;
    FolderColorPick& pick = SharedFolderColorPick();
    pick.background = ShownColor(element->m_backgroundColor);
    pick.text = ShownColor(element->m_textColor);
    pick.customChosen = false;
    // The palette is filled before the button is made. The button gets its address, which is why
    // it is a member and not a local.
    CreateColorPalette(m_colorPalette);
    // The button of the last pop-up (its window long gone) is replaced only now.
    m_colorButton =
        std::make_unique<CFolderColorMenuButton>(ID_CHANGE_FOLDER_COLORS, u"Change Folder &Colors", &m_colorPalette);
    // "None" hands over kNoneChosen, which StoredColor turns into kFolderColorNone when the pick
    // is handled.
    m_colorButton->EnableAutomaticButton(u"None", kNoneChosen);
    m_colorButton->EnableOtherButton(u"Custom Colors...");
    m_colorButton->SetColumnsNumber(6);
    m_colorButton->OnClick(this, FALSE);
    CFolderColorPopupMenu* popup = GetFolderColorMenu();
    if (!popup) {
        QLOG_ERROR(E_FAIL, CString(u"The folder colour menu cannot be opened"));
        // The values put in the shared pick for this pop-up are dropped, as no pick will follow.
        ResetFolderColorPick();
        return;
    }
    popup->SetNotifyWindow(m_hWnd);
    // The mouse goes to the pop-up, so that a press elsewhere closes it; it opens where the menu was.
    ::SetCapture(popup->GetMenuBar()->GetSafeHwnd());
    ::SetWindowPos(popup->m_hWnd, nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNavigationBar::OnFolderColorPicked()
{
    // Taken by value, because the reset on the next line would change a reference as well.
    // Resetting at once leaves nothing behind on any of the returns below.
    const FolderColorPick chosen = SharedFolderColorPick();
    ResetFolderColorPick();
    const CDbTreeFolderElem* element = m_storage ? m_storage->FindByUid(m_colorFolderUid) : nullptr;
    if (!element)
        return;
    if (chosen.customChosen) {
        CEditFolderCustomColorsDlg dialog(this);
        // The dialog starts from the folder's stored colours, not from the pop-up's pick.
        dialog.m_clrText = ShownColor(element->m_textColor);
        dialog.m_clrBackground = ShownColor(element->m_backgroundColor);
        INT_PTR result = IDCANCEL;
        {
            EnterModalState modal(::GetAncestor(m_hWnd, GA_ROOT));
            result = dialog.DoModal();
        }
        if (result == IDOK) {
            const COLORREF background = StoredColor(dialog.m_clrBackground);
            SetFolderColors(m_colorFolderUid, StoredColor(dialog.m_clrText), background, FrameOf(background));
        }
        return;
    }
    // This value means that no colour was picked. It is not the same as "None", which arrives as
    // kNoneChosen and removes the colours.
    if (chosen.background == kNoColorPicked)
        return;
    const COLORREF background = StoredColor(chosen.background);
    // Without a background the text colour goes too. Picking "None" gives 0xFFFFFFFF, StoredColor
    // makes it kFolderColorNone, and the text follows whatever the pick held.
    const COLORREF text = background == kFolderColorNone ? kFolderColorNone : StoredColor(chosen.text);
    SetFolderColors(m_colorFolderUid, text, background, FrameOf(background));
}

// Undoes what OpenFolderColorMenu set up, the mouse capture and the shared pick. It runs for a
// pop-up closed without a choice as well as after a pick.
LRESULT CNavigationBar::OnFolderColorMenuClosed()
{
    // A pick has been handled before the pop-up's closing notice comes; without one the pair is dropped.
    if (::GetCapture())
        ::ReleaseCapture();
    ResetFolderColorPick();
    return 1;
}

// Saves the three colours and refreshes everything that shows them. Returns S_FALSE when the
// folder or the item manager is missing, the error when saving fails, and 0 on success.
HRESULT CNavigationBar::SetFolderColors(int folderUid, COLORREF text, COLORREF background, COLORREF frame)
{
    CDbTreeFolderElem* element = m_storage ? m_storage->FindByUid(folderUid) : nullptr;
    if (!element || !m_items)
        return S_FALSE;
    // The colours are tried on a copy, so a failed save leaves the stored element as it was.
    CDbTreeFolderElem changed(*element);
    changed.SetColors(text, background, frame);
    if (const HRESULT hr = m_items->SaveFolderSettings(changed); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return hr;
    }
    // The element must change before the rebuild and the reloads, which would otherwise show the
    // old colours.
    element->SetColors(text, background, frame);
    RebuildAfterFolderChange();
    ReloadSupportPane();
    if (IMainFrame* main = GetMainFrame())
        main->ReloadAfterFolderChange(kSettingsReloadReason);
    return 0;
}

// The date navigator's marks and the agenda's and TaskPad's rows take the folders' colours and switches
// when they are read: after a change of either they are read again (keeping their top rows).
void CNavigationBar::ReloadSupportPane()
{
    IMainFrame* main = GetMainFrame();
    // Does nothing without a main window or an existing support pane. When there is one, m_items
    // is used untested, so callers must have checked it.
    if (ISupportBarManager* support = main ? main->GetSupportBarManager() : nullptr; support && support->Exists())
        support->Reload(m_items->IsConnected(), &m_items->GetDbManager(), kSettingsReloadReason);
}

