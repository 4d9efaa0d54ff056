// The table style of the events list's date range over a real database: the list's selected events
// read again, a daily series printed as its occurrences of the range (1 to 7 March: up to 8 March
// 00:00), an event deleted meanwhile left out, and only an events list printing in this style.
#include "ui/printing/database/EventListPrintJob.h"

#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "draw/CDrawnTextLog.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/printing/CReportRangeViewPrintWnd.h"
#include "ui/search/CEventTable.h"
#include "ui/tables/TableTestHost.h"
#include "items/FieldIds.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

using namespace calendarprinttest;

namespace {

// Fixture that adds one reader of a prepared window's table, so the tests compare printed cell
// values straight from m_table, without drawing a page.
class RangeTablePrintJob : public EventListPrintJob {
protected:
    // Collects the cells of the column with this field id, from the first row to the last. A
    // window without that column gives an empty vector, so callers check the size or the counts
    // before relying on the contents. Each row must hold a cell for every column, as the column's
    // index is used on the row unchecked.
    static std::vector<CString> Column(const CBaseReportViewPrintWnd& window, UINT fieldId)
    {
        std::vector<CString> cells;
        for (size_t c = 0; c < window.m_table.m_columns.size(); ++c)
            if (window.m_table.m_columns[c].fieldId == fieldId)
                for (const auto& row : window.m_table.m_rows)
                    cells.push_back(row[c]);
        return cells;
    }
};

TEST(RangeTableStyle, TheOccurrenceWindowCoversTheLastDayToItsEnd)
{
    COleDateTime from, to;
    CReportRangeViewPrintWnd::GetOccurrenceWindow(Day(2024, 3, 1), Day(2024, 3, 7), from, to);
    EXPECT_EQ(from, Day(2024, 3, 1));
    EXPECT_EQ(to, Day(2024, 3, 8));
    // Times of day are dropped on both sides: 10:00 goes back to 00:00 of 5 March and 11:00 goes
    // on to 00:00 of 6 March.
    CReportRangeViewPrintWnd::GetOccurrenceWindow(Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 0), from, to);
    EXPECT_EQ(from, Day(2024, 3, 5)); // one day: the whole day
    EXPECT_EQ(to, Day(2024, 3, 6));
    // Dates beyond the supported range are clamped to its two ends.
    CReportRangeViewPrintWnd::GetOccurrenceWindow(Day(1500, 1, 1), Day(4000, 12, 31), from, to);
    EXPECT_EQ(from, itemdates::RangeStart());
    EXPECT_EQ(to, itemdates::RangeEnd());
    // A null start means no lower limit, so the window opens at the start of the supported range.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    CReportRangeViewPrintWnd::GetOccurrenceWindow(none, none, from, to);
    EXPECT_EQ(from, itemdates::RangeStart());
}

TEST_F(RangeTablePrintJob, ADailySeriesPrintsItsOccurrencesOfTheRangeAndADeletedEventIsLeftOut)
{
    // The series begins on 26 February, before the printed range, so its rows must come from
    // working out occurrences; the stored start alone would give none in March.
    SaveKept(u"Stand-up", Day(2024, 2, 26, 9, 0), Day(2024, 2, 26, 9, 15), true);
    SaveKept(u"Dentist", Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 0), false);
    CEventObj& gone = SaveKept(u"Cancelled lunch", Day(2024, 3, 6, 12, 0), Day(2024, 3, 6, 13, 0), false);
    CEventTable table;
    List(table);
    // The list holds the series as a single item; it becomes several rows only when printed.
    ASSERT_EQ(table.GetVisualItemCount(), 3);
    // Deleted after it was selected: left out, no message.
    ASSERT_EQ(m_session.item.GetDbManager().DeleteEvent(gone, itemdates::Null(), FALSE, FALSE, TRUE), 0) << m_env.Log();

    RegisterPrintWindows();
    // The request has to be in place before PreparePrintData, which chooses the window by its
    // style; 5 leads to the CReportRangeViewPrintWnd expected below.
    GetPrintRequest() = PrintRequest{5, printflags::kSelectedOnly, Day(2024, 3, 1), Day(2024, 3, 7)};
    CPrintInfoVL info;
    info.m_pItems = &m_session.item;
    info.m_strUserName = u"DBA";
    info.m_nAccessLevel = 3;
    ASSERT_EQ(info.PreparePrintData(&table), 1) << m_env.Log();
    auto* window = dynamic_cast<CReportRangeViewPrintWnd*>(info.m_pPrintWnd.get());
    ASSERT_NE(window, nullptr);
    const std::vector<CString> titles = Column(*window, fieldid::kTitle);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), CString(u"Stand-up")), 7); // 1 to 7 March
    EXPECT_EQ(std::count(titles.begin(), titles.end(), CString(u"Dentist")), 1);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), CString(u"Cancelled lunch")), 0);
    // 7 occurrences and 1 dentist visit: the total rules out a stray row, such as an occurrence of
    // 29 February or 8 March.
    EXPECT_EQ(titles.size(), 8u);

    // Only an events list prints in this style.
    GetPrintRequest() = PrintRequest{5, 0, Day(2024, 3, 1), Day(2024, 3, 7)};
    CPrintInfoVL other;
    other.m_pItems = &m_session.item;
    other.m_strUserName = u"DBA";
    EXPECT_EQ(other.PreparePrintData(nullptr), 0);
}

TEST_F(RangeTablePrintJob, TheDetailsStyleOfAListsSelectedEventsPrintsThoseWithTheirFormattedNotes)
{
    WriteProfileInt(u"Printing\\Details", u"SN", 1);
    CEventObj& dentist = SaveKept(u"Dentist", Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 0), false);
    // The bold word stands between plain ones, so formatted printing draws it as a separate text,
    // which the check at the end looks for.
    dentist.SetNotesRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 Bring the \\b referral\\b0  letter.\\par }");
    // Saved a second time because SaveKept stored the event before it had notes.
    ASSERT_EQ(m_session.item.SaveEvent(dentist, COleDateTime(), FALSE, 0, 0), 0) << m_env.Log();
    SaveKept(u"Lunch", Day(2024, 3, 5, 12, 0), Day(2024, 3, 5, 13, 0), false);
    CEventTable table;
    List(table);
    ASSERT_EQ(table.GetVisualItemCount(), 2);
    // The listed items start out selected, so the flag is cleared on every event but the
    // dentist's. Matching by uid avoids relying on the list's order.
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        if (table.GetVisualItem(i)->m_uid != dentist.GetUid())
            table.GetVisualItem(i)->m_state &= ~visualstate::kSelected;

    RegisterPrintWindows();
    // Both events fall on 5 March, inside this range, so only the selection can keep the lunch
    // out.
    GetPrintRequest() = PrintRequest{6, printflags::kSelectedOnly, Day(2024, 3, 4), Day(2024, 3, 10)};
    CPrintInfoVL info;
    info.m_pItems = &m_session.item;
    info.m_strUserName = u"DBA";
    info.m_nAccessLevel = 3;
    ASSERT_EQ(info.PreparePrintData(&table), 1) << m_env.Log();
    auto* window = dynamic_cast<CDetailsRangeViewPrintWnd*>(info.m_pPrintWnd.get());
    ASSERT_NE(window, nullptr);
    CDetailsTablePrint& printer = *window->GetTablePrinter();
    ASSERT_EQ(printer.GetVisualItemCount(), 1);
    const auto& entry = static_cast<const CCalendarVisualItem&>(*printer.GetVisualItem(0));
    EXPECT_EQ(entry.m_caption, CString(u"Dentist"));
    EXPECT_FALSE(entry.GetNotesRtf().IsEmpty());

    info.PrepareDC(m_sheet.Dc());
    // Pages are counted with the layout pass set to 1, then it goes back to 0 before the page is
    // drawn.
    info.m_nLayoutPass = 1;
    ASSERT_EQ(window->CountPrintPages(m_sheet.Dc(), info, kPortraitBody), 1);
    info.m_nLayoutPass = 0;
    CDrawnTextLog log;
    info.m_nCurPage = 1;
    window->PrintPage(m_sheet.Dc(), kPortraitBody, info);
    bool bold = false;
    for (const DrawnText& text : log.Texts())
        bold |= text.text == u"referral"; // a run of its own: the formatting is printed
    EXPECT_TRUE(bold);
}

// The style's columns the list does not show (an events list shows no End column by default) print the
// items' values, in the table style and in the range's table style alike.
TEST_F(RangeTablePrintJob, PrintedColumnsTheListDoesNotShowAreFilled)
{
    SaveKept(u"Dentist", Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 0), false);
    SaveKept(u"Lunch", Day(2024, 3, 6, 12, 0), Day(2024, 3, 6, 13, 30), false);
    CEventTable table;
    List(table);
    CUIntArray shown;
    table.GetRowSource()->GetColumnFieldIds(shown);
    // Guards the premise: if the list already showed End, filled cells would prove nothing about
    // columns it lacks.
    for (int i = 0; i < shown.GetSize(); ++i)
        ASSERT_NE(shown[i], UINT(fieldid::kEnd)) << "the list shows no End column";
    // Both styles must give the same two rows, since neither event recurs and both lie within 1 to
    // 7 March.
    for (int style : {7, 5}) {
        RegisterPrintWindows();
        GetPrintRequest() = PrintRequest{style, printflags::kSelectedOnly, Day(2024, 3, 1), Day(2024, 3, 7)};
        CPrintInfoVL info;
        info.m_pItems = &m_session.item;
        info.m_strUserName = u"DBA";
        info.m_nAccessLevel = 3;
        info.m_nSourceKind = 11;
        ASSERT_EQ(info.PreparePrintData(&table), 1) << m_env.Log();
        auto* window = dynamic_cast<CBaseReportViewPrintWnd*>(info.m_pPrintWnd.get());
        ASSERT_NE(window, nullptr);
        const std::vector<CString> ends = Column(*window, fieldid::kEnd);
        // Without this size check a missing End column would pass, as the loop below would have
        // nothing to test.
        ASSERT_EQ(ends.size(), 2u) << style;
        for (const CString& end : ends)
            EXPECT_FALSE(end.IsEmpty()) << style;
        EXPECT_EQ(Column(*window, fieldid::kTitle), (std::vector<CString>{u"Dentist", u"Lunch"})) << style;
    }
}

} // namespace
