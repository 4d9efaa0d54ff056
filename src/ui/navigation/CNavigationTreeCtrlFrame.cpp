// CNavigationTreeCtrl: what surrounds the rows: the pane's gradient behind them (one bitmap shared by
// every navigation tree), the drawn scroll bars of the flat look, and the in-place tooltip that shows
// a name the pane cuts.
#include "ui/navigation/CNavigationTreeCtrl.h"

#include "ui/navigation/CNavigationBar.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The drawn scroll bars ask their window to paint each part with this notification.
constexpr UINT kScrollBarCustomDraw = UINT(-4095);

// The gradient of the pane's two colours, top to bottom over the navigation pane's area, kept in a
// memory context so that a row copies its slice in one step.
struct SharedBackground {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    SIZE size{};
    COLORREF top = 0, bottom = 0;

    void Release()
    {
        if (dc) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
        *this = SharedBackground{};
    }
};

SharedBackground& Background()
{
    static SharedBackground background;
    return background;
}

// The window whose client area the gradient spans: the navigation pane (the tree's grandparent), else
// whatever holds the tree.
HWND GradientArea(HWND tree)
{
    HWND parent = ::GetParent(tree);
    HWND grandparent = parent ? ::GetParent(parent) : nullptr;
    return grandparent ? grandparent : parent ? parent : tree;
}

bool PaneColors(COLORREF& top, COLORREF& bottom)
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager)
        return false;
    manager->GetPaneGradientColors(top, bottom);
    return top != bottom;
}

bool SameScrollInfo(const SCROLLINFO& a, const SCROLLINFO& b)
{
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

} // namespace

// ---- The gradient -------------------------------------------------------------------------------------

bool CNavigationTreeCtrl::HasBackgroundBitmap()
{
    return Background().bitmap != nullptr;
}

void CNavigationTreeCtrl::CreateBackgroundBitmap()
{
    SharedBackground& shared = Background();
    shared.Release();
    COLORREF top = 0, bottom = 0;
    if (!m_hWnd || !PaneColors(top, bottom))
        return;
    RECT area{};
    ::GetClientRect(GradientArea(m_hWnd), &area);
    if (RectWidth(area) <= 0 || RectHeight(area) <= 0)
        return;
    HDC windowDc = ::GetDC(m_hWnd);
    shared.dc = CreateCompatibleDC(windowDc);
    shared.bitmap = shared.dc ? CreateCompatibleBitmap(windowDc, RectWidth(area), RectHeight(area)) : nullptr;
    ::ReleaseDC(m_hWnd, windowDc);
    if (!shared.bitmap) {
        // The trees paint the first pane colour instead.
        shared.Release();
        return;
    }
    shared.previous = SelectObject(shared.dc, shared.bitmap);
    shared.size = SIZE{RectWidth(area), RectHeight(area)};
    shared.top = top;
    shared.bottom = bottom;
    FillGradientRect(shared.dc, RECT{0, 0, shared.size.cx, shared.size.cy}, top, bottom);
}

void CNavigationTreeCtrl::FillBackground(HDC dc, const RECT& rect) const
{
    const SharedBackground& shared = Background();
    if (!m_flatStyle) {
        FillSolid(dc, rect, GetSysColor(COLOR_WINDOW));
        return;
    }
    // A gradient of other colours (the theme changed and no tree made it again) is not shown.
    COLORREF top = 0, bottom = 0;
    if (m_noBackgroundBitmap || !shared.bitmap || !PaneColors(top, bottom) || top != shared.top ||
        bottom != shared.bottom) {
        FillSolid(dc, rect, PaneBackground());
        return;
    }
    // The same rectangle of the gradient; below its end (a tree taller than the pane) its last colour.
    const RECT inside{rect.left, rect.top, rect.right, std::min<LONG>(rect.bottom, shared.size.cy)};
    if (inside.bottom > inside.top)
        BitBlt(dc, inside.left, inside.top, RectWidth(inside), RectHeight(inside), shared.dc, inside.left, inside.top,
               SRCCOPY);
    if (rect.bottom > inside.bottom)
        FillSolid(dc, RECT{rect.left, std::max(rect.top, inside.bottom), rect.right, rect.bottom}, shared.bottom);
}

void CNavigationTreeCtrl::RepaintOverBackground()
{
    if (HasBackgroundBitmap() && !m_noBackgroundBitmap)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// ---- Scroll bars ----------------------------------------------------------------------------------------

void CNavigationTreeCtrl::AttachCustomScrollBars()
{
    if (!m_hWnd)
        return;
    if (!m_flatStyle) {
        if (CustomScrollBar_GetState(m_hWnd))
            CustomScrollBar_Uninstall(m_hWnd);
        return;
    }
    CustomScrollBar_Update(m_hWnd);
}

void CNavigationTreeCtrl::SyncScrollBars()
{
    if (!m_hWnd || !m_flatStyle || !CustomScrollBar_GetState(m_hWnd))
        return;
    // Only what changed: the drawn bar repaints its frame at each change.
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLINFO own{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        SCROLLINFO drawn = own;
        if (!::GetScrollInfo(m_hWnd, bar, &own))
            continue;
        if (own.nPage == 0)
            own.nMin = own.nMax = 0;
        if (CustomScrollBar_GetInfo(m_hWnd, bar, &drawn, SIF_RANGE | SIF_PAGE | SIF_POS) && SameScrollInfo(own, drawn))
            continue;
        own.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        CustomScrollBar_SetInfo(m_hWnd, bar, &own);
    }
}

LRESULT CNavigationTreeCtrl::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != SB_THUMBTRACK || !CustomScrollBar_GetState(m_hWnd)) {
        const LRESULT result = Default();
        SyncScrollBars();
        RepaintOverBackground();
        return result;
    }
    // The drawn thumb: the tree scrolls line by line as far as the thumb moved.
    const int target = int(HIWORD(wParam));
    const int current = ::GetScrollPos(m_hWnd, SB_VERT);
    for (int i = 0; i < std::abs(target - current); ++i)
        DefWindowProc(WM_VSCROLL, target > current ? SB_LINEDOWN : SB_LINEUP, 0);
    if (target != current)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    SyncScrollBars();
    return 0;
}

LRESULT CNavigationTreeCtrl::OnScrollChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    SyncScrollBars();
    return result;
}

LRESULT CNavigationTreeCtrl::OnMouseWheel(WPARAM, LPARAM)
{
    const int before = ::GetScrollPos(m_hWnd, SB_VERT);
    const LRESULT result = Default();
    SyncScrollBars();
    if (::GetScrollPos(m_hWnd, SB_VERT) != before)
        RepaintOverBackground();
    return result;
}

LRESULT CNavigationTreeCtrl::OnSizeMessage(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    if (LOWORD(lParam) == 0 || HIWORD(lParam) == 0)
        return result;
    CloseLabelEditor();
    COLORREF top = 0, bottom = 0;
    if (!m_noBackgroundBitmap && PaneColors(top, bottom)) {
        // A gradient of the pane's present size and colours serves every tree; another is made again.
        RECT area{};
        ::GetClientRect(GradientArea(m_hWnd), &area);
        const SharedBackground& shared = Background();
        if (!shared.bitmap || shared.size.cx != RectWidth(area) || shared.size.cy != RectHeight(area) ||
            shared.top != top || shared.bottom != bottom)
            CreateBackgroundBitmap();
    }
    SyncScrollBars();
    return result;
}

LRESULT CNavigationTreeCtrl::OnPaintMessage(WPARAM, LPARAM)
{
    // The control tells its bar of new rows when it paints them; the drawn bar follows.
    const LRESULT result = Default();
    SyncScrollBars();
    return result;
}

BOOL CNavigationTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result)
{
    SyncScrollBars();
    RepaintOverBackground();
    *result = 0;
    return FALSE; // the owner hears of it too
}

// ---- Tooltips -----------------------------------------------------------------------------------------

void CNavigationTreeCtrl::ApplyToolTipColors()
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    CMFCToolTipInfo look = m_toolTip.GetParams();
    CMFCToolTipInfo theme;
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
        manager->GetToolTipInfo(theme);
    look.m_clrFill = theme.m_clrFill;
    look.m_clrFillGradient = theme.m_clrFillGradient;
    look.m_clrText = theme.m_clrText;
    look.m_clrBorder = theme.m_clrBorder;
    m_toolTip.SetParams(&look);
}

void CNavigationTreeCtrl::FollowPointerForTip(const POINT* pointer)
{
    HTREEITEM item = nullptr;
    RECT row{};
    if (pointer) {
        UINT flags = 0;
        item = HitTest(CPoint(*pointer), &flags);
        if (item && !GetItemRect(item, &row, FALSE))
            item = nullptr;
    }
    if (item == m_tipItem)
        return;
    m_tipItem = item;
    m_toolTip.FollowPart(this, item ? &row : nullptr);
}

BOOL CNavigationTreeCtrl::OnToolTipNotify(NMHDR* header, LRESULT* result)
{
    if (header->hwndFrom != m_toolTip.GetSafeHwnd())
        return FALSE;
    if (header->code != TTN_NEEDTEXTW)
        return FALSE;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    info->szText[0] = 0;
    info->lpszText = info->szText;
    m_tipText.Empty();
    *result = 0;
    // Only over the program's active main window.
    HWND main = GetMainFrameHwnd();
    if (main && ::GetActiveWindow() != main)
        return TRUE;
    RECT tip{};
    CString text;
    if (!m_tipItem || !GetClippedNameTip(m_tipItem, text, tip))
        return TRUE;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&tip), 2);
    m_tipRect = tip;
    m_tipText = text;
    const int length = std::min(text.GetLength(), 79);
    std::copy_n(text.GetString(), length, info->szText);
    info->szText[length] = 0;
    // The tip goes over the name itself, also when the control sizes it for the text.
    m_toolTip.SetLocation(CPoint(tip.left, tip.top));
    ::SetWindowPos(m_toolTip.GetSafeHwnd(), nullptr, tip.left, tip.top, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    return TRUE;
}

BOOL CNavigationTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == kScrollBarCustomDraw) {
        if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
            *result = manager->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    if (header && OnToolTipNotify(header, result))
        return TRUE;
    if (OnLabelEditorNotify(header, result))
        return TRUE;
    return CTreeCtrl::OnNotify(wParam, lParam, result);
}

// ---- The window's life ----------------------------------------------------------------------------------

LRESULT CNavigationTreeCtrl::OnCreateMessage(WPARAM, LPARAM)
{
    if (Default() == -1)
        return -1;
    // The control's own tooltip window, in the program's look.
    if (HWND tips = GetToolTips(); tips && m_toolTip.SubclassWindow(tips))
        ApplyToolTipColors();
    AttachCustomScrollBars();
    return 0;
}


LRESULT CNavigationTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = m_hWnd;
    // The folder context menu is the navigation bar's.
    if (message == WM_CONTEXTMENU && m_bar) {
        m_bar->ShowFolderContextMenu(*this, CPoint(short(LOWORD(lParam)), short(HIWORD(lParam))));
        return 0;
    }
    const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
    if (::IsWindow(window) && m_toolTip.GetSafeHwnd() && CMFCToolTipCtrl::WatchesMessage(message)) {
        if (message == WM_MOUSEMOVE) {
            const POINT pointer{short(LOWORD(lParam)), short(HIWORD(lParam))};
            FollowPointerForTip(&pointer);
        } else if (message == WM_MOUSELEAVE) {
            FollowPointerForTip(nullptr);
        }
        m_toolTip.RelayOwnerMessage(window, message, wParam, lParam);
    }
    return result;
}
