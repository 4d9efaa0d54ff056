/*
 * Adds a menu part to the right edge of the themed push button. Mouse and keyboard input is
 * divided first: a press in DropDownPart or the Down key runs ShowMenu, and other input goes to
 * the button's default handling. ShowMenu tracks the menu synchronously and sends the chosen
 * command to the parent frame. While it tracks, m_bMenuOpen makes the inherited LookOf draw the
 * button as active. OnCustomDraw paints face, caption, separator and arrow from the colour set, or
 * hands over to DrawPlain when there is none.
 */
#include "ui/controls/CCustomButtonSplit.h"

#include "controls/Themes.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomButtonSplit, CCustomButton)

BEGIN_MESSAGE_MAP(CCustomButtonSplit, CCustomButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
void DrawArrow(HDC dc, const RECT& rect, COLORREF color, BOOL disabled)
{
    // The active visual manager draws the arrow where there is one; the chevron is the fallback
    // and has no use for the disabled flag, so the caller's colour must already show that state.
    if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
        manager->DrawComboArrow(dc, rect, color, disabled);
    else
        DrawChevron(dc, rect, ChevronDirection::Down, color);
}
} // namespace

int CCustomButtonSplit::SplitWidth()
{
    // The width is fixed at the first call and kept, so a later change of the system scroll bar
    // width doesn't move the split. With a 17 pixel scroll bar it is 19.
    if (m_nSplitWidth == 0)
        m_nSplitWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
    return m_nSplitWidth;
}

RECT CCustomButtonSplit::DropDownPart() const
{
    RECT client;
    GetClientRect(&client);
    // Being const, this can't store the width; before the first drawing it works out the same
    // value as SplitWidth, so that a click is tested against the part that will be drawn.
    const int width = m_nSplitWidth ? m_nSplitWidth : GetSystemMetrics(SM_CXVSCROLL) + 2;
    client.left = client.right - width;
    return client;
}

void CCustomButtonSplit::OnLButtonDown(UINT, CPoint point)
{
    const RECT part = DropDownPart();
    if (!PtInRect(&part, point)) {
        // Default starts the button's own press and click handling. A press in the drop-down part
        // skips it, so it opens the menu without also performing the button's command.
        Default();
        return;
    }
    // The default handling, which would have taken the focus, is bypassed here, so the focus is
    // set by hand.
    SetFocus();
    ShowMenu();
}

void CCustomButtonSplit::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_DOWN)
        ShowMenu();
    else
        Default();
}

UINT CCustomButtonSplit::OnGetDlgCode()
{
    // Without DLGC_WANTARROWS the dialog manager would use the arrow keys to move between
    // controls, and Down would not reach OnKeyDown.
    return CCustomButton::OnGetDlgCode() | UINT(DLGC_WANTARROWS);
}

void CCustomButtonSplit::ShowMenu()
{
    HMENU menu = CreatePopupMenu();
    const CWindowManager* windows = GetCoreWindows().windowManager;
    // A missing window manager counts as no modal dialog, which leaves the item enabled.
    const bool modal = windows && windows->GetModalCount() >= 1;
    AppendMenuW(menu, MF_STRING | (modal ? MF_GRAYED : 0), ID_SNOOZE_UNTIL, u"&Snooze Until...");
    RECT window;
    GetWindowRect(&window);
    // The flag is set and the button painted at once, before tracking starts, because LookOf reads
    // it through IsMenuOpen to draw the active frame.
    m_bMenuOpen = TRUE;
    Invalidate();
    UpdateWindow();
    // The program's menus are drawn flat by their own tracking, so one road serves both looks.
    const UINT command = UINT(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTALIGN, window.right - 1, window.bottom,
                                               ::GetParent(m_hWnd), nullptr));
    // Tracking returns only after the menu has closed, so the flag is cleared here and the repaint
    // drops the active frame unless the button has the focus.
    m_bMenuOpen = FALSE;
    Invalidate();
    DestroyMenu(menu);
    CFrameWnd* frame = GetParentFrame();
    // TPM_RETURNCMD makes the tracking return the chosen id, or 0 when the menu is dismissed,
    // instead of posting it. The command is sent last, after the menu is destroyed, so nothing
    // here touches the button once the handler has run.
    if (command == ID_SNOOZE_UNTIL && frame && ::IsWindow(frame->m_hWnd))
        frame->SendMessage(WM_COMMAND, ID_SNOOZE_UNTIL);
}

LRESULT CCustomButtonSplit::OnCustomDraw(NMCUSTOMDRAW* draw, LRESULT* result)
{
    if (draw->dwDrawStage != CDDS_PREPAINT) {
        *result = CDRF_DODEFAULT;
        return 0;
    }
    *result = CDRF_SKIPDEFAULT;
    const RECT item = draw->rc;
    // For an item 100 wide and a part of 19 the split is at 81: the caption ends there, the
    // separator fills column 81 and the arrow is placed in 81 to 100.
    const int split = item.right - SplitWidth();
    if (!m_pColors) {
        DrawPlain(draw, split);
        return 1;
    }
    const UINT state = draw->uItemState;
    const Look look = LookOf(state);
    // DrawFace shrinks the rectangle it is given, so it gets a copy; the parts below are measured
    // from the full item.
    RECT face = item;
    DrawFace(draw->hdc, face, look);
    const bool disabled = (state & CDIS_DISABLED) != 0;
    const COLORREF text = disabled ? m_pColors->buttonTextDisabled
                          : (state & CDIS_SELECTED) ? m_pColors->buttonTextPressed
                                                    : m_pColors->buttonText;
    RECT caption{item.left + 1, item.top, split, item.bottom};
    const CString label = GetWindowText();
    const int oldMode = SetBkMode(draw->hdc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(draw->hdc, text);
    DrawTextW(draw->hdc, label, label.GetLength(), &caption, CaptionFormat(state));
    SetTextColor(draw->hdc, oldText);
    SetBkMode(draw->hdc, oldMode);
    // The separator takes the frame colour and so follows focus and hover. It stops 4 pixels short
    // of the top and bottom edges.
    FillSolid(draw->hdc, RECT{split, item.top + 4, split + 1, item.bottom - 4}, look.frame);
    DrawArrow(draw->hdc, RECT{split, item.top, item.right, item.bottom},
              disabled ? m_pColors->buttonTextDisabled : m_pColors->buttonText, disabled);
    return 1;
}

// The system look: the themed push-button face, its caption in the part left of the split, an etched
// separator and the arrow.
void CCustomButtonSplit::DrawPlain(NMCUSTOMDRAW* draw, int split)
{
    const UINT state = draw->uItemState;
    const bool disabled = (state & CDIS_DISABLED) != 0;
    // The first match wins: disabled over pressed, pressed over hot, hot over focused.
    const int themeState = disabled                     ? PBS_DISABLED
                           : (state & CDIS_SELECTED)    ? PBS_PRESSED
                           : (state & CDIS_HOT)         ? PBS_HOT
                           : (state & CDIS_FOCUS)       ? PBS_DEFAULTED
                                                        : PBS_NORMAL;
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    HTHEME theme = manager ? manager->GetThemeHandle(u"BUTTON") : OpenControlTheme(u"BUTTON");
    RECT item = draw->rc; // the face is the plain button's, drawn before it asked
    // Without a theme a pressed button moves its contents by one pixel. The split column comes
    // from the caller and stays where it is.
    if (!theme && (state & CDIS_SELECTED))
        OffsetRect(&item, 1, 1);
    RECT caption{item.left + 1, item.top, split - 1, item.bottom};
    const CString label = GetWindowText();
    const UINT prefix = (state & CDIS_SHOWKEYBOARDCUES) ? 0 : DT_HIDEPREFIX;
    if (theme) {
        DrawThemeText(theme, draw->hdc, BP_PUSHBUTTON, themeState, label, label.GetLength(),
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix, 0, &caption);
    } else {
        const int oldMode = SetBkMode(draw->hdc, TRANSPARENT);
        const COLORREF oldText = SetTextColor(draw->hdc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(draw->hdc, label, label.GetLength(), &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(draw->hdc, oldText);
        SetBkMode(draw->hdc, oldMode);
    }
    // The etched line is two columns wide: with the split at 81 the shadow falls on column 82 and
    // the highlight on 83.
    const int sx = split + 2;
    FillSolid(draw->hdc, RECT{sx - 1, item.top + 4, sx, item.bottom - 4}, GetSysColor(COLOR_BTNSHADOW));
    FillSolid(draw->hdc, RECT{sx, item.top + 4, sx + 1, item.bottom - 4}, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawArrow(draw->hdc, RECT{split, item.top, item.right, item.bottom},
              GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT), FALSE);
}
