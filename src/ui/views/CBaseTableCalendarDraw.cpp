// Painting one drawn calendar item: a bar in a month cell, a block in a day column, a line in the
// agenda. The grids, headings and markers are the tables' own.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeTexts.h"
#include "draw/FlatShapes.h"
#include "draw/GdiText.h"
#include "platform/window/SystemColors.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/common/InterfaceResources.h"
#include "core/windowing/ColorShades.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

constexpr int kGlyphCompletedTask = 3;
constexpr int kGlyphNote = 5;
constexpr int kGlyphTask = 13;

// The fonts and line heights of one item.
struct ItemFonts {
    HFONT first = nullptr;
    HFONT notes = nullptr;
    int firstHeight = 0;
    int notesHeight = 0;
};

int TextWidth(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
}

void DrawLine(HDC dc, const CString& text, RECT rect, UINT flags)
{
    DrawTextW(dc, text.GetString(), text.GetLength(), &rect, flags);
}

// Where the first line beside the glyph ends: the number of characters of the caption drawn there,
// 0 when the caption starts on the next line.
int FirstLineLength(HDC dc, const CString& caption, int width)
{
    int fit = 0;
    SIZE size{0, 0};
    // GDI counts the leading characters that fit the width; a negative width, from an item
    // narrower than its glyph, is taken as 0.
    GetTextExtentExPointW(dc, caption.GetString(), caption.GetLength(), std::max(0, width), &fit, nullptr, &size);
    if (fit >= caption.GetLength())
        return caption.GetLength();
    if (fit <= 0)
        return 0;
    // A space on either side of the cut makes a clean break. In "Call Anna" the space has index 4,
    // so 4 fitting characters and 5 fitting characters both give 4.
    if (caption[fit] == u' ' || caption[fit - 1] == u' ')
        return caption[fit] == u' ' ? fit : fit - 1;
    // The cut lies inside a word, so the line ends at the space before it: 7 fitting characters of
    // "Call Anna" also give 4. A first word that is too wide has no such space and gives 0.
    for (int i = fit - 1; i > 0; --i)
        if (caption[i] == u' ')
            return i;
    return 0;
}

// How an item without a colour of its own (no category colour, no folder colour) is painted: a pale
// tint of the accent over the cell, a 1-pixel frame in the accent and a band of it at the left edge,
// so that the item stands out from the grid in the white and the dark theme alike (the frame has at
// least 3:1 against the cell).
struct PlainItemLook {
    COLORREF fill, frame, edge;
};

PlainItemLook PlainItemColors(COLORREF cell)
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF accent = manager ? manager->GetAccentColor() : GetSysColor(COLOR_HIGHLIGHT);
    // Frame and edge mix the accent with black on a light cell and with white on a dark one,
    // moving them away from the cell's brightness.
    if (IsLightColor(cell))
        return {MixColors(cell, accent, 15), MixColors(accent, 0, 10), MixColors(accent, 0, 30)};
    return {MixColors(cell, accent, 30), MixColors(accent, 0xFFFFFF, 25), MixColors(accent, 0xFFFFFF, 50)};
}

int PlainItemEdgeWidth(HDC dc)
{
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // 3 pixels at 96 dpi, rounded by MulDiv: 144 dpi gives 4.5, so 5. A device that reports no
    // resolution counts as 96.
    return MulDiv(3, dpi > 0 ? dpi : 96, 96);
}

} // namespace

CalendarGlyphBox CBaseTableCalendar::GlyphBoxForFontSize(int fontSize)
{
    if (fontSize < 18)
        return {14, 11};
    if (fontSize < 25)
        return {18, 15};
    return {25, 20};
}

void CBaseTableCalendar::CalcRowMetrics(HDC dc)
{
    const CCategoryFontObj* fonts = m_categoryFonts.GetDefault();
    // Without a measured default font the earlier heights stay, instead of a row of 4 pixels.
    if (!fonts || fonts->m_mainHeight <= 0)
        return;
    m_nFontHeight = fonts->m_mainHeight;
    m_nRowHeight = m_nFontHeight + 4;
}

void CBaseTableCalendar::UpdateColors()
{
    CBaseTable::UpdateColors();
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    m_clrSelectionFrame = manager ? manager->m_clrReportSelectionFrame : GetSysColor(COLOR_HIGHLIGHT);
}

COLORREF CBaseTableCalendar::GetSelectionFrameColor() const
{
    // The member holds kNoColor until UpdateColors has run; the system highlight serves until
    // then.
    return m_clrSelectionFrame != kNoColor ? m_clrSelectionFrame : GetSysColor(COLOR_HIGHLIGHT);
}

// Settles fonts and colours first. Then the availability bar or edge band and the glyph take their
// share from the left, and end time, caption and notes divide what remains. The order matters
// because each step narrows the rectangle the next one uses.
void CBaseTableCalendar::DrawItem(HDC dc, int, CBaseVisualItem* baseItem, const RECT& itemRect)
{
    // The cast below relies on this check.
    if (!baseItem || !baseItem->IsCalendarItem())
        return;
    const CCalendarVisualItem& item = *static_cast<const CCalendarVisualItem*>(baseItem);
    const bool editing = IsInplaceEditing() != FALSE;
    // While a subject is edited in place, a selected item keeps its mark even without the focused
    // state.
    const bool selectionFrame = item.HasState(visualstate::kSelected) && (item.HasState(visualstate::kFocused) || editing);

    ItemFonts fonts;
    fonts.firstHeight = m_nRowHeight;
    // The category's record is looked up when the item has a font index. If there is none, or the
    // lookup fails, the default record serves; without that too, the device context's current font
    // and the row height are used.
    const CCategoryFontObj* record = item.m_categoryFontIndex >= 0 ? m_categoryFonts.Find(int(item.m_categoryUid)) : nullptr;
    if (!record)
        record = m_categoryFonts.GetDefault();
    const bool variant = item.HasFlags(rowflag::kTaskCompleted);
    if (record) {
        fonts.first = variant && record->MainStruckOut() ? record->MainStruckOut() : record->Main();
        fonts.firstHeight = record->m_mainHeight;
    }
    fonts.notesHeight = fonts.firstHeight;
    const bool drawNotes = m_bShowNotes && item.HasFlags(rowflag::kHasNotes);
    if (drawNotes && record) {
        fonts.notes = record->GetFont(variant);
        // The height must follow the font actually chosen, small or main, since the two-line test
        // adds it and the count of notes lines divides by it.
        fonts.notesHeight = fonts.notes == record->Small() || fonts.notes == record->SmallStruckOut()
                                ? record->m_smallHeight
                                : record->m_mainHeight;
    }
    // The matching RestoreDC at the end brings back font, colours and clip region, so a return
    // added between the two would leak this item's state into the next one painted.
    const int savedDc = SaveDC(dc);
    if (fonts.first)
        SelectObject(dc, fonts.first);

    BOOL hasColor = FALSE;
    COLORREF text = m_clrText, fill = m_clrBackground, frame = m_clrText, gradient1 = 0, gradient2 = 0;
    GetItemColors(dc, &item, hasColor, text, fill, frame, gradient1, gradient2);
    // Printed tables and swapped colours keep what GetItemColors gave.
    const bool plain = !hasColor && !IsPrintTable() && !m_bSwapColors;
    COLORREF edge = frame;
    if (plain) {
        const PlainItemLook look = PlainItemColors(m_clrBackground);
        fill = look.fill;
        frame = look.frame;
        edge = look.edge;
    }
    const CString caption = item.BuildCaption(m_bShowStartTime, m_bShowEndTime, m_bShowLocation,
                                              item.HasFlags(rowflag::kContinuesEarlier),
                                              item.HasFlags(rowflag::kContinuesLater));
    const COLORREF ink = m_bSwapColors ? fill : text;
    RECT textRect = itemRect;
    // Leaves one pixel on each side for the frame.
    InflateRect(&textRect, -1, -1);

    if ((m_dwDrawOptions & kDrawAvailabilityBar) && item.m_kind == itemkind::kEvent && item.m_showTimeAs != 0) {
        const PV_DATA* resources = GetUiResources();
        RECT bar = textRect;
        // The small gap and one pixel, so 6 pixels without the resources, cut to the item's width.
        bar.right = std::min(textRect.right, bar.left + (resources ? resources->m_smallGap : 5) + 1);
        FillPatternBackground(FALSE, FALSE, hasColor, fill, bar, dc, item.m_showTimeAs);
        textRect.left = bar.right;
    }
    FillSolid(dc, textRect, fill);
    // A left edge still at its inset means that no availability bar was drawn; where there is one,
    // it takes the band's place.
    if (plain && textRect.left == itemRect.left + 1) {
        RECT band = textRect;
        band.right = std::min(textRect.right, band.left + PlainItemEdgeWidth(dc));
        FillSolid(dc, band, edge);
        textRect.left = band.right;
    }
    // Asks for room for a caption line and a notes line. Without notes both heights are equal:
    // with lines of 15 pixels, an inner height of 30 wraps the caption and 29 keeps it on one
    // line.
    const bool twoLines = textRect.bottom - textRect.top >= fonts.firstHeight + fonts.notesHeight;

    int glyph = -1;
    if (item.m_kind == itemkind::kTask)
        glyph = item.HasFlags(rowflag::kTaskCompleted) ? kGlyphCompletedTask : kGlyphTask;
    else if (item.m_kind == itemkind::kNote)
        glyph = kGlyphNote;
    int glyphWidth = 0;
    if (glyph >= 0) {
        const CalendarGlyphBox box = GlyphBoxForFontSize(m_nFontHeight);
        const int lineHeight = twoLines ? fonts.firstHeight : m_nRowHeight;
        // Centres the glyph on its line, at least 1 pixel down. A font height of 16 gives a row of
        // 20 and a glyph of 11, so (20 - 11 + 2) / 2 = 5.
        const int offset = std::max(1, (lineHeight - box.glyph + 2) / 2);
        DrawGlyphBySize(dc, glyph, textRect.left + (box.box - box.glyph) / 2, textRect.top + offset, box.glyph, box.glyph,
                        box.glyph, ink);
        glyphWidth = box.box + 1;
    }

    // A caption that does not fit its item ends with an ellipsis, not cut at the edge: on one line at
    // its end, over several lines on the last line that fits and in every word wider than the item (a
    // narrow column's times).
    UINT flags = (twoLines ? DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_END_ELLIPSIS : DT_SINGLELINE | DT_END_ELLIPSIS) | DT_NOPREFIX;
    textRect.left += 1;
    // A caption wider than the space left beside the glyph stays left-aligned.
    if (m_bCentreAllDayCaptions && item.IsAllDay() && item.m_kind == itemkind::kEvent &&
        TextWidth(dc, caption) <= textRect.right - textRect.left - glyphWidth - 1)
        flags |= DT_CENTER;
    SetBkColor(dc, fill);
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);

    if (textRect.right > textRect.left) {
        if (twoLines && fonts.firstHeight > 0) {
            // Cuts the height to whole lines so that no half line shows at the bottom: 50 pixels
            // with lines of 16 become 48, three lines.
            const int lines = (textRect.bottom - textRect.top) / fonts.firstHeight;
            textRect.bottom = textRect.top + lines * fonts.firstHeight;
            if (lines <= 1)
                flags |= DT_VCENTER;
        } else {
            flags |= DT_VCENTER;
        }
        // Must come before captionRect is copied, because it takes the end time's width off
        // textRect and may change the flags.
        DrawEndTime(dc, item, textRect, flags);
        RECT captionRect = textRect;
        // On an item of several lines the caption starts beside the glyph and goes on below it at
        // full width, so it is drawn in two parts.
        if (glyph >= 0 && twoLines) {
            const int first = FirstLineLength(dc, caption, textRect.right - textRect.left - glyphWidth);
            RECT beside = textRect;
            beside.left += glyphWidth;
            beside.bottom = beside.top + fonts.firstHeight;
            if (first >= caption.GetLength()) {
                beside.bottom = textRect.bottom;
                DrawLine(dc, caption, beside, flags);
            } else {
                int rest = first;
                // With 0 the line beside the glyph stays empty and the whole caption goes below.
                if (first > 0)
                    DrawLine(dc, caption.Left(first), beside, (flags & ~DT_WORDBREAK) | DT_SINGLELINE);
                // Spaces at the break are dropped, else the next line would start indented.
                while (rest < caption.GetLength() && caption[rest] == u' ')
                    ++rest;
                captionRect.top += fonts.firstHeight;
                if (captionRect.bottom > captionRect.top)
                    DrawLine(dc, caption.Mid(rest), captionRect, flags & ~DT_VCENTER);
            }
        } else {
            captionRect.left += glyphWidth;
            DrawLine(dc, caption, captionRect, flags);
        }
        if (twoLines && drawNotes && fonts.notesHeight > 0) {
            RECT measured = textRect;
            measured.left += glyphWidth;
            // DT_CALCRECT draws nothing and sets the rectangle to the wrapped caption's height,
            // which tells where the notes can begin.
            DrawTextW(dc, caption.GetString(), caption.GetLength(), &measured, (flags & ~DT_VCENTER) | DT_CALCRECT);
            RECT notesRect = textRect;
            // At least one caption line is kept free, even for an empty caption.
            notesRect.top = std::max(measured.bottom, textRect.top + fonts.firstHeight);
            // Counts from the item's own bottom less the frame, as textRect was cut to whole
            // caption lines. A caption that fills the item gives 0 or less, and the notes are left
            // out.
            const int lines = (itemRect.bottom - 1 - notesRect.top) / fonts.notesHeight;
            if (lines > 0) {
                notesRect.bottom = notesRect.top + lines * fonts.notesHeight;
                CString notes = item.GetNotesText();
                notes.Replace(u'\t', u' ');
                if (fonts.notes)
                    SelectObject(dc, fonts.notes);
                DrawLine(dc, notes, notesRect, DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
        }
    }

    RECT frameRect = itemRect;
    // Editing is marked by a single highlight frame; a selected and focused item gets a second
    // frame one pixel inside the first.
    if (selectionFrame && editing) {
        FrameSolid(dc, frameRect, GetSysColor(COLOR_HIGHLIGHT));
    } else if (selectionFrame) {
        FrameSolid(dc, frameRect, GetSelectionFrameColor());
        InflateRect(&frameRect, -1, -1);
        FrameSolid(dc, frameRect, GetSelectionFrameColor());
    } else {
        FrameSolid(dc, frameRect, frame);
    }
    RestoreDC(dc, savedDc);
}

void CBaseTableCalendar::DrawEndTime(HDC dc, const CCalendarVisualItem& item, RECT& textRect, UINT& flags)
{
    // The end time belongs to the piece in which the item ends, so a piece that continues later
    // shows none.
    if (!m_bShowEndTime || item.IsAllDay() || !item.HasFlags(rowflag::kSpansDays | rowflag::kCrossesMidnight) ||
        item.HasFlags(rowflag::kContinuesLater))
        return;
    const CString endTime = u" " + FormatTimeCompact(item.m_end);
    const int width = TextWidth(dc, endTime);
    // A piece that begins the item gives up the end time unless it is over twice as wide as the
    // text: 37 pixels of text need (37 + 3) * 11 / 5 = 88. A piece continued from an earlier day
    // shows it at any width.
    if (!item.HasFlags(rowflag::kContinuesEarlier) && textRect.right - textRect.left < MulDiv(width + 3, 11, 5))
        return;
    RECT timeRect = textRect;
    timeRect.right -= 3;
    timeRect.left = std::max(textRect.left, timeRect.right - width);
    DrawLine(dc, endTime, timeRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Keeps the caption and notes drawn afterwards off the end time; DrawItem's RestoreDC lifts
    // the clip again.
    ExcludeClipRect(dc, timeRect.left, textRect.top, textRect.right - 1, textRect.bottom);
    textRect.right = timeRect.left;
    flags |= DT_END_ELLIPSIS;
}
