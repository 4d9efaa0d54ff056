/*
 * Runs a tool bar of image or text buttons: loads them, lays them out in one row, paints them and
 * turns mouse input into commands for the parent window. WindowProc is the entry: it gives a
 * derived class's message map the first chance, then calls the handlers here. The handlers share
 * m_iHot and m_iPressed, which are indexes into m_arButtons and mean "none" at -1. Rectangles come
 * from AdjustLayout, and hit testing, painting and the tooltip's tool depend on them, so it must
 * follow a change of buttons or images.
 */
#include "featurepack/CMFCToolBar.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/Icons.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

namespace {
CPoint BarPointOf(LPARAM lParam)
{
    // The halves are read as signed, since a captured pointer can be left of or above the bar:
    // 0xFFFB is -5, where an unsigned read would give 65531.
    return CPoint(int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam))));
}
} // namespace

SIZE CMFCToolBarButton::OnCalculateSize(HDC dc, CMFCToolBar* bar)
{
    if (IsSeparator())
        return SIZE{RibbonScale(6), bar->GetRowHeight()};
    const CSize image = bar->GetLockedImages().GetImageSize();
    int width = image.cx + RibbonScale(7);
    // Text counts only for a button without an image; at scale 1 an image 16 wide makes a button
    // 23 wide. The ampersand is taken out before measuring because it marks the access key and is
    // not drawn.
    if (m_iImage < 0 && !m_strText.IsEmpty()) {
        CString shown = m_strText;
        shown.Remove(u'&');
        SIZE text{0, 0};
        GetTextExtentPoint32W(dc, shown.GetString(), shown.GetLength(), &text);
        width = text.cx + RibbonScale(12);
    }
    return SIZE{width, bar->GetRowHeight()};
}

void CMFCToolBarButton::OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted)
{
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (IsSeparator()) {
        if (manager)
            manager->OnDrawSeparator(dc, bar, m_rect, TRUE);
        return;
    }
    const BOOL pressed = (m_nStyle & TBBS_PRESSED) != 0, disabled = (m_nStyle & TBBS_DISABLED) != 0;
    // State 2 is pressed, 1 highlighted and 0 plain, and pressed wins over highlighted. A disabled
    // button gets no fill.
    if (!disabled && manager)
        manager->OnFillToolBarButton(dc, bar, m_rect, pressed ? 2 : highlighted ? 1 : 0, (m_nStyle & TBBS_CHECKED) != 0);
    if (m_iImage >= 0) {
        const CSize image = bar->GetLockedImages().GetImageSize();
        bar->GetLockedImages().Draw(dc, m_iImage,
                                    CPoint(m_rect.CenterPoint().x - image.cx / 2, m_rect.CenterPoint().y - image.cy / 2));
        return;
    }
    const int state = pressed ? 2 : highlighted ? 1 : 0;
    const COLORREF text = manager ? manager->GetToolbarButtonTextColor(bar, state, disabled, FALSE, FALSE)
                                  : GetSysColor(COLOR_BTNTEXT);
    const COLORREF old = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CRect rect = m_rect;
    DrawTextW(dc, m_strText.GetString(), m_strText.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, old);
}

CMFCToolBar::~CMFCToolBar()
{
    m_pToolTip.reset();
}

BOOL CMFCToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !CreateEx(0, nullptr, u"", style | WS_CHILD, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    if (m_bShowTips) {
        m_pToolTip = std::make_unique<CMFCToolTipCtrl>();
        // A tooltip that cannot be made does not fail the bar. The pointer is cleared, and the
        // code using it checks for null.
        if (!m_pToolTip->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
            m_pToolTip.reset();
    }
    return TRUE;
}

void CMFCToolBar::RemoveAllButtons()
{
    m_arButtons.clear();
    // The hot index would otherwise point at a button that is gone; the update then takes the
    // tooltip's tool away.
    m_iHot = -1;
    UpdateToolTipTool();
}

CString CMFCToolBar::GetButtonTipText(int index) const
{
    // Any index is accepted, including the -1 that m_iTipButton holds when no button has the
    // tooltip.
    if (index < 0 || index >= GetCount())
        return CString();
    CString text = RibbonShownText(m_arButtons[size_t(index)]->m_strText);
    // An accelerator after a tab is the menu's business.
    if (const int tab = text.Find(u'\t'); tab >= 0)
        text = text.Left(tab);
    return text;
}

void CMFCToolBar::UpdateToolTipTool()
{
    if (!m_pToolTip || !m_pToolTip->GetSafeHwnd())
        return;
    const int button = m_iHot >= 0 && m_iHot < GetCount() ? m_iHot : -1;
    // Runs for every message relayed to the tooltip, so an unchanged button must cost nothing.
    if (button == m_iTipButton)
        return;
    m_iTipButton = button;
    const CRect rect = button >= 0 ? m_arButtons[size_t(button)]->m_rect : CRect();
    m_pToolTip->FollowPart(this, button >= 0 ? &rect : nullptr);
}

BOOL CMFCToolBar::LoadToolBar(UINT resourceId, const std::vector<UINT>& commands, int imageWidth, BOOL locked)
{
    RemoveAllButtons();
    int image = 0;
    for (UINT id : commands) {
        // ID 0 makes a separator, which uses up no image: commands 10, 0, 11 get the images 0, -1,
        // 1.
        auto* button = new CMFCToolBarButton(id, id ? image++ : -1);
        if (!id)
            button->m_nStyle = TBBS_SEPARATOR;
        InsertButton(button);
    }
    // The framework loads the bitmap of a bar only once.
    if (m_nResourceID == 0 || m_Images.GetCount() == 0) {
        HIMAGELIST list = ImageList_LoadImageW(nullptr, MAKEINTRESOURCEW(resourceId), imageWidth, 0, RGB(255, 0, 255),
                                               IMAGE_BITMAP, 0);
        if (!list)
            return FALSE;
        if (!locked || m_Images.GetCount() == 0) {
            int cx = imageWidth, cy = imageWidth;
            ImageList_GetIconSize(list, &cx, &cy);
            // The lock is tested before SetLocked below changes it, so images locked by an earlier
            // load keep their size.
            if (!m_Images.IsLocked())
                m_Images.SetImageSize(CSize(RibbonScale(cx), RibbonScale(cy)));
        }
        m_Images.SetLocked(locked);
        // Cleared first so that the new images start at index 0, as the numbers given to the
        // buttons above expect.
        m_Images.Clear();
        m_Images.AddImageList(list);
        ImageList_Destroy(list);
    }
    m_nResourceID = resourceId;
    AdjustLayout();
    return TRUE;
}

// Takes the button over, but gives it no place: the caller runs AdjustLayout once all are in.
void CMFCToolBar::InsertButton(CMFCToolBarButton* button)
{
    if (button)
        m_arButtons.emplace_back(button);
}

int CMFCToolBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_arButtons[size_t(i)]->m_nID == id && !m_arButtons[size_t(i)]->IsSeparator())
            return i;
    return -1;
}

// Separators are never hit, disabled buttons are, so the mouse handlers test TBBS_DISABLED
// themselves.
int CMFCToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arButtons[size_t(i)]->IsSeparator() && m_arButtons[size_t(i)]->m_rect.PtInRect(point))
            return i;
    return -1;
}

int CMFCToolBar::GetRowHeight() const
{
    // The floor keeps a bar with small or no images usable: at scale 1 an image 16 high gives 22,
    // one 24 high gives 30.
    return std::max<int>(m_Images.GetImageSize().cy + RibbonScale(6), RibbonScale(22));
}

CSize CMFCToolBar::CalcFixedLayout(BOOL, BOOL)
{
    int width = 0;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (const auto& button : m_arButtons)
        width += button->OnCalculateSize(dc, this).cx;
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The extra 4 and 2 are the margins AdjustLayout leaves: it starts at x = 2 and y = 1, and the
    // same again stays free on the other side.
    return CSize(width + RibbonScale(4), GetRowHeight() + RibbonScale(2));
}

void CMFCToolBar::AdjustLayout()
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    // The same font as in DoPaint, so that the text fits the width measured for it.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int x = RibbonScale(2);
    const int top = RibbonScale(1);
    for (const auto& button : m_arButtons) {
        const SIZE size = button->OnCalculateSize(dc, this);
        button->m_rect = CRect(x, top, x + size.cx, top + size.cy);
        x += size.cx;
    }
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CMFCToolBar::TranslateChar(UINT)
{
    return FALSE;
}

LRESULT CMFCToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tooltip sees the pointer once the hot button (and so its tool) has followed it.
    struct RelayToTip {
        CMFCToolBar* bar;
        // Kept apart from the bar because a handler may destroy the window, and perhaps the bar
        // with it.
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // A destructor runs on every return path below, after the handler has set the hot button.
        // IsWindow is asked before the bar is touched, so a bar that went away with its window is
        // not read.
        ~RelayToTip()
        {
            if (CMFCToolTipCtrl::WatchesMessage(message) && ::IsWindow(window) && bar->m_pToolTip) {
                bar->UpdateToolTipTool();
                bar->m_pToolTip->RelayOwnerMessage(window, message, wParam, lParam);
            }
        }
    } relay{this, m_hWnd, message, wParam, lParam};
    if (message == WM_NOTIFY && m_pToolTip) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == m_pToolTip->GetSafeHwnd()) {
            if (header->code == TTN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
                // Held in a member because the tooltip reads lpszText after this call has
                // returned; a local string would be gone by then.
                m_strTipText = GetButtonTipText(m_iTipButton);
                m_pToolTip->SetDescription(CString());
                info->szText[0] = 0;
                info->lpszText = const_cast<LPWSTR>(m_strTipText.GetString());
            }
            return 0;
        }
    }
    switch (message) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SIZE:
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // A bar built on this one with handlers of its own in a message map (the colour bar) keeps them.
        LRESULT result = 0;
        // Without a handler in the message map this returns FALSE, and the second switch below
        // does the work.
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        break;
    }
    default: break;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        DoPaint(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_SIZE: AdjustLayout(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), BarPointOf(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), BarPointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), BarPointOf(lParam)); return 0;
    default: break;
    }
    return CBasePane::WindowProc(message, wParam, lParam);
}

BOOL CMFCToolBar::OnEraseBkgnd(HDC)
{
    // Claims the erase as done: DoPaint fills the whole background itself, and erasing before it
    // would flicker.
    return TRUE;
}

BOOL CMFCToolBar::IsButtonHighlighted(int index) const
{
    return index == m_iHot;
}

void CMFCToolBar::DoPaint(HDC dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc, this, client, client);
    for (int i = 0; i < GetCount(); ++i)
        m_arButtons[size_t(i)]->OnDraw(dc, this, IsButtonHighlighted(i));
    SelectObject(dc, old);
}

void CMFCToolBar::RedrawButton(int index)
{
    // -1 is accepted and ignored, so OnChangeHot can pass "no button" unchecked.
    if (index < 0 || index >= GetCount() || !m_hWnd)
        return;
    CRect rect = m_arButtons[size_t(index)]->m_rect;
    rect.InflateRect(1, 1);
    ::InvalidateRect(m_hWnd, &rect, TRUE);
    ::UpdateWindow(m_hWnd);
}

void CMFCToolBar::OnChangeHot(int index)
{
    if (index == m_iHot)
        return;
    const int old = m_iHot;
    // Set before the redraws, because RedrawButton paints at once and the painting reads m_iHot to
    // choose the highlight.
    m_iHot = index;
    RedrawButton(old);
    RedrawButton(index);
}

void CMFCToolBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        // Leave tracking ends with each WM_MOUSELEAVE, so OnMouseLeave clears the flag and the
        // next move asks again. A failed request leaves it FALSE and is retried on the next move.
        m_bTracked = ::TrackMouseEvent(&track);
    }
    const int hit = HitTest(point);
    // The framework keeps the highlight of a focused bar while the pointer is over no button.
    if (hit < 0 && m_bKeepHighlightOnFocus && ::GetFocus() == m_hWnd)
        return;
    OnChangeHot(hit >= 0 && !(m_arButtons[size_t(hit)]->m_nStyle & TBBS_DISABLED) ? hit : -1);
}

void CMFCToolBar::OnMouseLeave()
{
    m_bTracked = FALSE;
    if (::GetFocus() == m_hWnd)
        return; // the framework keeps a focused bar's hot button
    OnChangeHot(-1);
}

void CMFCToolBar::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0 || (m_arButtons[size_t(hit)]->m_nStyle & TBBS_DISABLED))
        return;
    CMFCToolBarButton* button = m_arButtons[size_t(hit)].get();
    // A button that opened a menu has dealt with the press: no pressed look, no capture and no
    // command on release.
    if (button->OpenPopupMenu(this))
        return;
    m_iPressed = hit;
    // The capture below brings the release here even when the pointer has left the bar, so the
    // pressed look does not get stuck.
    button->m_nStyle |= TBBS_PRESSED;
    ::SetCapture(m_hWnd);
    RedrawButton(hit);
}

void CMFCToolBar::OnLButtonUp(UINT, CPoint point)
{
    // Copied and cleared first, so the press is over whichever way the method returns. The range
    // check covers buttons removed while the mouse was down.
    const int pressed = m_iPressed;
    m_iPressed = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (pressed < 0 || pressed >= GetCount())
        return;
    CMFCToolBarButton* button = m_arButtons[size_t(pressed)].get();
    button->m_nStyle &= ~TBBS_PRESSED;
    RedrawButton(pressed);
    // The command goes out only when the release is on the button that was pressed, so dragging
    // off cancels it. It is posted, not sent, and so runs after this handler is done with the
    // button.
    if (HitTest(point) == pressed)
        ::PostMessageW(::GetParent(m_hWnd), WM_COMMAND, WPARAM(button->m_nID), LPARAM(m_hWnd));
}
