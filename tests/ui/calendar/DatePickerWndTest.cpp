// The date fields' drop-down calendar: the keys that move its focus and tell the field, the keys and
// clicks that choose or cancel (a cancel gives back the date it opened with, a click outside today),
// and the focus loss that cancels.
#include "ui/calendar/DatePickerTestHost.h"

#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "ui/calendar/CDatePickerWnd.h"
#include "ui/controls/CCustomDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pickertest;

namespace {

// Here the drop-down window itself is under test, owned by m_field, which stands in for a date
// field and records what it is told. Keys are sent straight to the picker's window. SetDate sets
// the date and makes it the opening date that a cancel gives back, so the tests call it again
// before each new round.
class DatePickerWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter(&m_boxes);
        ASSERT_TRUE(m_field.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 130}, nullptr, 0));
        ASSERT_TRUE(m_picker.Create(m_field.m_hWnd, FALSE, TRUE));
    }
    void TearDown() override
    {
        // The picker goes first, while the window it notifies still exists.
        m_picker.DestroyWindow();
        m_field.DestroyWindow();
        SetMessageBoxPresenter(nullptr);
    }
    // The message is sent and not posted, so the notifications are in m_field.told when this
    // returns. With Alt held, Windows delivers keys as WM_SYSKEYDOWN, and the picker has to handle
    // both.
    void Key(UINT key, bool alt = false) { ::SendMessageW(m_picker.m_hWnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0); }
    // Valid only after a notification has come in; an empty list has no last entry.
    const Told& Last() { return m_field.told.back(); }

    testsupport::TempHome m_home;
    ScopedCoreOptions m_options{[](CCoreOptions& o) { o.firstDayOfWeek = 0; }};
    eventtest::ScopedClock m_clock{2027, 1, 20};
    CScriptedMessageBoxPresenter m_boxes;
    CNotifySink m_field;
    CDatePickerWnd m_picker;
};

} // namespace

TEST_F(DatePickerWnd, PageDownKeepsTheDayWhereTheMonthHasIt)
{
    RECT window;
    ::GetWindowRect(m_picker.m_hWnd, &window);
    const SIZE block = m_picker.GetEngine().GetMonthSize();
    EXPECT_GE(window.right - window.left, block.cx) << "one month block with its margins";
    EXPECT_EQ(m_picker.GetEngine().GetMonthCount(), 1);

    // The 31st is cut to the last day of February: the 28th in 2027 and the 29th in the leap year
    // 2028.
    for (const auto& [opened, expected] : {std::pair{DateOf(2027, 1, 31), DateOf(2027, 2, 28)}, std::pair{DateOf(2028, 1, 31), DateOf(2028, 2, 29)}}) {
        m_field.told.clear();
        m_picker.SetDate(opened);
        EXPECT_EQ(m_picker.GetDate(), opened);
        Key(VK_NEXT);
        // One entry, which comes from the key: SetDate itself tells the field nothing.
        ASSERT_EQ(m_field.told.size(), 1u);
        EXPECT_EQ(Last().code, UINT(kDatePickerChoosing));
        EXPECT_EQ(Last().action, datepick::kActionPagedForward);
        EXPECT_EQ(Last().date, expected);
        EXPECT_EQ(m_picker.GetEngine().GetFirstMonth(), DateOf(expected.GetYear(), 2, 1));
    }
    Key(VK_SUBTRACT);
    EXPECT_EQ(Last().action, datepick::kActionPagedBack);
    // The cut day is not remembered: from 29 February the focus goes back to 29 January, not to
    // the 31st it came from.
    EXPECT_EQ(Last().date, DateOf(2028, 1, 29));
    Key(VK_LEFT);
    EXPECT_EQ(Last().action, datepick::kActionKeyBack);
    EXPECT_EQ(Last().date, DateOf(2028, 1, 28));
    Key(VK_DOWN);
    EXPECT_EQ(Last().action, datepick::kActionKeyForward);
    // Down moves by a week, from 28 January into the next month.
    EXPECT_EQ(Last().date, DateOf(2028, 2, 4));
}

TEST_F(DatePickerWnd, CancelKeysGiveBackTheOpeningDateAndEnterChooses)
{
    // Alt+Up closes like Escape and Tab, so the flag picks the message that the key is sent with.
    for (const auto& [key, alt] : {std::pair{UINT(VK_ESCAPE), false}, std::pair{UINT(VK_TAB), false}, std::pair{UINT(VK_UP), true}}) {
        m_field.told.clear();
        m_picker.SetDate(DateOf(2027, 3, 10));
        // Moves the focus to 11 March first. Otherwise the opening date and the focused date would
        // be the same and the cancel would prove nothing.
        Key(VK_RIGHT);
        Key(key, alt);
        // The first entry is the arrow key's move, the second the cancel.
        ASSERT_EQ(m_field.told.size(), 2u) << key;
        EXPECT_EQ(Last().code, UINT(kDatePickerCancelled)) << key;
        EXPECT_EQ(Last().action, datepick::kActionCancel);
        EXPECT_EQ(Last().date, DateOf(2027, 3, 10)) << key;
    }
    Key(VK_DOWN, true);
    EXPECT_EQ(m_field.told.size(), 2u) << "Alt+Down does nothing";

    m_field.told.clear();
    m_picker.SetDate(DateOf(2027, 3, 10));
    Key(VK_RIGHT);
    Key(VK_RETURN);
    ASSERT_EQ(m_field.told.size(), 2u);
    EXPECT_EQ(Last().code, UINT(kDatePickerChosen));
    EXPECT_EQ(Last().action, datepick::kActionChosen);
    // The same steps as above but ended with Enter, which gives the moved date and not the opening
    // one.
    EXPECT_EQ(Last().date, DateOf(2027, 3, 11));
}

TEST_F(DatePickerWnd, AClickOutsideCancelsWithTodayAndLosingTheFocusCancels)
{
    m_picker.SetDate(DateOf(2027, 3, 10));
    ::SendMessageW(m_picker.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(-20), WORD(-20)));
    // The press alone cancels; no release is sent.
    ASSERT_EQ(m_field.told.size(), 1u);
    EXPECT_EQ(Last().code, UINT(kDatePickerCancelled));
    // Unlike the cancel keys, this does not give back 10 March.
    EXPECT_EQ(Last().date, DateOf(2027, 1, 20)) << "today";

    // Pressing the today band chooses today.
    m_field.told.clear();
    RECT band;
    m_picker.GetEngine().GetTodayBandRect(band);
    // The point lies 3 pixels above the band's bottom edge. Press and release use the same one, as
    // a choice needs both.
    const LPARAM inBand = MAKELPARAM(WORD((band.left + band.right) / 2), WORD(band.bottom - 3));
    ::SendMessageW(m_picker.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, inBand);
    ::SendMessageW(m_picker.m_hWnd, WM_LBUTTONUP, 0, inBand);
    ASSERT_EQ(m_field.told.size(), 1u);
    EXPECT_EQ(Last().code, UINT(kDatePickerChosen));
    EXPECT_EQ(Last().date, DateOf(2027, 1, 20));

    // Shown and focused, then the focus goes elsewhere: a cancel with the opening date.
    m_field.told.clear();
    // Sets the opening date anew, since the clicks above ended with today.
    m_picker.SetDate(DateOf(2027, 3, 10));
    ::ShowWindow(m_picker.m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_picker.m_hWnd);
    ::SetFocus(m_field.m_hWnd);
    // Losing the focus tells the field once, without any key or click.
    ASSERT_EQ(m_field.told.size(), 1u);
    EXPECT_EQ(Last().code, UINT(kDatePickerCancelled));
    EXPECT_EQ(Last().date, DateOf(2027, 3, 10));
}

TEST_F(DatePickerWnd, TheDateFieldDropsThisCalendarDownAndTakesItsDates)
{
    // The factory is shared state of the process. It has to be in place before the field opens its
    // calendar, and it is taken out again at the end for the tests that follow.
    InstallDatePickerFactory();
    {
        CCustomDateTimeCtrl field;
        ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 5, 200, 27}, &m_field, 901));
        field.SetDateTime(DateOf(2027, 1, 31));
        field.OpenCalendar();
        // The cast proves that the installed factory made the drop-down and not some other
        // calendar.
        auto* calendar = dynamic_cast<CDatePickerWnd*>(field.GetCalendar());
        ASSERT_TRUE(calendar) << "the calendar library's drop-down";
        EXPECT_TRUE(::IsWindowVisible(calendar->m_hWnd));
        EXPECT_EQ(calendar->GetDate(), DateOf(2027, 1, 31));
        ::SendMessageW(calendar->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
        COleDateTime shown;
        field.GetTime(shown);
        // Page Down moved 31 January to 28 February, and the field shows it before anything is
        // chosen.
        EXPECT_EQ(shown, DateOf(2027, 2, 28)) << "the field follows the focus while choosing";
        ::SendMessageW(calendar->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
        // The calendar is hidden, and its pointer is still used here after the close.
        EXPECT_FALSE(::IsWindowVisible(calendar->m_hWnd)) << "Enter chooses and closes";
        field.GetTime(shown);
        EXPECT_EQ(shown, DateOf(2027, 2, 28));
        // The window goes before its C++ object leaves the scope, and both before the factory is
        // removed.
        field.DestroyWindow();
    }
    SetDatePickerFactory(nullptr);
}
