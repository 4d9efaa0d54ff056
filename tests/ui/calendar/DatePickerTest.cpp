// The month-calendar engine in a navigator-like host without a session: the grid of months and its
// arrows, hit codes, the paging buttons that repeat while held, choosing by click (a release elsewhere
// chooses nothing, dimmed days page), the calendar's ends with their beeps, the ranges and the
// weekday names and titles of three locales.
#include "ui/calendar/DatePickerTestHost.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "platform/base/LocaleData.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace pickertest;

namespace {

// Each test drives a real calendar engine through window messages and checks what comes out of it.
// Make builds m_host as a child of m_sink and focuses a date. Pointer then turns a client point
// into routed input, the host's window procedure hands it to the engine, and the engine's
// notifications land in m_sink.told, while beeps are kept in m_boxes. Make has to run before
// Engine, CellCentre or Cell mean anything, because the grid is laid out there. Today is pinned to
// 20 January 2027 and weeks start on Monday unless a test scopes its own options or clock.
class DatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The presenter is a plain pointer to a member of this fixture, so TearDown has to clear
        // it before m_boxes goes away.
        SetMessageBoxPresenter(&m_boxes);
        // The window starts at 100,100 on the screen, so screen and client coordinates differ and
        // a mix-up of the two would miss its target.
        ASSERT_TRUE(m_sink.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{100, 100, 700, 600},
                                    nullptr, 0));
    }
    void TearDown() override
    {
        // The child goes before its parent, while the engine's notification target still exists.
        m_host.DestroyWindow();
        m_sink.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
        platform::SetUserLocaleOverride("");
    }
    // A host of the size; the engine shows the month of the date.
    CDatePickerManEx& Make(int width, int height, const COleDateTime& focus)
    {
        // An EXPECT is used because the ASSERT macros return without a value and so do not compile
        // in a function that returns a reference.
        EXPECT_TRUE(m_host.Make(&m_sink, RECT{0, 0, width, height}));
        m_host.engine.SetFocusDate(focus);
        return m_host.engine;
    }
    CDatePickerManEx& Engine() { return m_host.engine; }
    POINT CentreOf(const RECT& r) const { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    POINT CellCentre(int cell)
    {
        // The lookup is fixed to month 0, so the argument must be a cell of the first block. An
        // index from a later block does not belong here.
        RECT r;
        Engine().GetCellRect(0, cell, r);
        return CentreOf(r);
    }
    POINT NextButton()
    {
        RECT r;
        Engine().GetNextButtonRect(r, TRUE);
        return CentreOf(r);
    }
    // The pointer of the display-less backend, moved over the host's client point.
    void Pointer(PointerEvent::Kind kind, POINT client)
    {
        // Input events carry screen coordinates, as a real pointer would, and the window routing
        // finds the host from them. Pump then runs what was posted, so the engine has handled the
        // event when this returns.
        POINT screen = client;
        ::ClientToScreen(m_host.m_hWnd, &screen);
        PointerEvent event;
        event.kind = kind;
        event.screen = screen;
        RouteInputEvent(event);
        Pump();
    }
    int Cell(const COleDateTime& date)
    {
        // Blank cells are skipped because they still have a date behind them: 29 March sits in
        // April's block without being shown. Dimmed days do count, and the first match wins. A
        // date that is not shown gives -1, which must not be passed on as a cell.
        for (int cell = 0; cell < Engine().GetMonthCount() * kDatePickerCells; ++cell)
            if (!(Engine().GetDay(cell).m_flags & daycellflag::kBlank) && Engine().GetCellDate(cell) == date)
                return cell;
        return -1;
    }

    // Members are destroyed from the bottom up: the host before the sink it reports to, and both
    // before the presenter, the clock and the options they may use.
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) {
        o.firstDayOfWeek = 0; // Monday
        o.firstWeekOfYear = 1;
        // The two options number the days differently. The first weekday counts Monday as 0 and
        // Sunday as 6, while this mask has bits 1 to 5 set for Monday to Friday, so bit 0 is not
        // Monday.
        o.workDays = 0x3E; // Monday to Friday
    }};
    eventtest::ScopedClock m_clock{2027, 1, 20};
    CScriptedMessageBoxPresenter m_boxes;
    CNotifySink m_sink;
    CNavigatorHost m_host;
};

} // namespace

TEST_F(DatePicker, TheGridHoldsWholeMonthsAndKeepsItsLayoutBelowFiftyPixels)
{
    CDatePickerManEx& engine = Make(400, 400, DateOf(2027, 1, 20));
    const SIZE block = engine.GetMonthSize();
    ASSERT_GT(block.cx, 0);
    // The exact size for two by two months: 3 pixels between the columns and 2 between the rows,
    // plus the margins of 2 at the right and at the top that the host sets.
    const int width = 2 * block.cx + 3 + 2, height = 2 * block.cy + 2 + 2;
    ASSERT_TRUE(engine.RecalcGrid(width, height, TRUE));
    EXPECT_EQ(engine.GetMonthColumns(), 2);
    EXPECT_EQ(engine.GetMonthRows(), 2);
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 1, 1));
    // The end month is exclusive: January to April are shown, so it is 1 May.
    EXPECT_EQ(engine.GetEndMonth(), DateOf(2027, 5, 1));
    // Ten spare pixels are cut off again, and a height below one block fits no row, hence 0 in the
    // next check.
    EXPECT_EQ(engine.FitHeight(height + 10), height) << "whole rows of months";
    EXPECT_EQ(engine.FitHeight(block.cy / 2), 0);
    // One pixel too narrow for the gap: one column.
    EXPECT_TRUE(engine.RecalcGrid(width - 1, height, FALSE));
    EXPECT_EQ(engine.GetMonthColumns(), 1);
    // A refused size returns FALSE and leaves the one column from the call before, so a host
    // squeezed very narrow does not lose its grid.
    EXPECT_FALSE(engine.RecalcGrid(49, height, TRUE)) << "narrower than 50 keeps the layout";
    EXPECT_EQ(engine.GetMonthColumns(), 1);

    // Two months side by side with week numbers: the previous arrow right of month 0's week column,
    // the next arrow in the top-right month.
    engine.RecalcGrid(width, height, TRUE);
    // The arrows sit in different blocks when two months stand side by side, so both are checked
    // against their own month's rectangle.
    RECT previous, next;
    engine.GetPrevButtonRect(previous, FALSE);
    engine.GetNextButtonRect(next, FALSE);
    EXPECT_GE(previous.left, engine.GetMonth(0).m_rect.left + engine.GetWeekNumberWidth());
    EXPECT_GT(next.left, engine.GetMonth(1).m_rect.left);
    EXPECT_LE(next.right, engine.GetMonth(1).m_rect.right);

    // January 2027 starts on a Friday: four dimmed leading days in month 0, blanks in the others (April
    // starts on a Thursday), and
    // a week row wholly in the next month is drawn only in the last month.
    EXPECT_EQ(engine.GetDay(0).m_flags, daycellflag::kOtherMonth);
    // The first cell is Monday 28 December 2026, four days before Friday 1 January.
    EXPECT_EQ(engine.GetDay(0).m_day, 28);
    // Leading days are shown in the first block alone. In a later block they would repeat days
    // that the block before already shows.
    EXPECT_EQ(engine.GetDay(3 * kDatePickerCells).m_flags, daycellflag::kBlank) << "29 March in April's block";
    // The week of 28 December has just three days in 2027, so it still counts to 2026. That year
    // starts on a Thursday, its week 1 begins on 29 December 2025, and 52 weeks later comes week
    // 53.
    EXPECT_EQ(engine.GetMonth(0).m_weekNumbers[0], 53);
    // February 2027 fills rows 0 to 3 exactly, row 4 is 1-7 March and row 5 is 8-14 March. The
    // value -1 marks a row that is not drawn.
    EXPECT_EQ(engine.GetMonth(1).m_weekNumbers[5], -1) << "8-14 March lies wholly in March";
    // April's row 0 starts on 29 March, so row 5 is 3-9 May, and no later block is there to show
    // those days.
    EXPECT_NE(engine.GetMonth(3).m_weekNumbers[5], -1) << "the last month shows its trailing rows";
    // Four leading days come first, then the 20th at zero-based place 19, which makes cell 23.
    EXPECT_EQ(engine.GetTodayCell(), 4 + 19);
}

TEST_F(DatePicker, HitCodesOfButtonsDaysBlanksAndTheOutside)
{
    CDatePickerManEx& engine = Make(400, 400, DateOf(2027, 1, 20));
    RECT previous;
    engine.GetPrevButtonRect(previous, TRUE);
    int cell = -1;
    EXPECT_EQ(engine.HitTest(CentreOf(previous), &cell), datepick::kHitPrevious);
    EXPECT_EQ(engine.HitTest(NextButton(), &cell), datepick::kHitNext);
    // The block's rectangle includes the title band above the days, so a point 2 pixels below its
    // top lies in the title.
    const RECT& block = engine.GetMonth(0).m_rect;
    EXPECT_EQ(engine.HitTest(POINT{(block.left + block.right) / 2, block.top + 2}, &cell), datepick::kHitNothing)
        << "the title between the arrows";
    EXPECT_EQ(engine.HitTest(CellCentre(22), &cell), datepick::kHitDay);
    // Cell 22 is 19 January: the first four cells are December's and the index starts at 0.
    EXPECT_EQ(cell, 22);
    // One point lies left of the client area and the other below its 400 pixels. Both must give
    // the outside code and not the one for an empty spot inside.
    EXPECT_EQ(engine.HitTest(POINT{-1, 5}, &cell), datepick::kHitOutside);
    EXPECT_EQ(engine.HitTest(POINT{5, 500}, &cell), datepick::kHitOutside);

    COleDateTime date;
    EXPECT_TRUE(engine.GetDateAtPoint(CellCentre(0), &cell, &date));
    EXPECT_EQ(date, DateOf(2026, 12, 28)) << "a dimmed leading day is December's";
}

TEST_F(DatePicker, HoldingNextPagesAtOnceAfterHalfASecondThenWhileOnTheButton)
{
    // The timer messages are sent by hand, so the test steps through the repeat without waiting
    // for real time.
    CDatePickerManEx& engine = Make(400, 400, DateOf(2027, 1, 20));
    // The host forwards moves while the left button is down and drops the others, so this one just
    // places the pointer.
    Pointer(PointerEvent::Move, NextButton());
    Pointer(PointerEvent::Press, NextButton());
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 2, 1)) << "one page at once";
    EXPECT_EQ(engine.GetRepeatTimer(), datepick::kTimerNext);
    // The first wait is the long one, which lets a short click page once without starting the
    // repeat.
    EXPECT_EQ(engine.GetRepeatInterval(), 500u);
    ASSERT_FALSE(m_sink.told.empty());
    // The code is written as a bare number, so a renumbering of the notification codes shows up
    // here.
    EXPECT_EQ(m_sink.told.back().code, 3u);
    EXPECT_EQ(m_sink.told.back().action, datepick::kActionPagedForward);
    EXPECT_EQ(m_sink.told.back().date, DateOf(2027, 2, 20)) << "the focus moves with the month";

    ::SendMessageW(m_host.m_hWnd, WM_TIMER, datepick::kTimerNext, 0);
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 3, 1));
    // The first tick pages and also changes over to a second timer with a shorter interval. The
    // ids differ, so a tick tells the engine which phase it is in.
    EXPECT_EQ(engine.GetRepeatTimer(), datepick::kTimerNextRepeat);
    EXPECT_EQ(engine.GetRepeatInterval(), 200u);
    ::SendMessageW(m_host.m_hWnd, WM_TIMER, datepick::kTimerNextRepeat, 0);
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 4, 1));

    // Off the button the repeats pause; back on, they go on.
    Pointer(PointerEvent::Move, CellCentre(20));
    ::SendMessageW(m_host.m_hWnd, WM_TIMER, datepick::kTimerNextRepeat, 0);
    // The button is still held, so the host did pass this move on to the engine. The tick arrives
    // but pages nothing, and the press is not ended by it.
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 4, 1));
    Pointer(PointerEvent::Move, NextButton());
    ::SendMessageW(m_host.m_hWnd, WM_TIMER, datepick::kTimerNextRepeat, 0);
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2027, 5, 1));

    Pointer(PointerEvent::Release, NextButton());
    // Releasing the button stops the repeat; an id of 0 means that no repeat timer is set.
    EXPECT_EQ(engine.GetRepeatTimer(), 0u);
    EXPECT_FALSE(::SendMessageW(m_host.m_hWnd, WM_TIMER, 4711, 0) == 0 && engine.OnTimer(4711));
}

TEST_F(DatePicker, AClickChoosesOnlyWhenReleasedOverThePressedDay)
{
    CDatePickerManEx& engine = Make(400, 400, DateOf(2027, 1, 20));
    // With four leading days these are cells 15 and 17. They stay valid as long as January is the
    // first month.
    const int the12th = Cell(DateOf(2027, 1, 12)), the14th = Cell(DateOf(2027, 1, 14));
    Pointer(PointerEvent::Move, CellCentre(the12th));
    Pointer(PointerEvent::Press, CellCentre(the12th));
    // The press already shows the day as selected, before anything is chosen or told.
    EXPECT_TRUE(engine.IsSelected(the12th));
    Pointer(PointerEvent::Move, CellCentre(the14th));
    Pointer(PointerEvent::Release, CellCentre(the14th));
    EXPECT_TRUE(m_sink.told.empty()) << "released over another day";
    EXPECT_EQ(engine.GetFocusDate(), DateOf(2027, 1, 20));
    // The selection shown during the press is taken back and returns to the focused day, which the
    // press had not moved.
    EXPECT_TRUE(engine.IsSelected(Cell(DateOf(2027, 1, 20))));

    Pointer(PointerEvent::Press, CellCentre(the14th));
    Pointer(PointerEvent::Release, CellCentre(the14th));
    // Exactly one notification for the whole click: the press tells nothing and the release tells
    // the choice.
    ASSERT_EQ(m_sink.told.size(), 1u);
    EXPECT_EQ(m_sink.told[0].code, 1u);
    EXPECT_EQ(m_sink.told[0].action, datepick::kActionChosen);
    EXPECT_EQ(m_sink.told[0].date, DateOf(2027, 1, 14));
    EXPECT_TRUE(engine.IsChangedByUser());

    // A dimmed leading day pages back and focuses that day.
    Pointer(PointerEvent::Move, CellCentre(0));
    Pointer(PointerEvent::Press, CellCentre(0));
    Pointer(PointerEvent::Release, CellCentre(0));
    // December 2026 is now the first month, so the cells looked up above no longer stand for the
    // same days.
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(2026, 12, 1));
    EXPECT_EQ(engine.GetFocusDate(), DateOf(2026, 12, 28));
    EXPECT_TRUE(m_boxes.Beeps().empty());
}

TEST_F(DatePicker, TheCalendarsEndsBeep)
{
    // The beeps are counted over the whole test and not cleared, so each expected size below is
    // one more than the last where a call is refused and unchanged where it is accepted.
    CDatePickerManEx& engine = Make(200, 200, DateOf(1601, 1, 15));
    ASSERT_EQ(engine.GetFirstMonth(), DateOf(1601, 1, 1));
    // 1 January 1601 is a Monday: with Sunday first, 31 December 1600 is a dimmed leading day.
    {
        ScopedCoreOptions sundayFirst([](CCoreOptions& o) { o.firstDayOfWeek = 6; });
        // The changed first weekday reaches the engine by loading the settings again, and the grid
        // is then laid out anew. Without both steps cell 0 might still be Monday 1 January.
        engine.LoadSettings(m_host.m_hWnd);
        engine.RecalcGrid(200, 200, TRUE);
        ASSERT_EQ(engine.GetDay(0).m_flags, daycellflag::kOtherMonth);
        Pointer(PointerEvent::Move, CellCentre(0));
        Pointer(PointerEvent::Press, CellCentre(0));
        Pointer(PointerEvent::Release, CellCentre(0));
        EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "no month before January 1601";
        // A refused page leaves the focus alone and tells the parent nothing; the beep is the
        // whole effect.
        EXPECT_EQ(engine.GetFocusDate(), DateOf(1601, 1, 15));
        EXPECT_TRUE(m_sink.told.empty());
    }
    engine.ShowPreviousMonth();
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);

    // The focus may go a few days before the first month, where leading days can lie: 27 December
    // is 5 days before 1 January 1601. The test pins down 5 and 7 days, not 6.
    engine.SetFocusDate(DateOf(1600, 12, 27));
    EXPECT_EQ(m_boxes.Beeps().size(), 2u) << "5 days before 1601 are accepted";
    EXPECT_EQ(engine.GetFocusDate(), DateOf(1600, 12, 27));
    engine.SetFocusDate(DateOf(1600, 12, 25));
    EXPECT_EQ(m_boxes.Beeps().size(), 3u) << "7 days before are refused";
    // The refused date is dropped and the one accepted before it stays.
    EXPECT_EQ(engine.GetFocusDate(), DateOf(1600, 12, 27));

    engine.SetFocusDate(DateOf(4000, 12, 10));
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(4000, 12, 1));
    engine.ShowNextMonth();
    EXPECT_EQ(m_boxes.Beeps().size(), 4u) << "past December 4000";
    EXPECT_EQ(engine.GetFirstMonth(), DateOf(4000, 12, 1));
    // The upper end has no such slack: the very first day after December 4000 is refused.
    engine.SetFocusDate(DateOf(4001, 1, 1));
    EXPECT_EQ(m_boxes.Beeps().size(), 5u);
}

TEST_F(DatePicker, RangesOfDaysWeeksWorkWeeksAndMonths)
{
    CDatePickerManEx& engine = Make(200, 200, DateOf(2027, 1, 20));
    // Reads the selection back as day numbers of the first block, in cell order, so leading and
    // trailing days show up among them.
    auto selected = [&] {
        std::vector<int> days;
        for (int cell = 0; cell < kDatePickerCells; ++cell)
            if (engine.IsSelected(cell))
                days.push_back(engine.GetDay(cell).m_day);
        return days;
    };
    CReloadDatePickerParams request;
    request.m_date = DateOf(2027, 1, 20); // a Wednesday
    // Despite its name the field takes the kind of range here; the number of days goes in
    // m_dayCount.
    request.m_periodDays = datepick::kRangeWorkWeek;
    request.m_dayCount = 7;
    engine.Reload(request);
    // The range covers seven days from Monday the 18th, and the work day mask from the fixture
    // drops the 23rd and 24th.
    EXPECT_EQ(selected(), (std::vector<int>{18, 19, 20, 21, 22})) << "the weekend stays unselected";
    request.m_periodDays = datepick::kRangeWeek;
    engine.Reload(request);
    EXPECT_EQ(selected(), (std::vector<int>{18, 19, 20, 21, 22, 23, 24}));
    request.m_periodDays = datepick::kRangeDays;
    request.m_dayCount = 3;
    request.m_date = DateOf(2027, 1, 30);
    engine.Reload(request);
    // The 1 is 1 February in the trailing cells of January's block, right after the 31st.
    EXPECT_EQ(selected(), (std::vector<int>{30, 31, 1})) << "on into the trailing days";
    request.m_periodDays = datepick::kRangeMonth;
    request.m_dayCount = 31;
    engine.Reload(request);
    // The date is still 30 January, so 31 selected days show that a month range starts on the 1st.
    // Counted from the 30th, January's earlier days would stay unselected.
    EXPECT_EQ(selected().size(), 31u);
}

// The months stay while the shown range ends on the last day they show, and move only when it runs past
// it: January to April 2027 shown, a range ending on 30 April keeps January first.
TEST_F(DatePicker, TheMonthsStayWhileTheRangeEndsOnTheirLastDay)
{
    CDatePickerManEx& engine = Make(400, 400, DateOf(2027, 1, 20));
    const SIZE block = engine.GetMonthSize();
    ASSERT_TRUE(engine.RecalcGrid(2 * block.cx + 3 + 2, 2 * block.cy + 2 + 2, TRUE));
    ASSERT_EQ(engine.GetMonthCount(), 4);
    // The end of the range decides. Three days from 28 April end on the 30th, and the grid stays;
    // three from 29 April end on 1 May, and April becomes the first month. April as a month is
    // given by its 12th: counted from there, 30 days would run into May and move the grid, so the
    // range has to start on the 1st.
    const struct {
        const char* name;
        COleDateTime date;
        int kind, days;
        COleDateTime firstMonth;
    } cases[] = {
        {"three days to 30 April", DateOf(2027, 4, 28), datepick::kRangeDays, 3, DateOf(2027, 1, 1)},
        {"the last day alone", DateOf(2027, 4, 30), datepick::kRangeDays, 1, DateOf(2027, 1, 1)},
        {"April as a month", DateOf(2027, 4, 12), datepick::kRangeMonth, 30, DateOf(2027, 1, 1)},
        {"three days to 1 May", DateOf(2027, 4, 29), datepick::kRangeDays, 3, DateOf(2027, 4, 1)},
        {"the first day before", DateOf(2026, 12, 31), datepick::kRangeDays, 1, DateOf(2026, 12, 1)},
    };
    for (const auto& c : cases) {
        // Back to January before each case, since a case before it may have moved the months.
        engine.SetFirstMonth(DateOf(2027, 1, 1));
        ASSERT_EQ(engine.GetFirstMonth(), DateOf(2027, 1, 1));
        CReloadDatePickerParams request;
        request.m_date = c.date;
        request.m_periodDays = c.kind;
        request.m_dayCount = c.days;
        engine.Reload(request);
        EXPECT_EQ(engine.GetFirstMonth(), c.firstMonth) << c.name;
        EXPECT_EQ(engine.GetFocusDate(), c.date) << c.name;
    }
}

TEST_F(DatePicker, WeekdayNamesAndTitlesFollowTheLocale)
{
    // The names start with Monday in all three rows, en-US included: the order comes from the
    // fixture's first weekday and not from the locale. The locale decides the letters, two for
    // English and one for German.
    const struct {
        const char* locale;
        std::vector<CString> names;
    } cases[] = {
        {"en-US", {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"}},
        {"en-GB", {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"}},
        {"de-DE", {u"M", u"D", u"M", u"D", u"F", u"S", u"S"}},
    };
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        // A new engine for each locale, built after the override is set, and asked without a
        // window or loaded settings.
        CDatePickerMan engine;
        EXPECT_EQ(engine.GetDayNames(), c.names) << c.locale;
        EXPECT_NE(engine.GetTodayText().Find(u"Today "), -1) << c.locale;
    }
}

TEST_F(DatePicker, TodayMovesWhenTheDateChanges)
{
    CDatePickerManEx& engine = Make(200, 200, DateOf(2027, 1, 20));
    EXPECT_EQ(engine.GetTodayCell(), 4 + 19);
    {
        // This clock covers the fixture's until the block ends, as if midnight passed while the
        // calendar stood open.
        eventtest::ScopedClock midnightPassed{2027, 1, 21};
        engine.RefreshToday();
        EXPECT_EQ(engine.GetTodayCell(), 4 + 20);
        // A second refresh on the same day must change nothing.
        engine.RefreshToday();
        EXPECT_EQ(engine.GetTodayCell(), 4 + 20);
    }
    eventtest::ScopedClock later{2027, 3, 2};
    engine.RefreshToday();
    // A today outside the shown cells gives -1, so code that uses the index has to check it first.
    EXPECT_EQ(engine.GetTodayCell(), -1) << "not shown in January's block";
}

namespace {

// The engine with its cell lookup open to the test.
class CCellLookup : public CDatePickerManEx {
public:
    using CDatePickerMan::FindCellOfDate;
};

// The cell that shows a date, found by walking every cell's date: the in-month cell of the block whose month it
// is; otherwise one of the first block's leading cells (before its month) or the last block's trailing cells.
int CellByWalking(const CDatePickerManEx& engine, const COleDateTime& date)
{
    // The time is cut off first, because the cells hold whole days and a date at 23:59:59 would
    // equal none of them.
    const COleDateTime day = GetDatePart(date);
    const int count = engine.GetMonthCount();
    for (int cell = 0; cell < count * kDatePickerCells; ++cell) {
        const COleDateTime shown = engine.GetCellDate(cell);
        // Cell 14 of a block lies in the block's own month whatever the first weekday: with 0 to 6
        // leading days it is the 15th down to the 9th. It therefore tells which month the block
        // stands for.
        const COleDateTime month = engine.GetCellDate((cell / kDatePickerCells) * kDatePickerCells + 14);
        if (shown == day && shown.GetMonth() == month.GetMonth() && shown.GetYear() == month.GetYear())
            return cell;
    }
    // Searched after the in-month cells, so a date that belongs to a shown month is not found as a
    // neighbour's dimmed day.
    for (int cell = 0; cell < 14; ++cell)
        if (day < engine.GetFirstMonth() && engine.GetCellDate(cell) == day)
            return cell;
    // What is left lies past the last month. Starting at 15 skips the leading cells, and even a
    // February without leading days reaches cell 27 before its trailing days begin.
    const int last = (count - 1) * kDatePickerCells;
    for (int cell = 15; cell < kDatePickerCells; ++cell)
        if (!(day < engine.GetFirstMonth()) && engine.GetCellDate(last + cell) == day)
            return last + cell;
    return -1;
}

} // namespace

TEST_F(DatePicker, EveryDateFindsTheCellThatShowsItForEachFirstWeekday)
{
    for (const int firstDay : {0, 6, 2}) { // Monday, Sunday, Wednesday
        ScopedCoreOptions weekStart{[firstDay](CCoreOptions& o) { o.firstDayOfWeek = firstDay; }};
        CCellLookup engine;
        // The engine has no host here; the sink's window just serves for loading the settings.
        engine.LoadSettings(m_sink.m_hWnd);
        const SIZE block = engine.GetMonthSize();
        // One column of three months: two gaps of 2 pixels between the rows and the top margin of
        // 2.
        ASSERT_TRUE(engine.RecalcGrid(block.cx + 2, 3 * block.cy + 2 * 2 + 2, TRUE));
        ASSERT_EQ(engine.GetMonthCount(), 3);
        // A February of four whole weeks, months across a year's end and a leap day.
        for (const COleDateTime& first : {DateOf(2027, 2, 1), DateOf(2026, 11, 1), DateOf(2028, 1, 1)}) {
            engine.SetFirstMonth(first);
            int found = 0;
            // The shown months have 89 to 92 days, so the offsets reach well past both ends and
            // also cover dates that must give -1.
            for (int offset = -50; offset < 150; ++offset) {
                // Midnight and the last second of a day must find the same cell.
                for (const COleDateTimeSpan time : {COleDateTimeSpan(0, 0, 0, 0), COleDateTimeSpan(0, 23, 59, 59)}) {
                    const COleDateTime date = first + COleDateTimeSpan(offset, 0, 0, 0) + time;
                    const int cell = engine.FindCellOfDate(date);
                    EXPECT_EQ(cell, CellByWalking(engine, date)) << "day " << offset << " of " << first.GetYear() << "-" << first.GetMonth()
                                                                 << " from the week's day " << firstDay;
                    found += cell >= 0 ? 1 : 0;
                }
            }
            // Each day counts twice, once for each time. February to April 2027 has 89 days and
            // gives just 178, so the leading and trailing cells must be found too for the count to
            // pass 180.
            EXPECT_GT(found, 2 * 90) << "every day of the three months has its cell";
        }
    }
}
