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
    int half = std::max(3, ScaleToScreen(4));
    int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    int rise = half / 2;
    HPEN pen = CreatePen(PS_SOLID, std::max(1, ScaleToScreen(1)), color);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT upMark[3] = {{cx - half, cy + rise}, {cx, cy - rise}, {cx + half + 1, cy + rise + 1}};
    POINT downMark[3] = {{cx - half, cy - rise}, {cx, cy + rise}, {cx + half + 1, cy - rise - 1}};
    Polyline(dc, up ? upMark : downMark, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawCheckBoxGlyph(HDC dc, const RECT& r, bool checked, bool disabled, bool onAccent)
{
    int state = (checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL) + (disabled ? 3 : 0);
    DrawThemeBackground(OpenControlTheme(u"BUTTON"), dc, BP_CHECKBOX, state, &r, nullptr);
    if (checked && onAccent)
        FrameSolid(dc, r, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

HGDIOBJ FontOrDefault(HFONT font) { return font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT); }

int FontCellHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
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
    const int below = std::min(std::max(1, int(tm.tmDescent) / 3), std::max(0, int(tm.tmDescent) - thickness));
    const int y = top + tm.tmAscent + below;
    FillSolid(dc, RECT{x, y, x + width, y + thickness}, ink);
}
