// The item tooltip over a small table of drawn items: when it shows and hides (on an injected clock),
// what it consumes, the lines it shows for events, tasks and notes, and its shadow.
#include "ui/extensions/CPPToolTip.h"

#include "core/paths/Profile.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/IItemTooltipTable.h"
#include "ui/extensions/ItemTableFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using testsupport::TempHome;
using tooltiptest::CItemTable;

namespace {

// The time in milliseconds that the tooltip sees through TestClock. It is not set back between
// tests, so a test may count only on differences, not on the starting 1000.
DWORD g_now = 1000;
DWORD TestClock() { return g_now; }

// An event on 5 March 2026 from 9:30 to 11:00. Tests that need reminders or notes add them to the
// returned item.
std::unique_ptr<CCalendarVisualItem> Event(int uid, const char16_t* caption)
{
    auto item = std::make_unique<CCalendarVisualItem>();
    item->m_kind = itemkind::kEvent;
    item->m_uid = uid;
    item->m_caption = caption;
    item->m_begin = COleDateTime(2026, 3, 5, 9, 30, 0);
    item->m_end = COleDateTime(2026, 3, 5, 11, 0, 0);
    return item;
}

// A task that always carries both dates, 1 and 10 March 2026. The flags alone therefore decide
// which date lines the tooltip shows, and status 1 is the one the overdue test looks up again.
std::unique_ptr<CCalendarVisualItem> Task(int uid, DWORD flags)
{
    auto item = std::make_unique<CCalendarVisualItem>();
    item->m_kind = itemkind::kTask;
    item->m_uid = uid;
    item->m_caption = u"File the tax return";
    item->m_flags = flags;
    item->m_begin = COleDateTime(2026, 3, 1, 0, 0, 0);
    item->m_end = COleDateTime(2026, 3, 10, 0, 0, 0);
    item->m_status = 1;
    return item;
}

class ItemTooltipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the tooltip is created, so that its delays run on g_now from the start.
        CPPToolTip::SetClock(TestClock);
        // A popup without a border at (100, 100) of the screen, so a client point is the screen
        // point less 100. MoveTo and the click test add or take off that 100 by hand and must
        // change with this rectangle.
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 500), nullptr, 0));
        m_table.items.push_back(Event(11, u"Planning"));
        m_table.items.push_back(Event(12, u"Review"));
        ASSERT_TRUE(m_table.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &m_frame, 1));
        m_table.SetFocus();
        ASSERT_TRUE(m_tip.Create(&m_frame));
    }
    void TearDown() override
    {
        // The tooltip goes before the frame it was created on. The clock belongs to the class and
        // not to m_tip, so it would outlive the fixture if it were not given back.
        m_tip.DestroyWindow();
        m_frame.DestroyWindow();
        CPPToolTip::SetClock(nullptr);
    }
    // Real input, every message offered to the tooltip first as the main window does.
    BOOL Pump()
    {
        BOOL consumed = FALSE;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A consumed message is neither translated nor dispatched, so the window it was meant
            // for never gets it. One consumed message is enough for Pump to return TRUE, whatever
            // follows it.
            if (m_tip.RelayEvent(&msg)) {
                consumed = TRUE;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return consumed;
    }
    // Takes frame client coordinates and routes a real pointer move: MoveTo(50, 10) goes to the
    // screen point (150, 110). The message is pumped before returning, so a test can check the
    // tooltip at once.
    void MoveTo(int x, int y)
    {
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{100 + x, 100 + y}, 0, 0});
        Pump();
    }
    // Moves the clock in one jump and lets the tooltip look at it once, so no real time passes and
    // no timer message is needed.
    void Wait(DWORD ms)
    {
        g_now += ms;
        m_tip.Advance();
    }
    // Asks for both the tooltip's own state and the window's visibility, so a test notices when
    // the two disagree.
    bool Shown() const { return m_tip.GetState() == CPPToolTip::kShown && m_tip.IsWindowVisible(); }

    // Declared first, so it is set up before the windows and the tooltip and outlives them.
    TempHome m_home;
    CWnd m_frame;
    CItemTable m_table;
    CPPToolTip m_tip;
};

// Fills a record from the item and asks for its lines directly, without a pointer move, a delay or
// a shown window.
std::vector<CString> Lines(CPPToolTip& tip, CCalendarVisualItem& visual)
{
    ItemTooltipRecord record;
    record.TakeVisualItem(visual);
    return tip.DescribeLines(record);
}

bool HasLine(const std::vector<CString>& lines, const CString& text)
{
    for (const CString& line : lines)
        if (line == text)
            return true;
    return false;
}

// Counts a match only at position 0; a line holding the text further on does not count.
bool HasLineStarting(const std::vector<CString>& lines, const char16_t* start)
{
    for (const CString& line : lines)
        if (line.Find(start) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(ItemTooltipTest, ShowsAfterTheDelayAndHidesAfterTheShownTime)
{
    MoveTo(50, 10);
    // One millisecond short of the delay of 500. The move that follows must not start it again, so
    // 499 + 1 shows the tooltip.
    Wait(499);
    EXPECT_FALSE(Shown());
    MoveTo(60, 12); // within the item: the delay goes on
    Wait(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(m_tip.GetItem().title, CString(u"Planning"));
    CRect tip;
    m_tip.GetWindowRect(&tip);
    // The last move went to client x 60, which is 160 on the screen.
    EXPECT_GE(tip.left, 160) << "right of the cursor";
    Wait(4999);
    EXPECT_TRUE(Shown());
    Wait(1);
    EXPECT_FALSE(Shown());
}

// A tip with nothing to show or hide sets no timer: each timer message wakes the program's message
// loop, and every wake-up has the windows' bars ask their command states (ten a second before).
TEST_F(ItemTooltipTest, ATipAtRestWakesNothing)
{
    // Counts the timer messages of the tooltip's window over real time. The test clock is of no
    // use here, because window timers do not run on g_now.
    const auto timerMessages = [this](DWORD milliseconds) {
        int count = 0;
        const DWORD end = GetTickCount() + milliseconds;
        // The signed difference keeps the loop right when the tick count wraps round to 0 before
        // the end is reached.
        while (int(GetTickCount() - end) < 0) {
            MSG msg;
            while (PeekMessageW(&msg, m_tip.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
                ++count;
                DispatchMessageW(&msg);
            }
            Sleep(5);
        }
        return count;
    };
    EXPECT_EQ(timerMessages(250), 0) << "made";
    MoveTo(50, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    MoveTo(250, 250); // off the items
    ASSERT_FALSE(Shown());
    EXPECT_EQ(timerMessages(250), 0) << "hidden again";
}

TEST_F(ItemTooltipTest, AnotherItemHidesTheTooltipFirstAndShowsAfterItsOwnDelay)
{
    MoveTo(50, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    // This point lies on the second item. The delay counts from this move, so a full 500 more must
    // pass.
    MoveTo(50, 40);
    EXPECT_FALSE(Shown());
    Wait(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(m_tip.GetItem().title, CString(u"Review"));
    MoveTo(250, 250); // off the items
    EXPECT_FALSE(Shown());
    // Twice the delay, to show that no item was left waiting.
    Wait(1000);
    EXPECT_FALSE(Shown());
}

TEST_F(ItemTooltipTest, AKeyTheWheelOrANonClientClickPopItAndAClickOnItIsConsumed)
{
    const struct {
        const char* name;
        UINT message;
    } pops[] = {{"key", WM_KEYDOWN}, {"system key", WM_SYSKEYDOWN}, {"wheel", WM_MOUSEWHEEL},
                {"non-client click", WM_NCLBUTTONDOWN}};
    for (const auto& pop : pops) {
        SCOPED_TRACE(pop.name);
        MoveTo(50, 10);
        Wait(500);
        ASSERT_TRUE(Shown());
        // Handed straight to the tooltip instead of being routed. It must pop the tooltip and
        // still return FALSE, so that the key or click goes on to its window.
        MSG msg{m_table.m_hWnd, pop.message, 0, 0, 0, {}};
        EXPECT_FALSE(m_tip.RelayEvent(&msg));
        EXPECT_FALSE(Shown());
        // Leaves the items, so that the next round's move enters the first one afresh and starts a
        // new delay.
        MoveTo(250, 250);
    }
    MoveTo(50, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    CRect tip;
    m_tip.GetWindowRect(&tip);
    const POINT onTip{tip.left + 40, tip.top + 20};
    // The message holds client coordinates of the frame, hence the 100 taken off the screen point.
    MSG click{m_frame.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onTip.x - 100, onTip.y - 100), 0, {}};
    EXPECT_TRUE(m_tip.RelayEvent(&click)) << "a click on the tooltip is consumed";
    MSG elsewhere{m_frame.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 290), 0, {}};
    EXPECT_FALSE(m_tip.RelayEvent(&elsewhere));
    EXPECT_FALSE(Shown()) << "a click elsewhere pops it";
}

TEST_F(ItemTooltipTest, TaskLinesFollowItsDatesAndStatus)
{
    auto dueOnly = Task(21, rowflag::kTaskDue);
    auto lines = Lines(m_tip, *dueOnly);
    EXPECT_TRUE(HasLineStarting(lines, u"Due Date: "));
    EXPECT_FALSE(HasLineStarting(lines, u"Start Date:"));

    auto none = Task(22, 0);
    lines = Lines(m_tip, *none);
    // Without the due flag the line does not vanish but says None, although the item has an end
    // date.
    EXPECT_TRUE(HasLine(lines, u"Due Date: None"));

    auto both = Task(23, rowflag::kTaskDue | rowflag::kTaskStart);
    lines = Lines(m_tip, *both);
    EXPECT_TRUE(HasLineStarting(lines, u"Start Date: "));

    auto overdue = Task(24, rowflag::kTaskDue | rowflag::kTaskOverdue);
    lines = Lines(m_tip, *overdue);
    EXPECT_TRUE(HasLine(lines, CString(u"Status: Overdue ( ") + GetTaskStatusText(1) + u" )"));
}

TEST_F(ItemTooltipTest, FiveRemindersAreListedUnderRemindersAndMeasuredAsPainted)
{
    auto event = Event(31, u"Board meeting");
    event->m_flags |= rowflag::kReminder;
    // The values are minutes, so 1440 makes exactly one day and comes out as "1 day" in the sixth
    // line.
    for (int minutes : {5, 15, 30, 60, 120, 1440})
        event->m_reminderSpans.Add(COleDateTimeSpan(0, 0, minutes, 0));
    auto lines = Lines(m_tip, *event);
    int first = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Find(u"Reminders: ") == 0)
            first = int(i);
    // Has to stop the test here, since the next line would otherwise index with -1.
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines[first], CString(u"Reminders: 5 minutes before"));
    ASSERT_GE(lines.size(), size_t(first + 6));
    EXPECT_EQ(lines[first + 5].Find(u"1 day"), 0);

    // Six reminders take one line more than five.
    ItemTooltipRecord six, five;
    six.TakeVisualItem(*event);
    five = six;
    five.reminderOffsets.resize(5);
    HDC dc = CreateCompatibleDC(nullptr);
    const SIZE a = m_tip.Measure(dc, six), b = m_tip.Measure(dc, five);
    DeleteDC(dc);
    EXPECT_GT(a.cy, b.cy);
}

TEST_F(ItemTooltipTest, NotesAreCutAtTheConfiguredNumberOfLines)
{
    CString notes;
    // More lines than either limit used below, 10 and then 15, so the limit and not the text
    // decides the height.
    for (int i = 0; i < 40; ++i)
        notes += u"A line of the notes text\r\n";
    auto event = Event(41, u"Offsite");
    event->SetNotesText(notes);
    ItemTooltipRecord record;
    record.TakeVisualItem(*event);
    HDC dc = CreateCompatibleDC(nullptr);
    // Measuring also writes the height given to the notes into the record, which is read next.
    m_tip.Measure(dc, record);
    const int ten = record.notesHeight;
    // Created anew so that it takes up the values written in between. The width of 999 is above
    // the range and comes back as 300.
    m_tip.DestroyWindow();
    WriteProfileInt(u"Common", u"NLN", 15);
    WriteProfileInt(u"Common", u"NBW", 999);
    ASSERT_TRUE(m_tip.Create(&m_frame));
    EXPECT_EQ(m_tip.GetNotesLines(), 15);
    EXPECT_EQ(m_tip.GetBaseWidth(), 300) << "the base width is kept within 200..300";
    m_tip.Measure(dc, record);
    DeleteDC(dc);
    EXPECT_GT(ten, 0);
    EXPECT_EQ(record.notesHeight * 10, ten * 15);
}

TEST_F(ItemTooltipTest, ARemoteSessionHasNoShadow)
{
    EXPECT_TRUE(m_tip.HasShadow()) << "a local session";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qrvn-sessions";
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a tooltip asks for it.
    std::ofstream(folder / "c7") << "UID=1000\nREMOTE=1\nSERVICE=sshd\n";
    {
        testsupport::ScopedEnv session("XDG_SESSION_ID", "c7");
        SetLogindSessionFolder((folder.string() + "/").c_str());
        // Made inside the scope, while the session variable and the folder point to the file.
        // HasShadow needs no created window.
        CPPToolTip remote;
        EXPECT_FALSE(remote.HasShadow());
        // The folder setting is not tied to the scope, so it is cleared by hand before the folder
        // is removed.
        SetLogindSessionFolder(nullptr);
    }
    std::filesystem::remove_all(folder);
}
