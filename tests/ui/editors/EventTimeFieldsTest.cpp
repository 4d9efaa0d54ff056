// The event page's time fields on a page laid out like the event page, in a fixed computer zone with the
// program's zone list and a fixed clock: all-day events shown and stored, the end-before-start refusal,
// the All day event switch both ways, typed durations, linked and separate zones, the compact zone
// layout and relative times.
#include "ui/editors/CEventTimeFields.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/DateTimeControl.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "framework/CDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CEventObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "core/windowing/WindowHelpers.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace eventtest;

namespace {

constexpr UINT kHostTemplate = 9101;

// Stands in for the event page: it is the dialog that holds the controls and also the owner the
// fields call back. Commands and notifications go to the fields first, and the fields report
// changes through the owner methods, which only record them or return fixed answers.
class CTimeFieldsHost : public CDialog, public IEventTimeFieldsOwner {
public:
    CTimeFieldsHost(CWnd* parent, const CTimeZoneInfoStorage* zones) : CDialog(kHostTemplate, parent), m_zones(zones)
    {
        // The window classes must be registered before the dialog is created, because a template
        // that names an unknown class cannot be turned into a window.
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS};
        InitCommonControlsEx(&init);
        RegisterDateTimeClass();
        RegisterButtonClass();
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CEventTimeFields::Options options;
        options.workDayStartMinutes = 8 * 60;
        options.newEventAvailability = 1;
        // The controls exist only after the base OnInitDialog, and onLoad may fill the fields only
        // after they are attached. This order must stay.
        fields.Attach(*this, *this, m_zones, options);
        if (onLoad)
            onLoad();
        return TRUE;
    }
    void OnTimesModified() override { ++modified; }
    // Keeps the last duration reported, so a test can check that the owner was told and not only
    // that the field changed.
    void OnDurationShown(const COleDateTimeSpan& duration) override { probeDuration = duration; }
    int GetShowTimeAs() const override { return showTimeAs; }
    void SetShowTimeAs(int value) override { showTimeAs = value; }
    // The length an event gets when the all-day switch is turned off.
    int GetDefaultDurationMinutes() const override { return 30; }
    bool IsSharedWithListedUsers() const override { return false; }

    CEventTimeFields fields;
    testsupport::CKeyScript script;
    // Set by the fixture's Run and called at the end of OnInitDialog, so the times are already
    // shown when the first script step runs.
    std::function<void()> onLoad;
    int modified = 0;
    // Begins as 3, which the all-day test treats as Busy; 1 is Free there.
    int showTimeAs = 3;
    COleDateTimeSpan probeDuration;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The dialog gets only what the fields did not handle, such as the Cancel that ends each
        // run.
        return fields.OnCommand(wParam, lParam) || CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        return fields.OnNotify(reinterpret_cast<const NMHDR*>(lParam)) || CDialog::OnNotify(wParam, lParam, result);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The script advances one step for each idle message of the modal loop, as the test has no
        // other way in while DoModal runs.
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned: the fixture's shared pointer keeps the list alive longer than any host.
    const CTimeZoneInfoStorage* m_zones;
};

// Each test builds a host on this fixture and hands its steps to Run. The zone, the clock and the
// language are fixed, so the times and texts it compares are the same on every computer.
class EventTimeFields : public ::testing::Test {
protected:
    EventTimeFields()
    {
        m_zoneList->Load();
        m_options.Change([&](CCoreOptions& options) { options.timeZones = m_zoneList; });
        m_owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 300});
        // Read in the constructor body, when the members are already built and the zone is set to
        // Berlin.
        m_local = GetCurrentZoneEntry();
    }
    ~EventTimeFields() override { m_owner.DestroyWindow(); }

    // Runs the host with the event's times shown, the steps, then Cancel.
    void Run(CTimeFieldsHost& host, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
             const TIME_ZONE_INFORMATION& startZone, const TIME_ZONE_INFORMATION& endZone,
             const std::function<void()>& steps)
    {
        // Both callbacks capture by reference. That holds because DoModal below returns only after
        // they have run, while the arguments of Run still exist.
        host.onLoad = [&] {
            host.fields.ShowTimes(allDay, start, end, end - start, startZone, endZone, u"", u"", u"", u"", true,
                                  false);
        };
        // Cancel is sent here and not by the steps. A failed ASSERT inside the steps returns only
        // from their own function, so the dialog still closes and the test does not hang.
        host.script.Check([&] {
            steps();
            ::SendMessageW(host.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
        host.DoModal();
    }
    // Joins the day of the date field with the clock time of the time box. The result is what the
    // user reads, in the zone shown, and not UTC as in ReadTimes.
    static COleDateTime Shown(CCustomDateTimeCtrl& date, CCustomComboBoxTimeCtrl& time)
    {
        COleDateTime day, clock;
        EXPECT_TRUE(date.GetTime(day));
        EXPECT_TRUE(time.GetTime(clock));
        return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), clock.GetHour(), clock.GetMinute(), 0);
    }
    // The box is set first and the click sent afterwards, because setting it does not notify the
    // dialog.
    static void SwitchAllDay(CTimeFieldsHost& host, bool on)
    {
        ::CheckDlgButton(host.m_hWnd, CEventTimeFields::kAllDay, on ? BST_CHECKED : BST_UNCHECKED);
        ::SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(CEventTimeFields::kAllDay, BN_CLICKED), 0);
    }
    static void TypeDuration(CTimeFieldsHost& host, const char16_t* text)
    {
        // Changing the text is only typing. CommitText makes the field parse it, as when the user
        // leaves the box.
        host.fields.Duration().GetEdit().SetWindowText(text);
        host.fields.Duration().CommitText();
    }
    static void TypeTime(CCustomComboBoxTimeCtrl& box, const char16_t* text)
    {
        box.GetEdit().SetWindowText(text);
        box.CommitText();
    }
    // Returns the list's own entry, which m_zoneList owns. ASSERT cannot be used in a function
    // that returns a value, so callers check for null before they use it.
    const CTimeZoneInfoItem* Listed(const char* iana, const char16_t* name)
    {
        const CTimeZoneInfoItem* item = m_zoneList->FindByRules(Zone(iana, name));
        EXPECT_NE(item, nullptr) << iana;
        return item;
    }

    testsupport::TempHome m_home;
    ScopedZone m_zone{"Europe/Berlin"};
    ScopedClock m_clock{2027, 4, 19, 10, 0}; // 12:00 in Berlin
    ScopedUsEnglish m_english;
    // Shared with the core options, so the fields and the program look zones up in the same list.
    std::shared_ptr<CTimeZoneInfoStorage> m_zoneList = std::make_shared<CTimeZoneInfoStorage>();
    ScopedCoreOptions m_options;
    struct COwner : CFrameWnd {
        // The frame lives inside the fixture and must not delete itself when its window goes.
        COwner() { m_bAutoDelete = FALSE; }
    } m_owner;
    EventZone m_local;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after m_boxes, which it refers to, so that it is destroyed first.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

TEST_F(EventTimeFields, AnAllDayEventShowsItsLastDayAndIsStoredToTheDayAfter)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    // The end of an all-day event is the midnight after its last day: 22 April 0:00 stands for the
    // three days 19, 20 and 21 April.
    Run(host, TRUE, Date(2027, 4, 19), Date(2027, 4, 22), m_local.record, m_local.record, [&] {
        COleDateTime end;
        ASSERT_TRUE(host.fields.EndDate().GetTime(end));
        EXPECT_EQ(end.GetDay(), 21) << "Wednesday";
        EXPECT_FALSE(host.fields.StartTime().IsWindowEnabled());
        EventFieldTimes times;
        ASSERT_TRUE(host.fields.ReadTimes(times));
        EXPECT_TRUE(times.allDay);
        EXPECT_EQ(Text(times.start), "2027-04-19 00:00:00");
        // ReadTimes adds back the day that the end date field leaves out, so showing and reading
        // give the same end.
        EXPECT_EQ(Text(times.end), "2027-04-22 00:00:00") << "Thursday 00:00";
        EXPECT_EQ(host.fields.GetDuration().GetTotalMinutes(), 3 * 1440);
    });
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// An event without length is valid, and only an end earlier than the start is refused.
TEST_F(EventTimeFields, AnEndAtTheStartIsKeptAndAMinuteEarlierIsRefused)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    Run(host, FALSE, Date(2027, 4, 19, 9), Date(2027, 4, 19, 9), m_local.record, m_local.record, [&] {
        EventFieldTimes times;
        ASSERT_TRUE(host.fields.ReadTimes(times));
        // Berlin is two hours ahead of UTC in April, so 9:00 is read as 7:00.
        EXPECT_EQ(Text(times.start), "2027-04-19 07:00:00") << "UTC";
        EXPECT_EQ(times.end, times.start);
        // 30 December 1899 is day zero of COleDateTime, so this value carries only a clock time.
        // The date field keeps 19 April, and the end becomes 8:59 on that day.
        host.fields.EndTime().SetTime(COleDateTime(1899, 12, 30, 8, 59, 0));
        EXPECT_FALSE(host.fields.ReadTimes(times));
        // After the message the focus is in the field to correct, so the user can type at once.
        EXPECT_EQ(::GetFocus(), host.fields.EndTime().GetEdit().m_hWnd);
    });
    // One box in all: the first ReadTimes, with end and start equal, showed none.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"The end date you entered occurs before the start date."));
}

TEST_F(EventTimeFields, AllDaySwitchesBetweenWholeDaysAndTheDefaultLength)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    // Only three hours long, but past midnight, so the event touches both 19 and 20 April and
    // becomes two whole days.
    Run(host, FALSE, Date(2027, 4, 19, 22), Date(2027, 4, 20, 1), m_local.record, m_local.record, [&] {
        SwitchAllDay(host, true);
        EXPECT_EQ(host.fields.GetDuration().GetTotalMinutes(), 2 * 1440) << "two days";
        EXPECT_EQ(host.showTimeAs, 1) << "Busy became Free";
        EXPECT_FALSE(host.fields.StartTime().IsWindowEnabled());
        SwitchAllDay(host, false);
        // The shown dates stay one day apart, and the default 30 minutes are added: 8:00 on the
        // 19th to 8:30 on the 20th is 1470 minutes. The former 22:00 and 1:00 do not come back.
        EXPECT_EQ(host.fields.GetDuration().GetTotalMinutes(), 1440 + 30);
        EXPECT_EQ(Text(Shown(host.fields.StartDate(), host.fields.StartTime())), "2027-04-19 08:00:00");
        EXPECT_EQ(Text(Shown(host.fields.EndDate(), host.fields.EndTime())), "2027-04-20 08:30:00");
        EXPECT_EQ(host.showTimeAs, 3) << "Busy again: not shared and NSF 1";
        EXPECT_TRUE(host.fields.StartTime().IsWindowEnabled());
    });
}

TEST_F(EventTimeFields, ATypedDurationKeepsAllDayOnlyForWholeDays)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    Run(host, TRUE, Date(2027, 4, 19), Date(2027, 4, 20), m_local.record, m_local.record, [&] {
        TypeDuration(host, u"2 days");
        EXPECT_EQ(::IsDlgButtonChecked(host.m_hWnd, CEventTimeFields::kAllDay), BST_CHECKED);
        COleDateTime end;
        ASSERT_TRUE(host.fields.EndDate().GetTime(end));
        // Two days from 19 April end at midnight on the 21st, and the field shows the last day,
        // the 20th.
        EXPECT_EQ(end.GetDay(), 20) << "the end date one day after the start date";
        EXPECT_EQ(host.probeDuration.GetTotalMinutes(), 2 * 1440);
        // 36 hours are 2160 minutes, not a multiple of 1440. Whole days cannot hold that, so the
        // event becomes a timed one and its time and zone boxes are enabled again.
        TypeDuration(host, u"36 hours");
        EXPECT_EQ(::IsDlgButtonChecked(host.m_hWnd, CEventTimeFields::kAllDay), BST_UNCHECKED);
        EXPECT_TRUE(host.fields.StartTime().IsWindowEnabled());
        EXPECT_TRUE(host.fields.StartZone().IsWindowEnabled());
    });
}

TEST_F(EventTimeFields, LinkedZonesMoveTogetherAndAnotherEndZoneKeepsTheInstant)
{
    const CTimeZoneInfoItem* newYork = Listed("America/New_York", u"Eastern Standard Time");
    const CTimeZoneInfoItem* london = Listed("Europe/London", u"GMT Standard Time");
    ASSERT_TRUE(newYork && london);
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    // 15:00 to 16:00 in Berlin is 09:00 to 10:00 in New York.
    Run(host, FALSE, Date(2027, 4, 19, 15), Date(2027, 4, 19, 16), newYork->m_tzi, newYork->m_tzi, [&] {
        EXPECT_TRUE(host.fields.ZoneFieldsShown()) << "a foreign zone opens with the zone fields shown";
        EXPECT_TRUE(host.fields.ZonesLinked());
        EXPECT_EQ(Text(Shown(host.fields.StartDate(), host.fields.StartTime())), "2027-04-19 09:00:00");
        // The zone is selected from code, and the change message the user's choice would cause is
        // sent after it.
        host.fields.StartZone().SelectZone(london->m_strDisplayName, london->m_tzi);
        ::SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(CEventTimeFields::kStartZone, CBN_SELCHANGE), 0);
        EXPECT_EQ(host.fields.EndZone().GetSelectedZone()->m_strDisplayName, london->m_strDisplayName);
        // With linked zones the clock time wins over the instant: 9:00 in New York was 13:00 UTC,
        // and 9:00 in London is 8:00 UTC.
        EXPECT_EQ(Text(Shown(host.fields.StartDate(), host.fields.StartTime())), "2027-04-19 09:00:00")
            << "the figures stay";
        EXPECT_EQ(Text(Shown(host.fields.EndDate(), host.fields.EndTime())), "2027-04-19 10:00:00");

        // Choosing an end zone of its own breaks the link, and now the instant wins: the end stays
        // at 9:00 UTC and only its figures change.
        host.fields.EndZone().SelectZone(newYork->m_strDisplayName, newYork->m_tzi);
        ::SendMessageW(host.m_hWnd, WM_COMMAND, MAKEWPARAM(CEventTimeFields::kEndZone, CBN_SELCHANGE), 0);
        EXPECT_FALSE(host.fields.ZonesLinked());
        EXPECT_EQ(Text(Shown(host.fields.EndDate(), host.fields.EndTime())), "2027-04-19 05:00:00")
            << "10:00 in London is 05:00 in New York";
        EventFieldTimes times;
        // The end reads 05:00 and the start 09:00, yet this is accepted, because the two are
        // compared as instants and not as the figures shown.
        ASSERT_TRUE(host.fields.ReadTimes(times));
        EXPECT_EQ(Text(times.start), "2027-04-19 08:00:00");
        EXPECT_EQ(Text(times.end), "2027-04-19 09:00:00");
    });
}

TEST_F(EventTimeFields, LocalZonesHideTheZoneFieldsUntilTheLinkIsUsed)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    Run(host, FALSE, Date(2027, 4, 19, 9), Date(2027, 4, 19, 10), m_local.record, m_local.record, [&] {
        // Both zones are the computer's own, so there is nothing about them to show.
        EXPECT_FALSE(host.fields.ZoneFieldsShown());
        HWND link = ::GetDlgItem(host.m_hWnd, CEventTimeFields::kZonesLink);
        EXPECT_TRUE(::IsWindowVisible(link));
        RECT zone{}, duration{};
        host.fields.StartZone().GetWindowRect(&zone);
        host.fields.Duration().GetWindowRect(&duration);
        EXPECT_EQ(duration.left, zone.left) << "the duration stands in the zone column";
        NMHDR click{link, UINT_PTR(CEventTimeFields::kZonesLink), NM_CLICK};
        ::SendMessageW(host.m_hWnd, WM_NOTIFY, CEventTimeFields::kZonesLink, LPARAM(&click));
        EXPECT_TRUE(host.fields.ZoneFieldsShown());
        EXPECT_FALSE(::IsWindowVisible(link));
        // Read again, because using the link moves the duration field and the old rectangle is out
        // of date.
        host.fields.Duration().GetWindowRect(&duration);
        EXPECT_GT(duration.left, zone.right) << "back in the right column";
    });
}

TEST_F(EventTimeFields, APlusPeriodStartsFromNowOrSetsTheDuration)
{
    CTimeFieldsHost host(&m_owner, m_zoneList.get());
    Run(host, FALSE, Date(2027, 4, 20, 9), Date(2027, 4, 20, 10), m_local.record, m_local.record, [&] {
        // In the start box a period counts from the clock and not from the event's start. The
        // event was on 20 April, so its date goes back to the 19th as well.
        TypeTime(host.fields.StartTime(), u"+30 min");
        EXPECT_EQ(Text(Shown(host.fields.StartDate(), host.fields.StartTime())), "2027-04-19 12:30:00")
            << "now (12:00) plus 30 minutes";
        // The end moved along with the start, so the event keeps its length of one hour.
        EXPECT_EQ(Text(Shown(host.fields.EndDate(), host.fields.EndTime())), "2027-04-19 13:30:00");
        // In the end box a period counts from the start: 12:30 plus two hours is 14:30, where
        // counting from now would give 14:00.
        TypeTime(host.fields.EndTime(), u"+2 hours");
        EXPECT_EQ(host.fields.GetDuration().GetTotalMinutes(), 120);
        EXPECT_EQ(Text(Shown(host.fields.EndDate(), host.fields.EndTime())), "2027-04-19 14:30:00");
        EXPECT_GT(host.modified, 0);
    });
}

TEST_F(EventTimeFields, PicturesOfTheCompactExpandedAndAllDayFields)
{
    const CTimeZoneInfoItem* newYork = Listed("America/New_York", u"Eastern Standard Time");
    ASSERT_NE(newYork, nullptr);
    struct Shot {
        const char* name;
        BOOL allDay;
        bool foreign;
    } shots[] = {{"compact", FALSE, false}, {"expanded", FALSE, true}, {"all-day", TRUE, false}};
    for (int dpi : {96, 144}) {
        // Set before the host is created, so that its controls are laid out at this resolution.
        SetScreenDpi(dpi, dpi);
        for (const Shot& shot : shots) {
            CTimeFieldsHost host(&m_owner, m_zoneList.get());
            const TIME_ZONE_INFORMATION& zone = shot.foreign ? newYork->m_tzi : m_local.record;
            const COleDateTime start = shot.allDay ? Date(2027, 4, 19) : Date(2027, 4, 19, 15);
            // The all-day shot ends at midnight on 22 April and so shows 21 April. The timed shots
            // are given in Berlin time, so the expanded one shows 9:00 to 10:30 in New York.
            const COleDateTime end = shot.allDay ? Date(2027, 4, 22) : Date(2027, 4, 19, 16, 30);
            const std::string path = testsupport::LookPath("editors/event-times-" + std::string(shot.name) + "-" +
                                                           std::to_string(dpi) + ".png");
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // The picture is taken as a script step, since the window exists only while Run is
            // inside DoModal.
            Run(host, shot.allDay, start, end, zone, zone,
                [&] { EXPECT_TRUE(testsupport::RenderWindowToPng(host.m_hWnd, path)); });
        }
    }
    // The resolution is not part of the fixture, so it is set back here for the tests that follow.
    SetScreenDpi(96, 96);
}
