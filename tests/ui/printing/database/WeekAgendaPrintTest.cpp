// The weekly agenda style over a real database: whole weeks from the week's first day, a page a week
// with overflow pages after a week that had no room, the day copies of items running over several
// days with their continuation marks, the rows that fit a day and its more-items arrow, a blank
// calendar, and a printed week against its golden image.
#include "ui/printing/database/CalendarPrintJobFixture.h"

#include "draw/CDrawnTextLog.h"
#include "ui/printing/CWeekAgendaViewPrintWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

using namespace calendarprinttest;

namespace {

// The keys PEX, POI, WT and CG are written to this section, while WE goes to the view's own
// Calendar\Week\Agenda, so a test has to pick the section by the key it sets.
constexpr const char16_t* kAgendaPrintSection = u"Printing\\Calendar\\Week\\Agenda";

// The tests write their settings and save their items first, then call Prepare for the window,
// Count for the page count and PrintWeek for one page. Settings are written before Prepare so that
// the window is set up under them.
class WeekAgendaPrintJob : public CalendarPrintJob {
protected:
    // The week's page printed; the day copies of the table printer by subject.
    std::multimap<CString, CWeekAgendaTablePrint::DayEntry> PrintWeek(CWeekAgendaViewPrintWnd& window, CPrintInfoVL& info,
                                                                     int page = 1)
    {
        // The page to print travels in the print info and not as an argument of PrintPage. Pages
        // count from 1.
        info.m_nCurPage = UINT(page);
        window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
        std::multimap<CString, CWeekAgendaTablePrint::DayEntry> entries;
        // The entries are copied, so what the map holds stays as it was when another page is
        // printed. A multimap is needed because an item over several days has an entry for each of
        // its days under one caption.
        for (const auto& entry : window.GetTablePrinter()->GetEntries())
            entries.emplace(entry.item->m_caption, entry);
        return entries;
    }
    // Reduces the entries of one subject to day index, continued and continues, where day 0 is the
    // first day shown. An unknown subject gives an empty list.
    static std::vector<std::tuple<int, bool, bool>> Copies(const std::multimap<CString, CWeekAgendaTablePrint::DayEntry>& entries,
                                                           const char16_t* subject)
    {
        std::vector<std::tuple<int, bool, bool>> copies;
        auto [from, to] = entries.equal_range(CString(subject));
        for (auto it = from; it != to; ++it)
            copies.emplace_back(it->second.day, it->second.continued, it->second.continues);
        // Tuples compare by their first member first, so the copies come out by day whatever order
        // the table printer kept them in.
        std::sort(copies.begin(), copies.end());
        return copies;
    }
};

TEST_F(WeekAgendaPrintJob, AWednesdayPrintsItsWholeWeekFromTheWeeksFirstDay)
{
    Save(u"Dentist", FALSE, Day(2024, 3, 6, 9, 0), Day(2024, 3, 6, 10, 0));
    // The day numbers start at 0 for Monday, so 6 is Sunday. With 6 the week of Wednesday 6 March
    // starts on Sunday 3 March, but WE = 1 moves it to Monday 4 March. With 2 the week starts on
    // the Wednesday itself.
    const struct {
        int firstDayOfWeek;
        int mondayFirst;
        COleDateTime first;
    } cases[] = {{6, 0, Day(2024, 3, 3)}, {6, 1, Day(2024, 3, 4)}, {0, 0, Day(2024, 3, 4)}, {2, 0, Day(2024, 3, 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstDayOfWeek << " WE " << c.mondayFirst);
        // The options object is made anew in each pass and has to stay alive until the page is
        // printed, since the week's first day is read from these options.
        ScopedCoreOptions week([&](CCoreOptions& o) { o.firstDayOfWeek = c.firstDayOfWeek; });
        WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", c.mondayFirst);
        CPrintInfoVL info;
        auto& window = Prepare<CWeekAgendaViewPrintWnd>(info, 3, Day(2024, 3, 6), Day(2024, 3, 6));
        EXPECT_EQ(info.m_dtRangeStart, c.first);
        // The end is the week's last day itself, not the day after: a week from 3 March ends on 9
        // March, although the range asked for was the single day 6 March.
        EXPECT_EQ(info.m_dtRangeEnd, c.first + COleDateTimeSpan(6, 0, 0, 0));
        EXPECT_EQ(Count(window, info, kLandscapeBody), 1);
        const auto entries = PrintWeek(window, info);
        EXPECT_EQ(window.GetTablePrinter()->GetFirstShownDate(), c.first);
        // A fatal check, because the next line dereferences the first entry.
        ASSERT_EQ(entries.size(), 1u);
        // The difference of two dates is a number of days, so the expected column is 3, 2, 2 and 0
        // in the four cases.
        EXPECT_EQ(entries.begin()->second.day, int(double(Day(2024, 3, 6) - c.first)));
    }
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    CPrintInfoVL info;
    auto& window = Prepare<CWeekAgendaViewPrintWnd>(info, 3, Day(2024, 3, 6), Day(2024, 3, 6));
    Count(window, info, kLandscapeBody);
    // The title is asked for after the page is printed, so that it names the week on that page.
    PrintWeek(window, info);
    CString title;
    window.GetTablePrinter()->GetTitle(title);
    EXPECT_EQ(title, CString(u"March 4, 2024 - March 10, 2024"));
}

TEST_F(WeekAgendaPrintJob, ItemsOverSeveralDaysAreOnEachDayWithTheirContinuationMarks)
{
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1); // Monday 4 March to Sunday 10 March
    // The end of an all-day item is exclusive: 11 March as the end makes Sunday 10 March, day 6,
    // its last day.
    Save(u"Ski weekend", TRUE, Day(2024, 3, 8), Day(2024, 3, 11));                         // Fri-Sun all day
    Save(u"Night shift", FALSE, Day(2024, 3, 8, 20, 0), Day(2024, 3, 10, 10, 0));         // Fri 20:00-Sun 10:00
    // An end at exactly 00:00 on Wednesday does not reach into Wednesday, so one copy is expected
    // on Tuesday, day 1, with neither mark.
    Save(u"Late party", FALSE, Day(2024, 3, 5, 20, 0), Day(2024, 3, 6, 0, 0));            // ends at midnight
    // The item starts on the Thursday before the shown week. Its first copy here is on Monday, day
    // 0, and already carries the continued mark because the real start lies earlier.
    Save(u"Conference", FALSE, Day(2024, 2, 29, 9, 0), Day(2024, 3, 5, 17, 0));           // from the week before
    Save(u"Dentist", FALSE, Day(2024, 3, 6, 9, 0), Day(2024, 3, 6, 10, 0));
    CPrintInfoVL info;
    auto& window = Prepare<CWeekAgendaViewPrintWnd>(info, 3, Day(2024, 3, 4), Day(2024, 3, 10));
    Count(window, info, kLandscapeBody);
    const auto entries = PrintWeek(window, info);
    using Copy = std::tuple<int, bool, bool>; // day, continued, continues
    EXPECT_EQ(Copies(entries, u"Ski weekend"), (std::vector<Copy>{{4, false, true}, {5, true, true}, {6, true, false}}));
    EXPECT_EQ(Copies(entries, u"Night shift"), (std::vector<Copy>{{4, false, true}, {5, true, false}, {6, true, false}}));
    EXPECT_EQ(Copies(entries, u"Late party"), (std::vector<Copy>{{1, false, false}}));
    EXPECT_EQ(Copies(entries, u"Conference"), (std::vector<Copy>{{0, true, true}, {1, true, false}}));
    EXPECT_EQ(Copies(entries, u"Dentist"), (std::vector<Copy>{{2, false, false}}));
}

TEST_F(WeekAgendaPrintJob, ADayTakesTheRowsThatEndAboveItsBottomAndMarksTheRest)
{
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    WriteProfileInt(kAgendaPrintSection, u"PEX", 1);
    WriteProfileInt(kAgendaPrintSection, u"POI", 1);
    // Forty calls of ten minutes, the last from 14:30 to 14:40, so all of them belong to Tuesday
    // and compete for the rows of one day.
    for (int i = 0; i < 40; ++i)
        Save(u"Call", FALSE, Day(2024, 3, 5, 8, 0) + COleDateTimeSpan(0, 0, i * 10, 0), Day(2024, 3, 5, 8, 10) + COleDateTimeSpan(0, 0, i * 10, 0));
    // An item in the second week, 11 to 17 March, whose page follows the first week's overflow
    // page.
    Save(u"Dentist", FALSE, Day(2024, 3, 13, 9, 0), Day(2024, 3, 13, 10, 0));
    CPrintInfoVL info;
    auto& window = Prepare<CWeekAgendaViewPrintWnd>(info, 3, Day(2024, 3, 4), Day(2024, 3, 24));
    const int pages = Count(window, info, kLandscapeBody);
    // Three weeks; the first one's calls that had no room on an overflow page after it.
    EXPECT_EQ(Kinds(info), (std::vector<int>{printpage::kWhole, printpage::kOverflow, printpage::kWhole, printpage::kWhole}));
    ASSERT_EQ(pages, 4);
    const auto entries = PrintWeek(window, info);
    CWeekAgendaTablePrint& table = *window.GetTablePrinter();
    // Tuesday is day 1. The y axis points upwards on this sheet, so top is the larger number and
    // heights are top minus bottom.
    const RECT area = table.GetDayRect(1, agendapart::kItems);
    const int row = table.GetItemRowHeight();
    // With a height of 100 and rows of 20 this gives 99 / 20 = 4, because the fifth row would end
    // exactly on the bottom. A height of 101 would give 5.
    const int fitting = (area.top - area.bottom - 1) / row; // a row ending on the bottom does not fit
    int placed = 0;
    for (const auto& [subject, entry] : entries) {
        // Entries without room stay in the table printer's list with placed unset, and their
        // rectangle is not looked at.
        if (!entry.placed)
            continue;
        ++placed;
        EXPECT_GT(entry.rect.bottom, area.bottom);
        EXPECT_EQ(entry.rect.top - entry.rect.bottom, row);
    }
    EXPECT_EQ(placed, fitting);
    // The flags are compared as a whole, so another flag set beside the arrow's would fail as
    // well. Wednesday has no items and so no flags.
    EXPECT_EQ(table.GetDayFlags(1), CWeekAgendaTablePrint::kDayHasMore);
    EXPECT_EQ(table.GetDayFlags(2), 0);
    // Page 2 is the overflow page in the kinds checked above, directly after the page of the week
    // it belongs to.
    const COverflowList* listed = window.GetOverflowPages().GetList(info, 2);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(int(listed->size()), 40 - fitting); // nothing vanishes unlisted

    // Every page prints; the last clears the continue flag. A blank calendar has the weeks without items.
    for (int page = 1; page <= pages; ++page) {
        info.m_nCurPage = UINT(page);
        window.PrintPage(m_sheet.Dc(), kLandscapeBody, info);
    }
    EXPECT_FALSE(info.m_bContinuePrinting);
    CPrintInfoVL blank;
    // The same three weeks over the same database: the saved calls are still there, but a blank
    // calendar loads none of them, so the count falls from four pages to three.
    auto& empty = Prepare<CWeekAgendaViewPrintWnd>(blank, 3, Day(2024, 3, 4), Day(2024, 3, 24), printflags::kBlankCalendar);
    EXPECT_TRUE(blank.m_items.empty());
    EXPECT_EQ(Count(empty, blank, kLandscapeBody), 3);
    CDrawnTextLog log;
    EXPECT_TRUE(PrintWeek(empty, blank).empty());
}

TEST_F(WeekAgendaPrintJob, WrappedItemsTakeTheirCaptionsHeightAndADayStopsAtTheFirstThatDoesNotFit)
{
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    WriteProfileInt(kAgendaPrintSection, u"WT", 1);
    Save(u"Design review of the new ordering pages with the whole web team and the people from sales", FALSE,
         Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 10, 0));
    Save(u"Lunch", FALSE, Day(2024, 3, 5, 12, 0), Day(2024, 3, 5, 13, 0));
    CPrintInfoVL info;
    auto& window = Prepare<CWeekAgendaViewPrintWnd>(info, 3, Day(2024, 3, 4), Day(2024, 3, 10));
    // The portrait body is used here to make the day narrower, so this test calls PrintPage itself
    // and not PrintWeek, which prints on the landscape body.
    Count(window, info, kPortraitBody);
    info.m_nCurPage = 1;
    window.PrintPage(m_sheet.Dc(), kPortraitBody, info);
    const CWeekAgendaTablePrint& table = *window.GetTablePrinter();
    // Checked fatally because both entries are taken by index. The item at 9:00 comes before the
    // one at 12:00.
    ASSERT_EQ(table.GetEntries().size(), 2u);
    const auto& review = table.GetEntries()[0];
    const auto& lunch = table.GetEntries()[1];
    ASSERT_TRUE(review.placed && lunch.placed);
    // One and a half rows is the threshold that tells a wrapped caption from a single line without
    // fixing how many lines the fonts give.
    EXPECT_GT(review.rect.top - review.rect.bottom, table.GetItemRowHeight() + table.GetItemRowHeight() / 2); // wrapped
    EXPECT_EQ(lunch.rect.top - lunch.rect.bottom, table.GetItemRowHeight());
    EXPECT_EQ(lunch.rect.top, review.rect.bottom); // directly below
}

TEST_F(WeekAgendaPrintJob, GoldenWeekOnPaper)
{
    WriteProfileInt(u"Calendar\\Week\\Agenda", u"WE", 1);
    const CCategoryMan& categories = m_session.item.GetCategoryMan();
    // The items below use the categories 0, 1 and 2, so at least three must exist.
    ASSERT_GT(categories.GetCount(), 2);
    WriteProfileInt(kAgendaPrintSection, u"CG", 1);
    // The lambda returns nothing because the ASSERT macros leave the function they stand in with a
    // plain return.
    auto saveColoured = [&](const char16_t* name, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                            int category) {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        // A category of -1 leaves the item without one, so the image shows plain items beside
        // coloured ones.
        if (category >= 0)
            event.GetCategories().Add(categories.GetAt(category)->m_uid);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        ASSERT_TRUE(event.SetTimes(allDay, start, end, &zone, &zone, u"", u"", u"", u""));
        ASSERT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    };
    // The items cover an all-day span, two overlapping times on Tuesday, letters outside ASCII, a
    // night across midnight and the week's last day.
    saveColoured(u"Trade fair Hannover", TRUE, Day(2024, 3, 6), Day(2024, 3, 9), 0);
    saveColoured(u"Design review", FALSE, Day(2024, 3, 5, 9, 0), Day(2024, 3, 5, 11, 0), 1);
    saveColoured(u"Call with Ελένη", FALSE, Day(2024, 3, 5, 10, 0), Day(2024, 3, 5, 11, 30), 2);
    saveColoured(u"Lunch with the Müllers", FALSE, Day(2024, 3, 5, 12, 30), Day(2024, 3, 5, 13, 30), -1);
    saveColoured(u"Night train to Wien", FALSE, Day(2024, 3, 8, 21, 0), Day(2024, 3, 9, 8, 30), -1);
    saveColoured(u"Concert", FALSE, Day(2024, 3, 10, 19, 30), Day(2024, 3, 10, 22, 0), 1);
    testsupport::TempDir folder;
    const std::string week = folder.File("agenda.pdf");
    // The image is compared only when exactly one page was written.
    ASSERT_EQ(PrintToPdf(3, Day(2024, 3, 4), Day(2024, 3, 10), true, week), 1);
    ExpectGoldenPage(week, "calendar-week-agenda", folder);
}

} // namespace
