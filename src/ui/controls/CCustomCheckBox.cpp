/*
 * Switches a check box between the system's automatic style and an owner-drawn one. The mode flag
 * m_bOwnerDrawn is decided in PreSubclassWindow and again in SetColors, and it tells the message
 * handlers who holds the check state: m_bChecked when owner-drawn, the control otherwise. Clicks
 * arrive reflected at OnClicked, which flips the state if needed and then informs the parent.
 * Drawing runs through DrawItem, which fills the background, places the box with BoxRect and draws
 * box and label, while the mouse handlers merely ask for the box to be repainted.
 */
#include "ui/controls/CCustomCheckBox.h"

#include "controls/ControlNotify.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/FlatPalette.h"

IMPLEMENT_DYNAMIC(CCustomCheckBox, CButton)

BEGIN_MESSAGE_MAP(CCustomCheckBox, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_WM_ERASEBKGND()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

namespace {
// Gives null also when the manager exists but has m_bThemeOptions off, so callers treat both cases
// as no manager.
CVLMFCVisualManagerFlat* FlatManager()
{
    CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    return m && m->m_bThemeOptions ? m : nullptr;
}
} // namespace

void CCustomCheckBox::SetColors(const ControlColorSet* colors, COLORREF background)
{
    // The check state is read before m_bOwnerDrawn changes, because that flag decides whether
    // OnGetCheck answers from m_bChecked or from the control.
    const int check = m_hWnd ? int(SendMessage(BM_GETCHECK)) : 0;
    m_clrBackground = background;
    m_pColors = colors;
    m_bOwnerDrawn = colors != nullptr;
    if (!colors) {
        CVLMFCVisualManagerFlat* m = FlatManager();
        m_bOwnerDrawn = m && m->m_bOEW && m->m_bOEB && !m->m_bOEC;
        if (m_bOwnerDrawn) {
            // These label colours are used by DrawLabel just while there is no set; with a set its
            // own check text colours apply.
            m_clrLabel = m->m_controlColors.text;
            m_clrLabelDisabled = m->m_controlColors.textDisabled;
        }
    }
    if (!m_hWnd)
        return;
    SendMessage(BM_SETSTYLE, (GetStyle() & ~DWORD(BS_TYPEMASK)) | (m_bOwnerDrawn ? BS_OWNERDRAW : BS_AUTOCHECKBOX), TRUE);
    // Written back under the new mode, the state lands where it is now kept: in m_bChecked, or in
    // the automatic check box. Without this a switch of look could lose the tick.
    SendMessage(BM_SETCHECK, WPARAM(check));
}

void CCustomCheckBox::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CVLMFCVisualManagerFlat* m = FlatManager();
    m_bOwnerDrawn = m_pColors || (m && m->m_bOEW && !m->m_bOEC);
    if (m_bOwnerDrawn) {
        m_bChecked = BOOL(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
        DefWindowProc(BM_SETSTYLE, (GetStyle() & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW, TRUE);
    }
}

RECT CCustomCheckBox::BoxRect() const
{
    RECT client;
    GetClientRect(&client);
    const SIZE size = GetCheckBoxSize();
    // With a set DrawBox adds a ring one pixel outside the box; the inset keeps that ring within
    // the client area.
    const int inset = m_pColors ? 1 : 0;
    // The box is centred vertically: a 13 pixel box in a client height of 21 starts at 4. With
    // BS_LEFTTEXT it sits at the right edge, so in a client 100 wide with inset 1 it covers 86 to
    // 99.
    const int top = client.top + (RectHeight(client) - size.cy) / 2;
    const int left = (GetStyle() & BS_LEFTTEXT) ? client.right - size.cx - inset : client.left + inset;
    return RECT{left, top, left + size.cx, top + size.cy};
}

void CCustomCheckBox::RedrawBox()
{
    const RECT box = BoxRect();
    RECT ring = box;
    // Grown by the pixel that DrawBox uses for its outer ring, as otherwise an old focus ring
    // would remain on screen.
    InflateRect(&ring, 1, 1);
    RedrawWindow(m_hWnd, &ring, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CCustomCheckBox::OnMouseMove(UINT, CPoint point)
{
    // The point (-1, -1) is taken to mean that the pointer is gone: the hover flag is cleared and
    // no leave tracking is started.
    if (point.x == -1 && point.y == -1) {
        m_bHover = FALSE;
    } else if (!m_bHover && m_pColors) {
        // The flag limits tracking to one request per visit. A TME_LEAVE request ends once
        // WM_MOUSELEAVE is delivered, so OnMouseLeave clears the flag and the next move can ask
        // again.
        m_bHover = TRUE;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        RECT client;
        GetClientRect(&client);
        // DrawBox ranks focus above hover, so a box with the focus is not repainted for the
        // pointer.
        if (PtInRect(&client, point) && ::GetFocus() != m_hWnd)
            RedrawBox();
    }
    Default();
}

LRESULT CCustomCheckBox::OnMouseLeave(WPARAM, LPARAM)
{
    // DrawBox asks for the pointer's position itself instead of reading m_bHover, so the repaint
    // is useful only once the pointer is really off the window.
    if (m_pColors && ::GetFocus() != m_hWnd && !IsPointerOver(m_hWnd, false))
        RedrawBox();
    m_bHover = FALSE;
    return Default();
}

LRESULT CCustomCheckBox::OnGetCheck(WPARAM, LPARAM)
{
    // A button with the BS_OWNERDRAW style keeps no check state of its own, so the answer has to
    // come from m_bChecked.
    return m_bOwnerDrawn ? LRESULT(m_bChecked ? BST_CHECKED : BST_UNCHECKED) : Default();
}

LRESULT CCustomCheckBox::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (!m_bOwnerDrawn) {
        m_bChecked = wParam == BST_CHECKED;
        return Default();
    }
    // Any value other than BST_CHECKED counts as unchecked, BST_INDETERMINATE included. Setting
    // the state it already has causes no repaint.
    const BOOL checked = wParam == BST_CHECKED;
    if (checked != m_bChecked) {
        m_bChecked = checked;
        RedrawBox();
    }
    return 0;
}

// The parent hears one BN_CLICKED per click, from here, whatever the style: the control's own
// notification stops at the reflection.
void CCustomCheckBox::OnClicked()
{
    if (!IsWindowEnabled())
        return;
    // The state flips before the parent is told, so that a handler asking for BM_GETCHECK sees the
    // new value. In the plain mode the automatic check box has already flipped itself.
    if (m_bOwnerDrawn) {
        m_bChecked = !m_bChecked;
        RedrawBox();
    }
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), 0);
}

BOOL CCustomCheckBox::OnEraseBkgnd(CDC* dc)
{
    if (m_pColors && m_pColors->inForce) {
        RECT client;
        GetClientRect(&client);
        FillSolid(*dc, client, m_clrBackground);
    }
    return TRUE;
}

void CCustomCheckBox::DrawBox(HDC dc, const RECT& box, UINT itemState)
{
    const ControlColorSet& c = *m_pColors;
    const bool disabled = (itemState & ODS_DISABLED) != 0;
    const bool pressed = (itemState & ODS_SELECTED) != 0;
    const bool focused = HasFocusWithin(m_hWnd, true);
    const bool hot = !disabled && IsPointerOver(m_hWnd, false);
    COLORREF frame = c.checkFrame, fill = m_clrBackground;
    // The order ranks the states: disabled, pressed, focused, hot. Focus changes the frame alone,
    // so the fill stays the control's background.
    if (disabled) {
        frame = c.buttonFrameDisabled;
        fill = c.faceDisabled;
    } else if (pressed) {
        frame = c.buttonFrameActive;
        fill = c.facePressed;
    } else if (focused) {
        frame = c.buttonFrameActive;
    } else if (hot) {
        frame = c.buttonFrameHot;
        fill = c.faceHot;
    }
    RECT ring = box;
    InflateRect(&ring, 1, 1);
    // While focused or pressed the ring has the frame's colour, and together they look like a
    // frame of 2 pixels. Otherwise it takes the fill colour and covers a ring drawn earlier.
    FrameSolid(dc, ring, focused || pressed ? frame : fill);
    FrameSolid(dc, box, frame);
    RECT inside = box;
    InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, fill);
    // A disabled box's mark takes the disabled label colour, so that it greys with its label.
    if (m_bChecked)
        DrawCheckMarkGlyph(dc, box, fill, disabled ? c.checkTextDisabled : c.checkFrame);
}

void CCustomCheckBox::DrawLabel(HDC dc, const DRAWITEMSTRUCT& drawItem, const RECT& box)
{
    const bool disabled = (drawItem.itemState & ODS_DISABLED) != 0;
    COLORREF color;
    if (m_pColors)
        color = disabled ? m_pColors->checkTextDisabled : m_pColors->checkText;
    else
        color = disabled ? m_clrLabelDisabled : m_clrLabel;
    // COLORREF(-1) marks a colour that was not supplied, and the system's text colours step in.
    if (color == COLORREF(-1))
        color = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    const CString caption = GetWindowText();
    const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
    RECT label = drawItem.rcItem;
    label.top += 1;
    RECT measure{0, 0, 0, 0};
    // The measured width places the label beside the box. With a 13 pixel box the text starts 1 +
    // 13 + 3 = 17 pixels in at 96 dpi, and 18 at 144 dpi, where MulDiv rounds 1.5 up to 2.
    DrawTextW(dc, caption, caption.GetLength(), &measure, DT_SINGLELINE | DT_CALCRECT);
    if (leftText)
        label.right = label.left + RectWidth(measure);
    else
        label.left += MulDiv(1, GetDeviceCaps(dc, LOGPIXELSX), 96) + RectWidth(box) + 3;
    const int height = RectHeight(measure);
    // Centres the text below the first pixel row: an item 21 high with text 15 high gives 1 + (21
    // - 1 - 15) / 2 = 3.
    label.top = drawItem.rcItem.top + 1 + (RectHeight(drawItem.rcItem) - 1 - height) / 2;
    label.bottom = label.top + height;
    // Mnemonics and the focus frame follow the window's keyboard cues, as on the plain check box: shown
    // once the keyboard was used in it, hidden while only the pointer was.
    const bool cues = ShowsKeyboardCues(m_hWnd);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, color);
    DrawTextW(dc, caption, caption.GetLength(), &label,
              DT_SINGLELINE | (leftText ? DT_RIGHT : DT_LEFT) | (cues ? 0u : UINT(DT_HIDEPREFIX)));
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if ((drawItem.itemState & ODS_FOCUS) && cues) {
        RECT focus{label.left - (leftText ? 0 : 1), label.top - 1, label.left + RectWidth(measure) + (leftText ? 1 : 0),
                   label.bottom + 1};
        DrawFocusFrame(dc, focus);
    }
}

void CCustomCheckBox::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    const COLORREF background = m_clrBackground == COLORREF(-1) ? GetSysColor(COLOR_BTNFACE) : m_clrBackground;
    FillSolid(dc, drawItem->rcItem, background);
    // The control's font must be selected before DrawLabel, which measures the caption with
    // whatever font the DC holds.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const RECT box = BoxRect();
    if (m_pColors)
        DrawBox(dc, box, drawItem->itemState);
    else
        DrawThemedCheckBox(dc, box, m_bChecked ? 1 : 0, (drawItem->itemState & ODS_DISABLED) ? 0x4 : 0);
    DrawLabel(dc, *drawItem, box);
    SelectObject(dc, oldFont);
}
