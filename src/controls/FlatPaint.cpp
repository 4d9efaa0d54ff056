/*
 * Mixes the tints and draws the small marks that flat controls share, working from the system
 * colours at the time of each call, so no colour is cached. Drawing functions paint into the
 * caller's context, and those that change its pen, text colour or background mode put the old one
 * back before returning. The measuring functions need no window: each makes a memory context for
 * the one question and deletes it.
 */
#include "controls/FlatPaint.h"

#include "controls/ControlData.h"
#include "controls/Themes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

COLORREF MixColor(COLORREF a, COLORREF b, int percent)
{
    return MixColors(a, b, percent);
}

COLORREF QuietLineColor() { return MixColor(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW), 45); }
COLORREF HotTint() { return HotTint(GetSysColor(COLOR_WINDOW)); }
COLORREF HotTint(COLORREF background) { return MixColor(background, GetSysColor(COLOR_HIGHLIGHT), 12); }
COLORREF InactiveSelectionTint() { return InactiveSelectionTint(GetSysColor(COLOR_WINDOW)); }
COLORREF InactiveSelectionTint(COLORREF background) { return MixColor(background, GetSysColor(COLOR_BTNSHADOW), 30); }

void DrawSortChevron(HDC dc, const RECT& r, bool up, COLORREF color)
{
    // With half 4 and the centre at (10, 10) the up mark runs (6, 12), (10, 8), (15, 13). Polyline
    // leaves out the last pixel of a line, so the third point lies one step further along the
    // slope to make both arms look equally long.
    int half = std::max(3, ScaleHeightToScreen(4));
    int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    int rise = half / 2;
    HPEN pen = CreatePen(PS_SOLID, std::max(1, ScaleHeightToScreen(1)), color);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT upMark[3] = {{cx - half, cy + rise}, {cx, cy - rise}, {cx + half + 1, cy + rise + 1}};
    POINT downMark[3] = {{cx - half, cy - rise}, {cx, cy + rise}, {cx + half + 1, cy - rise - 1}};
    Polyline(dc, up ? upMark : downMark, 3);
    // The pen has to leave the context before DeleteObject, which cannot free a selected pen.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCheckBoxGlyph(HDC dc, const RECT& r, bool checked, bool disabled, bool onAccent)
{
    // The theme numbers its check box states in runs of four (normal, hot, pressed, disabled), so
    // adding 3 to a normal state gives the disabled one of the same run.
    int state = (checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL) + (disabled ? 3 : 0);
    DrawThemeBackground(OpenControlTheme(u"BUTTON"), dc, BP_CHECKBOX, state, &r, nullptr);
    if (checked && onAccent)
        FrameSolid(dc, r, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void DrawGroupHeader(HDC dc, const RECT& line, const char16_t* text, int length, UINT align, COLORREF back,
                     COLORREF fore, bool disabled)
{
    // The weights add up to 100, so this is a brightness from 0 to 255: a background of RGB(32,
    // 32, 32) gives 32 and counts as dark.
    const bool darkList = (GetRValue(back) * 30 + GetGValue(back) * 59 + GetBValue(back) * 11) / 100 < 128;
    const COLORREF accent = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF ink = darkList ? MixColor(fore, accent, 30) : MixColor(accent, fore, 35);
    COLORREF rule = darkList ? MixColor(fore, back, 70) : MixColor(accent, back, 60);
    if (disabled) {
        ink = fore;
        rule = MixColor(fore, back, 70);
    }
    const int pad = ScaleHeightToScreen(6);
    RECT area{line.left + pad, line.top, line.right - pad, line.bottom};
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // Text wider than the padded line is held to that width, and DT_END_ELLIPSIS then shortens it.
    // The text is placed by start, which is why DrawTextW gets DT_LEFT for every alignment.
    const int width = std::min<int>(extent.cx, RectWidth(area));
    const int start = align == DT_RIGHT ? area.right - width : align == DT_CENTER ? area.left + (RectWidth(area) - width) / 2 : area.left;
    RECT words{start, area.top, start + width, area.bottom};
    const COLORREF oldInk = SetTextColor(dc, ink);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, length, &words, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldInk);
    // The rule runs after a left header and before a right one, through the middle of the line.
    const int y = line.top + RectHeight(line) / 2;
    const int gap = ScaleHeightToScreen(6);
    // With area 6 to 194, a gap of 6 and text 50 wide, a left header has its rule from 62 to 194
    // and a right one from 6 to 138. Centred text gets no rule, nor does text that leaves no room
    // for one.
    RECT span = align == DT_RIGHT ? RECT{area.left, y, words.left - gap, y + 1} : RECT{words.right + gap, y, area.right, y + 1};
    if (align != DT_CENTER && span.right > span.left)
        FillSolid(dc, span, rule);
}

HGDIOBJ FontOrDefault(HFONT font) { return font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT); }

int FontCellHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
    // Starts zeroed, so a failed query gives a height of 0.
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

int TextWidth(HFONT font, const char16_t* text, int length)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

HFONT CreateBoldFont(HFONT font)
{
    LOGFONTW lf{};
    GetObjectW(FontOrDefault(font), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
}

void DrawSpinHalf(HDC dc, const RECT& r, ChevronDirection direction, bool enabled, bool hot, bool pressed)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW), accent = GetSysColor(COLOR_HIGHLIGHT);
    // Disabled wins over pressed and pressed over hot, so a disabled half shows no tint whatever
    // the flags say.
    const COLORREF face = !enabled ? GetSysColor(COLOR_BTNFACE)
                          : pressed ? MixColors(window, accent, 25)
                          : hot     ? MixColors(window, accent, 10)
                                    : window;
    const COLORREF edge = enabled ? MixColors(GetSysColor(COLOR_WINDOWTEXT), window, 55)
                                  : MixColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), 50);
    FillFramed(dc, r, face, edge);
    DrawChevron(dc, r, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void DrawTextUnderline(HDC dc, int x, int top, int width, COLORREF ink)
{
    if (width <= 0)
        return;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi <= 0)
        dpi = 96;
    const int thickness = std::max(1, MulDiv(1, dpi, 96));
    // A third of the descent, but at least one pixel, and held back so that the line's thickness
    // still fits in the descent: descent 4 and thickness 1 give 1, while descent 1 gives 0.
    const int below = std::min(std::max(1, int(tm.tmDescent) / 3), std::max(0, int(tm.tmDescent) - thickness));
    const int y = top + tm.tmAscent + below;
    FillSolid(dc, RECT{x, y, x + width, y + thickness}, ink);
}
