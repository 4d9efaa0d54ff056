// The insert date and time dialog: its lines per clock, the default line from "IDT", Set As Default,
// OK formatting the moment of OK (a test clock across midnight), and its picture at 96 and 144 DPI in
// the white and the dark theme.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/ControlMessages.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowPaint.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/controls/CInsertDateTimeDlg.h"

using namespace themedtest;

namespace {

// Runs the script's steps while the dialog waits in its modal loop.
class CScriptedDateTimeDlg : public CInsertDateTimeDlg {
public:
    using CInsertDateTimeDlg::CInsertDateTimeDlg;
    // Run adds the one step that each test executes, and WindowProc advances the script on idle
    // messages, so the step sees a fully created dialog.
    testsupport::CKeyScript script;
    std::vector<CString> lines;
    // Starts at -2 because LB_GETCURSEL answers -1 (LB_ERR) for a list without a selection; a run
    // that never reached its step stays distinguishable from that.
    int selected = -2;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The modal loop sends this message when its queue has run dry, so a step never overtakes
        // messages still waiting there. The message goes to the script alone, and the 0 asks for
        // no further idle rounds.
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return CInsertDateTimeDlg::WindowProc(message, wParam, lParam);
    }
};

HWND ListOf(const CWnd& dialog)
{
    return ::GetDlgItem(dialog.m_hWnd, IDC_DATE_TIME_FORMATS);
}

// Reads the list by window messages, so it must run while the dialog's window exists; Run calls it
// from inside the modal loop and keeps the copy.
std::vector<CString> LinesOf(const CWnd& dialog)
{
    std::vector<CString> lines;
    const HWND list = ListOf(dialog);
    const int count = int(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so a line has to fit into 255 characters plus the
        // terminator.
        char16_t text[256] = {};
        ::SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

// UTC ticks of a local moment (the test's zone is UTC).
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second)
{
    // The third field is the day of the week, which SystemTimeToFileTime ignores, hence the 0
    // between month and day.
    SYSTEMTIME st{WORD(year), WORD(month), 0, WORD(day), WORD(hour), WORD(minute), WORD(second), 0};
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return platform::FileTimeToTicks(ft);
}

// Message box presenter, clock, locale and time zone are settings outside the dialog that outlive
// a test, so SetUp and TearDown bracket them around each one.
class InsertDateTimeDlgTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        m_previous = SetMessageBoxPresenter(&m_boxes);
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ; with UTC in force, the hour given to TicksOf is
        // also the hour the dialog shows.
        tzset();
    }
    void TearDown() override
    {
        // A test clock can refer to a local variable of its test, as the midnight test's does, and
        // that variable is gone by now; the clock is therefore dropped first.
        platform::SetTestClock({});
        platform::SetUserLocaleOverride("");
        platform::SetCrtTimeLocale("C");
        SetMessageBoxPresenter(m_previous);
        ThemedControlsTest::TearDown();
    }
    // The locale, with the program's time format built from it (24-hour forced when asked).
    void UseLocale(const char* name, bool force24Hour)
    {
        platform::SetUserLocaleOverride(name);
        m_options.Change([force24Hour](CCoreOptions& options) { options.use24HourClock = force24Hour ? 1 : 0; });
        // Comes last because the formats are built from the locale and the 24-hour option set just
        // above; in the other order the dialog would show those of the previous case.
        InitDateTimeFormats();
    }
    // Opens the dialog and runs the steps; then Cancel closes it unless the steps closed it (closes).
    int Run(CScriptedDateTimeDlg& dialog, std::function<void(CScriptedDateTimeDlg&)> steps, bool closes = false)
    {
        // The step holds the dialog by reference, which works because DoModal below runs it before
        // Run returns. Lines and selection are copied before the test's own steps, so they show
        // the dialog as it opened, whatever the steps change later.
        dialog.script.Check([&dialog, steps, closes] {
            dialog.lines = LinesOf(dialog);
            dialog.selected = int(::SendMessageW(ListOf(dialog), LB_GETCURSEL, 0, 0));
            steps(dialog);
            // With closes set, the steps have already ended the dialog with a result of their own,
            // and a Cancel must not follow.
            if (!closes)
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
        return int(dialog.DoModal());
    }

    CScriptedMessageBoxPresenter m_boxes;
    IMessageBoxPresenter* m_previous = nullptr;
    ScopedCoreOptions m_options;
};

} // namespace

TEST_F(InsertDateTimeDlgTest, SixLinesOnA24HourClockEightOnA12HourOne)
{
    platform::SetTestClock([] { return TicksOf(2031, 7, 4, 15, 5, 9); });
    // Only en_US without the forced option counts as a 12-hour clock and gets eight lines; forcing
    // 24 hours, or a locale that already uses them, gives six.
    const struct {
        const char* locale;
        bool force24;
        size_t lines;
    } cases[] = {{"en_US", false, 8}, {"en_US", true, 6}, {"de_DE", false, 6}, {"en_GB", false, 6}};
    for (const auto& c : cases) {
        UseLocale(c.locale, c.force24);
        CScriptedDateTimeDlg dialog(&m_frame);
        Run(dialog, [](CScriptedDateTimeDlg&) {});
        // Stops the test on a wrong count, since the checks below index into the vector.
        ASSERT_EQ(dialog.lines.size(), c.lines) << c.locale << c.force24;
        // Every line shows the one moment; the last two of a 12-hour clock in 24-hour form.
        EXPECT_NE(dialog.lines[5].Find(u"05"), -1) << c.locale;
        if (c.lines == 8) {
            EXPECT_EQ(dialog.lines[6], CString(u"15:05"));
            EXPECT_EQ(dialog.lines[7], CString(u"15:05:09"));
            EXPECT_NE(dialog.lines[4].Find(u"PM"), -1) << CStringA(dialog.lines[4]).GetString();
        }
    }
}

TEST_F(InsertDateTimeDlgTest, TheStoredDefaultSelectsItsLineWithinTheList)
{
    const struct {
        bool force24;
        int stored; // 999: none
        int selected;
    } cases[] = {{true, 999, 0}, {true, 3, 3}, {true, 7, 5}, {true, -1, 0}, {false, 7, 7}, {false, 20, 7}};
    for (const auto& c : cases) {
        UseLocale("en_US", c.force24);
        // Writing a null string deletes the entry, so this case opens the dialog with no stored
        // default at all.
        if (c.stored == 999)
            WriteProfileString(u"Common", u"IDT", nullptr);
        else
            WriteProfileInt(u"Common", u"IDT", c.stored);
        CScriptedDateTimeDlg dialog(&m_frame);
        Run(dialog, [](CScriptedDateTimeDlg&) {});
        EXPECT_EQ(dialog.selected, c.selected) << c.force24 << " " << c.stored;
    }
}

TEST_F(InsertDateTimeDlgTest, SetAsDefaultStoresTheLineOrBeepsWithoutOne)
{
    UseLocale("en_US", true);
    // Starts from a value other than 4, so the 4 read back below can only come from the button.
    WriteProfileInt(u"Common", u"IDT", 0);
    CScriptedDateTimeDlg dialog(&m_frame);
    Run(dialog, [](CScriptedDateTimeDlg& d) {
        ::SendMessageW(ListOf(d), LB_SETCURSEL, 4, 0);
        ::SendMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DATE_TIME_SET_DEFAULT, BN_CLICKED), 0);
    });
    EXPECT_EQ(GetProfileInt(u"Common", u"IDT", 0), 4u);
    EXPECT_TRUE(m_boxes.Beeps().empty());

    CScriptedDateTimeDlg none(&m_frame);
    // Selecting -1 clears the list's selection, which the dialog had set on opening. Neither
    // command closes the dialog, so Run's Cancel does.
    Run(none, [](CScriptedDateTimeDlg& d) {
        ::SendMessageW(ListOf(d), LB_SETCURSEL, WPARAM(-1), 0);
        ::SendMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DATE_TIME_SET_DEFAULT, BN_CLICKED), 0);
        // OK without a line beeps too and keeps the dialog open.
        ::SendMessageW(d.m_hWnd, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(::IsWindow(d.m_hWnd));
    });
    // Still the 4 stored by the first dialog: the button without a line writes nothing.
    EXPECT_EQ(GetProfileInt(u"Common", u"IDT", 0), 4u);
    // One beep from Set As Default and one from OK; the first dialog added none, as checked above.
    EXPECT_EQ(m_boxes.Beeps().size(), 2u);
}

// The dialog opened before midnight inserts the day of OK, and the text ends with one blank.
TEST_F(InsertDateTimeDlgTest, OKFormatsTheMomentOfOKAndEndsWithOneBlank)
{
    UseLocale("en_US", true);
    int64_t now = TicksOf(2031, 12, 31, 23, 59, 50);
    platform::SetTestClock([&now] { return now; });
    const struct {
        int line;
        bool doubleClick;
        const char16_t* shown;
        const char16_t* inserted;
    } cases[] = {
        {0, false, u"12/31/2031", u"1/1/2032 "},
        {5, true, u"11:59:50 PM", u"12:00:05 AM "},
    };
    for (const auto& c : cases) {
        // The step of the previous case moved the clock past midnight, so it is set back before
        // the next dialog opens.
        now = TicksOf(2031, 12, 31, 23, 59, 50);
        WriteProfileInt(u"Common", u"IDT", c.line);
        CScriptedDateTimeDlg dialog(&m_frame);
        const int result = Run(dialog, [&](CScriptedDateTimeDlg& d) {
            // Run has already copied the lines, so the clock moves between showing and inserting.
            // A result taken from the displayed text would keep the old day and fail.
            now = TicksOf(2032, 1, 1, 0, 0, 5);
            // A double click on a line has to end the dialog just as OK does, with IDOK and a
            // freshly formatted text.
            if (c.doubleClick)
                ::SendMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DATE_TIME_FORMATS, LBN_DBLCLK),
                               reinterpret_cast<LPARAM>(ListOf(d)));
            else
                ::SendMessageW(d.m_hWnd, WM_COMMAND, IDOK, 0);
        }, true);
        EXPECT_EQ(result, IDOK) << c.line;
        EXPECT_NE(dialog.lines[size_t(c.line)].Find(c.shown), -1)
            << c.line << " " << CStringA(dialog.lines[size_t(c.line)]).GetString();
        EXPECT_NE(dialog.GetResult().Find(c.inserted), -1) << c.line << " " << CStringA(dialog.GetResult()).GetString();
        // The last character is a blank but the last two are not both blanks, which together means
        // exactly one.
        EXPECT_EQ(dialog.GetResult().Right(1), CString(u" "));
        EXPECT_NE(dialog.GetResult().Right(2), CString(u"  "));
    }
}

// The dialog with six and with eight lines, white and dark, at 96 and 144 DPI.
TEST_F(InsertDateTimeDlgTest, PicturesOfBothClocksThemesAndDensities)
{
    // A fixed moment keeps the text in the pictures the same from run to run.
    platform::SetTestClock([] { return TicksOf(2031, 3, 14, 16, 45, 30); });
    const struct {
        const char* name;
        COLORREF base;
    } themes[] = {{"white", 0xFFFFFF}, {"dark", 0}};
    for (const auto& theme : themes)
        for (int dpi : {96, 144})
            for (bool force24 : {true, false}) {
                // Theme, density, monitor and formats are all set before the dialog is created, so
                // it is built with them instead of having to follow a change.
                ApplyTheme(theme.base);
                SetScreenDpi(dpi, dpi);
                SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1600, 1200}, RECT{0, 0, 1600, 1200}, true}});
                UseLocale("en_US", force24);
                WriteProfileInt(u"Common", u"IDT", 2);
                CScriptedDateTimeDlg dialog(&m_frame);
                // The name carries the case, for example commands-insert-date-time-6-white-96.png,
                // so the eight combinations do not overwrite each other.
                const std::string path = testsupport::LookPath(
                    std::string("mainframe/commands-insert-date-time-") + (force24 ? "6" : "8") + "-" + theme.name +
                    "-" + std::to_string(dpi) + ".png");
                Run(dialog, [&](CScriptedDateTimeDlg& d) {
                    ::RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                    // Rendered inside the step, while the window still exists; the redraw before
                    // it has painted the dialog and its child controls at once.
                    EXPECT_TRUE(testsupport::RenderWindowToPng(d.m_hWnd, path));
                });
                EXPECT_EQ(dialog.lines.size(), force24 ? 6u : 8u);
            }
    // This fixture's own TearDown does not touch monitors or DPI, so the test puts them back
    // itself.
    SetDisplayMonitors({});
    SetScreenDpi(96, 96);
}
