// CWeekAgendaTablePrint: the table printer of the weekly agenda style. A week is a frame of two
// columns and three rows: the first three days down the left column, the fourth and fifth day in the
// right one, and its last cell split in two halves for the sixth and seventh day. Each day has a
// header band (weekday and date) and below it its items one under the other: an all-day item, or one
// running over several days, once in every day it touches, marked where it goes on from the day
// before or into the next. Items are one row each, or with "WT" as high as their wrapped caption
// (and notes); a day whose items do not all fit gets its flag and, with "PEX", a small arrow.
//
// Lengths are in 0.1 mm on a page whose y grows upwards.
#pragma once

#include "ui/printing/LibraryExport.h"
#include "ui/views/CBaseTableCalendar.h"

#include <array>
#include <vector>

class CPrintInfoVL;

namespace agendapart {
constexpr int kCell = 1;
constexpr int kHeader = 2;
constexpr int kItems = 4;
} // namespace agendapart

class QRVN_UIPRINTING_EXPORT CWeekAgendaTablePrint : public CBaseTableCalendar {
public:
    // A drawn item's copy on one day of the week.
    struct DayEntry {
        CCalendarVisualItem* item = nullptr;
        int day = 0;
        bool continued = false; // goes on from the day before
        bool continues = false; // goes on into the next day
        bool placed = false;
        RECT rect{0, 0, 0, 0};
    };
    static constexpr BYTE kDayHasMore = 2; // a day flag: items of the day were not placed

    CWeekAgendaTablePrint();

    BOOL IsPrintTable() override { return TRUE; }
    // The calendar table's print settings; "WT", "ADF", "CCBL" of the style's section; black headers.
    void InitForPrinting(const CTablePrintJob& job) override;
    // The print font's rows: an item row (text + 8), the header band (text + 2), the item gap (8).
    void CalcRowMetrics(HDC dc) override;
    // The drawn items dropped; the week that holds the request's date shown (none for a null date).
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    // The week's first and seventh day joined by " - ".
    void GetTitle(CString& title) override;
    // Lays the week out for the area when it or the page changed, then draws frame, lines, headers,
    // items and the more-items arrows. The height of the area.
    int PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info) override;

    // The first day of the week that holds the date: Monday with "WE", else the program's first day.
    static COleDateTime WeekStartOf(const COleDateTime& date, bool mondayFirst);
    bool IsMondayFirst() const { return m_bMondayFirst; }
    void SetMondayFirst(bool monday) { m_bMondayFirst = monday; }
    bool IsWrapText() const { return m_bWrapText; }
    void SetWrapText(bool wrap) { m_bWrapText = wrap; }

    // The grid for the area (cells of whole units) and the items placed in it.
    void LayoutWeek(HDC dc, const RECT& area);
    // A day's cell, header band or item area (agendapart), on the page.
    RECT GetDayRect(int day, int part) const;
    // The day of the week a date falls on (0..6); a date before the week gives 0, after it 6, marked
    // outside. An end exactly at midnight belongs to the day before (asEnd).
    int DateToDayIndex(const COleDateTime& date, bool asEnd, bool* outside) const;
    const std::vector<DayEntry>& GetEntries() const { return m_entries; }
    BYTE GetDayFlags(int day) const { return m_dayFlags[size_t(day)]; }
    const RECT& GetGridRect() const { return m_rcGrid; }
    int GetItemRowHeight() const { return m_nItemRowHeight; }
    int GetFrameLineWidth() const { return m_nFrameWidth; }

private:
    void BuildEntries();
    void PlaceDay(HDC dc, int day);
    int MeasureEntry(HDC dc, const DayEntry& entry, int width);
    CString CaptionOf(const DayEntry& entry) const;
    bool HasPrintedNotes(const CCalendarVisualItem& item) const;
    void PrintFrame(HDC dc);
    void PrintHeaders(HDC dc);
    void PrintEntry(HDC dc, const DayEntry& entry, CPrintInfoVL& info);

    std::vector<DayEntry> m_entries;
    std::array<BYTE, 7> m_dayFlags{};
    RECT m_rcDraw{0, 0, 0, 0};
    RECT m_rcGrid{0, 0, 0, 0};
    int m_nCellWidth = 0, m_nCellHeight = 0;
    int m_nFrameWidth = 4;
    int m_nLineWidth = 3;
    int m_nItemRowHeight = 48;
    int m_nHeaderHeight = 42;
    int m_nItemGap = 8;
    int m_nPixelUnit = 1;
    int m_nTextMargin = 8;
    int m_nAverageChar = 20;
    int m_nLaidOutPage = -1;
    bool m_bWrapText = false;
    bool m_bMondayFirst = false;
    bool m_bAllDayFrames = true; // "ADF": read, no effect on this style
    int m_nCategoryBars = 2;     // "CCBL": read, no effect on this style
};
