// The view-mode and calendar-range commands of the main window on the plain canvas: which canvas
// operation each command asks for, the update handlers' enabling and checks per view kind, a failing
// canvas that ends the session, Previous and Next with Shift and "IPS", and minimizing to the
// notification area.
#include "ui/mainframe/MainWindowFixture.h"

#include "framework/CCmdUI.h"
#include "platform/window/KeyboardInput.h"
#include "ui/mainframe/MainWindowCommands.h"

#include <algorithm>

using namespace mainframetest;

namespace {


// The canvas's calls after the given count.
std::vector<CString> CallsSince(const CPlainCanvasWnd& canvas, size_t from)
{
    return std::vector<CString>(canvas.m_calls.begin() + long(from), canvas.m_calls.end());
}

constexpr UINT kCalendarViews[] = {35291, 35292, 35293, 35294, 35295, 35296};

void HoldShift(bool down)
{
    BYTE keys[256] = {};
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

} // namespace

TEST_F(MainWindowTest, CalendarViewCommandsShowTheirKindAndCheckOnlyIt)
{
    CMainWnd& window = Open();
    Command(35110); // the calendar
    const struct {
        UINT command;
        int kind;
    } cases[] = {{35292, viewkind::kWorkWeek}, {35293, viewkind::kFullWeek}, {35294, viewkind::kMonth},
                 {35295, viewkind::kAgenda},   {35296, viewkind::kEventList}, {35291, viewkind::kDays}};
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(Canvas().GetViewKind(), c.kind) << c.command;
        for (UINT other : kCalendarViews) {
            const CStateProbe state = StateOf(window, other);
            EXPECT_EQ(state.enabled, 1) << c.command << " " << other;
            EXPECT_EQ(state.checked, other == c.command ? 1 : 0) << c.command << " " << other;
        }
    }
    // Outside the calendar all six are unchecked and disabled, and so are its additions.
    Command(35111); // contacts
    for (UINT id : kCalendarViews) {
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
        EXPECT_EQ(StateOf(window, id).checked, 0) << id;
    }
    for (UINT id : {35167u, 35168u, 35169u})
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
    Command(35110);
    for (UINT id : {35167u, 35168u, 35169u})
        EXPECT_EQ(StateOf(window, id).enabled, 1) << id;
}

TEST_F(MainWindowTest, TheDayButtonShowsTheStoredDayCountWithinOneToFourteen)
{
    Open();
    Command(35110);
    const struct {
        int stored; // 999: none stored
        const char16_t* shown;
    } cases[] = {{999, u"days 1"}, {0, u"days 1"}, {-3, u"days 1"}, {5, u"days 5"}, {14, u"days 14"}, {20, u"days 14"}};
    for (const auto& c : cases) {
        if (c.stored == 999)
            WriteProfileString(u"Calendar\\Day", u"MDN", nullptr);
        else
            WriteProfileInt(u"Calendar\\Day", u"MDN", c.stored);
        const size_t from = Canvas().m_calls.size();
        Command(35291);
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.shown}) << c.stored;
    }
}

TEST_F(MainWindowTest, ContactNoteAndTaskViewCommands)
{
    CMainWnd& window = Open();
    const struct {
        UINT section;
        UINT command;
        int kind;
        std::vector<UINT> checked;   // of the group
        std::vector<UINT> unchecked; // of the group
    } cases[] = {
        {35111, 35102, viewkind::kContactSimple, {35102}, {35166, 35099, 35100}},
        {35111, 35099, viewkind::kContactPhone, {35099}, {35166, 35102, 35100}},
        {35111, 35100, viewkind::kContactList, {35100}, {35166, 35102, 35099}},
        {35111, 35166, viewkind::kContactCards, {35166}, {35102, 35099, 35100}},
        {35112, 35160, viewkind::kNoteSimpleList, {35160}, {35159, 35101}},
        {35112, 35101, viewkind::kNoteDetailedList, {35101}, {35159, 35160}},
        {35112, 35159, viewkind::kNoteSnippets, {35159}, {35160, 35101}},
    };
    for (const auto& c : cases) {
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
    Command(35159);
    EXPECT_EQ(Canvas().m_viewReloads, reloads);

    // Task filters: the chosen one checked, all six enabled only in the task view.
    Command(35113);
    for (UINT filter = 35103; filter <= 35108; ++filter) {
        Command(filter);
        for (UINT id = 35103; id <= 35108; ++id) {
            EXPECT_EQ(StateOf(window, id).enabled, 1) << filter << " " << id;
            EXPECT_EQ(StateOf(window, id).checked, id == filter ? 1 : 0) << filter << " " << id;
        }
    }
    EXPECT_EQ(StateOf(window, 35109).checked, 1); // the deleted items' only view
    Command(35110);
    for (UINT id = 35103; id <= 35108; ++id)
        EXPECT_EQ(StateOf(window, id).enabled, 0) << id;
}

TEST_F(MainWindowTest, RangeCommandsAskTheCanvasForTheirRange)
{
    Open();
    Command(35110);
    const struct {
        UINT command;
        const char16_t* call;
    } cases[] = {
        {32867, u"days 1"},          {32873, u"days 7"},          {32880, u"days 14"},
        {32881, u"weeks 1"},         {32885, u"weeks 5"},         {32890, u"weeks 10"},
        {32891, u"whole month 5"},   {34864, u"shown days 1 1"},  {34863, u"shown days 1 0"},
        {34862, u"shown days 0 1"},  {35390, u"agenda 7"},        {35391, u"agenda 14"},
        {35392, u"agenda 30"},       {35393, u"agenda 60"},       {35394, u"agenda 90"},
    };
    for (const auto& c : cases) {
        const size_t from = Canvas().m_calls.size();
        Command(c.command);
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.call}) << c.command;
    }
    EXPECT_TRUE(m_host.sessionErrors.empty());
}

TEST_F(MainWindowTest, AFailingCanvasCallEndsTheSessionWithItsCode)
{
    Open();
    Command(35110);
    Canvas().m_failWith = HRESULT(0x80040520);
    for (UINT command : {35294u, 32870u, 32891u, 34863u, 35392u, 35100u, 34734u}) {
        m_host.sessionErrors.clear();
        Command(command);
        EXPECT_EQ(m_host.sessionErrors, std::vector<HRESULT>{HRESULT(0x80040520)}) << command;
    }
    Canvas().m_failWith = 0;
    m_host.sessionErrors.clear();
    Command(35294);
    EXPECT_TRUE(m_host.sessionErrors.empty());
}

TEST_F(MainWindowTest, TheEnableRulesOfTheViewAndDataCommands)
{
    CMainWnd& window = Open();
    CWnd preview;
    ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD, CRect(0, 0, 10, 10), &window, 4321));
    const struct {
        const char* name;
        UINT section; // 0: none (the database closed)
        BOOL open;
        BOOL writable;
        bool preview;
        std::vector<std::pair<UINT, int>> states; // command, enabled
    } cases[] = {
        {"calendar", 35110, TRUE, TRUE, false,
         {{32867, 1}, {32880, 1}, {32885, 1}, {34864, 1}, {35392, 1}, {34733, 1}, {34734, 1}, {34735, 1},
          {32808, 1}, {32783, 1}, {35251, 1}, {57609, 1}, {34973, 1}, {57607, 1}, {34972, 1}}},
        {"contacts", 35111, TRUE, TRUE, false,
         {{32867, 0}, {32880, 0}, {32885, 0}, {34864, 0}, {35392, 0}, {34733, 0}, {34734, 0}, {34735, 1},
          {32808, 1}}},
        {"read-only", 35110, TRUE, FALSE, false,
         {{32783, 0}, {35251, 0}, {57609, 0}, {34973, 0}, {57607, 0}, {34972, 0}, {34733, 1}, {32808, 1}}},
        {"print preview", 35110, TRUE, TRUE, true,
         {{32783, 0}, {35251, 0}, {57609, 0}, {34973, 0}, {57607, 1}, {34972, 1}, {32775, 0}}},
    };
    for (const auto& c : cases) {
        m_host.open = c.open;
        m_host.writable = c.writable;
        Command(c.section);
        window.SetPrintPreview(c.preview ? &preview : nullptr);
        for (const auto& [command, enabled] : c.states)
            EXPECT_EQ(StateOf(window, command).enabled, enabled) << c.name << " " << command;
        window.SetPrintPreview(nullptr);
    }
    // Closed: the period commands go off with the connection, the shared rules with the database.
    Command(35110);
    m_host.open = FALSE;
    for (UINT command : {34733u, 34734u, 34735u, 32808u, 32783u, 57607u})
        EXPECT_EQ(StateOf(window, command).enabled, 0) << command;
    preview.DestroyWindow();
}

TEST_F(MainWindowTest, PreviousAndNextTakeTheAlternateStepWithShiftOrIPS)
{
    Open();
    Command(35110);
    Command(35294); // the month view
    const struct {
        int ips;
        bool shift;
        UINT command;
        const char16_t* call;
    } cases[] = {
        {0, false, 34734, u"next 0"},     {0, true, 34734, u"next 1"},     {1, false, 34734, u"next 1"},
        {1, true, 34734, u"next 0"},      {0, false, 34733, u"previous 0"}, {1, false, 34733, u"previous 1"},
    };
    for (const auto& c : cases) {
        WriteProfileInt(u"Calendar\\Month", u"IPS", c.ips);
        HoldShift(c.shift);
        const size_t from = Canvas().m_calls.size();
        Command(c.command);
        EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{c.call}) << c.ips << c.shift << c.command;
    }
    HoldShift(false);
    // "IPS" belongs to the view's own section: the day view's is not the month view's.
    WriteProfileInt(u"Calendar\\Month", u"IPS", 0);
    WriteProfileInt(u"Calendar\\Day", u"IPS", 1);
    const size_t from = Canvas().m_calls.size();
    Command(34734);
    EXPECT_EQ(CallsSince(Canvas(), from), std::vector<CString>{u"next 0"});
    // Outside calendar views nothing moves.
    Command(35111);
    const size_t contacts = Canvas().m_calls.size();
    Command(34734);
    EXPECT_EQ(Canvas().m_calls.size(), contacts);
}

TEST_F(MainWindowTest, MinimizingClosesToTheTrayWithMMTUnlessAPrintPreviewIsShown)
{
    const struct {
        int mmt;
        bool preview;
        bool toTray;
    } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Common", u"MMT", c.mmt);
        CMainWnd& window = Open();
        CWnd preview;
        if (c.preview) {
            ASSERT_TRUE(preview.CreateEx(0, nullptr, u"preview", WS_CHILD, CRect(0, 0, 10, 10), &window, 4321));
            window.SetPrintPreview(&preview);
        }
        window.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Pump();
        EXPECT_EQ((window.GetStateFlags() & mainwnd::kClosingToTray) != 0, c.toTray) << c.mmt << c.preview;
        if (c.toTray)
            EXPECT_FALSE(window.GetSafeHwnd() && ::IsWindowVisible(window.GetSafeHwnd())) << c.mmt;
        else
            EXPECT_TRUE(::IsIconic(window.GetSafeHwnd())) << c.mmt << c.preview;
        if (window.GetSafeHwnd())
            window.SetPrintPreview(nullptr);
        if (preview.GetSafeHwnd())
            preview.DestroyWindow();
        if (window.GetSafeHwnd())
            window.DestroyWindow();
    }
}
