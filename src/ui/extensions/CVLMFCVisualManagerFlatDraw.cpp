// The drawing services of the flat visual manager: combo and scroll arrows, the drawn scroll bars'
// parts, check marks, menu highlights and pane frames. Arrows are one filled chevron everywhere (combo
// boxes, scroll bars, spin buttons), sized by the DPI, so one function has one look.
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include "controls/EditControl.h"
#include "controls/FlatPaint.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/extensions/CustomScrollBarDraw.h"

#include <algorithm>
#include <cstring>

namespace {

// Right and bottom are exclusive, so a zero or negative width or height counts as empty: {5, 5, 5,
// 9} is empty, while {5, 5, 6, 6} holds one pixel.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Puts a pen and an optional brush into the DC for one scope and takes them over: the destructor
// deletes both, so callers pass freshly made objects, as DrawCheckMark does with ExtCreatePen, and
// must not use the handles afterwards.
class SelectedPenAndBrush {
public:
    SelectedPenAndBrush(HDC dc, HPEN pen, HBRUSH brush) : m_dc(dc), m_pen(pen), m_brush(brush)
    {
        m_oldPen = SelectObject(dc, pen);
        // Without a brush the stock hollow one goes in, so shapes stay unfilled; m_brush remains
        // null and the destructor leaves the stock object alone.
        m_oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    }
    ~SelectedPenAndBrush()
    {
        // The former objects go back first, because a pen or brush must not be deleted while it is
        // still selected into a DC.
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(m_pen);
        if (m_brush)
            DeleteObject(m_brush);
    }

private:
    HDC m_dc;
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen, m_oldBrush;
};

// A filled chevron: 1 up, 2 down, 3 left, 4 right.
void FillChevron(HDC dc, const RECT& rect, int direction, COLORREF color, int dpi)
{
    // Codes other than 1, 3 and 4 end as Down, so 2 needs no test of its own and an unknown code
    // still gives an arrow.
    const ChevronDirection way = direction == 1   ? ChevronDirection::Up
                                 : direction == 3 ? ChevronDirection::Left
                                 : direction == 4 ? ChevronDirection::Right
                                                  : ChevronDirection::Down;
    ::FillChevron(dc, rect, way, color, dpi);
}

// The manager's arrows and check marks for every control (installed while a flat manager is active).
void PaintArrowGlyph(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink)
{
    ::FillChevron(dc, cell, direction, ink, CVLMFCVisualManagerFlat::ContextDpi(dc));
}

void PaintCheckGlyph(HDC dc, const RECT& box, COLORREF background, COLORREF ink)
{
    if (CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive())
        m->DrawCheckMark(dc, box, background, ink);
}

// One 1-pixel frame for every bordered control, the accent while it has the focus: the theme's own
// control colours when they are in force, else the palette's border and the system accent.
void PaintFieldFrame(HDC dc, const RECT& frame, bool focused, bool enabled)
{
    // Each colour source below tests disabled before focused, so a disabled control keeps its
    // dimmed edge even if focus is reported for it.
    CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    COLORREF edge;
    if (m && m->m_controlColors.inForce)
        edge = !enabled ? m->m_controlColors.frameDisabled : focused ? m->m_controlColors.focusFrame : m->m_controlColors.frame;
    else if (m && !IsHighContrastColors())
        edge = !enabled ? m->m_clrBorderLight : focused ? GetSysColor(COLOR_HIGHLIGHT) : m->m_clrBorder;
    else
        edge = !enabled ? GetSysColor(COLOR_GRAYTEXT) : focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOWTEXT);
    FrameSolid(dc, frame, edge);
}

// An edit field's frame under a theme that colours the fields (dark and custom; the white and the
// high-contrast look give none): the band inside the line in the background the field's parent gives it,
// so the frame shows no ring of the window colour, and the line in the theme's frame colours.
bool EditFrameColors(HWND control, bool focused, COLORREF& band, COLORREF& line)
{
    const ThemePartColors themed = GetThemePartColors();
    // On a false return band and line keep the caller's values, so they may be read only after
    // true.
    if (themed.field == CLR_NONE || !IsEditWindow(control))
        return false;
    HDC probe = CreateCompatibleDC(nullptr);
    LOGBRUSH brush{};
    // GetObjectW returns the number of bytes it copied; anything but the full LOGBRUSH size, such
    // as 0 for a null brush, means that no colour is known. A failed probe DC skips the lookup
    // altogether.
    const bool known = probe && GetObjectW(EditBackgroundBrush(control, probe), sizeof brush, &brush) == int(sizeof brush);
    if (probe)
        DeleteDC(probe);
    if (!known)
        return false;
    band = brush.lbColor;
    line = !IsWindowEnabled(control) ? themed.frameDisabled : focused ? themed.frameActive : themed.frame;
    return true;
}

// The functions are matched to the struct's members by position, so their order here must follow
// its declaration. Static storage keeps the pointer from GlyphPainter valid for as long as the
// module is loaded.
const FlatGlyphPainter kGlyphPainter{PaintArrowGlyph, PaintCheckGlyph, PaintFieldFrame, EditFrameColors};

} // namespace

const FlatGlyphPainter* CVLMFCVisualManagerFlat::GlyphPainter()
{
    return &kGlyphPainter;
}

int CVLMFCVisualManagerFlat::ContextDpi(HDC dc)
{
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    // An invalid DC reports 0; the screen's value then keeps the arrows from being sized by zero.
    return dpi > 0 ? dpi : GetScreenDpiY();
}

// Hands out the handles the manager already holds and opens nothing, so the caller borrows them.
// The name is compared whole and without regard to case: "edit" finds m_hThemeEdit, while a list
// such as "Edit;Button" finds nothing. An unknown or null name gives null, and so does any name
// while themes are off.
HTHEME CVLMFCVisualManagerFlat::GetThemeHandle(LPCWSTR className)
{
    if (!IsThemeActive() || !className)
        return nullptr;
    const CString name(className);
    if (name.CompareNoCase(u"BUTTON") == 0)
        return m_hThemeButton;
    if (name.CompareNoCase(u"COMBOBOX") == 0)
        return m_hThemeComboBox;
    if (name.CompareNoCase(u"TAB") == 0)
        return m_hThemeTab;
    if (name.CompareNoCase(u"TREEVIEW") == 0)
        return m_hThemeTreeView;
    if (name.CompareNoCase(u"WINDOW") == 0)
        return m_hThemeWindow;
    if (name.CompareNoCase(u"EDIT") == 0)
        return m_hThemeEdit;
    return nullptr;
}

void CVLMFCVisualManagerFlat::DrawComboArrow(HDC dc, const RECT& rect, COLORREF color, BOOL disabled)
{
    FillChevron(dc, rect, 2, disabled ? m_clrBarTextDisabled : color, ContextDpi(dc));
}

// The last argument has no effect: a caller that wants a dimmed arrow passes the dimmed colour
// itself, as DrawScrollBarPart does with glyphDisabled.
void CVLMFCVisualManagerFlat::DrawScrollArrow(HDC dc, const RECT& rect, COLORREF color, int direction, BOOL)
{
    FillChevron(dc, rect, direction, color, ContextDpi(dc));
}

ScrollBarLook CVLMFCVisualManagerFlat::GetScrollBarLook() const
{
    return m_scrollLook;
}

// Fills m_scrollLook from one of three sources, and each path sets the same nine colours, so none
// is left over from the look before. The values are copies: after a change of palette or system
// colours this has to run again before the bars are drawn.
void CVLMFCVisualManagerFlat::ComputeScrollBarLook(bool highContrast)
{
    ScrollBarLook& look = m_scrollLook;
    if (highContrast) {
        look.channel = GetSysColor(COLOR_WINDOW);
        look.thumb = GetSysColor(COLOR_GRAYTEXT);
        look.thumbHot = look.thumbPressed = look.arrowHot = look.arrowPressed = GetSysColor(COLOR_HIGHLIGHT);
        look.glyph = GetSysColor(COLOR_WINDOWTEXT);
        look.glyphPressed = GetSysColor(COLOR_HIGHLIGHTTEXT);
        look.glyphDisabled = GetSysColor(COLOR_GRAYTEXT);
        return;
    }
    // The channel colour stands for the whole set: if it is missing, the other scroll bar members
    // are not read either.
    if (m_clrScrollChannel == kNoPaletteColor) {
        // The white theme gives the bars no colours of their own: a light channel, grey thumb and
        // arrows dark enough to read.
        look.channel = RGB(240, 240, 240);
        look.thumb = RGB(194, 194, 194);
        look.thumbHot = RGB(166, 166, 166);
        look.thumbPressed = RGB(128, 128, 128);
        look.arrowHot = RGB(218, 218, 218);
        look.arrowPressed = RGB(128, 128, 128);
        look.glyph = RGB(96, 96, 96);
        look.glyphPressed = RGB(255, 255, 255);
        look.glyphDisabled = RGB(191, 191, 191);
        return;
    }
    look.channel = m_clrScrollChannel;
    look.thumb = m_clrScrollThumb;
    look.thumbHot = m_clrScrollThumbHot;
    look.thumbPressed = m_clrScrollThumbPressed;
    look.arrowHot = m_clrScrollArrowHot;
    look.arrowPressed = m_clrScrollArrowPressed;
    look.glyph = m_clrScrollGlyph;
    look.glyphPressed = m_clrScrollGlyphPressed;
    look.glyphDisabled = m_clrScrollGlyphDisabled;
}

// Paints one part of a scroll bar for each custom-draw record, using the colours
// ComputeScrollBarLook stored. It answers CDRF_SKIPDEFAULT on each path, even for a null record or
// another draw stage, so default drawing is never asked for.
LRESULT CVLMFCVisualManagerFlat::DrawScrollBarPart(NMCUSTOMDRAW* record)
{
    if (!record || record->dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_SKIPDEFAULT;
    HDC dc = record->hdc;
    RECT clip{};
    GetClipBox(dc, &clip);
    const RECT item = record->rc;
    if (IsEmpty(item) || IsEmpty(clip))
        return CDRF_SKIPDEFAULT;
    const bool vertical = record->lItemlParam == 1;
    const int part = int(record->dwItemSpec);
    const UINT state = record->uItemState;
    const bool hot = state & CDIS_HOT, pressed = state & CDIS_SELECTED, disabled = state & CDIS_DISABLED;
    const ScrollBarLook& look = m_scrollLook;
    FillSolid(dc, item, look.channel);
    // Tracks the area that has its final colour. For a part that is neither thumb nor arrow it
    // stays the whole item, and the margin fill at the end then has nothing left to paint.
    RECT painted = item;
    if (part == kScrollPartThumb) {
        // The thumb keeps a 1-pixel channel margin on all sides: an item {0, 40, 17, 80} gets the
        // thumb {1, 41, 16, 79}.
        InflateRect(&painted, -1, -1);
        FillSolid(dc, painted, pressed ? look.thumbPressed : hot ? look.thumbHot : look.thumb);
    } else if (part == kScrollPartArrowBefore || part == kScrollPartArrowAfter) {
        int direction;
        if (part == kScrollPartArrowBefore) {
            // An arrow button is inset on three sides and stays flush on the one that faces the
            // track: a vertical item {0, 0, 17, 17} becomes {1, 1, 16, 17} here, and the arrow at
            // the other end keeps its top edge instead.
            painted.left += 1;
            painted.top += 1;
            if (vertical)
                painted.right -= 1;
            else
                painted.bottom -= 1;
            direction = vertical ? 1 : 3;
        } else {
            painted.right -= 1;
            if (vertical)
                painted.left += 1;
            else
                painted.top += 1;
            painted.bottom -= 1;
            direction = vertical ? 2 : 4;
        }
        FillSolid(dc, painted, pressed ? look.arrowPressed : hot ? look.arrowHot : look.channel);
        // The left arrow's cell moves back over its own margin. For a 17-pixel item, {1, 1, 17,
        // 16} becomes {0, 1, 16, 16}, the same cell the right arrow has, so both chevrons sit
        // alike in their buttons.
        RECT glyph = painted;
        if (part == kScrollPartArrowBefore && !vertical)
            OffsetRect(&glyph, -1, 0);
        DrawScrollArrow(dc, glyph, disabled ? look.glyphDisabled : pressed ? look.glyphPressed : look.glyph, direction,
                        disabled);
    }
    // Only the margins around what was painted take the channel colour again.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, painted.left, painted.top, painted.right, painted.bottom);
    FillSolid(dc, item, look.channel);
    // Undoes the exclusion; otherwise later drawing on this DC would be clipped away from the part
    // just painted.
    RestoreDC(dc, saved);
    return CDRF_SKIPDEFAULT;
}

// Gives the stroke for a box of this width: 21 to 34 pixels give 2, 35 to 54 give 4, wider ones 5.
// The 0 for 20 and below marks the sizes for which DrawCheckMark uses its fixed small mark.
int CVLMFCVisualManagerFlat::CheckMarkPenWidth(int width)
{
    if (width <= 20)
        return 0;
    if (width <= 34)
        return 2;
    if (width <= 54)
        return 4;
    return 5;
}

// Background is used by the small mark alone; from 21 pixels on the caller must already have
// painted what lies under the mark.
void CVLMFCVisualManagerFlat::DrawCheckMark(HDC dc, const RECT& rect, COLORREF background, COLORREF mark)
{
    const int W = rect.right - rect.left;
    const LOGBRUSH brush{BS_SOLID, mark, 0};
    const DWORD style = PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER;
    if (W <= 20) {
        // The 11 x 9 mark, centred: its box takes the background, the mark a 2-pixel stroke.
        const int left = rect.left + (W - m_sizeCheckIcon.cx) / 2;
        const int top = rect.top + (rect.bottom - rect.top - m_sizeCheckIcon.cy) / 2;
        FillSolid(dc, RECT{left, top, left + m_sizeCheckIcon.cx, top + m_sizeCheckIcon.cy}, background);
        // In a 16 x 16 box at the origin an 11 x 9 icon size gives left 2 and top 3, so the stroke
        // runs (3, 7), (6, 10), (11, 5).
        const POINT points[3] = {{left + 1, top + 4}, {left + 4, top + 7}, {left + 9, top + 2}};
        SelectedPenAndBrush tools(dc, ExtCreatePen(style, 2, &brush, 0, nullptr), nullptr);
        Polyline(dc, points, 3);
        return;
    }
    const int w = CheckMarkPenWidth(W);
    // The length of the short stroke. A 32 x 32 box at the origin gives w = 2 and u = (32 - 4 - 2)
    // / 4 = 6, so the corners start as (5, 17), (11, 23), (27, 7); both strokes run at 45 degrees.
    const int u = (W - 2 * w - 2) / 4;
    const int x0 = rect.left + 2 * w + 1, y0 = rect.top + 3 * u - w + 1;
    const int x1 = x0 + u, y1 = y0 + u;
    const int x2 = rect.right - 2 * w - 1, y2 = y1 - (x2 - x1);
    // Shifts that bring the mark to the middle. In the same 32-pixel box g is 1 and h is 0, which
    // leaves (4, 17), (10, 23), (26, 7).
    const int g = (x0 + W - (rect.right - 2 * w) + 1) / 2 - 2 * w;
    const int h = (rect.bottom + y2 - y1 - rect.top) / 2 + y1 - rect.bottom + 1;
    const POINT points[3] = {{x0 - g, y0 - h}, {x1 - g, y1 - h}, {x2 - g, y2 - h}};
    SelectedPenAndBrush tools(dc, ExtCreatePen(style, DWORD(w), &brush, 0, nullptr), nullptr);
    Polyline(dc, points, 3);
}

void CVLMFCVisualManagerFlat::DrawMenuCheckGlyph(HDC dc, const RECT& rect)
{
    HGDIOBJ old = SelectObject(dc, m_fontMarlett.GetSafeHandle());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    // The picture is whatever m_fontMarlett holds for this letter, and it takes the DC's current
    // text colour, which the caller must set beforehand.
    DrawTextW(dc, u"b", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
}

void CVLMFCVisualManagerFlat::OnDrawComboDropButton(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown,
                                                   BOOL highlighted, void* button)
{
    if (!m_bFlatActive) {
        CMFCVisualManager::OnDrawComboDropButton(dc, rect, disabled, droppedDown, highlighted, button);
        return;
    }
    if (!disabled && (droppedDown || highlighted) && m_clrHighlightBorder != kNoPaletteColor) {
        // The edge line lies one pixel outside the button's rectangle, over the combo box itself,
        // so it shows only if the DC's clipping lets it through.
        FillSolid(dc, RECT{rect.left - 1, rect.top, rect.left, rect.bottom}, m_clrHighlightBorder);
        FillSolid(dc, rect, droppedDown ? m_clrPressed : m_clrHighlight);
    }
    RECT arrow = rect;
    // Lifts the chevron by one pixel, since it is placed by the cell: a height of 20 becomes 18
    // and the middle moves from 10 to 9.
    arrow.bottom -= 2;
    COLORREF color = m_bDarkWindow ? (disabled ? RGB(128, 128, 128) : RGB(255, 255, 255))
                                   : (disabled ? RGB(192, 192, 192) : highlighted ? RGB(0, 0, 0) : RGB(96, 96, 96));
    FillChevron(dc, arrow, 2, color, ContextDpi(dc));
}

void CVLMFCVisualManagerFlat::OnDrawMenuItemHighlight(HDC dc, BOOL disabledItem, const RECT& rect)
{
    if (disabledItem) {
        FrameSolid(dc, rect, m_clrEditBorderDisabled);
        return;
    }
    // With a border colour the fill keeps one pixel clear of the edge; without one it covers the
    // whole rectangle.
    RECT fill = rect;
    if (m_clrMenuHighlightBorder != kNoPaletteColor) {
        FrameSolid(dc, rect, m_clrMenuHighlightBorder);
        InflateRect(&fill, -1, -1);
    }
    FillSolid(dc, fill, m_clrMenuHighlight);
}

void CVLMFCVisualManagerFlat::OnFillPaneBackground(HDC dc, const RECT& rect)
{
    COLORREF top, bottom;
    GetPaneGradientColors(top, bottom);
    FillGradientRect(dc, rect, top, bottom);
}

void CVLMFCVisualManagerFlat::OnDrawPaneFrame(HDC dc, const RECT& rect, BOOL framed)
{
    // With a frame the inside is left as it is; without one the whole rectangle is filled, which
    // also wipes anything drawn there before.
    if (framed)
        FrameSolid(dc, rect, m_clrBorder);
    else
        FillSolid(dc, rect, GetPaneBackgroundColor());
}
