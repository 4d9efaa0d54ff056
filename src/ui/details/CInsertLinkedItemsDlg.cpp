/*
 * Runs the dialog in which items of a chosen folder are picked for linking. Selecting a folder in
 * the tree leads through WindowProc to LoadFolder, which fills m_rows and the table side by side;
 * the table handles display, filter and selection by uid, and FindRow leads from a uid back to the
 * full row. OnOK copies the selected rows to m_chosen for the caller. OnInitDialog must build the
 * child controls and measure the first size before it applies a stored one, since the column
 * limits and the resizing in Layout start from those measurements.
 */
#include "ui/details/CInsertLinkedItemsDlg.h"

#include "controls/ListViewStyles.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "ui/details/DetailsCommands.h"

#include <algorithm>

namespace {

// The profile section for the three stored values: WS for the dialog's size, TP for the tree's
// width and LF for the last folder.
constexpr char16_t kSection[] = u"LinkedItems";

// Searches depth first, each child before its own subfolders. The parent passed in is not compared
// itself, and an unknown uid gives null.
const CDbTreeFolderElem* FindFolder(const CDbTreeFolderElem& parent, int uid)
{
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = parent.GetChildAt(i);
        if (child->m_uid == uid)
            return child;
        if (const CDbTreeFolderElem* found = FindFolder(*child, uid))
            return found;
    }
    return nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CInsertLinkedItemsDlg, CDialog)
    ON_COMMAND(cmd::kLinkedItemsInsertChosen, OnInsertChosen)
END_MESSAGE_MAP()

CInsertLinkedItemsDlg::CInsertLinkedItemsDlg(CItemObjMan& manager, CWnd* parent)
    : CDialog(kTemplateId, parent), m_manager(manager)
{
}

CInsertLinkedItemsDlg::~CInsertLinkedItemsDlg() = default;

BOOL CInsertLinkedItemsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(kFolderTree, this);
    CreateTable();
    CreateSearchBar();

    CRect window;
    GetWindowRect(&window);
    // Measured before any stored size is applied: this is the least size later, and CreateSplitter
    // takes the column minimums from it.
    m_initialSize = SIZE{window.Width(), window.Height()};
    CreateSplitter();
    CRect client;
    GetClientRect(&client);
    // Must be set before the resize below, because Layout works with the difference from this size
    // and does nothing while it is still zero.
    m_lastClient = SIZE{client.Width(), client.Height()};
    const UINT stored = GetProfileInt(kSection, u"WS", 0);
    if (stored != 0) {
        // The low word is the width and the high word the height: 0x02580320 gives 800 wide and
        // 600 high. A value below the first size is raised to it.
        const int width = std::max(int(stored & 0xFFFF), int(m_initialSize.cx));
        const int height = std::max(int(stored >> 16), int(m_initialSize.cy));
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FillTree();
    if (m_searchBar.GetEdit().GetSafeHwnd())
        m_searchBar.GetEdit().SetFocus();
    // FALSE tells the dialog manager to leave the focus where it was just set instead of moving it
    // to the first control.
    return FALSE;
}

CRect CInsertLinkedItemsDlg::ChildRect(UINT id) const
{
    CRect rect;
    HWND child = ::GetDlgItem(m_hWnd, int(id));
    // A missing control gives an empty rectangle, which PlaceColumns tests for.
    if (!child)
        return rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CInsertLinkedItemsDlg::CreateSearchBar()
{
    // The search bar takes the place of the template's field.
    const CRect rect = ChildRect(kSearch);
    // Position and predecessor in the window order are read before the placeholder is destroyed.
    // Putting the bar behind the same predecessor keeps its place in the tab order, which follows
    // the window order.
    HWND placeholder = ::GetDlgItem(m_hWnd, kSearch);
    HWND before = placeholder ? ::GetWindow(placeholder, GW_HWNDPREV) : nullptr;
    if (placeholder)
        ::DestroyWindow(placeholder);
    if (!m_searchBar.Create(this, CEditSearchDialogBar::kTemplateId, WS_CHILD | WS_VISIBLE, kSearch) ||
        !m_searchBar.InitSearchBar()) {
        QLOG_ERROR(E_FAIL, CString(u"Attachment\\InsertLinkedItemsControl: the search bar could not be made"));
        return;
    }
    // The field in the theme's colours (the bar's own are the system's).
    m_searchBar.GetEdit().SetUseVisualManagerColors(TRUE);
    m_searchBar.GetEdit().UpdateColors();
    ::SetWindowPos(m_searchBar.m_hWnd, before ? before : HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOACTIVATE);
}

void CInsertLinkedItemsDlg::CreateSplitter()
{
    const CRect tree = ChildRect(kFolderTree);
    const CRect table = ChildRect(kItems);
    // The gap is at least as wide as the bar, so the bar fits between the columns without covering
    // either. For a first width of 700 the tree's minimum is 140 and the table's 350.
    m_columnGap = std::max(int(CSplitterBar::kWidth), int(table.left - tree.right));
    m_minimumTree = int(m_initialSize.cx) / 5;
    m_minimumTable = int(m_initialSize.cx) / 2;
    // Without a splitter the columns keep the template's widths, and the stored tree width is not
    // applied.
    if (!m_splitter.Create(this, kSplitter))
        return;
    // Centres the bar in the gap. The callbacks below add or subtract this offset to change
    // between the tree's right edge and the bar's x.
    const int offset = (m_columnGap - CSplitterBar::kWidth) / 2;
    // The limits are worked out from the current rectangles at each call, so they follow the
    // dialog's size. The upper one is raised to the lower one if the space is too small for both
    // minimums.
    m_splitter.m_limits = [this, offset] {
        const CRect treeNow = ChildRect(kFolderTree);
        const CRect tableNow = ChildRect(kItems);
        const int least = treeNow.left + m_minimumTree + offset;
        return std::pair{least, std::max(least, int(tableNow.right) - m_minimumTable - m_columnGap + offset)};
    };
    m_splitter.m_onMoved = [this, offset](int x) {
        const int width = x - offset - ChildRect(kFolderTree).left;
        PlaceColumns(width);
        // The width is read back from the tree after PlaceColumns, so the stored value is the
        // clamped one and not the one asked for.
        WriteProfileInt(kSection, u"TP", ChildRect(kFolderTree).Width());
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    };
    PlaceColumns(int(GetProfileInt(kSection, u"TP", UINT(tree.Width()))));
}

void CInsertLinkedItemsDlg::PlaceColumns(int treeWidth)
{
    CRect tree = ChildRect(kFolderTree);
    CRect table = ChildRect(kItems);
    if (tree.IsRectEmpty() || table.IsRectEmpty())
        return;
    // With the tree starting at 10, the table ending at 690, a gap of 10 and minimums of 140 and
    // 350, the greatest tree width is 320. A request for 500 then puts the tree's right edge at
    // 330 and the table's left edge at 340, which leaves the table 350. The outer max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow.
    const int greatest = std::max(m_minimumTree, int(table.right - tree.left) - m_columnGap - m_minimumTable);
    tree.right = tree.left + std::clamp(treeWidth, m_minimumTree, greatest);
    table.left = tree.right + m_columnGap;
    ::SetWindowPos(m_tree.m_hWnd, nullptr, tree.left, tree.top, tree.Width(), tree.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(::GetDlgItem(m_hWnd, kItems), nullptr, table.left, table.top, table.Width(), table.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_splitter.GetSafeHwnd())
        m_splitter.Place(tree.right + (m_columnGap - CSplitterBar::kWidth) / 2, tree.top, tree.Height());
    // "Items:" stays above the table.
    if (HWND label = ::GetDlgItem(m_hWnd, kItemsLabel)) {
        const CRect rect = ChildRect(kItemsLabel);
        ::SetWindowPos(label, nullptr, table.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CInsertLinkedItemsDlg::CreateTable()
{
    // The table takes the place (and the tab order) of the template's placeholder.
    HWND placeholder = ::GetDlgItem(m_hWnd, kItems);
    // The rectangle must be read before the placeholder goes. The table then takes over both the
    // place and the id kItems, so later lookups by that id find the table.
    CRect rect;
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::DestroyWindow(placeholder);
    m_table.SetInDialog(true);
    m_table.SetItemManager(&m_manager);
    if (!m_table.CreateEx(WS_EX_CLIENTEDGE, CBaseWnd::BaseClassName(), u"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, rect, this,
                          kItems)) {
        // The dialog goes on without a table window; for that reason Layout, LoadFolder and the
        // focus code test its handle first.
        QLOG_ERROR(E_FAIL, CString(u"Attachment\\InsertLinkedItemsControl: the items table could not be made"));
        return;
    }
    ::SetWindowPos(m_table.m_hWnd, ::GetDlgItem(m_hWnd, kItemsLabel), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_table.ReloadSettings();
    m_table.LoadSettings(1);
}

void CInsertLinkedItemsDlg::AddFolders(const CDbTreeFolderElem& parent, HTREEITEM parentItem, HTREEITEM& preferred,
                                       int preferredUid)
{
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        const CDbTreeFolderElem* child = parent.GetChildAt(i);
        // Skips the whole branch, as the recursion below is not reached for a deleted folder's
        // children.
        if (child->IsDeleted())
            continue;
        HTREEITEM item = m_tree.InsertItem(child->GetName(), parentItem);
        m_tree.SetItemData(item, uintptr_t(child->m_uid));
        if (child->IsItemFolder()) {
            // With a preferred uid only that folder matches. With 0, the first item folder of type
            // 4 in tree order is taken, and the test on preferred stops later ones from replacing
            // it. Folders that hold no items are listed but not chosen.
            if (child->m_uid == preferredUid || (!preferred && preferredUid == 0 && child->m_folderType == 4))
                preferred = item;
        }
        AddFolders(*child, item, preferred, preferredUid);
        // Expanding comes after the recursion because a tree item without children cannot be
        // expanded.
        m_tree.Expand(item, TVE_EXPAND);
    }
}

void CInsertLinkedItemsDlg::FillTree()
{
    m_tree.DeleteAllItems();
    HTREEITEM preferred = nullptr;
    const int last = int(GetProfileInt(kSection, u"LF", 0));
    const CDbTreeFolderStorage& folders = m_manager.GetFolderTreeStorage();
    // The stored uid is used only if the folder tree still has it; otherwise 0 asks AddFolders for
    // its default choice.
    AddFolders(folders, TVI_ROOT, preferred, last != 0 && FindFolder(folders, last) ? last : 0);
    if (preferred) {
        m_tree.SelectItem(preferred);
        LoadFolder(int(m_tree.GetItemData(preferred)));
    }
}

void CInsertLinkedItemsDlg::LoadFolder(int folderUid)
{
    const CDbTreeFolderElem* folder = FindFolder(m_manager.GetFolderTreeStorage(), folderUid);
    // Old rows are dropped before the folder is checked, so a folder that cannot be shown leaves
    // an empty table and not the items of the one before. That path also returns before LF is
    // written, which keeps the remembered folder.
    m_rows.clear();
    if (m_table.GetSafeHwnd())
        m_table.DeleteAllVisualItems();
    if (!folder || !folder->IsItemFolder()) {
        MessageBeep(MB_OK);
        return;
    }
    // The table shows the folder's kind's columns, and takes each row as it is read.
    const int kind = folder->m_folderType;
    // Set before the rows are read, since they go into the table one by one during the read. A
    // kind that cannot be linked gets the columns for all kinds.
    m_table.SetTableKind(IsLinkableKind(kind) ? kind : int(CLinkedItemsTable::kAllKinds));
    const HRESULT hr = LoadFolderRows(m_manager, *folder, m_rows, &m_table.EveryKindColumns(),
                                      [this](CBaseVisualItem* row) { return m_table.AddReadRow(row) != FALSE; });
    // A failed read is logged and the method goes on: rows that arrived stay in view, and the
    // folder is still remembered.
    if (hr != 0)
        QLOG_ERROR(hr, CString(u"Attachment\\InsertLinkedItemsControl: the items of the folder could not be read"));
    WriteProfileInt(kSection, u"LF", folderUid);
    if (m_table.GetSafeHwnd()) {
        m_table.Relayout(TRUE);
        m_table.InvalidateAll();
    }
}

void CInsertLinkedItemsDlg::SetFilterText(const CString& text)
{
    // The filter works inside the table and m_rows stays complete, so FindRow also finds rows that
    // are hidden at the moment.
    m_table.SetFilterText(text);
}

// The pointer leads into m_rows and is good until the next LoadFolder clears that vector.
const LinkedItemRow* CInsertLinkedItemsDlg::FindRow(int uid) const
{
    for (const LinkedItemRow& row : m_rows)
        if (row.uid == uid)
            return &row;
    return nullptr;
}

LinkedItemRow CInsertLinkedItemsDlg::GetShownRow(int index) const
{
    const CBaseVisualItem* shown = m_table.GetShownRow(index);
    const LinkedItemRow* row = shown ? FindRow(shown->m_uid) : nullptr;
    // Returns a copy, or a default row when the table gives no item for the index or no loaded row
    // has its uid.
    return row ? *row : LinkedItemRow{};
}

// Moves and stretches the controls by the change since the last call. Going from a client size of
// 700 by 500 to 760 by 480 gives dx 60 and dy -20: table and search bar become 60 wider, tree and
// table 20 lower in height, and the buttons move by both. The tree keeps its width, so extra width
// goes to the table.
void CInsertLinkedItemsDlg::Layout(int cx, int cy)
{
    // WM_SIZE can arrive while the dialog is still being built; there is nothing to compare with
    // until OnInitDialog has set m_lastClient.
    if (!m_table.GetSafeHwnd() || m_lastClient.cx == 0)
        return;
    const int dx = cx - m_lastClient.cx;
    const int dy = cy - m_lastClient.cy;
    m_lastClient = SIZE{cx, cy};
    auto grow = [this](int id, int width, int height) {
        HWND child = ::GetDlgItem(m_hWnd, id);
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::SetWindowPos(child, nullptr, 0, 0, rect.right - rect.left + width, rect.bottom - rect.top + height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    auto move = [this](int id, int x, int y) {
        HWND child = ::GetDlgItem(m_hWnd, id);
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(child, nullptr, rect.left + x, rect.top + y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    grow(kFolderTree, 0, dy);
    grow(kItems, dx, dy);
    grow(kSearch, dx, 0);
    if (m_splitter.GetSafeHwnd()) {
        // Read after the tree has grown, so the bar gets the tree's new height.
        const CRect tree = ChildRect(kFolderTree);
        m_splitter.Place(tree.right + (m_columnGap - CSplitterBar::kWidth) / 2, tree.top, tree.Height());
    }
    move(IDOK, dx, dy);
    move(IDCANCEL, dx, dy);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInsertLinkedItemsDlg::StoreSize()
{
    CRect window;
    GetWindowRect(&window);
    const bool initial = window.Width() == m_initialSize.cx && window.Height() == m_initialSize.cy;
    // A window of 800 by 600 is stored as (600 << 16) | 800. The first size is stored as 0, so the
    // next dialog opens at its template's size.
    WriteProfileInt(kSection, u"WS", initial ? 0 : int((UINT(window.Height()) << 16) | UINT(window.Width())));
}

void CInsertLinkedItemsDlg::OnOK()
{
    // The rows are copied, so the result does not depend on m_rows afterwards. A selected uid
    // without a loaded row is left out, and an empty selection still closes the dialog with an
    // empty list.
    m_chosen.clear();
    for (int uid : m_table.GetSelectedUids())
        if (const LinkedItemRow* row = FindRow(uid))
            m_chosen.push_back(*row);
    StoreSize();
    CDialog::OnOK();
}

HWND CInsertLinkedItemsDlg::NextFocusByKey(HWND focus, bool backwards, bool f6) const
{
    HWND table = m_table.GetSafeHwnd();
    HWND tree = m_tree.GetSafeHwnd();
    // The focus may be in a child window of the table, which counts as the table here.
    const bool inTable = focus && table && (focus == table || ::IsChild(table, focus));
    const bool inTree = focus && focus == tree;
    if (inTree)
        return backwards ? ::GetDlgItem(m_searchBar.GetSafeHwnd(), CEditSearchDialogBar::kEditId) : table;
    if (inTable)
        return backwards ? tree : ::GetDlgItem(m_hWnd, IDOK);
    // F6 from anywhere else goes to OK; Tab there is the dialog's own.
    return f6 && !backwards ? ::GetDlgItem(m_hWnd, IDOK) : nullptr;
}

BOOL CInsertLinkedItemsDlg::PreTranslateMessage(MSG* msg)
{
    // Handled before the base class sees the key, as the dialog's own Tab handling would otherwise
    // choose the next control. GetKeyState is negative while a key is down, so this needs Ctrl and
    // Alt both up. Without a target the key goes on to CDialog.
    if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0 &&
        (msg->wParam == VK_TAB || msg->wParam == VK_F6)) {
        if (HWND target = NextFocusByKey(msg->hwnd, ::GetKeyState(VK_SHIFT) < 0, msg->wParam == VK_F6)) {
            ::SetFocus(target);
            return TRUE;
        }
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == 'F' && ::GetKeyState(VK_CONTROL) < 0 &&
        ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0) {
        if (HWND search = m_searchBar.GetEdit().GetSafeHwnd()) {
            ::SetFocus(search);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CInsertLinkedItemsDlg::OnInsertChosen()
{
    // Goes through OnOK so that the menu command also stores the size and closes the dialog.
    OnOK();
}

void CInsertLinkedItemsDlg::OnCancel()
{
    // The size is kept on Cancel too, while m_chosen is left alone.
    StoreSize();
    CDialog::OnCancel();
}

LRESULT CInsertLinkedItemsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETMINMAXINFO:
        // This message can come before OnInitDialog has measured the window; until then the
        // system's own minimum stays.
        if (m_initialSize.cx > 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = POINT{m_initialSize.cx, m_initialSize.cy};
        }
        break;
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Every notification from the search bar ends here with 0, including codes not handled
        // below.
        if (header && header->hwndFrom == m_searchBar.GetSafeHwnd()) {
            if (header->code == CEditSearchCtrl::kTextChanged) {
                CString text;
                m_searchBar.GetSearchText(text);
                SetFilterText(text);
            } else if (header->code == CEditSearchCtrl::kLeave || header->code == CEditSearchCtrl::kClear ||
                       header->code == CEditSearchCtrl::kSearchNow) {
                // Enter, Escape and Tab in the field go on to the items.
                if (m_table.GetSafeHwnd())
                    m_table.SetFocus();
            }
            return 0;
        }
        if (header && header->idFrom == kFolderTree && header->code == TVN_SELCHANGED) {
            // Without a selected item nothing is loaded, and the table stays as it is.
            if (HTREEITEM item = m_tree.GetSelectedItem())
                LoadFolder(int(m_tree.GetItemData(item)));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
