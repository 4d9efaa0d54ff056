// CMultiDayTablePrint: the table printer of the daily and weekly calendar print styles. It keeps the
// day and week grid's model (day columns, the all-day band, visual items for the occurrences on the
// shown days) and lays it out on a page: the printed hours the style asks for, a time scale that
// coarsens (5, 6, 10, 15, 30, 60 minutes) until the rows fit, side-by-side lanes of a minimum width
// for overlapping items, a band that gives up lanes on a short page, boxes in colour, grey or black
// and white, and triangles where items exist that the page cannot show.
//
// Coordinates are the page's: 0.1 mm, y growing upwards, so a box's top is greater than its bottom
// and lengths down the page are subtracted. A visual item whose rectangle has no height got no room
// on the page: the overflow pages collect it.
#pragma once

#include "ui/calendar/CMultiDayTable.h"
#include "ui/printing/LibraryExport.h"

#include <vector>

class CPrintInfoVL;

// Bits of the day marks.
namespace daymark {
constexpr BYTE kEarlier = 0x1;   // items before the printed hours
constexpr BYTE kLater = 0x2;     // items after them
constexpr BYTE kListFull = 0x4;  // the day's list had no more room
constexpr BYTE kBandFull = 0x8;  // the all-day band had no more room
constexpr BYTE kNoLane = 0x10;   // an overlapping item found no lane of the minimum width
} // namespace daymark

class QRVN_UIPRINTING_EXPORT CMultiDayTablePrint : public CMultiDayTable {
public:
    // The items of the all-day band.
    static constexpr DWORD kBandItemFlags = rowflag::kAllDay | rowflag::kSpansDays;

    // The multi-day table of the day view type; five days until the print window sets its days.
    CMultiDayTablePrint();

    BOOL IsPrintTable() override { return TRUE; }
    // The style's days ("DIW" of the daily style; the work days or the week of the weekly one), the
    // time scale ("TimeScale") and the printed hours ("TS", "TE"), after the calendar table's settings.
    void InitForPrinting(const CTablePrintJob& job) override;
    // Units and minimum sizes for the page's context: the line unit (2 at 72 dots per inch), the
    // minimum row height (a line + 8 line units), the hour label height, the minimum lane width.
    void CalcRowMetrics(HDC dc) override;
    // The days move to the request's date; the configured scale, rows and printed hours come back.
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    // Lays the items out for the print area (LayoutForArea must have set it).
    void Layout(HDC dc) override;
    void GetContentRect(RECT& rect) override { rect = m_rcPrintArea; }

    // Draws the current page's grid into the area: the scale and layout for a new area first, then the
    // frame, the day captions, the time ruler, the grid lines, the items and the more-items marks.
    // The area's height (0 for an area without height).
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info) override;
    // The scale, rows and item layout for an area, without drawing (PrintTablePage runs it when the
    // area or the page changed).
    void LayoutForArea(HDC dc, const RECT& area);
    // "March 5, 2024 - March 7, 2024": the first (and last) shown date.
    CString GetPrintTitle();
    void GetPrintTitle(CString& title, HDC dc, int width) override { title = GetPrintTitle(); }
    // The rectangle of a cell (day column x rows per day + row; row 0 the day's band cell).
    void CalcCellLayout(int cell, RECT& rect);

    int GetFrameLineWidth() const { return m_nFrameLineWidth; }
    int GetItemLineWidth() const { return m_nItemLineWidth; }
    BOOL HasTimeRows() const { return m_nRowEnd > m_nFirstRow; }
    BOOL IsCramped() const { return m_bCramped; }
    int GetMinRowHeight() const { return m_nMinRowHeight; }
    int GetRowHeight() const { return m_nTimeRowHeight; }
    int GetBandLanes() const { return m_nBandLanes; }
    int GetShownLanes() const { return m_nShownLanes; }
    int GetHeaderHeight() override { return m_nHeaderHeight; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int GetPrintedStartMinutes() const { return m_nStartMinutes; }
    int GetPrintedEndMinutes() const { return m_nEndMinutes; }
    BYTE GetDayMarks(int column) const
    {
        return column >= 0 && column < int(m_dayMarks.size()) ? m_dayMarks[size_t(column)] : BYTE(0);
    }
    // The triangles the page draws for its marks (after PrintTablePage with "PEX" on): where they are
    // and which way they point.
    struct MarkShape {
        RECT rect;
        BOOL down;
    };
    const std::vector<MarkShape>& GetMarkShapes() const { return m_markShapes; }
    // The rows needed for the printed hours at a scale.
    int RowsNeededAt(int minutes) const;
    // The next coarser scale: 5 -> 6 -> 10 -> 15 -> 30 -> 60 (60 stays).
    static int NextScale(int minutes);

private:
    struct Column {
        int left, right;
    };
    Column GetColumn(int column) const;
    int GridTop() const { return m_rcPrintArea.top - m_nHeaderHeight; }
    int RowTop(int row) const { return GridTop() - (row - m_nFirstRow) * m_nTimeRowHeight; }
    int RowBottom(int row) const { return row >= m_nRowEnd - 1 ? m_rcPrintArea.bottom : RowTop(row) - m_nTimeRowHeight; }
    void SetScaleRows(int minutes);
    void SetListMode();
    int CalcTimeRulerWidth(HDC dc);
    int BoldLineHeight(HDC dc);
    void PlaceBandItems(std::vector<CCalendarVisualItem*>& band);
    void LayoutBandLanes(std::vector<CCalendarVisualItem*>& band);
    void LayoutTimedItems(std::vector<CCalendarVisualItem*>& timed);
    void PlaceTimedItem(CCalendarVisualItem& item, int column, int startMinute, int endMinute);
    void LayoutOverlaps(std::vector<CCalendarVisualItem*>& timed);
    void AssignOverlapLanes(std::vector<CCalendarVisualItem*>& group, const Column& column, int laneStep);
    // Drawing.
    void PrintDayCaptions(HDC dc);
    void PrintTimeRuler(HDC dc);
    void PrintHourLabel(HDC dc, int hour, BOOL first, const RECT& band);
    void PrintGridLines(HDC dc);
    void PrintItems(HDC dc, CPrintInfoVL& info);
    void PrintItem(HDC dc, CCalendarVisualItem& item, const RECT& rect, CPrintInfoVL& info);
    void PrintMarks(HDC dc, CPrintInfoVL& info);
    void AddMark(HDC dc, const RECT& cell, BOOL down, BOOL fromTop);

    int m_nFrameLineWidth = 4;
    int m_nItemLineWidth = 3;
    COleDateTime m_printStart;
    COleDateTime m_printEnd;
    int m_nStartMinutes = 8 * 60;
    int m_nEndMinutes = 17 * 60;
    int m_nMinRowHeight = 40;
    int m_nConfiguredMinutes = 30;
    int m_nConfiguredFirstRow = -1;
    int m_nConfiguredLastRow = -1;
    BOOL m_bCramped = FALSE;
    BOOL m_bListMode = FALSE;
    RECT m_rcPrintArea{0, 0, 0, 0};
    int m_nHorzUnit = 1;
    int m_nLineUnit = 1;
    int m_nHourLabelHeight = 0;
    int m_nHourCharWidth = 10;
    int m_nCaptionHeight = 0;
    int m_nLaneHeight = 40;
    int m_nBandLanes = 1;
    int m_nShownLanes = 1;
    int m_nHeaderHeight = 0;
    int m_nStyle = 1;
    std::vector<BYTE> m_dayMarks;
    std::vector<RECT> m_noLaneMarks;
    std::vector<MarkShape> m_markShapes;
};
