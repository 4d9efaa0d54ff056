// The details style's running list: the order of its entries, the left column's texts, the time
// column's width, subjects that move whole to the next page, notes that continue under the day's
// heading and " Continued", and pages that always come to an end.
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "draw/CDrawnTextLog.h"
#include "draw/Gdi.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/base/LocaleData.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/views/CPrintInfoVL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the details print window through a print job on a memory drawing sheet and checks the page
// records and drawn texts that come out. The fixture's SetUp prepares the job once per test. A
// test then adds entries, sorts them, lets Count split them into pages and may print those pages
// by number. That order matters, because printing goes by the page records in m_info that counting
// leaves behind. The comparison and overdue tests stop earlier and ask the table printer directly.
COleDateTime DayAt(int day, int hour, int minute = 0)
{
    return COleDateTime(2024, 3, day, hour, minute, 0);
}

// The constructor takes a start and a duration, so the end is passed on as end - start; equal
// times give an entry of zero length. Caption and name get the same text, so a check on the
// subject holds whichever of the two the code under test reads.
CCalendarVisualItem Entry(int uid, int kind, const COleDateTime& start, const COleDateTime& end, const char16_t* subject)
{
    CCalendarVisualItem item(start, end - start);
    item.m_uid = uid;
    item.m_kind = kind;
    item.m_caption = item.m_name = subject;
    return item;
}

class DetailsPages : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the bodies may rely on a prepared
    // job.
    void SetUp() override
    {
        // The locale comes before InitDateTimeFormats, since the expected headings and times are
        // spelled the en_US way. TearDown keeps the same order when it changes the override again.
        platform::SetUserLocaleOverride("en_US");
        InitDateTimeFormats();
        // One unit is a tenth of a millimetre and y grows upwards, so bodies have a negative
        // bottom: {0, 0, 1700, -2500} is 170 mm wide and 250 mm high.
        SetMapMode(m_sheet.Dc(), MM_LOMETRIC);
        // Written before the window exists, so the preparation steps that follow find the value in
        // place.
        WriteProfileInt(u"Printing\\Details", u"SN", 1);
        // The job's steps on its window: the table printer, the settings, the fonts for the context.
        m_info.m_nStyle = 6;
        m_info.m_pPrintWnd = std::make_unique<CDetailsRangeViewPrintWnd>();
        ASSERT_TRUE(Window().PreparePrintJob(m_info));
        m_info.ApplySettings();
        m_info.PrepareDC(m_sheet.Dc());
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        InitDateTimeFormats();
    }
    // The downcast holds because SetUp puts exactly this window type into m_info, which owns it.
    CDetailsRangeViewPrintWnd& Window() { return static_cast<CDetailsRangeViewPrintWnd&>(*m_info.m_pPrintWnd); }
    CDetailsTablePrint& Table() { return *Window().GetTablePrinter(); }
    int Count(const RECT& body)
    {
        // Counting runs with the layout pass set, and the flag goes back to 0 so that a later
        // PrintPage is not taken for a layout pass.
        m_info.m_nLayoutPass = 1;
        const int count = Window().CountPrintPages(m_sheet.Dc(), m_info, body);
        m_info.m_nLayoutPass = 0;
        return count;
    }
    void Add(const CCalendarVisualItem& item)
    {
        // The table gets a clone, so callers can pass temporaries from Entry, and later changes to
        // the caller's item do not reach the list.
        Table().AddVisualItem(item.Clone());
    }
    // Recognises a heading by the year after a comma, as in "Tuesday, March 5, 2024", and returns
    // matches in drawing order. A heading with " Continued" matches too, so no subject used with
    // this helper may contain ", 2024".
    std::vector<std::u16string> Headings(const CDrawnTextLog& log)
    {
        std::vector<std::u16string> headings;
        for (const DrawnText& text : log.Texts())
            if (text.text.find(u", 2024") != std::u16string::npos)
                headings.push_back(text.text);
        return headings;
    }
    // Prints every page; the texts drawn on each.
    std::vector<std::vector<std::u16string>> PrintAll(const RECT& body)
    {
        std::vector<std::vector<std::u16string>> pages;
        for (int page = 1; page <= int(m_info.m_pages.size()); ++page) {
            // A fresh log for each page keeps the pages' texts apart; it has to exist before
            // PrintPage draws.
            CDrawnTextLog log;
            // Page numbers start at 1, while m_pages and the returned vector start at 0: page 2 is
            // printed[1].
            m_info.m_nCurPage = page;
            Window().PrintPage(m_sheet.Dc(), body, m_info);
            pages.emplace_back();
            for (const DrawnText& text : log.Texts())
                pages.back().push_back(text.text);
        }
        return pages;
    }
    // Looks for the part within single drawn texts. Words that wrapping spreads over two texts are
    // not found, so callers ask for short pieces.
    static bool Has(const std::vector<std::u16string>& texts, const std::u16string& part)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::u16string& text) { return text.find(part) != std::u16string::npos; });
    }

    // Members are destroyed in reverse order: m_info with its window goes first, then the sheet it
    // drew on, and the temporary home last.
    testsupport::TempHome m_home;
    testsupport::CDrawingSheet m_sheet{300, 400, 150};
    CPrintInfoVL m_info;
};

TEST_F(DetailsPages, EqualStartsListTheLaterEndThenTasksNotesEventsThenSubjectPriorityIndex)
{
    const COleDateTime today = GetCurrentDate();
    CCalendarVisualItem twoDays = Entry(1, itemkind::kEvent, DayAt(5, 0), DayAt(7, 0), u"Trade fair");
    twoDays.m_flags |= rowflag::kAllDay;
    CCalendarVisualItem oneDay = Entry(2, itemkind::kEvent, DayAt(5, 0), DayAt(6, 0), u"Holiday");
    oneDay.m_flags |= rowflag::kAllDay;
    const CCalendarVisualItem event = Entry(3, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"Meeting");
    const CCalendarVisualItem note = Entry(4, itemkind::kNote, DayAt(5, 9), DayAt(5, 10), u"Meeting");
    // An open task this old could be listed under today, and its start would then differ from the
    // note's. Completing it keeps the starts equal, so the kind decides.
    CCalendarVisualItem task = Entry(5, itemkind::kTask, DayAt(5, 9), DayAt(5, 10), u"Meeting");
    task.m_flags |= rowflag::kTaskCompleted; // listed on its own date
    CDetailsTablePrint& table = Table();
    EXPECT_LT(table.CompareEntries(twoDays, 0, oneDay, 1, today), 0);
    EXPECT_LT(table.CompareEntries(task, 0, note, 1, today), 0);
    EXPECT_LT(table.CompareEntries(note, 0, event, 1, today), 0);

    // Equal start, end and kind: subject, then priority, then index; a strict order both ways round.
    CCalendarVisualItem alpha = Entry(6, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"Alpha");
    CCalendarVisualItem beta = Entry(7, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"beta");
    CCalendarVisualItem urgent = beta, normal = beta;
    urgent.m_priority = 1;
    normal.m_priority = 3;
    const struct {
        const CCalendarVisualItem *a, *b;
        // In the first two pairs the entry that must come first has the higher index, 5 against 0,
        // so a comparison that fell through to the index too early would fail.
        int indexA, indexB;
    } ordered[] = {{&alpha, &beta, 5, 0}, {&urgent, &normal, 5, 0}, {&normal, &normal, 0, 1}};
    for (const auto& c : ordered) {
        EXPECT_LT(table.CompareEntries(*c.a, c.indexA, *c.b, c.indexB, today), 0);
        EXPECT_GT(table.CompareEntries(*c.b, c.indexB, *c.a, c.indexA, today), 0);
    }
    EXPECT_EQ(table.CompareEntries(alpha, 2, alpha, 2, today), 0);
}

TEST_F(DetailsPages, ThreeDaysGiveThreeHeadingsAndTheLeftColumnSaysWhatEachEntryIs)
{
    CCalendarVisualItem allDay = Entry(1, itemkind::kEvent, DayAt(6, 0), DayAt(7, 0), u"Holiday");
    allDay.m_flags |= rowflag::kAllDay;
    // Added with the latest day first, so headings in date order cannot simply be the order of
    // insertion.
    Add(Entry(2, itemkind::kEvent, DayAt(7, 9), DayAt(7, 10), u"Dentist"));
    Add(allDay);
    Add(Entry(3, itemkind::kNote, DayAt(5, 8), DayAt(5, 8), u"Ideas for the garden"));
    Add(Entry(4, itemkind::kTask, DayAt(5, 8), DayAt(5, 8), u"Renew the passport"));
    Table().SortItems();
    const RECT body{0, 0, 1700, -2500};
    ASSERT_EQ(Count(body), 1);
    CDrawnTextLog log;
    m_info.m_nCurPage = 1;
    Window().PrintPage(m_sheet.Dc(), body, m_info);
    EXPECT_EQ(Headings(log), (std::vector<std::u16string>{u"Tuesday, March 5, 2024", u"Wednesday, March 6, 2024",
                                                           u"Thursday, March 7, 2024"}));
    std::vector<std::u16string> texts;
    for (const DrawnText& text : log.Texts())
        texts.push_back(text.text);
    EXPECT_TRUE(Has(texts, u"All Day"));
    EXPECT_TRUE(Has(texts, u"Task"));
    EXPECT_TRUE(Has(texts, u"9:00 AM - 10:00 AM"));
    EXPECT_TRUE(Has(texts, u"Note"));
    EXPECT_FALSE(Has(texts, u"Ideas for the garden")) << "with notes printed a note's text is its entry";
    EXPECT_FALSE(m_info.m_bContinuePrinting);

    // The time column: "11:55 - 23:55" in the item font and half its widest character.
    EXPECT_GT(Table().GetTimeColumnWidth(), 0);
}

TEST_F(DetailsPages, LongNotesContinueUnderTheDaysHeadingAndASubjectWithoutRoomMovesWhole)
{
    CString notes;
    // 120 sentences of 72 characters make 8640 characters, far more than a body 120 mm high can
    // hold.
    for (int i = 0; i < 120; ++i)
        notes += u"The contract draft needs another reading before it goes to the lawyers. ";
    CCalendarVisualItem contract = Entry(1, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"Contract");
    contract.SetNotesText(notes);
    Add(contract);
    Add(Entry(2, itemkind::kEvent, DayAt(5, 11), DayAt(5, 12), u"Lunch"));
    Table().SortItems();
    const RECT body{0, 0, 1700, -1200};
    const int pages = Count(body);
    ASSERT_GE(pages, 3);
    EXPECT_EQ(m_info.m_pages[1].m_nStartPos > 0, true); // the notes go on where page 1 stopped
    const auto printed = PrintAll(body);
    EXPECT_TRUE(Has(printed[0], u"Tuesday, March 5, 2024"));
    EXPECT_FALSE(Has(printed[0], u"Continued"));
    // All entries lie on March 5, so every page after the first opens inside that day, the last
    // one with Lunch included.
    for (size_t page = 1; page < printed.size(); ++page)
        EXPECT_TRUE(Has(printed[page], u"Tuesday, March 5, 2024 Continued")) << page;
    EXPECT_TRUE(Has(printed.back(), u"Lunch"));

    // An entry whose subject does not fit at the bottom of a page moves whole; the one above stays.
    Table().DeleteAllVisualItems();
    Add(Entry(3, itemkind::kEvent, DayAt(5, 8), DayAt(5, 9), u"Breakfast"));
    // Starts run from 9:00 to 9:39 with one common end, so the start alone fixes the order.
    for (int i = 0; i < 40; ++i)
        Add(Entry(10 + i, itemkind::kEvent, DayAt(5, 9, i), DayAt(5, 10), u"Call with a very long subject that wraps"));
    Table().SortItems();
    const int listPages = Count(body);
    ASSERT_GE(listPages, 2);
    EXPECT_EQ(m_info.m_pages[0].m_nEndCode, detailscode::kSubjectMoved);
    // Page 2 begins with the very row page 1 stopped at, so no entry is lost or printed twice. The
    // start position of -1 means it begins with its subject, unlike the positive position of
    // continued notes.
    EXPECT_EQ(m_info.m_pages[1].m_nFirstRow, m_info.m_pages[0].m_nEndRow);
    EXPECT_EQ(m_info.m_pages[1].m_nStartPos, -1);
}

TEST_F(DetailsPages, NotesWithALineTallerThanThePagePrintItClippedAndTheNextEntriesFollow)
{
    CCalendarVisualItem poster = Entry(1, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"Poster");
    poster.SetNotesText(u"W\r\nafter the poster");
    // RTF font sizes are in half points: 3000 is 1500 points, about 529 mm, against a body of 120
    // mm. No page could ever hold that line whole.
    poster.SetNotesRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs3000 W\\par\\fs20 after the poster\\par }");
    Add(poster);
    Add(Entry(2, itemkind::kEvent, DayAt(5, 11), DayAt(5, 12), u"Lunch"));
    Table().SortItems();
    const RECT body{0, 0, 1700, -1200};
    const int pages = Count(body);
    ASSERT_GE(pages, 2);
    // The upper bound catches a layout that keeps pushing the oversized line on to yet another
    // page.
    ASSERT_LE(pages, 3);
    const auto printed = PrintAll(body);
    EXPECT_TRUE(Has(printed[0], u"Poster"));
    EXPECT_TRUE(Has(printed.back(), u"Lunch"));
}

TEST_F(DetailsPages, NoItemsGiveOnePageAndABodyTooLowForAHeadingStillEndsTheJob)
{
    EXPECT_EQ(Count(RECT{0, 0, 1700, -2500}), 1);
    Add(Entry(1, itemkind::kEvent, DayAt(5, 9), DayAt(5, 10), u"Dentist"));
    Add(Entry(2, itemkind::kEvent, DayAt(6, 9), DayAt(6, 10), u"Dentist again"));
    Table().SortItems();
    // A body of 2 mm has no room even for a heading. The count must stop at one page instead of
    // looking for room on page after page.
    EXPECT_EQ(Count(RECT{0, 0, 1700, -20}), 1);
}

TEST_F(DetailsPages, OverdueOpenTasksAreListedUnderToday)
{
    // The option applies through this scoped object, so it must stay alive until both SortStart
    // checks are done.
    ScopedCoreOptions onToday([](CCoreOptions& o) { o.overdueTasksOnToday = true; });
    const COleDateTime today = GetCurrentDate();
    CCalendarVisualItem task = Entry(1, itemkind::kTask, today - COleDateTimeSpan(10, 0, 0, 0),
                                     today - COleDateTimeSpan(9, 0, 0, 0), u"File the tax return");
    EXPECT_EQ(GetDatePart(Table().SortStart(task, today)), today);
    // Completion alone changes the result: the same task falls back from today to its own start
    // ten days ago.
    task.m_flags |= rowflag::kTaskCompleted;
    EXPECT_EQ(GetDatePart(Table().SortStart(task, today)), today - COleDateTimeSpan(10, 0, 0, 0));
}

} // namespace
