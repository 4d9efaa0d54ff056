/*
 * Draws a caption followed by a horizontal rule. WindowProc routes WM_PAINT to Paint and
 * suppresses separate erasing. Paint measures the caption, picks one of four looks for background
 * and text, and then draws the rule from where the caption ends. The caption width and the
 * background colour noted on the way decide where the rule starts and how it is coloured.
 */
#include "ui/controls/CTextLine.h"

#include "controls/ControlNotify.h"
#include "controls/MessageBoxWindow.h"
#include "controls/FlatPaint.h"
#include "framework/ControlMessages.h"
#include "controls/Themes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/FlatPalette.h"

namespace {
// The rule's colour while the dialogs follow a dark or custom theme: the theme's line (its fields'
// frame), one pixel thick; CLR_NONE in the system's look, where the rule is etched.
COLORREF ThemedRuleColor(COLORREF background)
{
    const MessageBoxColors themed = MessageBoxThemeColors();
    if (themed.background == CLR_NONE)
        return CLR_NONE;
    // The frame colour of the dialogs' control set wins; without a set the line is mixed from the
    // background and the theme's text colour.
    if (const ControlColorSet* colors = DialogControlColors())
        return colors->frame;
    return MixColor(background, themed.text, 40);
}
} // namespace

IMPLEMENT_DYNAMIC(CTextLine, CStatic)

void CTextLine::PreSubclassWindow()
{
    // A static edge would add a sunken border around the control, so the style is taken off before
    // the base class sees the window.
    const LONG_PTR exStyle = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    if (exStyle & WS_EX_STATICEDGE)
        SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, exStyle & ~LONG_PTR(WS_EX_STATICEDGE));
    CStatic::PreSubclassWindow();
}

LRESULT CTextLine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    // Reported as erased because Paint fills the background together with the text; erasing
    // separately would flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SETTEXT:
        // The base class stores the text first. The whole control is then repainted, since a
        // caption of another length also moves the start of the rule.
        CStatic::WindowProc(message, wParam, lParam);
        Invalidate(TRUE);
        return TRUE;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CTextLine::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    CString text = GetWindowText();
    // The markers are removed before measuring, so that the measured width is that of the drawn
    // text.
    text.Remove(u'&');
    // The font must be in the DC before the caption is measured, or the rule would start at the
    // wrong place.
    HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))));
    SIZE extent{0, 0};
    if (!text.IsEmpty())
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP;
    // The face the rule is judged against; the first two looks below replace it with their own
    // background.
    COLORREF ruleBackground = GetSysColor(COLOR_BTNFACE);
    CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    HTHEME theme = m ? m->GetThemeHandle(m_bOnTabPage ? u"TAB" : u"WINDOW") : nullptr;
    // The flat look needs the control's flag, an active manager and both of its options; otherwise
    // the choice falls through to the themed looks and then to the system look.
    if (m_bFlatLook && m && m->m_bThemeOptions && m->m_bOEW) {
        FillSolid(dc, r, m->m_clrDialogBarBackground);
        ruleBackground = m->m_clrDialogBarBackground;
        SetTextColor(dc, m->m_bOEB ? m->m_clrMenuText : GetSysColor(COLOR_BTNTEXT));
        SetBkMode(dc, TRANSPARENT);
        RECT box = r;
        DrawTextW(dc, text.GetString(), text.GetLength(), &box, format);
    } else if (theme && (!m_bOnTabPage || MessageBoxThemeColors().background != CLR_NONE)) {
        // The dialog's own colours, as it answers its labels (a colour theme's where the dialogs follow one).
        FillRect(dc, &r, ControlColors(m_hWnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE));
        // Answering the colour message leaves the background colour in the DC, from where it is
        // read back.
        ruleBackground = GetBkColor(dc);
        SetBkMode(dc, TRANSPARENT);
        RECT box = r;
        DrawTextW(dc, text.GetString(), text.GetLength(), &box, format);
    } else if (theme) {
        // The tab body of a page.
        FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
        DrawThemeText(theme, dc, TABP_BODY, 0, text.GetString(), text.GetLength(), 0, 0, &r);
    } else {
        if (!m_bOnTabPage)
            FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        RECT box = r;
        if (IsWindowEnabled()) {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            // Opaque text paints its own background, which matters on a tab page, where nothing
            // was filled above.
            SetBkMode(dc, OPAQUE);
            DrawTextW(dc, text.GetString(), text.GetLength(), &box, format);
        } else {
            // Embossed: the highlight one pixel right and down, the shadow on top.
            RECT moved{r.left + 1, r.top + 1, r.right, r.bottom};
            SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
            SetBkMode(dc, OPAQUE);
            DrawTextW(dc, text.GetString(), text.GetLength(), &moved, format);
            SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
            // The second pass must be transparent, or its background would wipe out the highlight
            // just drawn.
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, text.GetString(), text.GetLength(), &box, format);
        }
    }
    SelectObject(dc, oldFont);
    const int d = (r.bottom - r.top) / 2;
    // In a control 13 pixels high d is 6, so the rule lies in row 7. A caption 50 pixels wide
    // gives x0 = 56 and a rule from x = 57; without a caption it starts at 1.
    const int x0 = LineStart(extent.cx);
    if (const COLORREF line = ThemedRuleColor(ruleBackground); line != CLR_NONE) {
        FillSolid(dc, RECT{x0 + 1, d + 1, r.right, d + 2}, line);
        // BeginPaint needs its EndPaint on this early exit too.
        EndPaint(m_hWnd, &ps);
        return;
    }
    // The etched rule; on a dark face its light half would glare: the shadow alone, softened.
    const bool darkFace = GetRValue(ruleBackground) + GetGValue(ruleBackground) + GetBValue(ruleBackground) < 3 * 100;
    // A face is dark when its three channels sum to less than 300: 240, 240, 240 gives 720 and
    // gets both halves, 45, 45, 45 gives 135 and gets a single line.
    FillSolid(dc, RECT{x0 + 1, d + 1, r.right, d + 2},
              darkFace ? MixColor(ruleBackground, GetSysColor(COLOR_BTNSHADOW), 60) : GetSysColor(COLOR_BTNSHADOW));
    if (!darkFace)
        FillSolid(dc, RECT{x0 + 1, d + 2, r.right, d + 3}, GetSysColor(COLOR_BTNHIGHLIGHT));
    EndPaint(m_hWnd, &ps);
}
