/*
 * Runs the navigation pane: a tabbed bar with five folder trees, a search strip above them, and a
 * mode in which the pane widens over the view for a while. OnCreateBar builds the trees and fonts
 * after the base class has handled WM_CREATE; later calls reach a tree through its tab or by its
 * section number. The pane owns the fonts, the search text and the extended flag and pushes them
 * to the trees. A timer, a key or a caller ends the extended mode through ExtendPane, which also
 * restores the width.
 */
#include "ui/navigation/CNavigationBar.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "controls/ControlClock.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CDockablePaneAdapter.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontSettings.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/CNavigationBarDividerVert.h"
#include "ui/navigation/CNavigationBarInfoPane.h"
#include "ui/extensions/MainCommands.h"
#include "ui/controls/CFolderColorMenuButton.h"
#include "ui/controls/FolderColorPick.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNavigationBar, CVLMFCSectionBar)

namespace {

// One tab's caption and picture. An entry's place in kTabs must match the trees array in
// OnCreateBar, since both are read with the same index.
struct TabPlan {
    const char16_t* label;
    UINT image; // the section picture: 0 contacts, 1 calendar, 2 notes, 3 tasks, 4 folders
};
constexpr TabPlan kTabs[5] = {{u"Calendar", 1}, {u"Contacts", 0}, {u"Notes", 2}, {u"Tasks", 3}, {u"Folders", 4}};
// The reload reason of a change made in the options.
constexpr int kOptionsChanged = 8;

// A tab's page may be the tree itself or an adapter around it, so an adapter is unwrapped first. A
// null page or another kind of window gives null.
CNavigationTreeCtrl* TreeInPage(CWnd* page)
{
    if (auto* adapter = dynamic_cast<CDockablePaneAdapter*>(page))
        page = adapter->GetWrappedWnd();
    return dynamic_cast<CNavigationTreeCtrl*>(page);
}

} // namespace

CNavigationBar::CNavigationBar(CDbTreeFolderStorage* storage, const CCategoryMan* categories, FatalHandler fatal)
    : m_storage(storage), m_categories(categories), m_fatal(std::move(fatal))
{
    m_b2003Style = 1;
}

CNavigationBar::~CNavigationBar()
{
    // Destroyed here and not in a base destructor, so WM_DESTROY still reaches this class's
    // WindowProc and stops the extend timer, and the fonts are deleted only after the window is
    // gone.
    if (GetSafeHwnd())
        DestroyWindow();
    for (HFONT font : {m_treeFont, m_treeBoldFont, m_captionFont})
        if (font)
            DeleteObject(font);
}

// ---- Creation ---------------------------------------------------------------------------------------

BOOL CNavigationBar::Create(CFrameWndEx* frame, const RECT& rect, UINT id)
{
    CRect bounds(rect);
    // Widens a narrow rectangle from its left edge: with a scaled minimum of 150, a width of 100
    // becomes 150 and one of 200 stays.
    bounds.right = bounds.left + std::max(bounds.Width(), ScaleWidthToScreen(kMinWidth));
    return CreateSectionBar(u"Calendar", frame, bounds, id, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

// The bar owns the strip and the caller gets a plain pointer. A failed creation resets m_infoPane,
// so the null tests elsewhere cover that case too.
CWnd* CNavigationBar::CreateInfoBox(CWnd* parent)
{
    m_infoPane = std::make_unique<CNavigationBarInfoPane>(*this);
    if (!m_infoPane->CreatePane(parent)) {
        m_infoPane.reset();
        return nullptr;
    }
    return m_infoPane.get();
}

// Answers WM_CREATE. Returning -1 makes Windows give up the window, so a missing tab control or
// one tree that cannot be created fails the whole bar.
int CNavigationBar::OnCreateBar(CREATESTRUCTW*)
{
    CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    if (!tabs)
        return -1;
    const COLORREF background = CVLMFCVisualManagerFlat::GetActive()
                                    ? CVLMFCVisualManagerFlat::GetActive()->GetPaneBackgroundColor()
                                    : GetSysColor(COLOR_WINDOW);
    // The section numbers must agree with GetTreeOfSection: 3 calendar, 4 contacts, 5 notes, 6
    // tasks, 2 folders. The order of the rows must agree with kTabs and kTreeIds.
    struct Made {
        CNavigationTreeCtrl& tree;
        int section;
        int fallbackType;
    } trees[5] = {{m_calendarTree, 3, 3}, {m_contactsTree, 4, 4}, {m_notesTree, 5, 5}, {m_tasksTree, 6, 6},
                  {m_foldersTree, 2, 254}};
    for (size_t i = 0; i < 5; ++i) {
        if (!trees[i].tree.CreateTree(trees[i].section, trees[i].fallbackType, background, this, kTreeIds[i]))
            return -1;
        trees[i].tree.SetFolderStorage(m_storage);
        trees[i].tree.SetKeyWindow(m_hWnd);
        trees[i].tree.SetNavigationBar(this);
    }
    // With the separate section buttons at the far left, the pane's own row of them stays hidden.
    const BOOL separateButtons = uisettings::SectionButtonsApart();
    tabs->m_bButtonRowShown = !separateButtons;
    tabs->SetImages();
    for (size_t i = 0; i < 5; ++i)
        tabs->AddSection(&trees[i].tree, kTabs[i].label, kTabs[i].image);
    // Comes after the loop above, as there are no sections to put in order before it.
    if (!separateButtons)
        tabs->RestoreTabOrder(TRUE, 255);

    // The caption font: 8 points larger than the framework's regular font.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    const int dpi = GetScreenDpiY();
    // A negative lfHeight gives negative points, so the subtraction below adds: at 96 DPI a height
    // of -11 becomes -8 points, 8 - (-8) is 16, and the new height is -21.
    const int points = MulDiv(font.lfHeight, 72, dpi);
    font.lfHeight = -MulDiv(8 - points, dpi, 72);
    m_captionFont = CreateFontIndirectW(&font);
    SetCaptionFont(m_captionFont);
    // Must follow the creation loop, because CreateTreeFonts passes over trees that have no window
    // yet.
    CreateTreeFonts();
    return 0;
}

void CNavigationBar::CreateTreeFonts()
{
    // ReloadPages calls this method again, so the earlier pair is freed before a new one is made.
    for (HFONT* font : {&m_treeFont, &m_treeBoldFont})
        if (*font) {
            DeleteObject(*font);
            *font = nullptr;
        }
    LOGFONTW font{};
    HFONT windowFont = GetSafeHwnd() ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    // The stock font steps in when the bar has no window or no font was set on it.
    GetObjectW(windowFont ? HGDIOBJ(windowFont) : GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    const int dpi = GetScreenDpiY();
    const int points = std::abs(MulDiv(font.lfHeight, 72, dpi));
    LoadLogFontSetting(font, u"Nav", u"Font", -points, FW_NORMAL);
    // lfHeight is read as points here, with its sign dropped and a floor of 6, and turned back
    // into pixels: 9 points at 96 DPI give -12.
    font.lfHeight = -MulDiv(std::max(6, std::abs(int(font.lfHeight))), dpi, 72);
    // The weight is set outright for each font, so the pair differs only in boldness whatever
    // weight the setting left in the structure.
    font.lfWeight = FW_NORMAL;
    m_treeFont = CreateFontIndirectW(&font);
    font.lfWeight = FW_BOLD;
    m_treeBoldFont = CreateFontIndirectW(&font);
    // The group trees are cast to their base class because an initializer list needs one element
    // type.
    for (CNavigationTreeCtrl* tree : {static_cast<CNavigationTreeCtrl*>(&m_calendarTree),
                                      static_cast<CNavigationTreeCtrl*>(&m_contactsTree), &m_notesTree,
                                      static_cast<CNavigationTreeCtrl*>(&m_tasksTree), &m_foldersTree})
        if (tree->GetSafeHwnd())
            tree->SetFonts(m_treeFont, m_treeBoldFont);
}

void CNavigationBar::ApplyVisualStyle()
{
    if (!GetSafeHwnd())
        return;
    if (CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl())
        tabs->UpdateColors();
    if (m_infoPane)
        m_infoPane->ApplyColors();
    const COLORREF background = CVLMFCVisualManagerFlat::GetActive()
                                    ? CVLMFCVisualManagerFlat::GetActive()->GetPaneBackgroundColor()
                                    : GetSysColor(COLOR_WINDOW);
    // The gradient is shared by the trees: the active one makes it for the pane's present size.
    if (CNavigationTreeCtrl* active = GetActiveTreeCtrl(); active && active->GetSafeHwnd())
        active->CreateBackgroundBitmap();
    // Runs after the gradient is rebuilt, so the repaint asked for here uses the new one.
    for (int tab = 0; tab < 5; ++tab)
        if (CNavigationTreeCtrl* tree = GetTreeOfTab(tab)) {
            tree->SetBkColor(background);
            tree->ApplyToolTipColors();
            tree->AttachCustomScrollBars();
            tree->Invalidate();
        }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// ---- Tabs and trees ---------------------------------------------------------------------------------

CWnd* CNavigationBar::GetTabControl()
{
    return CVLMFCSectionBar::GetTabControl();
}

// Gives -1 without a tab control. GetTreeOfTab may be called with that value, as it finds the same
// control missing and returns null.
int CNavigationBar::GetActiveTab() const
{
    const CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    return tabs ? tabs->GetActiveTab() : -1;
}

// SetFolderSearchText filters one tree only, so a tree hidden at that time keeps its old text
// until its tab is activated here. A tree whose text already agrees is not filtered again.
BOOL CNavigationBar::SetActiveTab(int tab)
{
    CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    if (!tabs || !tabs->SetActiveTab(tab))
        return FALSE;
    // The highlighting of the search text follows the tree that is shown.
    if (CNavigationTreeCtrl* tree = GetActiveTreeCtrl(); tree && tree->GetFilterText() != m_searchText)
        tree->SetFilterText(m_searchText, TRUE);
    return TRUE;
}

CNavigationTreeCtrl* CNavigationBar::GetTreeOfTab(int tab) const
{
    const CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    return tabs ? TreeInPage(tabs->GetTabWnd(tab)) : nullptr;
}

CNavigationTreeCtrl* CNavigationBar::GetActiveTreeCtrl() const
{
    return GetTreeOfTab(GetActiveTab());
}

// 0 stands for a tab without a tree; GetSectionForCommand turns it into the calendar's section.
int CNavigationBar::SectionOfTab(int tab) const
{
    const CNavigationTreeCtrl* tree = GetTreeOfTab(tab);
    return tree ? tree->GetSection() : 0;
}

// Goes through the tabs by index, not in the order they are shown. Without a tab control the loop
// never starts and the answer is -1.
int CNavigationBar::FindTabBySection(int section) const
{
    const CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    for (int tab = 0; tabs && tab < tabs->GetTabsNum(); ++tab)
        if (SectionOfTab(tab) == section)
            return tab;
    return -1;
}

// Maps a command to the section at that place in the tab order. If the order begins with tab 1,
// kFoldersSection itself asks for tab 1, and with the contacts tree there the answer is 4. A
// command outside the five places, or beyond the end of the order, gives 3, the calendar.
int CNavigationBar::GetSectionForCommand(UINT command) const
{
    const CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    const int place = int(command) - int(cmd::kFoldersSection);
    if (!tabs || place < 0 || place > 4 || place >= int(tabs->GetTabsOrder().size()))
        return 3;
    const int section = SectionOfTab(tabs->GetTabsOrder()[size_t(place)]);
    return section ? section : 3;
}

// Needs no tab control, unlike GetTreeOfTab, so it can return a tree whose window does not exist;
// callers that touch the window must test the handle. The casts let const methods hand out a tree
// that can be changed.
CNavigationTreeCtrl* CNavigationBar::GetTreeOfSection(int section) const
{
    switch (section) {
    case 2: return const_cast<CNavigationTreeCtrl*>(&m_foldersTree);
    case 3: return const_cast<CNavigationGroupTreeCtrl*>(&m_calendarTree);
    case 4: return const_cast<CNavigationGroupTreeCtrl*>(&m_contactsTree);
    case 5: return const_cast<CNavigationTreeCtrl*>(&m_notesTree);
    case 6: return const_cast<CNavigationGroupTreeCtrl*>(&m_tasksTree);
    default: return nullptr;
    }
}

// Notes and folders are plain trees, so sections 5 and 2 give null here just as an unknown section
// does.
CNavigationGroupTreeCtrl* CNavigationBar::GroupTreeOfSection(int section) const
{
    return dynamic_cast<CNavigationGroupTreeCtrl*>(GetTreeOfSection(section));
}

UINT CNavigationBar::GetActiveTreeId() const
{
    const CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    return tree && tree->GetSafeHwnd() ? UINT(tree->GetDlgCtrlID()) : 0;
}

void CNavigationBar::GetActiveFolders(CArray<CFolderInfo>& folders) const
{
    if (const CNavigationTreeCtrl* tree = GetActiveTreeCtrl())
        tree->GetActiveFolders(folders);
}

const CFolderInfo* CNavigationBar::GetSelectedFolderInfo() const
{
    const CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    return tree ? tree->GetActiveItemData() : nullptr;
}

// The row selected in the tree comes first; without one, the active folder's data is returned.
const CCtrlTreeFolderElem* CNavigationBar::GetSelectedNode() const
{
    const CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree || !tree->GetSafeHwnd())
        return nullptr;
    if (HTREEITEM selected = tree->GetSelectedItem())
        return tree->GetFolderData(selected);
    return tree->GetActiveItemData();
}

// Works on a section whose tab need not be the one shown. TRUE says only that the folder was
// found: in a tree with check boxes an unchecked folder is not made active, yet the call still
// succeeds.
BOOL CNavigationBar::SelectFolderInSection(int section, int folderUid)
{
    CNavigationTreeCtrl* tree = GetTreeOfSection(section);
    if (!tree || !tree->GetSafeHwnd())
        return FALSE;
    HTREEITEM item = tree->FindFolderItem(folderUid, FALSE);
    if (!item)
        return FALSE;
    if (!tree->HasCheckBoxes() || tree->IsChecked(item))
        tree->SetActiveItem(item);
    if (auto* groups = dynamic_cast<CNavigationGroupTreeCtrl*>(tree))
        groups->EnsureActiveChecked();
    // Scrolls back to the first row, not to the folder just activated.
    if (HTREEITEM first = tree->GetRootItem())
        tree->EnsureVisible(first);
    return TRUE;
}

// Works on the tree that is shown. Unlike SelectFolderInSection it skips the check-box test and
// also moves the tree's selection to the folder.
BOOL CNavigationBar::SelectFolder(int folderUid)
{
    CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
    if (!tree || !tree->GetSafeHwnd())
        return FALSE;
    HTREEITEM item = tree->FindFolderItemByUid(folderUid);
    if (!item)
        return FALSE;
    tree->SetActiveItem(item);
    tree->SelectItem(item);
    return TRUE;
}

void CNavigationBar::SyncScrollBars()
{
    if (CNavigationTreeCtrl* tree = GetActiveTreeCtrl(); tree && tree->GetSafeHwnd())
        tree->Invalidate();
}

void CNavigationBar::RestoreTabOrder()
{
    CVLMFCSectionBarTabCtrl* tabs = CVLMFCSectionBar::GetTabControl();
    if (!tabs)
        return;
    // Noted before the order is restored and set again afterwards, so that the user stays on the
    // same tab. -1 means there is nothing to go back to.
    const int active = GetActiveTab();
    tabs->RestoreTabOrder(TRUE, 255);
    if (active >= 0)
        tabs->SetActiveTab(active);
}

void CNavigationBar::ReloadPages()
{
    // The options first: check boxes coming or going change the rows' geometry the fonts set.
    bool refill = false;
    // ReadOptions stands to the left of || so that it runs for each tree; the other way round, the
    // first tree reporting a change would keep the rest from reading their options.
    for (int tab = 0; tab < 5; ++tab)
        if (CNavigationTreeCtrl* tree = GetTreeOfTab(tab); tree && tree->GetSafeHwnd())
            refill = tree->ReadOptions() || refill;
    CreateTreeFonts();
    ApplyVisualStyle();
    // The checks are the folder groups' own: the trees are filled from them again.
    if (refill && m_db)
        ReloadFolders(TRUE, m_db, kOptionsChanged);
}

// ---- Searching the folder names ---------------------------------------------------------------------

void CNavigationBar::SetFolderSearchText(const CString& text, CNavigationTreeCtrl* tree)
{
    if (text == m_searchText)
        return;
    // Stored before ClearText runs, so a nested call with the same empty text would end at the
    // test above.
    m_searchText = text;
    if (text.IsEmpty() && m_infoPane)
        m_infoPane->ClearText();
    // Only one tree is filtered now, the given one or else the active one, and it is told whether
    // it is the one on show. The others catch up in SetActiveTab.
    CNavigationTreeCtrl* active = GetActiveTreeCtrl();
    CNavigationTreeCtrl* target = tree ? tree : active;
    if (target && target->GetSafeHwnd())
        target->SetFilterText(text, target == active);
}

// ---- Messages ---------------------------------------------------------------------------------------

LRESULT CNavigationBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class goes first, as OnCreateBar needs the tab control and fails without it.
        if (CVLMFCSectionBar::WindowProc(message, wParam, lParam) == -1)
            return -1;
        return OnCreateBar(reinterpret_cast<CREATESTRUCTW*>(lParam));
    }
    // The bar passes the focus on to the active tree, so setting the focus on the bar, as
    // ExtendPane does, ends in the tree.
    case WM_SETFOCUS:
        CVLMFCSectionBar::WindowProc(message, wParam, lParam);
        if (CNavigationTreeCtrl* tree = GetActiveTreeCtrl(); tree && tree->GetSafeHwnd())
            tree->SetFocus();
        return 0;
    // Tells Windows that the background is already erased, which avoids flicker behind the child
    // windows.
    case WM_ERASEBKGND:
        return 1;
    // A width of 0 leaves the strip alone. Otherwise 12 pixels stay free: a pane 200 wide gets a
    // strip of 188, and the strip is at least 1 wide.
    case WM_SIZE:
        // The search strip spans the pane (the tab control only places it).
        if (m_infoPane && m_infoPane->GetSafeHwnd() && LOWORD(lParam) > 0)
            ::SetWindowPos(m_infoPane->m_hWnd, nullptr, 0, 0, std::max(1, int(LOWORD(lParam)) - 12),
                           CNavigationBarInfoPane::PaneHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    // Only the pane's own timer ends here; other timer ids go on to the base class.
    case WM_TIMER:
        if (wParam == kExtendTimer) {
            OnExtendTimer();
            return 0;
        }
        break;
    case WM_DESTROY:
        if (m_extendTimer) {
            KillTimer(kExtendTimer);
            m_extendTimer = 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_CHANGE_FOLDER_COLORS) {
            OnFolderColorPicked();
            return 0;
        }
        break;
    case WM_FOLDER_COLOR_MENU_CLOSED:
        return OnFolderColorMenuClosed();
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == UINT(TVN_KEYDOWN)) {
            // FromHandlePermanent finds only windows that already have an object, so the cast
            // fails for a foreign sender. A key that OnTreeKeyDown declines goes on to the base
            // class.
            auto* tree = dynamic_cast<CNavigationTreeCtrl*>(CWnd::FromHandlePermanent(header->hwndFrom));
            if (tree && OnTreeKeyDown(*tree, reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey))
                return 0;
        }
        break;
    }
    default:
        break;
    }
    return CVLMFCSectionBar::WindowProc(message, wParam, lParam);
}

// TRUE means the key is used up. Enter and Space return the tree's own answer, or FALSE without a
// selection. F2 is used up even when the database is read-only and no edit starts.
BOOL CNavigationBar::OnTreeKeyDown(CNavigationTreeCtrl& tree, WORD key)
{
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = main && main->GetCanvas() ? main->GetCanvas()->GetWnd() : nullptr;
    switch (key) {
    case VK_TAB:
        ExtendPane(FALSE);
        if (canvas && canvas->GetSafeHwnd())
            canvas->SetFocus();
        return TRUE;
    case VK_RETURN:
        return tree.GetSelectedItem() ? tree.ActivateItem(tree.GetSelectedItem()) : FALSE;
    case VK_ESCAPE:
        EndExtendAndFocus(canvas);
        return TRUE;
    case VK_SPACE:
        return tree.GetSelectedItem() ? tree.ToggleCheck(tree.GetSelectedItem()) : FALSE;
    case VK_DELETE:
        DeleteSelectedFolder(tree);
        return TRUE;
    case VK_F2:
        if (tree.GetSelectedItem() && !IsDatabaseReadOnly())
            tree.EditItemLabel(tree.GetSelectedItem());
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Extending over the view ------------------------------------------------------------------------

void CNavigationBar::ExtendPane(BOOL extend)
{
    if (!GetSafeHwnd())
        return;
    // The timer is stopped even if the pane is not extended. Beyond that, asking for the state the
    // pane is already in changes nothing.
    if (!extend) {
        if (m_extendTimer) {
            KillTimer(kExtendTimer);
            m_extendTimer = 0;
        }
        if (!m_extended)
            return;
    } else if (m_extended) {
        return;
    }
    // The rectangle is converted to the parent's client coordinates, which SetWindowPos expects
    // for a child window.
    CWnd* parent = GetParent();
    CRect rect;
    GetWindowRect(&rect);
    if (parent)
        parent->ScreenToClient(&rect);
    int width = 0;
    if (extend) {
        // Kept for the way back, and for SaveState and GetMinSize, which report the normal size
        // while the pane is wide.
        m_restoredRect = rect;
        // 0 means that no width is known yet, so it is taken from the tree's content: 240 plus 5
        // and a scroll bar of 17 give 262. The result is at least the pane's present width.
        if (m_extendedWidth == 0) {
            CNavigationTreeCtrl* tree = GetActiveTreeCtrl();
            int content = tree ? tree->GetContentRight() : 0;
            content += 4 / 2 + 3;
            if (tree && (tree->GetStyle() & WS_VSCROLL))
                content += GetSystemMetrics(SM_CXVSCROLL);
            m_extendedWidth = std::max(content, m_restoredRect.Width());
        }
        int canvasWidth = 0;
        if (IMainFrame* main = GetMainFrame(); main && main->GetCanvas() && main->GetCanvas()->GetWnd()->GetSafeHwnd()) {
            CRect canvas;
            main->GetCanvas()->GetWnd()->GetWindowRect(&canvas);
            canvasWidth = canvas.Width();
        }
        // The pane covers the view at most: restored 200, wanted 500 and a canvas of 250 give 450.
        // Without a canvas it stays at 200, and a remembered width below the restored one cannot
        // shrink it.
        width = std::max(m_restoredRect.Width(), std::min(m_extendedWidth, m_restoredRect.Width() + canvasWidth));
    } else {
        if (rect.Width() != m_restoredRect.Width() && rect.Width() != m_extendedWidth)
            m_extendedWidth = rect.Width(); // the user widened the extended pane: the next time too
        width = m_restoredRect.Width();
    }
    // Set before the window moves, so a GetMinSize call made during the move already answers for
    // the new state.
    m_extended = extend;
    SetInExtendedState();
    ::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, width, rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The divider is moved to the pane's new right edge and raised after it; otherwise the widened
    // pane would cover it.
    if (CPaneDivider* divider = GetDefaultPaneDivider(); divider && divider->GetSafeHwnd()) {
        CRect line;
        divider->GetWindowRect(&line);
        if (parent)
            parent->ScreenToClient(&line);
        ::SetWindowPos(divider->m_hWnd, HWND_TOP, rect.left + width, line.top, line.Width(), line.Height(),
                       SWP_NOACTIVATE);
        if (auto* own = dynamic_cast<CNavigationBarDividerVert*>(divider))
            own->SetExtended(extend);
        divider->Invalidate();
    }
    if (m_infoPane)
        m_infoPane->SetExtended(extend);
    if (extend) {
        // Counting from now gives the pane a full kExtendTimeout before OnExtendTimer can close
        // it.
        m_focusSeenInside = ControlClockNow();
        m_extendTimer = SetTimer(kExtendTimer, kExtendTimeout, nullptr);
        // Reaches the active tree through WM_SETFOCUS; focus inside the pane is what keeps it
        // open.
        SetFocus();
    }
}

void CNavigationBar::SetInExtendedState()
{
    for (int tab = 0; tab < 5; ++tab)
        if (CNavigationTreeCtrl* tree = GetTreeOfTab(tab))
            tree->SetInExtendedPane(m_extended);
}

// Closes the pane when the focus has gone elsewhere. The time counts from the last tick that saw
// the focus inside or the divider being dragged, not from the moment the focus left, so the pane
// can close soon after it leaves.
void CNavigationBar::OnExtendTimer()
{
    const HWND focus = ::GetFocus();
    const bool inside = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    const CPaneDivider* divider = GetDefaultPaneDivider();
    // Unsigned, so the difference below stays right even when the 32-bit clock wraps round to 0.
    const DWORD now = ControlClockNow();
    if (inside || (divider && divider->IsTracking()))
        m_focusSeenInside = now;
    else if (now - m_focusSeenInside >= kExtendTimeout)
        ExtendPane(FALSE);
}

void CNavigationBar::EndExtendAndFocus(CWnd* focus)
{
    // A drag in progress is cancelled first, so the divider does not keep the mouse capture while
    // the pane is narrowed.
    if (CPaneDivider* divider = GetDefaultPaneDivider(); divider && divider->GetSafeHwnd() && ::GetCapture() == divider->m_hWnd)
        divider->SendMessage(WM_CANCELMODE);
    ExtendPane(FALSE);
    // The focus moves last, when the pane has its normal width again; a null target leaves it
    // where it is.
    if (focus && focus->GetSafeHwnd())
        focus->SetFocus();
}

// While extended, the pane reports its restored width, so a layout asking in that time reckons
// with the normal pane and not the widened one.
void CNavigationBar::GetMinSize(CSize& size) const
{
    size = CSize(m_extended ? m_restoredRect.Width() : ScaleWidthToScreen(kMinWidth), ScaleHeightToScreen(kMinHeight));
}

// ---- State ------------------------------------------------------------------------------------------

void CNavigationBar::SaveState()
{
    if (!GetSafeHwnd())
        return;
    // An extended pane is saved with its normal size, so the temporary width does not become the
    // lasting one.
    CRect rect = m_extended ? m_restoredRect : CRect();
    if (!m_extended)
        GetWindowRect(&rect);
    m_visible = IsWindowVisible();
    uisettings::SetNavigationPaneShown(m_visible != FALSE);
    // Height goes into the high word and width into the low one: 200 by 600 is stored as
    // 0x025800C8. LoadState reads back only the width and takes the height from the free area.
    uisettings::SetNavigationPaneSize(int((DWORD(rect.Height()) << 16) | DWORD(rect.Width() & 0xFFFF)));
    uisettings::SetNavigationPaneExtendedWidth(m_extendedWidth);
}

void CNavigationBar::LoadState(const RECT& freeClient)
{
    const DWORD stored = DWORD(uisettings::NavigationPaneSize());
    // A stored width that is missing or too small is raised to the scaled minimum.
    const int width = std::max(ScaleWidthToScreen(kMinWidth), int(stored & 0xFFFF));
    // Read before the window test, so visibility and extended width are known even when the bar
    // has no window yet.
    m_visible = uisettings::NavigationPaneShown();
    m_extendedWidth = uisettings::NavigationPaneExtendedWidth();
    if (!GetSafeHwnd())
        return;
    const CRect free(freeClient);
    ::SetWindowPos(m_hWnd, nullptr, free.left, free.top, width, free.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Tells the docking manager the width just set, so its layout and the window agree.
    if (auto* frame = dynamic_cast<CFrameWndEx*>(GetParent()))
        if (CDockingManager* docking = frame->GetDockingManager())
            docking->SetStripExtent(this, width);
}

BOOL CNavigationBar::FocusSearchBox()
{
    // The pages share the strip above them: its box searches the current page's tree.
    CWnd* box = m_infoPane ? &m_infoPane->GetEdit() : nullptr;
    // FALSE tells the caller that the focus was not moved, because the strip is missing or hidden.
    if (!box || !box->GetSafeHwnd() || !box->IsWindowVisible())
        return FALSE;
    box->SetFocus();
    return TRUE;
}
