// The view-mode and calendar-range commands of the main window on the plain canvas: which canvas
// operation each command asks for, the update handlers' enabling and checks per view kind, a failing
// canvas that ends the session, Previous and Next with Shift and "IPS", and minimizing to the
// notification area.
#include "ui/mainframe/MainWindowFixture.h"

#include "framework/CCmdUI.h"
#include "platform/window/KeyboardInput.h"
#include "ui/mainframe/MainWindowCommands.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

using namespace mainframetest;

namespace {


// The canvas's calls after the given count.
std::vector<CString> CallsSince(const CPlainCanvasWnd& canvas, size_t from)
{
    // The count must be taken from the same canvas before the command runs. A count equal to the
    // present size gives an empty vector, so a command that calls nothing compares unequal to any
    // expected call. The cast is there because iterator arithmetic is signed.
    return std::vector<CString>(canvas.m_calls.begin() + long(from), canvas.m_calls.end());
}

// The whole group is probed after each command, so a new calendar view has to be added here for
// its check mark to be tested.
constexpr UINT kCalendarViews[] = {cmd::kDayView, cmd::kWorkWeekView, cmd::kWeekView, cmd::kMonthView, cmd::kAgendaView, cmd::kEventListView};

// SetKeyboardState replaces the thread's whole key table, so every other key counts as released.
// The state stays until the next call, so a test that holds Shift has to let it go itself.
void HoldShift(bool down)
{
    BYTE keys[256] = {};
    // The high bit of a key's byte is what GetKeyState reports as "down".
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

} // namespace

// The check marks of the calendar group must follow the canvas's view kind. After kMonthView, for
// example, that button alone reads 1 and the other five read 0, while all six stay enabled.
TEST_F(MainWindowTest, CalendarViewCommandsShowTheirKindAndCheckOnlyIt)
{
    CMainWnd& window = Open();
    // The section ids do not open what their names say. Here kFoldersSection leads to the
    // calendar, kCalendarSection to the contacts, kContactsSection to the notes and kNotesSection
    // to the tasks.
    Command(cmd::kFoldersSection); // the calendar
    // kDayView stands last, so the day view is reached from the event list and not from whatever
    // view the section opened with.
    const struct {
        UINT command;
        int kind;
    } cases[] = {{cmd::kWorkWeekView, viewkind::kWorkWeek}, {cmd::kWeekView, viewkind::kFullWeek}, {cmd::kMonthView, viewkind::kMonth},
                 {cmd::kAgendaView, viewkind::kAgenda},   {cmd::kEventListView, viewkind::kEventList}, {cmd::kDayView, viewkind::kDays}};
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(Canvas().GetViewKind(), c.kind) << c.command;
        // Probing the other five too catches a handler that sets its own check but leaves the
        // previous one standing.
        for (UINT other : kCalendarViews) {
            const CStateProbe state = StateOf(window, other);
            EXPECT_EQ(state.enabled, 1) << c.command << " " << other;
            EXPECT_EQ(state.checked, other == c.command ? 1 : 0) << c.command << " " << other;
        }
    }
    // Outside the calendar all six are unchecked and disabled, and so are its additions.
    Command(cmd::kCalendarSection); // contacts
    // The canvas now shows a contact view, which matches none of the six kinds.
    for (UINT id : kCalendarViews) {
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
        EXPECT_EQ(StateOf(window, id).checked, 0) << id;
    }
    for (UINT id : {35167u, 35168u, 35169u})
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
    // Going back must enable the additions again, so their state has to be worked out from the
    // current section at each probe.
    Command(cmd::kFoldersSection);
    for (UINT id : {35167u, 35168u, 35169u})
        EXPECT_EQ(StateOf(window, id).enabled, 1) << id;
}

// The stored count is clamped and not rejected: 0 and -3 become 1, 20 becomes 14, and 5 passes
// unchanged. A missing value counts as 1.
TEST_F(MainWindowTest, TheDayButtonShowsTheStoredDayCountWithinOneToFourteen)
{
    Open();
    Command(cmd::kFoldersSection);
    const struct {
        int stored; // 999: none stored
        const char16_t* shown;
    } cases[] = {{999, u"days 1"}, {0, u"days 1"}, {-3, u"days 1"}, {5, u"days 5"}, {14, u"days 14"}, {20, u"days 14"}};
    for (const auto& c : cases) {
        // A null string deletes the entry, so the command meets a profile without "MDN". The
        // marker 999 itself is not written; as a stored number it would be clamped to 14 and hide
        // the default.
        if (c.stored == 999)
            WriteProfileString(u"Calendar\\Day", u"MDN", nullptr);
        else
            WriteProfileInt(u"Calendar\\Day", u"MDN", c.stored);
        // Counted directly before the command, so the calls of the earlier cases stay out of the
        // comparison.
        const size_t from = Canvas().m_calls.size();
        Command(cmd::kDayView);
        // Comparing with a one-element list also fails when the command makes a second call to the
        // canvas.
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.shown}) << c.stored;
    }
}

// Each view group is tried inside its own section, and the checks are read back through the update
// handlers after the canvas has changed its kind.
TEST_F(MainWindowTest, ContactNoteAndTaskViewCommands)
{
    CMainWnd& window = Open();
    const struct {
        UINT section;
        UINT command;
        int kind;
        std::vector<UINT> checked;   // of the group
        // These must be enabled as well as unchecked, because the user can still switch to them.
        std::vector<UINT> unchecked; // of the group
    } cases[] = {
        {cmd::kCalendarSection, cmd::kContactSimpleView, viewkind::kContactSimple, {cmd::kContactSimpleView}, {cmd::kContactCardView, cmd::kContactPhoneView, cmd::kContactListView}},
        {cmd::kCalendarSection, cmd::kContactPhoneView, viewkind::kContactPhone, {cmd::kContactPhoneView}, {cmd::kContactCardView, cmd::kContactSimpleView, cmd::kContactListView}},
        {cmd::kCalendarSection, cmd::kContactListView, viewkind::kContactList, {cmd::kContactListView}, {cmd::kContactCardView, cmd::kContactSimpleView, cmd::kContactPhoneView}},
        {cmd::kCalendarSection, cmd::kContactCardView, viewkind::kContactCards, {cmd::kContactCardView}, {cmd::kContactSimpleView, cmd::kContactPhoneView, cmd::kContactListView}},
        {cmd::kContactsSection, cmd::kNoteSimpleView, viewkind::kNoteSimpleList, {cmd::kNoteSimpleView}, {cmd::kNoteSnippetView, cmd::kNoteDetailedView}},
        {cmd::kContactsSection, cmd::kNoteDetailedView, viewkind::kNoteDetailedList, {cmd::kNoteDetailedView}, {cmd::kNoteSnippetView, cmd::kNoteSimpleView}},
        {cmd::kContactsSection, cmd::kNoteSnippetView, viewkind::kNoteSnippets, {cmd::kNoteSnippetView}, {cmd::kNoteSimpleView, cmd::kNoteDetailedView}},
    };
    for (const auto& c : cases) {
        // The section is chosen before the view, since the view commands of one group belong to
        // that section's items.
        Command(c.section);
        Command(c.command);
        EXPECT_EQ(Canvas().GetViewKind(), c.kind) << c.command;
        for (UINT id : c.checked)
            EXPECT_EQ(StateOf(window, id).checked, 1) << c.command << " " << id;
        for (UINT id : c.unchecked) {
            EXPECT_EQ(StateOf(window, id).checked, 0) << c.command << " " << id;
            EXPECT_EQ(StateOf(window, id).enabled, 1) << c.command << " " << id;
        }
    }
    // The view already shown: the canvas keeps it.
    const int reloads = Canvas().m_viewReloads;
    // The table's last case left the notes in kNoteSnippetView, so this asks for the current view
    // again and the reload count must not grow.
    Command(cmd::kNoteSnippetView);
    EXPECT_EQ(Canvas().m_viewReloads, reloads);

    // Task filters: the chosen one checked, all six enabled only in the task view.
    Command(cmd::kNotesSection);
    // The loops count through the ids, so the task filters must stay consecutive from kAllTasks to
    // kNextSevenDaysTasks. An unrelated id placed between them would be sent as a command here.
    for (UINT filter = cmd::kAllTasks; filter <= cmd::kNextSevenDaysTasks; ++filter) {
        Command(filter);
        for (UINT id = cmd::kAllTasks; id <= cmd::kNextSevenDaysTasks; ++id) {
            EXPECT_EQ(StateOf(window, id).enabled, 1) << filter << " " << id;
            EXPECT_EQ(StateOf(window, id).checked, id == filter ? 1 : 0) << filter << " " << id;
        }
    }
    EXPECT_EQ(StateOf(window, cmd::kDeletedItemsView).checked, 1); // the deleted items' only view
    // With the calendar shown, the same six filters must turn disabled, although one of them was
    // chosen a moment ago.
    Command(cmd::kFoldersSection);
    for (UINT id = cmd::kAllTasks; id <= cmd::kNextSevenDaysTasks; ++id)
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
}

// Each command has to turn into exactly one canvas call with fixed arguments. The test does not
// choose a matching view first, so the agenda and month ranges are asked for from whatever
// calendar view is current.
TEST_F(MainWindowTest, RangeCommandsAskTheCanvasForTheirRange)
{
    Open();
    Command(cmd::kFoldersSection);
    // The two numbers after "shown days" are the weekday and the weekend flag: kWeekdaysOnly gives
    // 1 0, kWeekendsOnly gives 0 1 and kAllDays gives 1 1.
    const struct {
        UINT command;
        const char16_t* call;
    } cases[] = {
        {cmd::kOneDay, u"days 1"},          {cmd::kSevenDays, u"days 7"},          {cmd::kFourteenDays, u"days 14"},
        {cmd::kOneWeek, u"weeks 1"},         {cmd::kFiveWeeks, u"weeks 5"},         {cmd::kTenWeeks, u"weeks 10"},
        {cmd::kFullMonth, u"whole month 5"},   {cmd::kAllDays, u"shown days 1 1"},  {cmd::kWeekdaysOnly, u"shown days 1 0"},
        {cmd::kWeekendsOnly, u"shown days 0 1"},  {cmd::kAgendaSevenDays, u"agenda 7"},        {cmd::kAgendaFourteenDays, u"agenda 14"},
        {cmd::kAgendaThirtyDays, u"agenda 30"},       {cmd::kAgendaSixtyDays, u"agenda 60"},       {cmd::kAgendaNinetyDays, u"agenda 90"},
    };
    for (const auto& c : cases) {
        const size_t from = Canvas().m_calls.size();
        Command(c.command);
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.call}) << c.command;
    }
    // A failing canvas call would leave its code in this list, so an empty list means that none of
    // the commands reported an error.
    EXPECT_TRUE(m_host.sessionErrors.empty());
}

// The code the canvas returns must reach the host unchanged and once per command.
TEST_F(MainWindowTest, AFailingCanvasCallEndsTheSessionWithItsCode)
{
    Open();
    Command(cmd::kFoldersSection);
    // The set high bit makes this a failing HRESULT. It stays in force for the whole loop, so each
    // command meets the same failure.
    Canvas().m_failWith = HRESULT(0x80040520);
    for (UINT command : {35294u, 32870u, 32891u, 34863u, 35392u, 35100u, 34734u}) {
        // Cleared for each command, so the one-element comparison below shows that this command
        // reported its failure, and did so only once.
        m_host.sessionErrors.clear();
        Command(command);
        EXPECT_EQ(m_host.sessionErrors, std::vector<HRESULT>{HRESULT(0x80040520)}) << command;
    }
    // With the canvas working again a command must report nothing, so a past failure must not
    // stick to the window.
    Canvas().m_failWith = 0;
    m_host.sessionErrors.clear();
    Command(cmd::kMonthView);
    EXPECT_TRUE(m_host.sessionErrors.empty());
}

// Enabling depends on four things that the cases vary one at a time: the section, the open
// database, write access and a print preview.
TEST_F(MainWindowTest, TheEnableRulesOfTheViewAndDataCommands)
{
    CMainWnd& window = Open();
    // The preview window is created without WS_VISIBLE. The handlers must therefore go by the
    // window handed to SetPrintPreview and not by what is visible on screen.
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD, CRect(0, 0, 10, 10), &window, 4321));
    // Write access governs import, export and printing but not moving through periods. A print
    // preview turns off import, export and the preview commands, yet kPrint and kQuickPrint stay
    // enabled because the preview can be printed.
    const struct {
        const char* name;
        UINT section; // 0: none (the database closed)
        BOOL open;
        BOOL writable;
        bool preview;
        std::vector<std::pair<UINT, int>> states; // command, enabled
    } cases[] = {
        {"calendar", cmd::kFoldersSection, TRUE, TRUE, false,
         {{cmd::kOneDay, 1}, {cmd::kFourteenDays, 1}, {cmd::kFiveWeeks, 1}, {cmd::kAllDays, 1}, {cmd::kAgendaThirtyDays, 1}, {cmd::kPreviousPeriod, 1}, {cmd::kNextPeriod, 1}, {cmd::kRefresh, 1},
          {cmd::kCustomizeView, 1}, {cmd::kImport, 1}, {cmd::kExport, 1}, {cmd::kPrintPreview, 1}, {cmd::kQuickPrintPreview, 1}, {cmd::kPrint, 1}, {cmd::kQuickPrint, 1}}},
        {"contacts", cmd::kCalendarSection, TRUE, TRUE, false,
         {{cmd::kOneDay, 0}, {cmd::kFourteenDays, 0}, {cmd::kFiveWeeks, 0}, {cmd::kAllDays, 0}, {cmd::kAgendaThirtyDays, 0}, {cmd::kPreviousPeriod, 0}, {cmd::kNextPeriod, 0}, {cmd::kRefresh, 1},
          {cmd::kCustomizeView, 1}}},
        {"read-only", cmd::kFoldersSection, TRUE, FALSE, false,
         {{cmd::kImport, 0}, {cmd::kExport, 0}, {cmd::kPrintPreview, 0}, {cmd::kQuickPrintPreview, 0}, {cmd::kPrint, 0}, {cmd::kQuickPrint, 0}, {cmd::kPreviousPeriod, 1}, {cmd::kCustomizeView, 1}}},
        {"print preview", cmd::kFoldersSection, TRUE, TRUE, true,
         {{cmd::kImport, 0}, {cmd::kExport, 0}, {cmd::kPrintPreview, 0}, {cmd::kQuickPrintPreview, 0}, {cmd::kPrint, 1}, {cmd::kQuickPrint, 1}, {cmd::kCloseWindow, 0}}},
    };
    for (const auto& c : cases) {
        // The host's flags are set before the section command, so the section opens and is probed
        // under the same conditions.
        m_host.open = c.open;
        m_host.writable = c.writable;
        Command(c.section);
        window.SetPrintPreview(c.preview ? &preview : nullptr);
        for (const auto& [command, enabled] : c.states)
            EXPECT_EQ(StateOf(window, command).enabled, enabled) << c.name << " " << command;
        // Taken away after each case, so the next case and the closed-database check below start
        // without a preview.
        window.SetPrintPreview(nullptr);
    }
    // Closed: the period commands go off with the connection, the shared rules with the database.
    Command(cmd::kFoldersSection);
    // Closed only after the calendar has opened. The calendar view is still current, so the
    // handlers must ask the host at the time of the probe instead of relying on what was true when
    // the section opened.
    m_host.open = FALSE;
    for (UINT command : {34733u, 34734u, 34735u, 32808u, 32783u, 57607u})
        EXPECT_EQ(StateOf(window, command).enabled, 0) << command;
    // Destroyed while its parent still exists and after the window has let go of the pointer, so
    // the local object does not end with a live window attached.
    preview.DestroyWindow();
}

// The argument of the call is the exclusive or of Shift and "IPS": either one alone gives 1, both
// together cancel out and give 0.
TEST_F(MainWindowTest, PreviousAndNextTakeTheAlternateStepWithShiftOrIPS)
{
    Open();
    Command(cmd::kFoldersSection);
    Command(cmd::kMonthView); // the month view
    const struct {
        int ips;
        bool shift;
        UINT command;
        const char16_t* call;
    } cases[] = {
        {0, false, cmd::kNextPeriod, u"next 0"},     {0, true, cmd::kNextPeriod, u"next 1"},     {1, false, cmd::kNextPeriod, u"next 1"},
        {1, true, cmd::kNextPeriod, u"next 0"},      {0, false, cmd::kPreviousPeriod, u"previous 0"}, {1, false, cmd::kPreviousPeriod, u"previous 1"},
    };
    for (const auto& c : cases) {
        // Written while the window is open, so a changed value has to take effect at the next
        // command without reopening.
        WriteProfileInt(u"Calendar\\Month", u"IPS", c.ips);
        // Called for false as well, because the key state of the case before would otherwise carry
        // over, as from the second case to the third.
        HoldShift(c.shift);
        const size_t from = Canvas().m_calls.size();
        Command(c.command);
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.call}) << c.ips << c.shift << c.command;
    }
    // The key table belongs to the thread and would still show Shift as held in the tests that
    // follow.
    HoldShift(false);
    // "IPS" belongs to the view's own section: the day view's is not the month view's.
    WriteProfileInt(u"Calendar\\Month", u"IPS", 0);
    // The two sections now disagree, so reading the day view's value by mistake would show up as
    // "next 1".
    WriteProfileInt(u"Calendar\\Day", u"IPS", 1);
    const size_t from = Canvas().m_calls.size();
    Command(cmd::kNextPeriod);
    EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{u"next 0"});
    // Outside calendar views nothing moves.
    Command(cmd::kCalendarSection);
    // Counted after the section change, so calls made while the contacts open are not taken for a
    // move.
    const size_t contacts = Canvas().m_calls.size();
    Command(cmd::kNextPeriod);
    EXPECT_EQ(Canvas().m_calls.size(), contacts);
}

// Only "MMT" at 1 without a print preview leads to the notification area. In the other two cases
// the window becomes an ordinary minimized one.
TEST_F(MainWindowTest, MinimizingClosesToTheTrayWithMMTUnlessAPrintPreviewIsShown)
{
    const struct {
        int mmt;
        bool preview;
        bool toTray;
    } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Common", u"MMT", c.mmt);
        // Each case needs a new window, as closing to the tray may leave the previous one without
        // a handle.
        CMainWnd& window = Open();
        CWnd preview;
        if (c.preview) {
            ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD, CRect(0, 0, 10, 10), &window, 4321));
            window.SetPrintPreview(&preview);
        }
        window.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // Messages posted during the minimizing are handled before the result is read.
        Pump();
        // The flag is read from the C++ object, which has to outlive its window for this to work.
        EXPECT_EQ((window.GetStateFlags() & mainwnd::kClosingToTray) != 0, c.toTray) << c.mmt << c.preview;
        // Either outcome counts as closed: the window handle is gone, or the window still exists
        // but is hidden.
        if (c.toTray)
            EXPECT_FALSE(window.GetSafeHwnd() && ::IsWindowVisible(window.GetSafeHwnd())) << c.mmt;
        else
            EXPECT_TRUE(::IsIconic(window.GetSafeHwnd())) << c.mmt << c.preview;
        if (window.GetSafeHwnd())
            window.SetPrintPreview(nullptr);
        // The preview is a child of the main window and goes down with it, so its handle may
        // already be null here.
        if (preview.GetSafeHwnd())
            preview.DestroyWindow();
        if (window.GetSafeHwnd())
            window.DestroyWindow();
    }
}
