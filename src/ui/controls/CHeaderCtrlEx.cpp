/*
 * Paints a table's column header in flat colours, sizes its image columns and translates between
 * header items and the fields they stand for. Column data stays in the control's own items: the
 * methods read format, width and lParam afresh through ReadItem, and sort marks live in the format
 * bits. WindowProc hands WM_PAINT to PaintFlat, which prepares the DC and calls DrawFlatItem for
 * the items in the clip box; with flat drawing off, the base class paints. SetVisualManagerColors
 * and SetFontAndImages supply the colours and bold font that this painting uses. The mouse and
 * context menu messages keep two flags that decide the pressed and hot looks.
 */
#include "ui/controls/CHeaderCtrlEx.h"

#include "controls/Themes.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/InterfaceResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLMemDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHeaderCtrlEx, CHeaderCtrl)

namespace {

constexpr UINT kSortByText = 59320; // "Sort by: %s"
constexpr int kArrowGap = 12;
constexpr int kArrowWidth = 9;

// Scales 16 pixels from 96 DPI to the screen's: 16 at 96, 24 at 144.
int ScaledIconSize()
{
    return MulDiv(16, GetScreenDpiY(), 96);
}

// A failed read is reported by a zero mask in the result. The text buffer belongs to the caller
// and must outlive the use of the item's pszText.
HDITEMW ReadItem(const CHeaderCtrl& header, int index, UINT mask, char16_t* text = nullptr, int capacity = 0)
{
    HDITEMW item{};
    item.mask = mask;
    item.pszText = text;
    item.cchTextMax = capacity;
    if (!header.GetItem(index, &item))
        item.mask = 0;
    return item;
}

void FillRectColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Fills a rectangle one pixel high; x2 itself is not painted.
void HorizontalLine(HDC dc, int x1, int x2, int y, COLORREF color)
{
    RECT line{x1, y, x2, y + 1};
    FillRectColor(dc, line, color);
}

} // namespace

int FlatGlyphOfImage(int image)
{
    // Several images share a glyph (2, 8 and 12 all give 4). A number outside 0 to 17 comes back
    // unchanged, so -1 stays -1 and 20 stays 20.
    static const int kGlyphs[18] = {0, 1, 4, 3, 9, 5, 6, 16, 4, 2, 10, 11, 4, 13, 10, 10, 9, 9};
    return image >= 0 && image < 18 ? kGlyphs[image] : image;
}

int DrawHeaderSortArrow(HDC dc, int x, const RECT& item, bool ascending, COLORREF color)
{
    if (item.right - x < kArrowWidth)
        return 0;
    // The arrow is five rows high. In an item from 0 to 24 the ascending one starts at (24 - 5) /
    // 2 = 9, the descending one at 10.
    const int top = item.top + (item.bottom - item.top - 5) / 2 + (ascending ? 0 : 1);
    const int centre = x + 4;
    for (int row = 0; row < 5; ++row) {
        // The half width runs 0 to 4 when ascending and 4 to 0 when descending; the + 1 below
        // makes up for the excluded right end, giving 1, 3, 5, 7 and 9 pixels.
        const int half = ascending ? row : 4 - row;
        HorizontalLine(dc, centre - half, centre + half + 1, top + row, color);
    }
    return kArrowWidth;
}

// The sum must be kept in step with DrawFlatItem's layout, or sorted titles get an ellipsis. A
// bold title 60 pixels wide needs 2 + 1 + 60 + 12 + 9 + 2 + 1 = 87. If the bold font cannot be
// made, the title is measured in the given font.
int SortedHeaderTitleWidth(HDC dc, HFONT font, const CString& title)
{
    LOGFONTW description{};
    if (font)
        GetObjectW(font, sizeof(description), &description);
    description.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&description);
    HGDIOBJ old = SelectObject(dc, bold.GetSafeHandle() ? HGDIOBJ(bold.GetSafeHandle()) : HGDIOBJ(font));
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, title.GetString(), title.GetLength(), &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The old font goes back before the local bold font is destroyed, since a font must not be
    // deleted while selected in a DC.
    SelectObject(dc, old);
    // As DrawFlatItem lays an item out: its 2-pixel content inset on each side, one more before the
    // title, then the gap and the arrow, and the divider line at the right edge.
    return 2 + 1 + int(measured.right - measured.left) + kArrowGap + kArrowWidth + 2 + 1;
}

// The image column width repeats the literal 14 because it is declared, and so initialised, before
// m_nImageWidth, which cannot be read yet.
CHeaderCtrlEx::CHeaderCtrlEx()
    : m_bThemed(IsThemeActive()), m_nImageColumnWidth(std::max(ScaledIconSize(), 14) + 5)
{
}

bool CHeaderCtrlEx::IsImageColumn(int index) const
{
    return (ReadItem(*this, index, HDI_FORMAT).fmt & HDF_IMAGE) != 0;
}

int CHeaderCtrlEx::SetFontAndImages(HFONT font, int imageWidth, int imageHeight)
{
    // The former bold font goes in any case. With the setting off or a null font none replaces it,
    // and DrawFlatItem then leaves sorted titles in the normal font.
    m_boldFont.DeleteObject();
    if (GetProfileInt(u"List", u"HSB", 1) && font) {
        LOGFONTW description{};
        GetObjectW(font, sizeof(description), &description);
        description.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&description);
    }
    SendMessage(WM_SETFONT, WPARAM(font), TRUE);
    // Width and height must match as a pair: 25 x 15 falls back to 14 x 11.
    if ((imageWidth == 18 && imageHeight == 15) || (imageWidth == 25 && imageHeight == 20)) {
        m_nImageWidth = imageWidth;
        m_nImageHeight = imageHeight;
    } else {
        m_nImageWidth = 14;
        m_nImageHeight = 11;
    }
    // At 96 DPI a 14-pixel image gives 16 + 5 = 21, a 25-pixel one 25 + 5 = 30.
    m_nImageColumnWidth = std::max(ScaledIconSize(), m_nImageWidth) + 5;
    int total = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        HDITEMW item = ReadItem(*this, i, HDI_FORMAT | HDI_WIDTH);
        if (item.fmt & HDF_IMAGE) {
            // Narrowing the mask makes SetItem write the width alone. The new width stays in the
            // item, so the total below counts it.
            item.mask = HDI_WIDTH;
            item.cxy = m_nImageColumnWidth;
            SetItem(i, &item);
        }
        total += item.cxy;
    }
    Invalidate();
    return total;
}

// The colours are copied, so a later change of the manager's or the system's colours shows only
// after another call. Nothing is invalidated here; the repaint is left to the caller.
void CHeaderCtrlEx::SetVisualManagerColors(BOOL flat)
{
    m_bFlat = flat;
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    m_clrBackground = manager ? manager->m_clrTableHeader : GetSysColor(COLOR_BTNFACE);
    m_clrText = manager ? manager->m_clrTableHeaderText : GetSysColor(COLOR_BTNTEXT);
    // In high contrast the hot and pressed fills equal the background, and items are set apart by
    // lines at their top and bottom instead.
    if (IsHighContrastColors()) {
        m_clrHot = m_clrPressed = m_clrBackground;
        m_clrDivider = GetSysColor(COLOR_WINDOWFRAME);
        m_bItemLines = TRUE;
        return;
    }
    // A dark background is shifted by positive amounts, a light one by negative; the pressed shift
    // is half as large again as the hot one.
    const bool dark = IsDarkColor(m_clrBackground);
    m_clrHot = AdjustColorLightness(dark ? 28 : -28, m_clrBackground);
    m_clrPressed = AdjustColorLightness(dark ? 42 : -42, m_clrBackground);
    m_clrDivider = manager ? manager->m_clrReportGrid : GetSysColor(COLOR_BTNSHADOW);
    m_bItemLines = FALSE;
}

CHeaderCtrlEx::ColumnSortInfo CHeaderCtrlEx::GetColumnSortInfo(int index) const
{
    const HDITEMW item = ReadItem(*this, index, HDI_FORMAT | HDI_LPARAM);
    if (item.mask == 0)
        return {0, 0};
    if (item.fmt & HDF_IMAGE)
        return {UINT(item.lParam & 0xFFFF), -1};
    // Should both bits be set, up wins.
    const int direction = (item.fmt & HDF_SORTUP) ? HDF_SORTUP : (item.fmt & HDF_SORTDOWN) ? HDF_SORTDOWN : 0;
    return {UINT(item.lParam), direction};
}

void CHeaderCtrlEx::SetSortMarks(const std::vector<CSortingColumnInfo>& columns)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        HDITEMW item = ReadItem(*this, i, HDI_FORMAT | HDI_LPARAM);
        // Stays 0 for image columns and for fields missing from the list, which clears old marks.
        // If a field is listed twice, the last entry counts.
        int marks = 0;
        if (!(item.fmt & HDF_IMAGE))
            for (const CSortingColumnInfo& column : columns)
                if (UINT(column.m_nColumn) == UINT(item.lParam))
                    marks = column.m_nDirection & (HDF_SORTUP | HDF_SORTDOWN);
        // The other format bits, such as alignment, are kept, and the item is written only when
        // its marks really change.
        const int format = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | marks;
        if (format != item.fmt) {
            item.mask = HDI_FORMAT;
            item.fmt = format;
            SetItem(i, &item);
        }
    }
    Invalidate();
}

int CHeaderCtrlEx::FieldIdAtX(int x) const
{
    for (int order = 0; order < GetItemCount(); ++order) {
        const int index = OrderToIndex(order);
        RECT rect;
        GetItemRect(index, &rect);
        // A shared edge belongs to the column on its left: with items 0 to 100 and 100 to 180, x =
        // 100 finds the first, and x = 0 finds none.
        if (rect.left < x && x <= rect.right) {
            const HDITEMW item = ReadItem(*this, index, HDI_FORMAT | HDI_LPARAM);
            return int((item.fmt & HDF_IMAGE) ? (item.lParam & 0xFFFF) : item.lParam);
        }
    }
    return -1;
}

// Takes client coordinates. The flags are filled in even when the result is -1.
int CHeaderCtrlEx::HitTestPoint(POINT point, UINT* flags) const
{
    HDHITTESTINFO hit{};
    hit.pt = point;
    HitTest(&hit);
    if (flags)
        *flags = hit.flags;
    return (hit.flags & (HHT_ONHEADER | HHT_ONDIVIDER)) ? hit.iItem : -1;
}

int CHeaderCtrlEx::ToolHitTest(POINT point, RECT& rect) const
{
    UINT flags = 0;
    const int index = HitTestPoint(point, &flags);
    if (index < 0 || !(flags & HHT_ONHEADER))
        return -1;
    GetItemRect(index, &rect);
    // The id is one above the index, so 0 never stands for an item; GetToolTipText takes the one
    // off again.
    return index + 1;
}

CString CHeaderCtrlEx::GetToolTipText(int id) const
{
    char16_t title[81] = {};
    const HDITEMW item = ReadItem(*this, id - 1, HDI_TEXT, title, 80);
    if (item.mask == 0)
        return CString();
    CString text;
    text.Format(LoadResourceString(kSortByText), title);
    // The limit of 80 covers the whole text, prefix included, so a long title loses its end.
    return text.Left(80);
}

// Relies on PaintFlat for the background fill, normal font, text colour and transparent text mode.
// Content is inset by 2 pixels and moves by one when pressed, while the divider stays put.
void CHeaderCtrlEx::DrawFlatItem(HDC dc, int index, const RECT& itemRect, bool pressed, bool hot)
{
    if (pressed || hot)
        FillRectColor(dc, itemRect, pressed ? m_clrPressed : m_clrHot);
    // With item lines the divider runs the full height to meet them.
    const int inset = m_bItemLines ? 0 : 2;
    RECT divider{itemRect.right - 1, itemRect.top + inset, itemRect.right, itemRect.bottom - inset};
    FillRectColor(dc, divider, m_clrDivider);

    RECT content = itemRect;
    InflateRect(&content, -2, -2);
    if (pressed)
        OffsetRect(&content, 1, 1);
    char16_t title[81] = {};
    const HDITEMW item = ReadItem(*this, index, HDI_FORMAT | HDI_LPARAM | HDI_TEXT, title, 80);
    if (item.fmt & HDF_IMAGE) {
        const int x = content.left + (content.right - content.left - m_nImageWidth) / 2;
        const int y = content.top + (content.bottom - content.top - m_nImageHeight + 1) / 2;
        DrawGlyphBySize(dc, FlatGlyphOfImage(int(item.lParam >> 16)), x, y, m_nImageWidth, m_nImageHeight, m_nImageWidth, m_clrText);
    } else {
        const int marks = item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
        HGDIOBJ old = nullptr;
        if (marks && m_boldFont.GetSafeHandle())
            old = SelectObject(dc, m_boldFont);
        RECT text = content;
        text.left += 1;
        // Keeps 12 + 9 = 21 pixels free for the gap and arrow; the clamp stops a narrow column
        // from turning the rectangle inside out.
        if (marks)
            text.right = std::max(text.left, text.right - kArrowGap - kArrowWidth);
        // Measured while the bold font is still selected, because the arrow follows the title's
        // real end. In an item from 0 to 120 the text spans 3 to 97: a 40-pixel title puts the
        // arrow at 43 + 12 = 55, a 200-pixel one at 97 + 12 = 109, where exactly 9 pixels remain.
        RECT measured = text;
        DrawTextW(dc, title, -1, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (old)
            SelectObject(dc, old);
        if (marks)
            DrawHeaderSortArrow(dc, std::min(measured.right, text.right) + kArrowGap, content, marks == HDF_SORTUP,
                                m_clrText);
    }
    if (m_bItemLines) {
        HorizontalLine(dc, itemRect.left, itemRect.right, itemRect.top, m_clrDivider);
        HorizontalLine(dc, itemRect.left, itemRect.right, itemRect.bottom - 1, m_clrDivider);
    }
}

void CHeaderCtrlEx::PaintFlat(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    // Covers the whole client area, including the part beyond the last item, since WM_ERASEBKGND
    // erases nothing.
    FillRectColor(dc, client, m_clrBackground);
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessage(WM_GETFONT)));
    SetTextColor(dc, m_clrText);
    SetBkMode(dc, TRANSPARENT);
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The hot item is worked out from the cursor at each paint and not stored, so a change shows
    // only once the item is repainted.
    const int hotIndex = HitTestPoint(cursor, nullptr);
    RECT clip;
    GetClipBox(dc, &clip);
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT rect;
        GetItemRect(i, &rect);
        RECT meet;
        if (!IntersectRect(&meet, &rect, &clip))
            continue;
        const bool hot = !m_bInContextMenu && i == hotIndex && (GetStyle() & HDS_BUTTONS);
        // An item looks pressed only while it is also hot, so dragging off it drops the look at
        // the next paint.
        DrawFlatItem(dc, i, rect, hot && m_bButtonDown, hot);
    }
    SelectObject(dc, oldFont);
}

LRESULT CHeaderCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        if (m_bFlat) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_hWnd, &ps);
            PaintFlat(dc);
            EndPaint(m_hWnd, &ps);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR: {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const int index = HitTestPoint(cursor, nullptr);
        if (index >= 0 && IsImageColumn(index)) {
            // Shows the plain arrow over the whole image column, its divider included, so no
            // resize cursor appears there.
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN: {
        UINT flags = 0;
        const int index = HitTestPoint(CPoint(lParam), &flags);
        // Returning before the base class sees the press keeps a divider drag from starting; the
        // button flag stays unset too.
        if ((flags & HHT_ONDIVIDER) && index >= 0 && IsImageColumn(index))
            return 0;
        m_bButtonDown = TRUE;
        break;
    }
    case WM_LBUTTONUP:
        m_bButtonDown = FALSE;
        break;
    case WM_CONTEXTMENU: {
        // Set for the length of the base call, so that paints during it show no hot or pressed
        // item.
        m_bInContextMenu = TRUE;
        const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
        m_bInContextMenu = FALSE;
        return result;
    }
    default:
        break;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}
