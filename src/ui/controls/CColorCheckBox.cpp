/*
 * Paints a check box in two given colours and keeps its check itself, since an owner-drawn button
 * holds no check of its own. SetColors turns a live control owner-drawn, and PreSubclassWindow
 * does so for colours given before the window existed. From then on m_checked is the state:
 * OnClicked flips it, OnGetCheck and OnSetCheck work on it, and DrawItem paints from it. Until
 * colours are given, the check messages go on to the button's own procedure.
 */
#include "ui/controls/CColorCheckBox.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/ColorFrameShade.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNAMIC(CColorCheckBox, CButton)

BEGIN_MESSAGE_MAP(CColorCheckBox, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

CColorCheckBox::CColorCheckBox()
    : m_text(GetSysColor(COLOR_WINDOWTEXT)), m_frame(m_text), m_background(GetSysColor(COLOR_BTNFACE))
{
}

COLORREF CColorCheckBox::SetColors(COLORREF background, COLORREF text)
{
    m_background = background;
    m_text = text;
    // Read before the flag is raised: only the first call on a live window converts it. A later
    // one must not read the native check again, as that would overwrite m_checked.
    const BOOL wasCustom = m_custom;
    m_custom = TRUE;
    m_frame = GetColorFrameShade(background);
    // Colours given to a live control take effect at once, keeping its check.
    if (m_hWnd && !wasCustom) {
        // DefWindowProc gets past this class's message map, where OnGetCheck would already answer
        // from m_checked because m_custom is TRUE. It must come before the style change, while the
        // button still holds its check; an indeterminate state counts as checked.
        m_checked = BOOL(DefWindowProc(BM_GETCHECK, 0, 0) != BST_UNCHECKED);
        MakeOwnerDrawn();
    } else if (m_hWnd) {
        Invalidate();
    }
    return m_frame;
}

void CColorCheckBox::MakeOwnerDrawn()
{
    // BS_OWNERDRAW is a value of the type field, not a flag, so the old type is cleared first.
    // BS_LEFTTEXT lies outside that mask and survives for BoxRect and DrawItem.
    SendMessage(BM_SETSTYLE, (GetStyle() & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW, TRUE);
}

void CColorCheckBox::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if (m_custom) {
        m_checked = BOOL(DefWindowProc(BM_GETCHECK, 0, 0) != BST_UNCHECKED);
        MakeOwnerDrawn();
    }
}

RECT CColorCheckBox::BoxRect() const
{
    RECT client;
    GetClientRect(&client);
    const SIZE size = GetCheckBoxSize();
    // Centres the box, rounding down: a 13 pixel box in a client area 20 high starts at 3 and ends
    // at 16.
    const int top = client.top + (RectHeight(client) - size.cy) / 2;
    const int left = (GetStyle() & BS_LEFTTEXT) ? client.right - size.cx : client.left;
    return RECT{left, top, left + size.cx, top + size.cy};
}

void CColorCheckBox::OnClicked()
{
    if (GetStyle() & WS_DISABLED)
        return;
    if (m_custom) {
        m_checked = !m_checked;
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
}

LRESULT CColorCheckBox::OnGetCheck(WPARAM, LPARAM)
{
    return m_custom ? LRESULT(m_checked ? BST_CHECKED : BST_UNCHECKED) : Default();
}

LRESULT CColorCheckBox::OnSetCheck(WPARAM wParam, LPARAM)
{
    const BOOL checked = wParam != 0;
    if (!m_custom) {
        m_checked = checked;
        return Default();
    }
    if (checked != m_checked) {
        m_checked = checked;
        RECT box = BoxRect();
        // Takes in the focus ring, which DrawItem paints one pixel outside the box.
        InflateRect(&box, 1, 1);
        RedrawWindow(m_hWnd, &box, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 0;
}

void CColorCheckBox::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    FillSolid(dc, drawItem->rcItem, m_background);
    const RECT box = BoxRect();
    const bool focused = HasFocusWithin(m_hWnd, true) || (drawItem->itemState & ODS_SELECTED);
    RECT ring = box;
    InflateRect(&ring, 1, 1);
    FrameSolid(dc, ring, focused ? m_frame : m_background);
    FrameSolid(dc, box, m_frame);
    RECT inside = box;
    InflateRect(&inside, -1, -1);
    FillSolid(dc, inside, m_background);
    if (m_checked) {
        if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
            manager->DrawCheckMark(dc, box, m_background, m_frame);
        else
            DrawCheckMarkGlyph(dc, box, m_background, m_frame);
    }

    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const CString caption = GetWindowText();
    const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
    RECT measure{0, 0, 0, 0};
    DrawTextW(dc, caption, caption.GetLength(), &measure, DT_SINGLELINE | DT_CALCRECT);
    RECT label = drawItem->rcItem;
    // The gap after the box grows with the resolution: 1 + 3 = 4 pixels at 96 dpi, 2 + 3 = 5 at
    // 192.
    if (leftText)
        label.right = label.left + RectWidth(measure);
    else
        label.left = box.right + MulDiv(1, GetDeviceCaps(dc, LOGPIXELSX), 96) + 3;
    label.top = drawItem->rcItem.top + (RectHeight(drawItem->rcItem) - RectHeight(measure)) / 2;
    label.bottom = label.top + RectHeight(measure);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, m_text);
    DrawTextW(dc, caption, caption.GetLength(), &label, DT_SINGLELINE | (leftText ? DT_RIGHT : DT_LEFT));
    if (drawItem->itemState & ODS_FOCUS) {
        RECT focus{label.left - (leftText ? 0 : 1), label.top - 1, label.left + RectWidth(measure) + (leftText ? 1 : 0),
                   label.bottom + 1};
        // The focus rectangle's dots depend on the context's colours, so black on white is set for
        // it whatever m_text is.
        SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
        SetBkColor(dc, oldBack);
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
