/*
 * Runs a folder chooser whose own string list gets at most one entry, the text of the chosen
 * folder, while a separate popup tree does the choosing. SetUp builds the tree when the window is
 * created or subclassed; ShowTree fills, places and opens it, or closes it again. The tree reports
 * its end with WM_FOLDER_TREE_CLOSED, and OnTreeClosed takes over the choice through ShowFolder.
 * m_bDropped tells whether this picker's tree is open and g_treeOpen tells it program-wide, so the
 * two have to change together. DrawItem paints the field from the colours that ShowFolder stored.
 */
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"

#include "controls/CommonControls.h"
#include "controls/ComboBoxControl.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "framework/DialogManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCustomComboBoxFoldersCtrl, CCustomComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBoxFoldersCtrl, CCustomComboBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_FOLDER_TREE_CLOSED, OnTreeClosed)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

namespace {
// Set while any folder tree is open.
BOOL g_treeOpen = FALSE;

// WS_VISIBLE is left out, so the tree is created hidden and appears when ShowTree has placed it.
constexpr DWORD kTreeStyle = WS_POPUP | WS_BORDER | TVS_FULLROWSELECT | TVS_TRACKSELECT | TVS_DISABLEDRAGDROP |
                             TVS_LINESATROOT | TVS_HASBUTTONS;
constexpr DWORD kMonitorNearest = 2; // MONITOR_DEFAULTTONEAREST
} // namespace

BOOL CCustomComboBoxFoldersCtrl::IsAnyTreeOpen()
{
    return g_treeOpen;
}

CCustomComboBoxFoldersCtrl::~CCustomComboBoxFoldersCtrl()
{
    // The flag is shared, so a picker clears it only for its own open tree. After OnDestroy
    // m_bDropped is already FALSE and nothing happens here.
    if (m_bDropped)
        g_treeOpen = FALSE;
}

BOOL CCustomComboBoxFoldersCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The low two bits hold the combo box type. Whatever the caller passed there, for example
    // CBS_DROPDOWN (2), the result is CBS_DROPDOWNLIST (3).
    style = (style & ~DWORD(0x3)) | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    if (!CCustomComboBox::Create(style, rect, parent, id))
        return FALSE;
    SetUp();
    return TRUE;
}

void CCustomComboBoxFoldersCtrl::PreSubclassWindow()
{
    CCustomComboBox::PreSubclassWindow();
    SetUp();
}

// Reached from Create as well as PreSubclassWindow; the tree's window handle marks the work as
// done, so a second call returns at once. If the tree can't be created, the picker stays usable as
// a field and ShowTree does nothing.
void CCustomComboBoxFoldersCtrl::SetUp()
{
    if (m_tree.m_hWnd)
        return;
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&init);
    if (!m_tree.CreateEx(WS_EX_TOOLWINDOW, WC_TREEVIEWW, u"", kTreeStyle, RECT{0, 0, 0, 0}, this, 0))
        return;
    // The picker's own list never opens.
    if (m_list.m_hWnd)
        m_list.UnsubclassWindow();
    // The font has to be in place before InitMetrics, which measures the rows with it.
    m_tree.SendMessage(WM_SETFONT, WPARAM(SendMessage(WM_GETFONT)), FALSE);
    m_tree.InitMetrics();
    m_tree.SetOwnerPicker(this);
    // Passes on what SetFolderType stored before the window existed, or the defaults of the fields
    // if it was not called.
    m_tree.SetFolderType(m_nFolderType, m_bAllFolders, m_bShowReadOnly);
    // Read once per set-up, so a changed profile entry shows in pickers set up later. Without an
    // entry the whole field is coloured.
    m_bColorField = GetProfileInt(u"Common", u"EWABF", 1) != 0;
}

// The tree takes the picker's font and measures its rows again.
LRESULT CCustomComboBoxFoldersCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    // The font can arrive before SetUp has made the tree; SetUp then fetches it with WM_GETFONT.
    if (m_tree.m_hWnd) {
        m_tree.SendMessage(WM_SETFONT, wParam, FALSE);
        m_tree.InitMetrics();
    }
    return result;
}

void CCustomComboBoxFoldersCtrl::OnDestroy()
{
    // Closing first releases the capture and clears g_treeOpen, which would otherwise stay set
    // after the picker is gone.
    if (m_bDropped)
        ShowTree(FALSE);
    // A popup belongs to the top-level window rather than to this child control, so it would not
    // be destroyed along with the picker.
    if (m_tree.m_hWnd)
        m_tree.DestroyWindow();
    Default();
}

void CCustomComboBoxFoldersCtrl::SetFolderType(int folderType, BOOL allFolders, BOOL showReadOnly)
{
    m_nFolderType = folderType;
    m_bAllFolders = allFolders;
    m_bShowReadOnly = showReadOnly;
    m_tree.SetFolderType(folderType, allFolders, showReadOnly);
}

BOOL CCustomComboBoxFoldersCtrl::HasFocus() const
{
    // While the tree is open the keyboard focus is in the tree's window, yet the picker as a whole
    // still counts as focused.
    return m_bDropped || CCustomComboBox::HasFocus();
}

void CCustomComboBoxFoldersCtrl::SetColors(const ControlColorSet* colors)
{
    m_tree.SetColorScheme(colors);
    CCustomComboBox::SetColors(colors);
    // The neutral colours kept in m_background and m_textColor came from the previous colour set,
    // so the folder is shown again to derive them anew. Folder 0 is worth showing only where it
    // stands for all folders.
    if (m_nFolder != 0 || m_bAllFolders)
        ShowFolder(m_nFolder);
}

void CCustomComboBoxFoldersCtrl::NeutralColors(COLORREF& background, COLORREF& text) const
{
    if (m_pColors) {
        // The closed drop-down list shows the face, as the base paints it.
        background = m_pColors->face;
        text = m_pColors->text;
    } else {
        // The plain combo box's field, in the colour theme's colours where one is set.
        ThemeFieldColors(false, text, background);
    }
}

// Does not notify the parent; CBN_SELENDOK is sent only for a choice made in the tree.
BOOL CCustomComboBoxFoldersCtrl::SelectFolder(int uid)
{
    return ShowFolder(uid);
}

// Empties the list before the lookup, so an unknown folder leaves a blank field. Without a window
// only m_nFolder and the two colours are set, and the text is not kept.
BOOL CCustomComboBoxFoldersCtrl::ShowFolder(int uid)
{
    if (m_hWnd)
        ResetContent();
    // Folder 0 is the storage root, which stands for a folder only as all folders of the type.
    const CDbTreeFolderElem* element = uid != 0 || m_bAllFolders ? FindSourceFolder(uid) : nullptr;
    if (!element) {
        m_nFolder = 0;
        // COLORREF(-1) means no colour; DrawItem then paints no folder colour at all.
        m_background = m_textColor = COLORREF(-1);
        if (m_hWnd)
            Invalidate(FALSE);
        return FALSE;
    }
    m_nFolder = uid;
    m_background = element->m_backgroundColor;
    m_textColor = element->m_textColor;
    // The two colours are used as a pair: if either is missing, both are replaced, since a
    // folder's text colour might be unreadable on the neutral background.
    if (element->m_kind != folderkind::kFolder || m_background == COLORREF(-1) || m_textColor == COLORREF(-1))
        NeutralColors(m_background, m_textColor);
    CString text;
    if (m_bAllFolders && uid == 0)
        text = CCustomComboTreeFolders::AllFoldersText(m_nFolderType);
    if (text.IsEmpty())
        text = element->GetDisplayPath();
    if (m_hWnd) {
        // After ResetContent the new entry gets index 0, the one index DrawItem and its GetLBText
        // call work with.
        SetCurSel(AddString(text));
        Invalidate(FALSE);
    }
    return TRUE;
}

void CCustomComboBoxFoldersCtrl::ShowTree(BOOL show)
{
    if (!m_tree.m_hWnd)
        return;
    if (!show) {
        // Without this check, closing a picker that isn't open would clear g_treeOpen while
        // another picker's tree is showing.
        if (!m_bDropped)
            return;
        g_treeOpen = FALSE;
        if (::GetCapture() == m_tree.m_hWnd)
            ::ReleaseCapture();
        // Asked before hiding, because hiding the window takes the focus away from it.
        const bool hadFocus = ::GetFocus() == m_tree.m_hWnd;
        m_bDropped = FALSE; // before hiding: the focus the tree loses must not read as a closing
        m_tree.ShowWindow(SW_HIDE);
        if (hadFocus)
            ::SetFocus(m_hWnd);
        Invalidate(FALSE);
        return;
    }
    if (m_bDropped)
        return;
    RECT picker;
    GetWindowRect(&picker);
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{(picker.left + picker.right) / 2, (picker.top + picker.bottom) / 2},
                                     kMonitorNearest),
                    &monitor);
    const RECT work = monitor.rcWork;
    // Filled anew at each opening, and before the size is worked out, since the row count and
    // content width below depend on it.
    m_tree.Fill();
    m_tree.SelectFolder(m_nFolder);

    const int count = int(m_tree.GetCount());
    // At least 1, because the height below is divided by it.
    const int itemHeight = std::max(1, int(m_tree.GetItemHeight()));
    int height = RectHeight(picker);
    // Whole rows up to half the work area. With 100 rows of 18 pixels and a work area 1040 high,
    // half is 520, 520 / 18 gives 28 rows, so the height is 504 instead of 1800. A tree of one row
    // or none is as high as the picker.
    if (count >= 2) {
        const int half = RectHeight(work) / 2;
        height = std::min(itemHeight * count, half / itemHeight * itemHeight);
    }
    int top = picker.bottom;
    // A caption's height is kept free below. With the picker at 578 to 600, height 504, caption 23
    // and edge 2, 600 + 23 + 504 = 1127 exceeds 1040, so the tree goes above, at 578 - 504 - 2 =
    // 72.
    if (picker.bottom + GetSystemMetrics(SM_CYCAPTION) + height > work.bottom)
        top = picker.top - height - GetSystemMetrics(SM_CYEDGE);
    top = std::max(top, int(work.top));
    const int windowHeight = height + 2 * GetSystemMetrics(SM_CYBORDER);
    int width = RectWidth(picker);
    int left = picker.left;
    const int needed = m_tree.GetContentWidth() + GetSystemMetrics(SM_CXEDGE);
    // Widens to fit the longest content, then shifts left to stay on the monitor: a picker at 1800
    // needing 300 pixels on a work area ending at 1920 opens at 1620. If that passes the left
    // edge, the tree starts there and is cut to the work area's width.
    if (width < needed) {
        width = needed;
        if (left + width > work.right)
            left = work.right - width;
        if (left < work.left) {
            left = work.left;
            width = std::min(width, RectWidth(work));
        }
    }
    // Set before the focus moves to the tree, so that HasFocus already answers TRUE when the
    // picker itself loses it.
    m_bDropped = TRUE;
    g_treeOpen = TRUE;
    // Placed and sized while hidden, then shown, so that it paints at its new size.
    ::SetWindowPos(m_tree.m_hWnd, HWND_TOPMOST, left, top, width, windowHeight, SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::SetWindowPos(m_tree.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (HTREEITEM selected = m_tree.GetSelectedItem())
        m_tree.EnsureVisible(selected);
    ::SetFocus(m_tree.m_hWnd);
    ::SetCapture(m_tree.m_hWnd);
    Invalidate(FALSE);
}

LRESULT CCustomComboBoxFoldersCtrl::OnTreeClosed(WPARAM wParam, LPARAM lParam)
{
    // ShowTree(FALSE) clears m_bDropped, so a closing reported again, or after the picker closed
    // the tree itself, is ignored.
    if (!m_bDropped)
        return 0;
    if (wParam == 1) {
        // No folder selected counts as uid 0: all folders where these are offered, otherwise no
        // choice.
        const CFolderInfo* folder = m_tree.GetSelectedFolderInfo();
        ShowFolder(folder ? folder->m_uid : 0);
        // Sent after ShowFolder, so the parent's handler gets the new folder from GetFolder. The
        // tree still counts as open during the call.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
    }
    // The focus returns to the picker from the tree (a focus that went elsewhere stays there).
    ShowTree(FALSE);
    CWnd* parent = GetParent();
    // Tab in the tree moves on as it would from the closed field, backwards with Shift.
    if (lParam == kFolderTreeClosedByTab && parent) {
        const BOOL previous = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (HWND next = GetNextDlgTabItem(parent->m_hWnd, m_hWnd, previous))
            ::SetFocus(next);
    }
    return 0;
}

void CCustomComboBoxFoldersCtrl::OnLButtonDown(UINT, CPoint)
{
    // The click is not passed on to the combo box, which would open its own list. The second click
    // of a double click arrives as another message and is handled alike.
    if (!m_bDropped)
        ShowTree(TRUE);
}

void CCustomComboBoxFoldersCtrl::OnLButtonDblClk(UINT, CPoint)
{
    if (!m_bDropped)
        ShowTree(TRUE);
}

BOOL CCustomComboBoxFoldersCtrl::PreTranslateMessage(MSG* msg)
{
    // The standard keys for dropping a list are consumed here, so the combo box doesn't open its
    // own list for them.
    if (msg->hwnd == m_hWnd && !m_bDropped &&
        ((msg->message == WM_SYSKEYDOWN && msg->wParam == VK_DOWN) || (msg->message == WM_KEYDOWN && msg->wParam == VK_F4))) {
        ShowTree(TRUE);
        return TRUE;
    }
    return CCustomComboBox::PreTranslateMessage(msg);
}

void CCustomComboBoxFoldersCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (!(drawItem->itemState & ODS_COMBOBOXEDIT))
        return;
    const DRAWITEMSTRUCT& d = *drawItem;
    HDC dc = d.hDC;
    COLORREF text = 0, background = 0;
    // ItemColors gets a copy without the selected state, so the closed field isn't coloured as a
    // selected row.
    DRAWITEMSTRUCT plain = d;
    plain.itemState &= ~UINT(ODS_SELECTED);
    ItemColors(plain, text, background);
    FillSolid(dc, d.rcItem, background);
    // With no folder chosen the item is -1, and the field stays plain background.
    if (int(d.itemID) != 0)
        return;
    const bool hasColors = m_background != COLORREF(-1) && m_textColor != COLORREF(-1);
    const bool disabled = (d.itemState & ODS_DISABLED) != 0;
    // On the folder's own colour the folder's text colour keeps the name readable, greyed or not (the grey
    // text of a greyed field vanished on a dark folder colour); the frame tells that the field is greyed.
    if (hasColors && m_bColorField)
        text = m_textColor;
    RECT field = d.rcItem;
    int start = field.left;
    if (m_bColorField) {
        if (hasColors)
            FillSolid(dc, field, m_background);
    } else {
        const int dpi = GetScreenDpiX();
        // The square is 7 pixels wide at 96 DPI and 14 at 192; its 2-pixel margins are not scaled.
        const RECT square{field.left + 2, field.top + 2, field.left + 2 + MulDiv(7, dpi, 96), field.bottom - 2};
        COLORREF neutral = 0, neutralText = 0;
        NeutralColors(neutral, neutralText);
        // A folder colour equal to the neutral one would not be seen, so such a square gets an
        // outline instead.
        if (hasColors && m_background != neutral)
            FillSolid(dc, square, m_background);
        else
            FrameSolid(dc, square, m_pColors ? m_pColors->textDisabled : GetSysColor(COLOR_GRAYTEXT));
        start = square.right;
    }
    CString label;
    GetLBText(0, label);
    RECT r{start + 4, field.top, field.right, field.bottom};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, text);
    DrawTextW(dc, label, label.GetLength(), &r, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if (disabled)
        FrameSolid(dc, field, m_pColors ? m_pColors->textDisabled : GetSysColor(COLOR_GRAYTEXT));
    else if (!m_pColors && (d.itemState & ODS_FOCUS))
        DrawFocusRect(dc, &field);
}
