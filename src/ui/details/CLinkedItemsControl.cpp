/*
 * Runs the page that lists the items linked to an edited item and lets the user add, delete,
 * filter and open them. The same links are held three ways: m_links with their states, m_rows for
 * the counts, and the visual rows of the table. Methods that add or delete links have to keep
 * these in step and then end in RowsChanged. SetLinks only stores the links, and FillRows reads
 * the items behind them. A kind picked in the tree goes through ShowKind to the table as a filter,
 * while the counts come back from m_rows through ShowRows.
 */
#include "ui/details/CLinkedItemsControl.h"

#include "controls/ListViewStyles.h"
#include "controls/TreeViewStyles.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/Accelerators.h"
#include "framework/CCmdUI.h"
#include "framework/ControlMessages.h"
#include "items/ItemFlags.h"
#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "ui/common/FontSettings.h"
#include "ui/details/CInsertLinkedItemsDlg.h"
#include "ui/details/DetailsCommands.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/MainCommands.h"

namespace {

constexpr char16_t kLinkedItemsClassName[] = u"QrvnLinkedItemsControl";
// The page's insert and delete share the attachment control's command numbers.
constexpr UINT kInsertCommand = cmd::kAttachmentInsertLinks;
constexpr UINT kDeleteCommand = cmd::kAttachmentDelete;

// The kind is stored as the tree item's data, so a node is recognised by number. Its text cannot
// serve for that, since RefreshTreeCounts rewrites it with a count.
struct KindNode {
    int kind;
    const char16_t* text;
};
constexpr KindNode kNodes[] = {{CLinkedItemsControl::kAllKinds, u"All Items"},
                               {itemkind::kContact, u"Contacts"},
                               {itemkind::kEvent, u"Events"},
                               {itemkind::kNote, u"Notes"},
                               {itemkind::kTask, u"Tasks"}};

} // namespace

CLinkedItemsControl::CLinkedItemsControl() = default;

CLinkedItemsControl::~CLinkedItemsControl()
{
    // The window goes while this class's overrides and child members still exist; they are gone
    // once the base destructor runs. A page that was never created has no handle and skips this.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
}

// Registers the window class on first use. Later pages find it by name and return early, because
// registering the same name twice in one module fails.
BOOL CLinkedItemsControl::PreCreateWindow(CREATESTRUCTW& cs)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(cs.hInstance, cs.lpszClass, &existing))
        return TRUE;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = cs.hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = cs.lpszClass;
    return RegisterClassExW(&wc) != 0;
}

// Returns FALSE when the page or its table cannot be created, while a missing splitter is
// tolerated and tested for wherever it is used. The children all start with the full client
// rectangle or none, and get their real places from the LayoutChildren call at the end.
BOOL CLinkedItemsControl::Create(CWnd* page, const RECT& rect, UINT id)
{
    if (!CWnd::Create(kLinkedItemsClassName, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, rect, page, id))
        return FALSE;
    m_toolBar.Create(this, WS_CHILD | WS_VISIBLE, kToolBarId);
    m_toolBar.SetEraseSwitch(&m_themedToolBar);
    m_toolBar.InsertButton(new CMFCToolBarButton(kInsertCommand, -1, u"Insert Linked Items..."));
    m_toolBar.InsertButton(new CMFCToolBarButton(kDeleteCommand, -1, u"Delete"));
    CRect client;
    GetClientRect(&client);
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT, client, this,
                  kTreeId);
    for (const KindNode& node : kNodes) {
        HTREEITEM item = m_tree.InsertItem(node.text);
        m_tree.SetItemData(item, uintptr_t(node.kind));
    }
    // The table has no window yet, so if this selection sends TVN_SELCHANGED, ShowKind only notes
    // the kind and ShowRows returns at once.
    m_tree.SelectItem(m_tree.GetRootItem());
    if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, client, this,
                          kTableId))
        return FALSE;
    // Keeps the Delete button in step with the table's selection. The table is a member of this
    // page, so the captured pointer lasts as long as the callback does.
    m_table.m_onSelectionChanged = [this] { UpdateButtons(); };
    m_table.SetItemManager(ItemManager());
    // Its fonts, colours and the columns of the kind shown, as the page opens.
    m_table.ReloadSettings();
    m_table.LoadSettings(1);
    const int minimum = MulDiv(150, GetScreenDpiX(), 96);
    // A stored width below the minimum is raised to it. At 144 dpi the minimum is MulDiv(150, 144,
    // 96) = 225, so a stored 180 becomes 225.
    m_treeWidth = std::max(minimum, int(GetProfileInt(u"LinkedItems", u"TP", minimum)));
    // The bar between tree and table: both keep their least widths; where it is dropped is kept. In a
    // page too narrow for both the table keeps its own and the bar stays where the layout put it.
    if (m_splitter.Create(this, kSplitterId)) {
        // At 96 dpi, with 500 pixels left beside the bar, the range is 150 to 350. With only 250
        // left, greatest is 100 and the lower limit drops to 100 too, so the bar cannot move and
        // the pair never has its lower end above its upper.
        m_splitter.m_limits = [this, minimum] {
            CRect area;
            GetClientRect(&area);
            const int greatest = std::max(0, int(area.Width()) - CSplitterBar::kWidth - minimum);
            return std::pair{std::min(minimum, greatest), greatest};
        };
        m_splitter.m_onMoved = [this](int x) {
            // LayoutChildren takes the tree's width from this member, so it must be set before the
            // layout below.
            m_treeWidth = x;
            WriteProfileInt(u"LinkedItems", u"TP", x);
            CRect area;
            GetClientRect(&area);
            LayoutChildren(area.Width(), area.Height());
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        };
    }
    ApplyListFont();
    if (!m_accelerators)
        m_accelerators = LoadAcceleratorsW(nullptr, kAcceleratorsId);
    // A WM_SIZE that came before the table existed was ignored by LayoutChildren, so the first
    // layout is made here.
    LayoutChildren(client.Width(), client.Height());
    return TRUE;
}

namespace {
// One runner serves all pages. As a local static it is built on first use, so installing it does
// not depend on the order in which other static objects are set up.
CLinkedItemsControl::CustomizeRunner& CustomizeRunnerSlot()
{
    static CLinkedItemsControl::CustomizeRunner runner;
    return runner;
}
} // namespace

// Passing an empty function takes the runner away again: the menu entry is then grayed and
// CustomizeView returns without doing anything.
void CLinkedItemsControl::SetCustomizeRunner(CustomizeRunner runner)
{
    CustomizeRunnerSlot() = std::move(runner);
}

bool CLinkedItemsControl::HasCustomizeRunner()
{
    return static_cast<bool>(CustomizeRunnerSlot());
}

void CLinkedItemsControl::ApplyListFont()
{
    if (!m_table.GetSafeHwnd())
        return;
    // The table reads its font, columns and order again from where the sheet kept them.
    m_table.ReloadSettings();
}

void CLinkedItemsControl::CustomizeView()
{
    // A copy is run, so replacing the installed runner while the sheet is open does not destroy
    // the function being executed.
    CustomizeRunner runner = CustomizeRunnerSlot();
    if (!runner)
        return;
    bool accepted = false;
    {
        EnterModalState modal(m_hWnd);
        accepted = runner(this, m_table);
    }
    // Messages are handled while the sheet is open and the window may be destroyed meanwhile,
    // hence the IsWindow test. The modal scope has already ended by this point.
    if (accepted && ::IsWindow(m_hWnd))
        ApplyListFont();
}

// On a read-only page Delete is still listed but grayed. Customize View depends only on a runner
// being installed, since it changes no links.
void CLinkedItemsControl::ShowContextMenu(POINT screen)
{
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    if (m_table.GetSelectedCount() > 0)
        ::AppendMenuW(menu, MF_STRING | (m_readOnly ? MF_GRAYED : 0), kDeleteCommand, u"&Delete");
    else
        ::AppendMenuW(menu, MF_STRING | (HasCustomizeRunner() ? 0 : MF_GRAYED), cmd::kCustomizeView,
                      u"&Customize View...");
    // With TPM_RETURNCMD and TPM_NONOTIFY the choice comes back as the result and no WM_COMMAND is
    // sent, so the command runs once, after the menu is destroyed. A dismissed menu gives 0.
    const UINT chosen =
        UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen == kDeleteCommand)
        DeleteSelected();
    else if (chosen == cmd::kCustomizeView)
        CustomizeView();
}

// Null colors mean that no theme applies. The tool bar was given the address of m_themedToolBar in
// Create, so setting the flag is enough to switch how it erases its background.
void CLinkedItemsControl::ApplyColors(const ControlColorSet* colors, COLORREF background)
{
    m_themedToolBar = colors != nullptr;
    m_toolBar.m_clrBackground = background;
    // The bar between tree and table on the page's background, as the tool bar.
    if (m_splitter.GetSafeHwnd())
        m_splitter.SetBackground(colors ? background : GetSysColor(COLOR_BTNFACE));
    if (m_toolBar.GetSafeHwnd())
        m_toolBar.Invalidate();
    if (m_table.GetSafeHwnd()) {
        m_table.ReloadSettings();
        m_table.InvalidateAll();
    }
    ApplyTreeColors(m_tree, colors, background);
}

// Does nothing until the table exists, which is the last child the layout cannot do without.
void CLinkedItemsControl::LayoutChildren(int cx, int cy)
{
    if (!m_table.GetSafeHwnd())
        return;
    const int top = m_toolBar.CalcFixedLayout(FALSE, TRUE).cy;
    ::SetWindowPos(m_toolBar.m_hWnd, nullptr, 0, 0, cx, top, SWP_NOZORDER | SWP_NOACTIVATE);
    const int splitter = CSplitterBar::kWidth;
    const int minimumTable = MulDiv(150, GetScreenDpiX(), 96);
    // The table's minimum is served first and the tree takes what is left, down to 0. At 96 dpi
    // with 300 pixels beside the bar, a wanted width of 200 is cut to 150. m_treeWidth itself
    // keeps 200, so the tree grows back when the page widens.
    const int tree = std::max(0, std::min(m_treeWidth, cx - splitter - minimumTable));
    const int height = std::max(0, cy - top);
    ::SetWindowPos(m_tree.m_hWnd, nullptr, 0, top, tree, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_splitter.GetSafeHwnd())
        m_splitter.Place(tree, top, height);
    ::SetWindowPos(m_table.m_hWnd, nullptr, tree + splitter, top, std::max(0, cx - tree - splitter), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// The null test matters: children not yet created also have null handles and would otherwise equal
// a null focus. The tool bar and the splitter do not count as the list.
BOOL CLinkedItemsControl::HasListFocus(HWND focus)
{
    return focus && (focus == m_table.GetSafeHwnd() || focus == m_tree.GetSafeHwnd() || focus == GetSafeHwnd());
}

// The flag affects links added from now on, which get m_flags 1 for an occurrence and 0 otherwise.
// Links already held are not changed.
void CLinkedItemsControl::SetOccurrence(BOOL isOccurrence, const COleDateTime& occurrenceDate)
{
    m_isOccurrence = isOccurrence;
    m_occurrenceDate = occurrenceDate;
}

// A uid of 0 stands for an owner without a number, and AddItems then skips its test for linking an
// item to itself.
void CLinkedItemsControl::SetOwner(int uid, int kind)
{
    m_ownerUid = uid;
    m_ownerKind = kind;
}

// Only the links are replaced; rows and counts stay old until FillRows runs. The address test
// covers a caller that passes back the reference it got from GetLinks.
void CLinkedItemsControl::SetLinks(const CLinkedItemContainer& links)
{
    if (&links != &m_links)
        m_links = links;
}

// Asked of the editor host each time instead of being kept, so callers must handle null whenever
// there is no host.
CItemObjMan* CLinkedItemsControl::ItemManager() const
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

// Rebuilds m_rows and the table from m_links. Without an item manager both end up empty, yet the
// page still counts as loaded.
void CLinkedItemsControl::FillRows()
{
    m_rows.clear();
    if (m_table.GetSafeHwnd())
        m_table.DeleteAllVisualItems();
    if (CItemObjMan* manager = ItemManager()) {
        CWaitCursor wait;
        m_table.SetItemManager(manager);
        // One read feeds both lists: m_rows is filled by the loader and the callback makes the
        // table's row from the full item. A failure is only logged, and the rows obtained so far
        // are still shown.
        const HRESULT hr = LoadLinkedItemRows(*manager, m_links, m_rows, [this](const CBaseObj& item) { AddTableRow(item); });
        if (hr != 0)
            QLOG_ERROR(hr, CString(u"Attachment\\LinkedItemsControl: a linked item could not be read"));
    }
    m_loaded = TRUE;
    ShowRows();
}

// Empties what is shown but leaves m_links alone, so a later FillRows can bring the rows back.
void CLinkedItemsControl::ClearRows()
{
    m_rows.clear();
    if (m_table.GetSafeHwnd())
        m_table.DeleteAllVisualItems();
    ShowRows();
}

// Without a table window there is nothing to refuse the row, so that case counts as success.
bool CLinkedItemsControl::AddTableRow(const CBaseObj& item)
{
    if (!m_table.GetSafeHwnd() || m_table.AddItemRow(item))
        return true;
    QLOG_LINE(CString(u"Attachment\\LinkedItemsControl: the table refused a linked item"), 1);
    MessageBeep(MB_ICONWARNING);
    return false;
}

// Counts m_rows and not the table's rows, so the numbers stay the same whichever kind is being
// shown.
int CLinkedItemsControl::CountRows(int kind) const
{
    int count = 0;
    for (const LinkedItemRow& row : m_rows)
        count += kind == kAllKinds || row.kind == kind ? 1 : 0;
    return count;
}

void CLinkedItemsControl::ShowRows()
{
    if (!m_table.GetSafeHwnd())
        return;
    m_table.SetTableKind(m_shownKind == kAllKinds ? CLinkedItemsTable::kAllKinds : m_shownKind);
    // SetTableKind returns early when the kind is unchanged, so rows just added or removed would
    // not be laid out without this call.
    m_table.Relayout(TRUE);
    m_table.InvalidateAll();
    RefreshTreeCounts();
    UpdateButtons();
}

void CLinkedItemsControl::RefreshTreeCounts()
{
    if (!m_tree.GetSafeHwnd())
        return;
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item)) {
        const int kind = int(m_tree.GetItemData(item));
        for (const KindNode& node : kNodes) {
            if (node.kind != kind)
                continue;
            CString text(node.text);
            const int count = CountRows(kind);
            // Three contacts give "Contacts (3)", none gives plain "Contacts", and "All Items"
            // carries no number. The text is built from the node's own each time, so old numbers
            // do not pile up.
            if (kind != kAllKinds && count > 0) {
                CString number;
                number.Format(u" (%d)", count);
                text += number;
            }
            m_tree.SetItemText(item, text);
        }
    }
}

void CLinkedItemsControl::ShowKind(int kind)
{
    m_shownKind = kind;
    ShowRows();
}

// Links in any state are found, removed ones included; AddItems relies on this to revive a link
// instead of adding a second one for the same uid.
int CLinkedItemsControl::FindLink(int uid) const
{
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (m_links[i].m_linkedUid == uid)
            return i;
    return -1;
}

// The handler runs last, when tree counts and buttons already agree with the changed rows.
void CLinkedItemsControl::RowsChanged()
{
    m_modified = TRUE;
    ShowRows();
    if (m_rowsChanged)
        m_rowsChanged();
}

// Of three chosen items with one already linked, two are added and 2 is returned. An item given
// twice is added once, because the second pass finds its link already in the new state.
int CLinkedItemsControl::AddItems(const std::vector<LinkedItemRow>& items)
{
    if (m_readOnly)
        return 0;
    int added = 0;
    CLinkedItemContainer fresh;
    for (const LinkedItemRow& item : items) {
        if (item.uid == m_ownerUid && m_ownerUid != 0) {
            MessageBeep(MB_ICONWARNING);
            continue;
        }
        // This ends the whole loop, unlike the skips above, but items added before it stay and are
        // still shown and counted.
        if (!IsLinkableKind(item.kind))
            break;
        const int index = FindLink(item.uid);
        if (index >= 0) {
            CLinkedItemInfo& link = m_links[index];
            // Only these two states mean that the link is not on show. In any other state its row
            // already exists, and another would be a duplicate.
            if (link.m_state != linkstate::kRemoved && link.m_state != linkstate::kHiddenInOccurrence)
                continue; // linked already
            link.m_state = linkstate::kNew;
        } else {
            CLinkedItemInfo link;
            link.m_linkedUid = item.uid;
            link.m_linkedKind = item.kind;
            link.m_flags = m_isOccurrence ? 1 : 0;
            link.m_state = linkstate::kNew;
            m_links.Add(link);
        }
        m_rows.push_back(item);
        // Collects just the links added in this call, so the read below does not load the earlier
        // ones again.
        fresh.Add(m_links[FindLink(item.uid)]);
        ++added;
    }
    // The table's rows are made of the items read again, with every column of their kind.
    if (CItemObjMan* manager = ItemManager(); manager && fresh.GetSize() > 0) {
        // This vector is dropped afterwards, since m_rows already has the items. The load is made
        // for its callback, which gives the table complete rows.
        std::vector<LinkedItemRow> read;
        LoadLinkedItemRows(*manager, fresh, read, [this](const CBaseObj& row) { AddTableRow(row); });
    }
    if (added > 0)
        RowsChanged();
    return added;
}

void CLinkedItemsControl::InsertFromDialog()
{
    CItemObjMan* manager = ItemManager();
    if (m_readOnly || !manager)
        return;
    std::vector<LinkedItemRow> chosen;
    {
        // Modal state is entered for the top-level window, not only for this page. It ends with
        // the dialog, before the links are added.
        EnterModalState modal(::GetAncestor(m_hWnd, GA_ROOT));
        CInsertLinkedItemsDlg dialog(*manager, this);
        if (dialog.DoModal() != IDOK)
            return;
        chosen = dialog.m_chosen;
    }
    AddItems(chosen);
}

void CLinkedItemsControl::DeleteSelected()
{
    if (m_readOnly)
        return;
    // The uids are copied before anything is removed, because removing table rows changes the
    // selection they are read from.
    const std::vector<int> uids = m_table.GetSelectedUids();
    if (uids.empty())
        return;
    for (int uid : uids) {
        const int index = FindLink(uid);
        // The link stays in m_links with its new state, so whoever calls GetLinks can see the
        // removal and AddItems can still revive it.
        if (index >= 0)
            m_links[index].m_state = linkstate::kRemoved;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].uid == uid) {
                m_rows.erase(m_rows.begin() + std::ptrdiff_t(i));
                break;
            }
        // Goes from the end, because removing a row shifts the later ones down and a forward loop
        // would step over the next row.
        for (int i = m_table.GetVisualItemCount() - 1; i >= 0; --i)
            if (m_table.GetVisualItem(i)->m_uid == uid)
                m_table.RemoveVisualItem(i);
    }
    RowsChanged();
}

// Runs on idle updates as well as after changes, so it repaints the tool bar only when a button's
// style really differs.
void CLinkedItemsControl::UpdateButtons()
{
    if (!m_toolBar.GetSafeHwnd())
        return;
    bool changed = false;
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        CMFCToolBarButton* button = m_toolBar.GetButton(i);
        // Insert needs only a page that can be edited; any other button is treated like Delete and
        // needs a selected row too.
        const bool enabled = button->m_nID == kInsertCommand ? !m_readOnly
                                                             : !m_readOnly && m_table.GetSelectedCount() > 0;
        const UINT wanted = enabled ? (button->m_nStyle & ~TBBS_DISABLED) : (button->m_nStyle | TBBS_DISABLED);
        if (wanted != button->m_nStyle) {
            button->m_nStyle = wanted;
            changed = true;
        }
    }
    if (changed)
        m_toolBar.Invalidate();
}

// Forward goes tree, table, parent, and back goes table, tree, parent. With the focus elsewhere
// only the forward key does something, and only if the parent has an OK button.
void CLinkedItemsControl::MoveFocusByKey(bool back)
{
    const HWND focus = ::GetFocus();
    const HWND tree = m_tree.GetSafeHwnd();
    const HWND table = m_table.GetSafeHwnd();
    HWND target = nullptr;
    if (focus == tree)
        target = back ? ::GetParent(m_hWnd) : table;
    else if (focus == table)
        target = back ? tree : ::GetParent(m_hWnd);
    else if (!back)
        // Anywhere else on the page: to the dialog's OK when the page stands in one.
        target = ::GetDlgItem(::GetParent(m_hWnd), IDOK);
    if (!target)
        return;
    ::SetFocus(target);
    // A page with no field but this one hands the focus straight back: the keys go round tree and table.
    const HWND landed = ::GetFocus();
    // Tab from the table may go to the parent, which returns the focus to this page, whose
    // WM_SETFOCUS gives it to the table. Without this step the focus would be stuck there; it
    // moves on to the tree instead.
    if (target == ::GetParent(m_hWnd) && landed && (landed == m_hWnd || ::IsChild(m_hWnd, landed)))
        ::SetFocus(back ? table : tree);
}

bool CLinkedItemsControl::HandleTreeKey(UINT key)
{
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        if (HTREEITEM item = m_tree.GetSelectedItem(); item && IsWindowVisible())
            ShowKind(int(m_tree.GetItemData(item)));
        // Reported as handled even with no node selected, so the key does not go on to the tree.
        return true;
    case VK_INSERT:
        InsertFromDialog();
        return true;
    default:
        return false;
    }
}

// Accelerators are tried first, so a key bound there never reaches HandleTreeKey. Messages for
// other windows, such as the tool bar, go straight to the base class.
BOOL CLinkedItemsControl::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !HasListFocus(msg->hwnd))
        return CWnd::PreTranslateMessage(msg);
    if (m_accelerators && TranslateAcceleratorW(m_hWnd, m_accelerators, msg))
        return TRUE;
    // GetKeyState is negative while a key is held, so all three tests pass only without Ctrl,
    // Shift and Alt.
    const bool plain = ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0;
    if (msg->message == WM_KEYDOWN && plain && msg->hwnd == m_tree.GetSafeHwnd() && HandleTreeKey(UINT(msg->wParam)))
        return TRUE;
    // The Enter and Space that the tree would otherwise get as characters.
    if (msg->message == WM_CHAR && msg->hwnd == m_tree.GetSafeHwnd() && (msg->wParam == u'\r' || msg->wParam == u' '))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

BOOL CLinkedItemsControl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID == cmd::kDeleteItem && HasListFocus(::GetFocus())) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(pExtra)->Enable(!m_readOnly && m_table.GetSelectedCount() > 0);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // A non-null pHandlerInfo only asks whether a handler exists, so the answer is TRUE
            // and nothing is deleted.
            if (!pHandlerInfo)
                DeleteSelected();
            return TRUE;
        }
    }
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CLinkedItemsControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == m_table.GetSafeHwnd()) {
            const CPoint given(lParam);
            POINT at{given.x, given.y};
            // A menu opened from the keyboard has no mouse position and sends -1; it is placed 8
            // pixels inside the table's top left corner.
            if (lParam == -1) {
                RECT list{};
                ::GetWindowRect(m_table.m_hWnd, &list);
                at = POINT{list.left + 8, list.top + 8};
            }
            ShowContextMenu(at);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == cmd::kCustomizeView) {
            CustomizeView();
            return 0;
        }
        // The command is consumed even when the table lacks the focus, but then selects nothing.
        if (LOWORD(wParam) == cmd::kSelectAll) {
            if (::GetFocus() == m_table.GetSafeHwnd()) {
                m_table.SelectAll();
                UpdateButtons();
            }
            return 0;
        }
        if (LOWORD(wParam) == cmd::kNextPane || LOWORD(wParam) == cmd::kPreviousPane) {
            MoveFocusByKey(LOWORD(wParam) == cmd::kPreviousPane);
            return 0;
        }
        if (LOWORD(wParam) == kInsertCommand) {
            InsertFromDialog();
            return 0;
        }
        if (LOWORD(wParam) == kDeleteCommand) {
            DeleteSelected();
            return 0;
        }
        if (LOWORD(wParam) == cmd::kLinkedItemsOpen || LOWORD(wParam) == cmd::kOpenItem) {
            m_table.OpenSelectedItem();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kTreeId && header->code == TVN_SELCHANGED) {
            if (HTREEITEM item = m_tree.GetSelectedItem())
                ShowKind(int(m_tree.GetItemData(item)));
            return 0;
        }
        // The result tells the table whether its key was used: 1 after Delete or Insert, 0 to let
        // it handle any other key itself.
        if (header && header->idFrom == kTableId && header->code == NM_KEYDOWN) {
            const auto* key = reinterpret_cast<const NMKEY*>(lParam);
            if (key->nVKey == VK_DELETE)
                DeleteSelected();
            else if (key->nVKey == VK_INSERT)
                InsertFromDialog();
            else
                return 0;
            return 1;
        }
        break;
    }
    case WM_SIZE:
        LayoutChildren(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        // The page has nothing of its own to focus and passes the focus to the table, which
        // MoveFocusByKey takes into account.
        if (m_table.GetSafeHwnd())
            m_table.SetFocus();
        return 0;
    case WM_IDLEUPDATECMDUI:
        UpdateButtons();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
