/*
 * Runs a modal dialog in which a tree selects one of seven pages held in a child property sheet.
 * One index ties page name, page object and tree item together, and a tree selection change
 * switches the sheet. OK first collects the shown page's controls, then saves page by page, and
 * only after that tells the running program what changed, guided by flags the pages set. Those
 * reactions are planned together so that a window is not reloaded or repainted twice. Cancel
 * shares the category part, because those edits are already stored.
 */
#include "ui/options/COptionsMainDlg.h"

#include "controls/MessageBoxWindow.h"
#include "controls/TreeViewStyles.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "controls/CommonControls.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "framework/CWinApp.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/options/IOptionsHost.h"
#include "ui/options/OptionsSettings.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/CRemindersPaneWnd.h"

#include <algorithm>

namespace {

// Display order: it must match the table in GetPageAt, since OnInitDialog pairs name and page by
// index.
constexpr const char16_t* kPageNames[COptionsMainDlg::kPageCount] = {
    u"General", u"Calendar", u"Contacts", u"Categories", u"Keyboard shortcuts", u"Synchronization", u"Advanced"};
constexpr int kNavigationReloadReason = 7;
constexpr int kOptionsFolderReloadReason = 8;
constexpr int kMinimumRowHeight = 32; // pixels at 96 DPI

} // namespace

COptionsMainDlg::COptionsMainDlg(IOptionsHost& host, CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_generalPage(host),
      m_keyboardPage(host),
      m_categoriesPage(host),
      m_calendarPage(host),
      m_contactsPage(host),
      m_syncPage(host),
      m_advancedPage(host),
      m_host(host)
{
    // The tree's window class has to be registered before the dialog template is created, or the
    // creation fails.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    // The sheet is given pointers to member pages. It is declared after them, so it is destroyed
    // while they still exist.
    for (int index = 0; index < kPageCount; ++index)
        m_sheet.AddPage(GetPageAt(index));
}

COptionsMainDlg::~COptionsMainDlg() = default;

COptionsPage* COptionsMainDlg::GetPageAt(int index) const
{
    COptionsPage* const pages[kPageCount] = {
        const_cast<COptionsGeneralPage*>(&m_generalPage),   const_cast<COptionsCalendarPage*>(&m_calendarPage),
        const_cast<COptionsContactsPage*>(&m_contactsPage), const_cast<COptionsCategoriesPage*>(&m_categoriesPage),
        const_cast<COptionsKeyboardPage*>(&m_keyboardPage), const_cast<COptionsSynchronizationPage*>(&m_syncPage),
        const_cast<COptionsAdvancedPage*>(&m_advancedPage)};
    // Any index outside 0 to 6 gives null, including the -1 IndexOfItem returns for an unknown
    // item; callers rely on that instead of checking the range.
    return index >= 0 && index < kPageCount ? pages[index] : nullptr;
}

COptionsPage* COptionsMainDlg::GetActivePage() const
{
    // The cast holds because the constructor adds nothing but COptionsPage objects to the sheet.
    return static_cast<COptionsPage*>(const_cast<CPropertySheetBase&>(m_sheet).GetActivePage());
}

void COptionsMainDlg::MakeFonts()
{
    LOGFONTW font{};
    HFONT dialogFont = HFONT(SendMessage(WM_GETFONT));
    // Without a dialog font both fonts stay empty and the pages get no heading font; OnInitDialog
    // then leaves the tree's own font in place.
    if (!dialogFont || !::GetObjectW(dialogFont, sizeof font, &font))
        return;
    LOGFONTW heading = font;
    heading.lfWeight = FW_BOLD;
    m_headingFont.CreateFontIndirect(&heading);
    HDC dc = ::GetDC(m_hWnd);
    const int points = FontHeightToPoints(dc, font.lfHeight);
    LOGFONTW tree = font;
    tree.lfWeight = FW_NORMAL;
    // The page list is two points larger than the dialog text: a 9 point dialog font gives an 11
    // point tree.
    tree.lfHeight = FontPointsToHeight(dc, points + 2, 6);
    ::ReleaseDC(m_hWnd, dc);
    m_treeFont.CreateFontIndirect(&tree);
    // Done before PlaceSheet creates a page, because a page's OnInitDialog already applies the
    // heading font. The pages keep only a pointer, so m_headingFont must not be replaced by
    // another object while they live.
    for (int index = 0; index < kPageCount; ++index)
        GetPageAt(index)->m_pHeadingFont = &m_headingFont;
}

BOOL COptionsMainDlg::OnInitDialog()
{
    MakeFonts();
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    HWND tree = ::GetDlgItem(m_hWnd, kTree);
    // The font must be set before SubclassWindow: the tree's PreSubclassWindow derives its bold
    // font and row height from whatever WM_GETFONT returns at that moment.
    if (m_treeFont.GetSafeHandle() && tree)
        ::SendMessageW(tree, WM_SETFONT, WPARAM(HFONT(m_treeFont)), FALSE);
    m_tree.SubclassWindow(tree);
    const int minimum = MulDiv(kMinimumRowHeight, GetScreenDpiY(), 96);
    // Comes after subclassing, which sets a height from the font alone. This only raises it, to at
    // least 32 pixels at 96 DPI or 48 at 144.
    m_tree.SetItemHeight(SHORT(std::max<int>(minimum, m_tree.GetItemHeight())));
    m_items.clear();
    for (int index = 0; index < kPageCount; ++index) {
        HTREEITEM item = m_tree.InsertItem(kPageNames[index]);
        // The position in m_items is the page index; IndexOfItem depends on that and does not read
        // the item data.
        m_tree.SetItemData(item, uintptr_t(GetPageAt(index)));
        m_items.push_back(item);
    }
    ApplyThemeColours();
    // With no sheet there is no page to show; TRUE lets Windows place the initial focus itself.
    if (!PlaceSheet())
        return TRUE;
    // Calendar is made first, so that OK always finds both General and Calendar.
    m_sheet.SetActivePage(1);
    ShowPage(0);
    AddDiagnosticModeEntry();
    m_tree.SetFocus();
    // FALSE tells the dialog manager that the focus was already set, so it does not move it off
    // the tree.
    return FALSE;
}

BOOL COptionsMainDlg::PlaceSheet()
{
    if (!m_sheet.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CONTROLPARENT))
        return FALSE;
    // The sheet takes over the placeholder's rectangle, converted from screen to client
    // coordinates; mapping both points in one call keeps left and right in order when the dialog
    // is mirrored. It is inserted directly behind the tree, so Tab goes from the page list into
    // the page.
    RECT frame{};
    if (HWND placeholder = ::GetDlgItem(m_hWnd, kPageFrame)) {
        ::GetWindowRect(placeholder, &frame);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
        ::ShowWindow(placeholder, SW_HIDE);
    }
    ::SetWindowPos(m_sheet.GetSafeHwnd(), ::GetDlgItem(m_hWnd, kTree), frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOACTIVATE);
    if (CTabCtrl* tabs = m_sheet.GetTabControl(); tabs && tabs->GetSafeHwnd()) {
        ::SetWindowPos(tabs->GetSafeHwnd(), nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(tabs->GetSafeHwnd(), SW_HIDE);
    }
    return TRUE;
}

void COptionsMainDlg::AddDiagnosticModeEntry()
{
    // OnSysCommand toggles this member, so it has to start from the stored state.
    m_diagnosticMode = optionsettings::SyncDiagnosticMode();
    // The desktop's window menu belongs to the window manager: there is no menu of the dialog's own to
    // carry the entry, so the switch is reached by its command alone.
    QLOG_ERROR(E_FAIL, CString());
}

void COptionsMainDlg::ShowPage(int index)
{
    COptionsPage* page = GetPageAt(index);
    if (!page)
        return;
    // The sheet is switched before the tree. The selection change that SelectItem then reports
    // finds the page already active, so OnNotify neither switches again nor pulls the focus to the
    // tree.
    if (m_sheet.GetActivePage() != page)
        m_sheet.SetActivePage(page);
    if (index < int(m_items.size()) && m_tree.GetSelectedItem() != m_items[size_t(index)])
        m_tree.SelectItem(m_items[size_t(index)]);
}

int COptionsMainDlg::IndexOfItem(HTREEITEM item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

BOOL COptionsMainDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kTree) && header->code == TVN_SELCHANGEDW) {
        const int index = IndexOfItem(m_tree.GetSelectedItem());
        // Mouse, arrow keys and StepPage all arrive here. The focus goes back to the tree after a
        // switch so that the arrow keys keep walking the list.
        if (COptionsPage* page = GetPageAt(index); page && m_sheet.GetActivePage() != page) {
            m_sheet.SetActivePage(page);
            m_tree.SetFocus();
        }
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void COptionsMainDlg::StepPage(bool forward)
{
    // No selection counts as General.
    const int current = std::max(0, IndexOfItem(m_tree.GetSelectedItem()));
    // Stepping back adds 6 instead of subtracting 1, which keeps the remainder from going
    // negative: from 0 back gives 6 % 7 = 6, from 6 forward gives 7 % 7 = 0.
    const int next = (current + (forward ? 1 : kPageCount - 1)) % kPageCount;
    // Selecting the item is enough; OnNotify shows the page.
    m_tree.SelectItem(m_items[size_t(next)]);
}

BOOL COptionsMainDlg::PreTranslateMessage(MSG* msg)
{
    // Caught before the dialog's own keyboard handling can take Tab as a move to the next control.
    // The window test leaves alone keys meant for other windows on this thread. The high bit of
    // GetKeyState means the key is down.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        StepPage((GetKeyState(VK_SHIFT) & 0x8000) == 0);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void COptionsMainDlg::ApplyThemeColours()
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    // CLR_NONE means the theme gives no colour of its own, so the system colour stands in. Field
    // and text are decided separately.
    const COLORREF field = themed.field != CLR_NONE ? themed.field : GetSysColor(COLOR_WINDOW);
    const COLORREF text = themed.fieldText != CLR_NONE ? themed.fieldText : GetSysColor(COLOR_WINDOWTEXT);
    m_tree.SendMessage(TVM_SETBKCOLOR, 0, LPARAM(field));
    m_tree.SendMessage(TVM_SETTEXTCOLOR, 0, LPARAM(text));
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

LRESULT COptionsMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOLORCHANGE) {
        // The base class handles the change first. The tree holds explicitly set colours that do
        // not follow the system's, so they are set again afterwards.
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        ApplyThemeColours();
        return result;
    }
    // Windows uses the low four bits of a WM_SYSCOMMAND value itself. 34800 is 0x87F0, with those
    // bits clear, and the last comparison accepts exactly that value, so 0x87F1 goes to the base
    // class.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == (kDiagnosticModeCommand & 0xFFF0) && wParam == kDiagnosticModeCommand) {
        OnSysCommand(UINT(wParam), lParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void COptionsMainDlg::OnSysCommand(UINT id, LPARAM)
{
    // The dialog is disabled while a modal window of its own is open; the mode must not change
    // underneath it.
    if (id != kDiagnosticModeCommand || !::IsWindowEnabled(m_hWnd))
        return;
    m_diagnosticMode = !m_diagnosticMode;
    optionsettings::SetSyncDiagnosticMode(m_diagnosticMode != FALSE);
    if (m_diagnosticMode) {
        // Diagnostic mode switches automatic synchronization off: through the page once it has a
        // window, otherwise directly in the settings. Leaving the mode does not switch it on
        // again.
        if (m_syncPage.GetSafeHwnd())
            m_syncPage.SetAutomatic(FALSE);
        else
            optionsettings::SetSyncAutomatically(false);
        QLOG_LINE(CString(u"Diagnostic Mode Sync"), 0);
        m_syncPage.StartRequestTrace();
    } else {
        QLOG_LINE(CString(u"Standard Mode Sync"), 0);
        m_syncPage.StopRequestTrace();
    }
}

void COptionsMainDlg::OnOK()
{
    CWaitCursor wait;
    // On FALSE the dialog stays open for the user to correct the page that refused.
    if (SaveAndApply())
        EndDialog(IDOK);
}

BOOL COptionsMainDlg::SaveAndApply()
{
    // OK can be pressed again after a refusal, so the list describes the latest attempt only.
    m_okSteps.clear();
    m_okSteps.push_back(u"kill active");
    // Must precede every save: a page such as Keyboard shortcuts copies its controls into members
    // in OnKillActive, and its SaveOptions reads only those members.
    if (COptionsPage* active = GetActivePage(); active && !active->OnKillActive())
        return FALSE;
    m_okSteps.push_back(u"General");
    if (!m_generalPage.SaveOptions())
        return FALSE;
    m_okSteps.push_back(u"Synchronization");
    if (!m_syncPage.SaveOptions())
        return FALSE;
    // The other pages' results do not stop the dialog.
    const std::pair<COptionsPage*, const char16_t*> rest[] = {
        {&m_keyboardPage, u"Keyboard shortcuts"}, {&m_calendarPage, u"Calendar"}, {&m_contactsPage, u"Contacts"}, {&m_advancedPage, u"Advanced"}};
    for (const auto& [page, name] : rest) {
        m_okSteps.push_back(name);
        page->SaveOptions();
    }
    ApplyReactions();
    return TRUE;
}

void COptionsMainDlg::ApplyReactions()
{
    IMainFrame* main = GetMainFrame();
    if (main)
        main->ApplyRibbonTooltipSetting();
    // Both decisions are made up front because earlier steps depend on them: the colour repaint is
    // skipped if the theme follows, and the category reload leaves the view alone if the
    // navigation pane follows.
    const bool themeFollows = m_generalPage.m_bThemeChanged && m_generalPage.ThemeDiffersFromShown();
    const bool navigationFollows =
        main && (m_calendarPage.m_bWeekSettingsChanged || m_advancedPage.m_bOverdueChanged || m_syncPage.m_bFoldersChanged);
    if (m_calendarPage.m_bColorsChanged) {
        m_okSteps.push_back(u"availability colours");
        // The main window's repaint in the new theme below re-reads every colour, these with them: one
        // repaint of the whole window instead of two.
        const HWND target = main ? GetMainFrameHwnd() : AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
        // The message is left out only when there is a main frame and the theme follows. Without a
        // frame it goes to the application's main window, if there is one, even when the theme
        // changes too.
        if (target && !(main && themeFollows))
            ::SendMessageW(target, WM_SYSCOLORCHANGE, 0, 0);
    }
    // The navigation pane's update below reads the view's items and the support pane's again; the
    // categories' own reload of them would only be done twice.
    ICanvasView* deferredView = nullptr;
    if (m_categoriesPage.m_bCategoriesChanged)
        deferredView = ApplyCategoryChanges(navigationFollows);
    // Three pages can ask for the same reload; joining their flags runs it once.
    if (m_categoriesPage.m_bOrderChanged || m_calendarPage.m_bViewsNeedRefresh || m_advancedPage.m_bViewsNeedRefresh) {
        m_okSteps.push_back(u"reload view settings");
        if (main)
            main->ReloadViewSettings();
        if (CRemindersPaneWnd* reminders = m_host.GetReminderManager().GetWindow(); reminders && reminders->GetSafeHwnd())
            reminders->ApplyViewSettings();
        m_host.ReloadSearchSettings();
    }
    if (navigationFollows) {
        m_okSteps.push_back(u"navigation pane");
        // navigationFollows is true only with a main frame, so main needs no test here.
        main->UpdateNavigationPane(m_host.GetItemManager().IsConnected(), kNavigationReloadReason);
        // The update may have put another view in place. The remembered pointer is therefore only
        // compared, and used only if it is still the active view.
        if (deferredView && main->GetActiveView() == deferredView)
            deferredView->UpdatePreview();
    }
    m_okSteps.push_back(u"reminder settings");
    m_host.GetReminderManager().ReloadSettings();
    if (themeFollows) {
        m_okSteps.push_back(u"colour theme");
        m_host.ApplyColorTheme();
    }
    // Comes last, so the run starts after all settings are saved and taken up.
    if (m_syncPage.m_bSyncNow) {
        m_okSteps.push_back(u"synchronize");
        m_host.GetItemManager().SyncNow(FALSE);
    }
}

void COptionsMainDlg::OnCancel()
{
    m_generalPage.RevertColorTheme();
    m_syncPage.CollectFolderChecks();
    if (m_syncPage.m_bFolderSelectionChanged) {
        // Cancel returns to the dialog, No goes on to close it. Yes takes the whole OK path, which
        // can itself refuse and which reloads the categories, hence the return straight after it.
        const int answer = ShowMessageBox(m_hWnd, u"Do you want to save changes?", u"Quorvane", MB_ICONWARNING | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            OnOK();
            return;
        }
    }
    if (m_categoriesPage.m_bCategoriesChanged)
        ApplyCategoryChanges();
    EndDialog(IDCANCEL);
}

ICanvasView* COptionsMainDlg::ApplyCategoryChanges(bool viewReloadFollows)
{
    CItemObjMan& items = m_host.GetItemManager();
    if (!items.IsConnected())
        return nullptr;
    m_okSteps.push_back(u"categories");
    IMainFrame* main = GetMainFrame();
    if (m_categoriesPage.m_bFolderTreeChanged) {
        const HRESULT hr = items.ReloadFolderTree();
        // A failed folder reload is reported but does not stop the categories from being read
        // below.
        if (FAILED(hr)) {
            ShowErrorCodeMessage(hr, m_hWnd);
        } else if (main) {
            if (INavigationBar* navigation = main->GetNavigationBar())
                navigation->ReloadFolders(TRUE, &items.GetDbManager(), kOptionsFolderReloadReason);
        }
    }
    if (!m_categoriesPage.m_bCategoriesChanged)
        return nullptr;
    const HRESULT hr = items.ReloadCategories();
    // If the categories cannot be read, the windows are left as they are and the caller gets no
    // view to finish.
    if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return nullptr;
    }
    ICanvasView* deferred = nullptr;
    if (main) {
        ICanvasView* view = main->GetActiveView();
        // A view showing search results is never deferred; it takes the other branch and is
        // reloaded here.
        if (viewReloadFollows && view && !view->IsSearchResults()) {
            // The caller's next step reads the view and the support pane again; the folders the view
            // shows are kept for it.
            view->RememberFolderSelection();
            deferred = view;
        } else {
            main->ReloadActiveView();
        }
    }
    // These windows are brought up to date even when the view itself was left to the caller.
    m_host.RepeatSearch();
    m_host.LayOutEditors();
    m_host.GetReminderManager().RefreshWindow();
    return deferred;
}
