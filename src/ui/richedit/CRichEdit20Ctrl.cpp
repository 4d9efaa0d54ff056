/*
 * Lays the program's look and edit commands over the system's rich edit window. Where a message
 * handler calls Default(), the native control does its part and the handler adjusts or paints over
 * the result. The frame painter is chosen by m_pColors first, then m_flatBorder, then
 * kThemedBorder. UseThemedBorder makes the system send WM_NCCALCSIZE, and OnNcCalcSize then
 * records in m_themedMargins the strip that InnerRect, the painters and RedrawHotRing rely on.
 * Drawn scroll bars are installed or removed by SyncCustomScrollBars and fed by
 * UpdateCustomScrollBars.
 */
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/RichEditControl.h"
#include "controls/Themes.h"
#include "core/windowing/ColorShades.h"
#include "draw/CDC.h"
#include "framework/CCmdUI.h"
#include "framework/StandardCommands.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/controls/ThemedControlState.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/FlatPalette.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/RichEditCommands.h"

#include <algorithm>

// The ranges in the map below take every id between their two ends, so the numeric order of the
// ids matters. An id that OnEditCommand does not know ends in its empty default, while
// OnUpdateEditCommand passes such an id on.
IMPLEMENT_DYNAMIC(CRichEdit20Ctrl, CWnd)

BEGIN_MESSAGE_MAP(CRichEdit20Ctrl, CWnd)
    ON_COMMAND_RANGE(ID_EDIT_CLEAR, ID_EDIT_CLEAR, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_COPY, ID_EDIT_CUT, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnEditCommand)
    ON_COMMAND_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_REDO, OnEditCommand)
    ON_COMMAND_RANGE(cmd::kUndo, cmd::kRedo, OnEditCommand)
    ON_COMMAND(cmd::kToggleWordWrap, OnToggleWordWrap)
    ON_COMMAND(cmd::kInsertDateTime, OnInsertDateTime)
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_CLEAR, ID_EDIT_CLEAR, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_COPY, ID_EDIT_CUT, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_PASTE, ID_EDIT_PASTE, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_REDO, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kUndo, cmd::kRedo, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(cmd::kInsertDateTime, OnUpdateEditCommand)
    ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_SETFOCUS, OnFrameStateChange)
    ON_MESSAGE(WM_KILLFOCUS, OnFrameStateChange)
    ON_MESSAGE(WM_ENABLE, OnFrameStateChange)
END_MESSAGE_MAP()

namespace {
// The code the drawn scroll bars ask their owner to paint a part with.
constexpr UINT kScrollBarCustomDraw = UINT(-4095);

// The drawn bars as the visual manager wants them (flat, with its drawn-bar switches on).
bool ManagerDrawsScrollBars()
{
    // All four switches must be on, and without an active manager the answer is false. The state
    // is read anew at each call, so callers see a changed option without any reset here.
    const CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    return m && m->m_bFlatActive && m->m_bOEW && m->m_bOEB && m->m_bODS;
}

HTHEME EditTheme()
{
    // Null stands for "no themed frame": OnNcCalcSize then reserves no margins and
    // PaintThemedFrame draws nothing.
    CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    return m ? m->GetThemeHandle(u"EDIT") : nullptr;
}

// The theme's edit frame is one pixel wide on every side.
RECT ThemeContentRect(const RECT& r)
{
    return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

void FrameRectangle(HDC dc, const RECT& r, COLORREF color)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // Right and bottom are exclusive, so the last row and column lie one pixel inside them. The
    // strips overlap at the corners, which does not show with a solid colour.
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

// The control's scroll information for a bar it has, an empty record for one it has not; a bar
// without a page has no thumb.
SCROLLINFO ScrollInfoOf(HWND window, int bar, DWORD style)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    const DWORD shown = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(style & shown) || !GetScrollInfo(window, bar, &info))
        info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    // The mask is set again after the query so that whoever receives the record takes over all of
    // its fields.
    info.fMask = SIF_ALL;
    if (info.nPage == 0)
        info.nMax = 0;
    return info;
}
} // namespace

CRichEdit20Ctrl::~CRichEdit20Ctrl() = default;

BOOL CRichEdit20Ctrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The window class exists only once its library is loaded, so this has to come before the
    // window is created.
    RegisterRichEditClass();
    return CWnd::Create(MSFTEDIT_CLASS, u"", style, rect, parent, id);
}

void CRichEdit20Ctrl::UseThemedBorder()
{
    if (!m_hWnd || !IsThemeActive())
        return;
    const DWORD style = GetStyle(), exStyle = GetExStyle();
    // The border styles are removed below, so a second call stops here and the flag is set only
    // for a control that had a border to replace.
    if (!(style & WS_BORDER) && !(exStyle & WS_EX_CLIENTEDGE))
        return;
    // The flag must be set before SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, because
    // OnNcCalcSize reserves the margins only when it finds the flag.
    m_flags |= kThemedBorder;
    ModifyStyle(WS_BORDER, 0);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_NOCHILDREN | RDW_INVALIDATE);
}

void CRichEdit20Ctrl::SetHostValue(const ControlColorSet* colors)
{
    // Painting reads the set through this pointer each time, so the object has to stay alive while
    // it is set here. Null returns the control to its flat or themed frame.
    m_pColors = colors;
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

COLORREF CRichEdit20Ctrl::FlatBorderColorFor(COLORREF background)
{
    const double r = GetRValue(background) / 255.0, g = GetGValue(background) / 255.0, b = GetBValue(background) / 255.0;
    // The smaller of two brightness weightings counts, so a colour is dark as soon as either falls
    // below 0.5: RGB(0, 204, 0) gives 0.472 and 0.576 and is treated as dark.
    const double luminance = std::min(0.3 * r + 0.59 * g + 0.11 * b, 0.21 * r + 0.72 * g + 0.07 * b);
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(background, hue, lightness, saturation);
    // Dark backgrounds move halfway towards 240, light ones lose a third: a dark lightness of 0
    // becomes 120, a light one of 240 becomes 160. From 242 on the sum would pass 240, hence the
    // cap.
    if (luminance < 0.5)
        lightness = lightness < 242 ? WORD(lightness / 2 + 120) : WORD(240);
    else
        lightness = WORD(lightness * 2 / 3);
    return HlsToRgb(hue, lightness, saturation);
}

void CRichEdit20Ctrl::SetFlatBorder(BOOL on, COLORREF background)
{
    m_flatBorder = on;
    // The background given here decides only the outline's shade; PaintFlatFrame fills inside the
    // outline with m_background, which SetBackgroundColor sets.
    m_flatBorderColor = FlatBorderColorFor(background);
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CRichEdit20Ctrl::SetCueText(const CString& text)
{
    m_cueText = text;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CRichEdit20Ctrl::SetBackgroundColor(COLORREF color)
{
    // The colour is kept as well as sent, because the frame painters and PaintCue fill with it
    // themselves. Without a window only the member changes.
    m_background = color;
    if (m_hWnd)
        SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(color));
}

bool CRichEdit20Ctrl::IsReadOnly() const
{
    return (GetStyle() & ES_READONLY) != 0;
}

bool CRichEdit20Ctrl::IsEmpty() const
{
    return const_cast<CRichEdit20Ctrl*>(this)->SendMessage(WM_GETTEXTLENGTH) == 0;
}

RECT CRichEdit20Ctrl::FrameRect() const
{
    RECT window;
    GetWindowRect(&window);
    // The origin is the window's own corner, matching the coordinates of the GetWindowDC context
    // the painters draw in.
    return RECT{0, 0, window.right - window.left, window.bottom - window.top};
}

// Without the themed border's margins the system's border lies around the client area, which
// then is the inside the frame paints around.
RECT CRichEdit20Ctrl::InnerRect() const
{
    if (m_flags & kThemedBorder) {
        const RECT r = FrameRect();
        return RECT{r.left + m_themedMargins.left, r.top + m_themedMargins.top, r.right - m_themedMargins.right,
                    r.bottom - m_themedMargins.bottom};
    }
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The two corners go to screen coordinates and then back by the window's origin: with the
    // window at (100, 50) and the client area at (102, 52), the result starts at (2, 2).
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    return client;
}

LRESULT CRichEdit20Ctrl::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    // The native control computes its client area first; the themed margins are then taken from
    // what it left.
    const LRESULT result = Default();
    if (!(m_flags & kThemedBorder) || !EditTheme() || !lParam)
        return result;
    RECT& proposed = *reinterpret_cast<RECT*>(lParam); // the first rectangle of either form
    RECT content = ThemeContentRect(proposed);
    // One more pixel goes between the theme's line and the text, so each side loses two: a
    // proposed (0, 0, 100, 20) becomes (2, 2, 98, 18) and all four margins are 2.
    content = RECT{content.left + 1, content.top + 1, content.right - 1, content.bottom - 1};
    m_themedMargins = RECT{content.left - proposed.left, content.top - proposed.top, proposed.right - content.right,
                           proposed.bottom - content.bottom};
    proposed = content;
    (void)wParam;
    return result;
}

// The host's frame: the inside in the fill colour, the outline in the colour of the state, two
// pixels while focused.
void CRichEdit20Ctrl::PaintHostFrame(HDC dc)
{
    const RECT frame = FrameRect(), inner = InnerRect();
    const bool focused = ::GetFocus() == m_hWnd;
    const bool hot = (m_flags & kHotBorder) && IsPointerOver(m_hWnd, false);
    // The inside is cut out of the clip region first; otherwise filling the whole frame rectangle
    // would wipe the text.
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    FillSolid(dc, frame, m_pColors->editBackground);
    DrawRoundRectFrame(dc, frame, ThemedFrameColor(*m_pColors, IsWindowEnabled(), focused, hot), ThemedFrameWidth(focused));
}

void CRichEdit20Ctrl::PaintFlatFrame(HDC dc)
{
    const RECT frame = FrameRect();
    // With the themed border the reserved margins are filled and outlined here. Otherwise the
    // system's border is still in place and is painted over ring by ring below.
    if (IsThemeActive() && (m_flags & kThemedBorder)) {
        const RECT inner = InnerRect();
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        FillSolid(dc, frame, m_background);
        FrameRectangle(dc, frame, m_flatBorderColor);
        return;
    }
    FrameRectangle(dc, frame, m_flatBorderColor);
    RECT client;
    GetClientRect(&client);
    // Half the height difference between window and client area is taken as the border width: 24
    // against 20 gives 2, so the loop paints one ring in the background colour inside the outline.
    const int thickness = (frame.bottom - client.bottom) / 2;
    for (int i = 1; i < thickness; ++i)
        FrameRectangle(dc, RECT{frame.left + i, frame.top + i, frame.right - i, frame.bottom - i}, m_background);
}

void CRichEdit20Ctrl::PaintThemedFrame(HDC dc)
{
    HTHEME theme = EditTheme();
    if (!(m_flags & kThemedBorder) || !theme)
        return;
    const RECT frame = FrameRect(), inner = InnerRect();
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    // The fill comes before the theme's drawing so that the extra pixel inside the theme's line
    // also gets the background colour.
    FillSolid(dc, frame, IsReadOnly() ? GetSysColor(COLOR_BTNFACE) : m_background);
    // Disabled wins over read-only when both hold.
    const int state = !IsWindowEnabled() ? ETS_DISABLED : IsReadOnly() ? ETS_READONLY : ETS_NORMAL;
    DrawThemeBackground(theme, dc, EP_EDITTEXT, state, &frame, nullptr);
}

LRESULT CRichEdit20Ctrl::OnNcPaint(WPARAM, LPARAM)
{
    // The system's non-client painting runs first, because whatever it draws in the border area
    // has to end up under the frame painted below.
    const LRESULT result = Default();
    HDC dc = GetWindowDC(m_hWnd);
    if (!dc)
        return result;
    if (m_pColors)
        PaintHostFrame(dc);
    else if (m_flatBorder)
        PaintFlatFrame(dc);
    else
        PaintThemedFrame(dc);
    ReleaseDC(m_hWnd, dc);
    return result;
}

void CRichEdit20Ctrl::PaintCue(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    FillSolid(dc, client, m_background);
    // The cue uses the parent's font; if the parent has none to report, the font already in the
    // device context stays and nothing needs restoring.
    HFONT font = nullptr;
    if (HWND parent = ::GetParent(m_hWnd))
        font = reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    ::SetTextColor(dc, m_pColors ? m_pColors->textDisabled : GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT text{client.left + 1, client.top + 1, client.right, client.bottom};
    DrawTextW(dc, m_cueText, m_cueText.GetLength(), &text, DT_SINGLELINE | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
}

// An empty editable control shows its cue; the control paints everything else itself.
LRESULT CRichEdit20Ctrl::OnPaint(WPARAM, LPARAM)
{
    if (m_cueText.IsEmpty() || !IsEmpty() || IsReadOnly())
        return Default();
    // This branch skips Default(), so it must call BeginPaint and EndPaint itself: without them
    // the update region would stay and WM_PAINT would come again and again.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    PaintCue(dc);
    EndPaint(m_hWnd, &ps);
    return 0;
}

BOOL CRichEdit20Ctrl::OnEraseBkgnd(CDC* dc)
{
    if (m_pColors && m_pColors->inForce) {
        RECT client;
        GetClientRect(&client);
        FillSolid(*dc, client, m_pColors->editBackground);
    }
    // TRUE is returned even when nothing was filled, which tells the system that no further
    // erasing is needed.
    return TRUE;
}

void CRichEdit20Ctrl::RedrawHotRing()
{
    RECT outer = FrameRect();
    // RedrawWindow expects the region in client coordinates, where the window's corner lies at
    // minus the margins: with margins of 2, a 100 by 20 window runs from (-2, -2) to (98, 18).
    OffsetRect(&outer, -m_themedMargins.left, -m_themedMargins.top);
    HRGN ring = CreateRectRgnIndirect(&outer);
    HRGN inside = CreateRectRgn(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1);
    CombineRgn(ring, ring, inside, RGN_DIFF);
    RedrawWindow(m_hWnd, nullptr, ring, RDW_FRAME | RDW_INVALIDATE | RDW_NOINTERNALPAINT);
    // RedrawWindow does not take the region over, so both regions are deleted here.
    DeleteObject(inside);
    DeleteObject(ring);
}

LRESULT CRichEdit20Ctrl::OnMouseMove(WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign, without which the (-1, -1) signal could not be recognised.
    const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (at.x == -1 && at.y == -1) {
        m_hoverTracking = false; // the hosts' reset signal
    } else if (!m_hoverTracking && HostFollowsPointer()) {
        // A TME_LEAVE request is used up by one WM_MOUSELEAVE, so the flag avoids asking at every
        // move and OnMouseLeave clears it for the next entry.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        m_hoverTracking = true;
        RECT client;
        GetClientRect(&client);
        if (PtInRect(&client, at) && ::GetFocus() != m_hWnd)
            RedrawHotRing();
    }
    return Default();
}

LRESULT CRichEdit20Ctrl::OnMouseLeave(WPARAM, LPARAM)
{
    // Leaving the client area may only mean that the pointer moved onto the frame, which still
    // counts as hot, so the ring is redrawn only once the pointer is really off the window.
    if (HostFollowsPointer() && ::GetFocus() != m_hWnd && !IsPointerOver(m_hWnd, false))
        RedrawHotRing();
    m_hoverTracking = false;
    return Default();
}

LRESULT CRichEdit20Ctrl::OnNcHitTest(WPARAM, LPARAM)
{
    const LRESULT hit = Default();
    // A point the native control places nowhere is reported as border when the frame follows the
    // pointer, so it still counts as part of this window.
    return hit == HTNOWHERE && HostFollowsPointer() ? LRESULT(HTBORDER) : hit;
}

// Focus and enabling change the frame, which the control does not repaint itself.
LRESULT CRichEdit20Ctrl::OnFrameStateChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // The redraw is only queued, without RDW_UPDATENOW, so the painter reads focus and enabling
    // when the frame is painted. A control with the system's own border needs none of this.
    if (m_pColors || m_flatBorder || (m_flags & kThemedBorder))
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return result;
}

void CRichEdit20Ctrl::OnEditCommand(UINT id)
{
    switch (id) {
    // Copy and paste go through virtual methods, so a derived class can change what they put on or
    // take from the clipboard; the other commands are sent as messages.
    case ID_EDIT_COPY: CopySelection(); break;
    case ID_EDIT_CUT: SendMessage(WM_CUT); break;
    case ID_EDIT_PASTE: PasteFromClipboard(); break;
    case ID_EDIT_CLEAR: SendMessage(WM_CLEAR); break;
    case ID_EDIT_SELECT_ALL: SendMessage(EM_SETSEL, 0, -1); break;
    case ID_EDIT_UNDO:
    case cmd::kUndo: SendMessage(EM_UNDO); break;
    case ID_EDIT_REDO:
    case cmd::kRedo: SendMessage(EM_REDO); break;
    default: break;
    }
}

void CRichEdit20Ctrl::OnUpdateEditCommand(CCmdUI* ui)
{
    CHARRANGE selection{};
    // EM_EXGETSEL fills full 32-bit positions, whereas the value EM_GETSEL returns holds only 16
    // bits for each end.
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const bool selected = selection.cpMin != selection.cpMax, editable = !IsReadOnly();
    switch (ui->m_nID) {
    case ID_EDIT_COPY: ui->Enable(selected); break;
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR: ui->Enable(editable && selected); break;
    case ID_EDIT_PASTE: ui->Enable(CanPaste()); break;
    case ID_EDIT_SELECT_ALL: ui->Enable(TRUE); break;
    case ID_EDIT_UNDO:
    case cmd::kUndo: ui->Enable(editable && SendMessage(EM_CANUNDO)); break;
    case ID_EDIT_REDO:
    case cmd::kRedo: ui->Enable(editable && SendMessage(EM_CANREDO)); break;
    case cmd::kInsertDateTime: ui->Enable(editable); break;
    default: ui->ContinueRouting(); break;
    }
}

BOOL CRichEdit20Ctrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // ManagerDrawsScrollBars is true only with an active manager, so the pointer used on the next
    // line is not null.
    if (header && header->code == kScrollBarCustomDraw && ManagerDrawsScrollBars()) {
        *result = CVLMFCVisualManagerFlat::GetActive()->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CRichEdit20Ctrl::SyncCustomScrollBars(BOOL off)
{
    if (!m_hWnd || (m_flags & kNoDrawnScrollBars))
        return;
    const bool wanted = !off && ManagerDrawsScrollBars();
    const bool installed = CustomScrollBar_GetState(m_hWnd) != nullptr;
    // Nothing happens when the bars are already as wanted, so hosts may call this after any option
    // change.
    if (wanted == installed)
        return;
    if (!wanted) {
        CustomScrollBar_Uninstall(m_hWnd);
        return;
    }
    // The drawn bars take the scroll styles over and show them only while a bar is needed: the
    // control's own bars are the ones it had before.
    m_scrollStyles = GetStyle() & (WS_VSCROLL | WS_HSCROLL);
    // Indexed by SB_HORZ (0) and SB_VERT (1). The native positions are read before the
    // installation and handed over after it, so the drawn bars start where the native ones stood.
    SCROLLINFO infos[2];
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO& info = infos[bar];
        info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (!GetScrollInfo(m_hWnd, bar, &info))
            info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        info.fMask = SIF_ALL;
    }
    if (!CustomScrollBar_Install(m_hWnd, FALSE, FALSE, FALSE)) {
        UpdateCustomScrollBars();
        return;
    }
    for (int bar : {SB_HORZ, SB_VERT})
        CustomScrollBar_SetInfo(m_hWnd, bar, &infos[bar]);
    CustomScrollBar_SetStyle(m_hWnd, SB_BOTH);
    CustomScrollBar_Enable(m_hWnd, SB_BOTH, ESB_ENABLE_BOTH);
}

void CRichEdit20Ctrl::UpdateCustomScrollBars()
{
    if (!m_hWnd || (m_flags & kNoDrawnScrollBars) || !ManagerDrawsScrollBars())
        return;
    // The styles saved at installation are added back because the drawn bars took them over; by
    // the window's style alone, ScrollInfoOf could take a bar for missing and return an empty
    // record.
    const DWORD style = GetStyle() | m_scrollStyles;
    SCROLLINFO vertical = ScrollInfoOf(m_hWnd, SB_VERT, style);
    CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &vertical);
    if (m_flags & kWordWrap)
        return;
    SCROLLINFO horizontal = ScrollInfoOf(m_hWnd, SB_HORZ, style);
    CustomScrollBar_SetInfo(m_hWnd, SB_HORZ, &horizontal);
}
