// The calendar tables' share of printing: the print style's calendar settings, pieces of items per
// cell for the list of a printed period, and that list laid out under day headings, page by page.
// Pages are drawn in a mapping mode whose y axis grows upward: heights are subtracted from y.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/GdiText.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/views/ICalendarPrintJob.h"
#include "ui/views/PrintDrawing.h"
#include "ui/views/ViewSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kLineIndent = 48;
constexpr int kSideMargin = 3;
constexpr int kRuleWidth = 4;
constexpr int kShadingPenWidth = 3;

// Two undated items count as the same occurrence, and a dated one never matches an undated one.
// Two dated ones may differ by less than kSameOccurrenceDays, since times held as fractions of a
// day are not exact.
bool SameOccurrenceDate(const CCalendarVisualItem& a, const CCalendarVisualItem& b)
{
    const bool aDated = a.m_instanceDate.GetStatus() == COleDateTime::valid;
    const bool bDated = b.m_instanceDate.GetStatus() == COleDateTime::valid;
    if (!aDated || !bDated)
        return aDated == bDated;
    return std::fabs(a.m_instanceDate.m_dt - b.m_instanceDate.m_dt) < kSameOccurrenceDays;
}

// For a listed task the uid alone decides, so a task is listed once however many cells show it.
// Other items must also agree in occurrence date and first cell. An item split earlier is still
// found, because its first piece keeps the item's own first cell.
bool AlreadyListed(const CVisualItemList& list, const CCalendarVisualItem& item)
{
    for (const CBaseVisualItem* listed : list) {
        if (listed->m_uid != item.m_uid || !listed->IsCalendarItem())
            continue;
        const auto& other = *static_cast<const CCalendarVisualItem*>(listed);
        if (other.m_kind == itemkind::kTask)
            return true;
        if (SameOccurrenceDate(other, item) && other.m_firstCell == item.m_firstCell)
            return true;
    }
    return false;
}

} // namespace

COLORREF CBaseTableCalendar::PrintGrey(COLORREF color)
{
    return ToGrayColor(color);
}

void CBaseTableCalendar::InitForPrinting(const CTablePrintJob& job)
{
    CBaseTable::InitForPrinting(job);
    // The view's setting counts only where the print style's section holds no "ADC" value of its
    // own.
    const int fallback = viewsettings::CalendarCentredAllDayCaptions();
    m_bCentreAllDayCaptions = GetProfileInt(job.section, u"ADC", fallback) != 0;
}

// Adds clones, not the table's own item, and releases them to the list, which has to free them.
// Tasks, items that do not span days and items whose last cell lies before their first go in
// whole, as one clone. An item already listed gives FALSE and adds nothing.
BOOL CBaseTableCalendar::SplitItemByCells(CBaseTableCalendar& table, const CCalendarVisualItem& item,
                                          CVisualItemList& list)
{
    if (AlreadyListed(list, item))
        return FALSE;
    std::vector<std::unique_ptr<CCalendarVisualItem>> pieces;
    const bool spans = item.HasFlags(rowflag::kAllDay | rowflag::kSpansDays | rowflag::kCrossesMidnight);
    if (item.m_kind == itemkind::kTask || !spans || item.m_lastCell < item.m_firstCell) {
        pieces.emplace_back(static_cast<CCalendarVisualItem*>(item.Clone()));
    } else {
        // max keeps the step at 1 or more, as a step of 0 would never end the loop. With a step of
        // 48, an item in cells 0 to 95 gives pieces at 0 and 48: the first is marked as continuing
        // later (48 <= 95), the second as continuing earlier.
        const int step = table.m_nTableType == tabletype::kMultiDay ? std::max(1, table.GetCellStep()) : 1;
        for (int cell = item.m_firstCell; cell <= item.m_lastCell; cell += step) {
            auto piece = std::unique_ptr<CCalendarVisualItem>(static_cast<CCalendarVisualItem*>(item.Clone()));
            piece->m_firstCell = piece->m_lastCell = cell;
            if (cell != item.m_firstCell)
                piece->m_flags |= rowflag::kContinuesEarlier;
            if (cell + step <= item.m_lastCell)
                piece->m_flags |= rowflag::kContinuesLater;
            const COleDateTime day = table.GetDayDate(cell);
            // Clips the piece to the one day that starts at GetDayDate(cell). LayoutDetailsPage
            // takes the heading from m_begin, so unclipped pieces would all stand under the day
            // the item begins.
            piece->m_begin = std::max(item.m_begin, day);
            piece->m_end = std::min(item.m_end, day + COleDateTimeSpan(1.0));
            pieces.push_back(std::move(piece));
        }
    }
    for (auto& piece : pieces) {
        if (!piece)
            return FALSE;
        list.Add(piece.release());
    }
    return TRUE;
}

// Returns the height used, which the caller takes off its own top; rect itself is not changed. A
// null font draws with whatever font the DC holds.
int CBaseTableCalendar::DrawDayHeading(HDC dc, const RECT& rect, HFONT font, const CString& text, BOOL rule)
{
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    RECT measured = rect;
    DrawTextW(dc, text.GetString(), text.GetLength(), &measured, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Under an upward y axis the text runs from the top down to top - height.
    const int height = std::abs(measured.bottom - measured.top);
    RECT textRect{rect.left, rect.top, rect.right, rect.top - height};
    DrawTextW(dc, text.GetString(), text.GetLength(), &textRect, DT_WORDBREAK | DT_NOPREFIX);
    int used = height;
    if (rule) {
        LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, kRuleWidth, &brush, 0, nullptr);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The line is centred on y, so half its width is added below the text. With top 1000 and a
        // text height of 40, y is 958, the stroke covers 960 to 956, and the heading uses 44.
        const int y = rect.top - height - kRuleWidth / 2;
        MoveToEx(dc, rect.left, y, nullptr);
        LineTo(dc, rect.right, y);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        used += kRuleWidth;
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    return used;
}

// Black on white holds unless the job prints in colour or grey and the item has a colour of its
// own.
void CBaseTableCalendar::GetPrintColors(HDC dc, const CBaseVisualItem& item, int colorMode, COLORREF& text,
                                        COLORREF& background)
{
    text = RGB(0, 0, 0);
    background = RGB(255, 255, 255);
    if (colorMode != printcolor::kColor && colorMode != printcolor::kGrey)
        return;
    BOOL hasColor = FALSE;
    COLORREF ownText = text, ownFill = background, frame = 0, gradient1 = 0, gradient2 = 0;
    GetItemColors(dc, &item, hasColor, ownText, ownFill, frame, gradient1, gradient2);
    if (!hasColor)
        return;
    text = colorMode == printcolor::kGrey ? PrintGrey(ownText) : ownText;
    background = colorMode == printcolor::kGrey ? PrintGrey(ownFill) : ownFill;
}

// Takes one line off the top of rect. FALSE means too little height is left: nothing is drawn and
// rect stays as it was. With m_nRowHeight 20 a line needs 25, so 24 left is refused.
BOOL CBaseTableCalendar::LayoutDetailsLine(HDC dc, CBaseVisualItem& item, RECT& rect, ICalendarPrintJob& job)
{
    const int lineHeight = m_nRowHeight + 5;
    if (rect.top - rect.bottom < lineHeight)
        return FALSE;
    RECT line{rect.left + kLineIndent, rect.top, rect.right, rect.top - lineHeight};
    COLORREF text = 0, background = 0;
    GetPrintColors(dc, item, job.GetColorMode(), text, background);
    if (job.IsShaded()) {
        // Top and bottom change places here, so FillSolid gets the smaller y as its top. The fill
        // comes before the frame and the text, which it would otherwise cover.
        FillSolid(dc, RECT{line.left, line.bottom, line.right, line.top}, background);
        LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, kShadingPenWidth, &brush, 0,
                                nullptr);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The hollow brush lets Rectangle draw the frame alone and keep the fill just made.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, line.left, line.top, line.right, line.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    item.SetRect(line.left, line.top, line.right, line.bottom);
    RECT textRect{line.left + kSideMargin, line.top, line.right - kSideMargin, line.bottom};
    HGDIOBJ oldFont = m_fontNormal.m_hObject ? SelectObject(dc, m_fontNormal.m_hObject) : nullptr;
    const COLORREF oldText = SetTextColor(dc, text);
    const COLORREF oldBack = SetBkColor(dc, background);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    CString caption = item.GetDisplayText();
    // Pieces cut by SplitItemByCells carry the two flags that tell BuildCaption the item goes on
    // before or after this day.
    if (item.IsCalendarItem())
        caption = static_cast<const CCalendarVisualItem&>(item).BuildCaption(
            TRUE, TRUE, m_bShowLocation, item.HasFlags(rowflag::kContinuesEarlier), item.HasFlags(rowflag::kContinuesLater));
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
    rect.top -= lineHeight;
    return TRUE;
}

// Returns the height left over, which is the full height when the job has no list for the page.
// Items should come in date order: a heading is drawn at each change of day, so a mixed list would
// repeat headings.
int CBaseTableCalendar::LayoutDetailsPage(HDC dc, const RECT& pageRect, ICalendarPrintJob& job)
{
    const int page = job.GetCurrentPage();
    job.SetPrintingPage(page);
    RECT rect{pageRect.left + kSideMargin, pageRect.top, pageRect.right - kSideMargin, pageRect.bottom};
    std::vector<CBaseVisualItem*>* items = job.GetPageItems(page);
    if (!items)
        return rect.top - rect.bottom;
    COleDateTime previousDay;
    bool first = true;
    int headings = 0;
    for (CBaseVisualItem* item : *items) {
        const COleDateTime start =
            item->IsCalendarItem() ? static_cast<const CCalendarVisualItem*>(item)->m_begin : item->m_start;
        if (first || !IsSameDate(start, previousDay)) {
            // Spacing goes between day groups only, so the first heading stands at the top of the
            // page.
            if (headings > 0)
                rect.top -= job.GetHeadingSpacing();
            rect.top -= DrawDayHeading(dc, rect, job.GetHeadingFont(), FormatLongDate(start), !job.IsShaded());
            ++headings;
        }
        previousDay = start;
        if (!LayoutDetailsLine(dc, *item, rect, job)) {
            // The first item of a page counts as placed (one unit high), so that repeated pages of
            // what did not fit come to an end.
            if (first)
                item->SetRect(rect.left, rect.top, rect.right, rect.top - 1);
            break;
        }
        first = false;
    }
    return rect.top - rect.bottom;
}
