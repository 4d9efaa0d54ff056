// The themed date field: the locale's order, digits typed into its fields, DTN_CLOSEUP when a date
// was committed, and its drop-down calendar (a small stand-in pop-up that tells the field as the
// program's month calendar does).
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/base/LocaleData.h"
#include "platform/window/Display.h"
#include "platform/window/KeyboardInput.h"
#include "controls/Themes.h"
#include "ui/controls/CComboBtn.h"
#include "ui/controls/CCustomDateTimeCtrl.h"

#include <memory>
#include <string>

using namespace themedtest;

namespace {
// The frame's notes are counted by this id, so every field that Make creates uses it.
constexpr UINT kDateId = 901;

// A pop-up of 200 x 160 that stands in for the month calendar: it keeps the date it was given and
// tells its parent what a test makes it say.
class CStandInCalendar : public IDatePickerPopup {
public:
    explicit CStandInCalendar(HWND field)
    {
        // Made without WS_VISIBLE, so the window shows only once the field opens it; the tests
        // read that with IsWindowVisible. The field's window is its owner.
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, u"Static", u"", WS_POPUP, 0, 0, 200, 160, field, nullptr, nullptr,
                                   nullptr);
        // For a pop-up the menu argument of CreateWindowExW is a menu and not a child id, so the
        // id is set afterwards.
        SetWindowLongPtrW(m_window, GWLP_ID, LONG_PTR(kDatePickerId));
        m_field = field;
    }
    HWND GetHwnd() const override { return m_window; }
    // Only records the date, so a test can see what the field passed on when it opened the
    // calendar.
    BOOL SetDate(const COleDateTime& date) override
    {
        given = date;
        return TRUE;
    }
    // Sends the notification as the calendar would. SendMessageW returns only after the field has
    // handled it, so the record may live on the stack and a test can check the outcome at once.
    void Tell(UINT code, const COleDateTime& date)
    {
        NMDATEPICK record{{m_window, kDatePickerId, code}, DATE(date)};
        SendMessageW(m_field, WM_NOTIFY, kDatePickerId, reinterpret_cast<LPARAM>(&record));
    }
    COleDateTime given;

private:
    HWND m_window = nullptr;
    HWND m_field = nullptr;
};

class DateFieldTest : public ThemedControlsTest {
protected:
    void TearDown() override
    {
        // The field goes first, while the frame it sits on and the settings below are still in
        // place. The factory is then removed because it captured this fixture.
        m_field.reset();
        SetDatePickerFactory(nullptr);
        platform::SetUserLocaleOverride("");
        SetDisplayMonitors({});
        ThemedControlsTest::TearDown();
    }
    // Makes the one field of the test. A second call destroys the field before it, so a reference
    // from an earlier call must not be used any more. With handColors false the field has to find
    // its colours by itself.
    CCustomDateTimeCtrl& Make(DWORD style = 0, int top = 10, bool handColors = true)
    {
        m_field = std::make_unique<CCustomDateTimeCtrl>();
        EXPECT_TRUE(m_field->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, RECT{10, top, 170, top + 24}, &m_frame, kDateId));
        if (handColors)
            m_field->SetColors(Colors());
        // Drops whatever was noted during creation, so that CloseUps counts from here.
        m_frame.notes.clear();
        return *m_field;
    }
    // Has to run before a test opens the calendar. The unique_ptr goes to the caller of the
    // factory; m_calendar only looks on, and holds the calendar made last.
    void InstallCalendar()
    {
        SetDatePickerFactory([this](HWND field, BOOL, BOOL) {
            auto calendar = std::make_unique<CStandInCalendar>(field);
            m_calendar = calendar.get();
            return std::unique_ptr<IDatePickerPopup>(std::move(calendar));
        });
    }
    int CloseUps() const { return m_frame.CountNotify(kDateId, DTN_CLOSEUP); }
    std::unique_ptr<CCustomDateTimeCtrl> m_field;
    CStandInCalendar* m_calendar = nullptr;
};
} // namespace

// The first field is the day only where the locale writes the day first: "31" typed into it is
// taken there and is no month elsewhere.
TEST_F(DateFieldTest, TheFieldsFollowTheLocalesOrder)
{
    const struct {
        const char* locale;
        bool dayFirst;
    } rows[] = {{"en-GB", true}, {"en-US", false}, {"ja-JP", false}};
    for (const auto& row : rows) {
        // Set before Make, so the field is created under the locale being tested.
        platform::SetUserLocaleOverride(row.locale);
        CCustomDateTimeCtrl& field = Make();
        EXPECT_EQ(field.IsDayFirst() != FALSE, row.dayFirst) << row.locale;
        field.SetDateTime(COleDateTime(2024, 3, 14, 9, 30, 0));
        // The last date is kept without its time of day: 9:30 becomes midnight.
        EXPECT_EQ(field.GetLastDate(), COleDateTime(2024, 3, 14, 0, 0, 0));
        field.SetFocus();
        field.SendMessage(WM_KEYDOWN, '3');
        field.SendMessage(WM_KEYDOWN, '1');
        // Where the day comes first, 31 completes it and nothing is pending. In the other two
        // locales the 3 is used up and only the 1 still waits.
        EXPECT_EQ(field.GetTypedDigits(), CString(row.dayFirst ? u"" : u"1")) << row.locale;
    }
}

TEST_F(DateFieldTest, DigitsThatMakeNoMonthLeaveTheLastOnePending)
{
    platform::SetUserLocaleOverride("en-US");
    CCustomDateTimeCtrl& field = Make();
    field.SetDateTime(COleDateTime(2024, 3, 14, 0, 0, 0));
    field.SetFocus();
    ASSERT_EQ(field.GetCurrentField(), 0);
    field.SendMessage(WM_KEYDOWN, '1');
    EXPECT_EQ(field.GetTypedDigits(), CString(u"1"));
    field.SendMessage(WM_KEYDOWN, '3');
    // 13 is no month, so the 1 is dropped and the 3 starts a new entry; it is not refused.
    EXPECT_EQ(field.GetTypedDigits(), CString(u"3"));
    field.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(field.GetCurrentField(), 1);
    // Moving to another field ends the entry, so the pending 3 does not run on into the day.
    EXPECT_TRUE(field.GetTypedDigits().IsEmpty());
    field.SendMessage(WM_KEYDOWN, '3');
    field.SendMessage(WM_KEYDOWN, '1');
    EXPECT_TRUE(field.GetTypedDigits().IsEmpty()) << "31 is a day";
    field.SendMessage(WM_KEYDOWN, VK_RIGHT);
    // From the day (1) to the year (2) and round to the month (0); the left key then wraps the
    // other way.
    field.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(field.GetCurrentField(), 0) << "after the year the first field";
    field.SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(field.GetCurrentField(), 2);
}

TEST_F(DateFieldTest, LeavingAfterAKeyboardChangeReportsOnceAndUnchangedNothing)
{
    CCustomDateTimeCtrl& field = Make();
    field.SetDateTime(COleDateTime(2024, 3, 14, 0, 0, 0));
    field.SetFocus();
    ::SetFocus(m_frame.m_hWnd);
    // Gaining and losing the focus alone is no change and reports nothing.
    EXPECT_EQ(CloseUps(), 0);
    field.SetFocus();
    field.SendMessage(WM_KEYDOWN, VK_UP);
    ::SetFocus(m_frame.m_hWnd);
    EXPECT_EQ(CloseUps(), 1);
    field.SetFocus();
    ::SetFocus(m_frame.m_hWnd);
    // The count stays at 1: the change was reported on the first leaving, and a second visit
    // without a key does not repeat it.
    EXPECT_EQ(CloseUps(), 1);
}

TEST_F(DateFieldTest, WithoutADateTheFieldShowsTheLastDateGreyWithAnEmptyBox)
{
    CCustomDateTimeCtrl& field = Make(DTS_SHOWNONE);
    field.SetDateTime(COleDateTime(2024, 3, 14, 0, 0, 0));
    field.SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    COleDateTime date;
    // GetTime succeeds even without a date; the null status in the result is what tells it.
    ASSERT_TRUE(field.GetTime(date));
    EXPECT_EQ(date.GetStatus(), COleDateTime::null);
    // No part of the date is current while there is none.
    EXPECT_EQ(field.GetCurrentField(), -1);
    // Some pixel of the field's text shows in the disabled text colour, none in the normal one.
    int greyPixels = 0, normalPixels = 0;
    // Covers x 20 to 139 and y 4 to 19 of the 160 by 24 field, clear of its edges. Only exact
    // matches count, so blended pixels at the edges of letters fall in neither sum.
    for (int x = 20; x < 140; ++x)
        for (int y = 4; y < 20; ++y) {
            const COLORREF p = Pixel(field, x, y);
            greyPixels += p == Colors()->textDisabled ? 1 : 0;
            normalPixels += p == Colors()->text ? 1 : 0;
        }
    EXPECT_GT(greyPixels, 0);
    EXPECT_EQ(normalPixels, 0);
}

TEST_F(DateFieldTest, WithoutACalendarOpeningDoesNothing)
{
    CCustomDateTimeCtrl& field = Make();
    field.SetFocus();
    // No factory is installed in this test, so the key finds nothing to open.
    field.SendMessage(WM_KEYDOWN, VK_F4);
    EXPECT_EQ(field.GetCalendar(), nullptr);
    EXPECT_FALSE(IsDatePickerOpen());
}

TEST_F(DateFieldTest, TheCalendarsChoiceIsReportedAndItsCancelIsNot)
{
    InstallCalendar();
    CCustomDateTimeCtrl& field = Make();
    field.SetDateTime(COleDateTime(2024, 3, 14, 0, 0, 0));
    field.SetFocus();
    // Alt+Down arrives as a system key with the Alt bit in its lParam; F4 below is the other way
    // to open the calendar.
    field.SendMessage(WM_SYSKEYDOWN, VK_DOWN, KF_ALTDOWN_LPARAM);
    ASSERT_NE(m_calendar, nullptr);
    EXPECT_EQ(m_calendar->given, COleDateTime(2024, 3, 14, 0, 0, 0));
    EXPECT_TRUE(IsWindowVisible(m_calendar->GetHwnd()));
    EXPECT_TRUE(IsDatePickerOpen());

    m_calendar->Tell(kDatePickerChoosing, COleDateTime(2024, 3, 20, 0, 0, 0));
    // Choosing followed by a cancel must leave no report. The pop-up is hidden but still exists,
    // as the next lines ask for its window.
    m_calendar->Tell(kDatePickerCancelled, COleDateTime(2024, 3, 20, 0, 0, 0));
    EXPECT_FALSE(IsWindowVisible(m_calendar->GetHwnd()));
    EXPECT_FALSE(IsDatePickerOpen());
    EXPECT_EQ(CloseUps(), 0);

    field.SendMessage(WM_KEYDOWN, VK_F4);
    m_calendar->Tell(kDatePickerChosen, COleDateTime(2024, 4, 2, 15, 0, 0));
    // The first report since Make, so the cancelled round before it added none.
    EXPECT_EQ(CloseUps(), 1);
    COleDateTime date;
    ASSERT_TRUE(field.GetTime(date));
    EXPECT_EQ(date.GetMonth(), 4);
    EXPECT_EQ(date.GetDay(), 2);
    // The calendar named 15:00, but the last date again holds only the day.
    EXPECT_EQ(field.GetLastDate(), COleDateTime(2024, 4, 2, 0, 0, 0));
    EXPECT_EQ(GetFocus(), field.m_hWnd);
}

TEST_F(DateFieldTest, TheCalendarOpensAboveAFieldNearTheBottomOfTheScreen)
{
    // A screen 768 high whose work area ends at 740, as with a taskbar at the bottom.
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 740}, true}});
    InstallCalendar();
    m_frame.MoveWindow(RECT{300, 400, 720, 720});
    // The frame's top is 400, so a field at 280 starts at 680 or lower and ends at 704 or lower. A
    // calendar 160 high below it would reach at least 864, past the work area's 740, so it has to
    // open upwards, with its right edge on the field's.
    CCustomDateTimeCtrl& field = Make(0, 280);
    field.SendMessage(WM_KEYDOWN, VK_F4);
    ASSERT_NE(m_calendar, nullptr);
    RECT f, c;
    field.GetWindowRect(&f);
    GetWindowRect(m_calendar->GetHwnd(), &c);
    EXPECT_EQ(c.bottom, f.top);
    EXPECT_EQ(c.right, f.right);
    m_calendar->Tell(kDatePickerCancelled, COleDateTime(2024, 4, 2, 0, 0, 0));
}

// A field whose window hands it no colours (the export wizard's date range) reads in the dark theme:
// its date in the theme's text colour and no white button (it was black text beside a white box).
TEST_F(DateFieldTest, AFieldGivenNoColoursTakesTheDialogsDarkTheme)
{
    CCustomDateTimeCtrl& field = Make(DTS_SHOWNONE, 10, false);
    field.SetDateTime(COleDateTime(2026, 12, 19, 0, 0, 0));
    int text = 0, white = 0;
    // Leaves out the outermost pixels, so the border's colour cannot count as text or as white.
    for (int x = 2; x < 158; ++x)
        for (int y = 3; y < 21; ++y) {
            const COLORREF p = Pixel(field, x, y);
            text += p == Colors()->text ? 1 : 0;
            white += p == RGB(255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT(text, 20) << "the date in the theme's text colour";
    EXPECT_EQ(white, 0) << "no white box in the dark field";
}

// A drop button that was handed no colours fills itself with the theme's field, not a white square.
TEST_F(DateFieldTest, ADropButtonGivenNoColoursFillsWithTheThemesField)
{
    CComboBtn button;
    ASSERT_TRUE(button.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 34}, &m_frame, 902));
    // A point near the corner of the 20 by 24 button, where the plain fill shows and not the
    // arrow.
    EXPECT_EQ(Pixel(button, 2, 2), GetThemePartColors().field);
    button.DestroyWindow();
}
