// A due reminder as a desktop notification: its texts for a single event, an occurrence of a series and a
// task, and the notification on the fake notification service (shown only when the desktop asks for it).
#include "app/ReminderToast.h"

#include "app/FakeNotificationService.h"
#include "core/dates/DateTimeTexts.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

namespace {

CString Range(const COleDateTime& start, const COleDateTime& end)
{
    return FormatTime(start) + u" - " + FormatTime(end);
}

} // namespace

TEST(ReminderToast, TheTextsNameTheOccurrenceAndItsTimesOrTheTaskAlone)
{
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    const COleDateTime start(2031, 5, 6, 9, 0, 0);
    const COleDateTime end(2031, 5, 6, 9, 30, 0);

    CEventObj single(0);
    single.SetName(u"Dentist");
    single.SetLocation(u"Harbour Street 4");
    eventtest::SetTimed(single, start, end, zone);
    ReminderToastTexts texts = MakeReminderToastTexts(single, COleDateTime(0.0));
    EXPECT_EQ(texts.title, CString(u"Dentist"));
    EXPECT_EQ(texts.location, CString(u"Harbour Street 4"));
    EXPECT_EQ(texts.timeRange, Range(start, end));

    // A daily series: the occurrence of the 8th keeps the series' hours on its own day.
    CEventObj series(0);
    series.SetName(u"Stand-up");
    eventtest::SetTimed(series, start, end, zone);
    eventtest::SetDaily(series, start);
    texts = MakeReminderToastTexts(series, COleDateTime(2031, 5, 8, 9, 0, 0));
    EXPECT_EQ(texts.title, CString(u"Stand-up"));
    EXPECT_TRUE(texts.location.IsEmpty());
    EXPECT_EQ(texts.timeRange, Range(COleDateTime(2031, 5, 8, 9, 0, 0), COleDateTime(2031, 5, 8, 9, 30, 0)));

    CTaskObj task(0);
    task.SetName(u"File the tax return");
    texts = MakeReminderToastTexts(task, COleDateTime(0.0));
    EXPECT_EQ(texts.title, CString(u"File the tax return"));
    EXPECT_TRUE(texts.location.IsEmpty());
    EXPECT_TRUE(texts.timeRange.IsEmpty());
}

TEST(ReminderToast, TheNotificationReachesTheServiceOnlyWhenTheDesktopAsksForIt)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Start());
    CToastLibrary toasts;
    ASSERT_TRUE(toasts.Bind("Quorvane"));
    ASSERT_EQ(toasts.InitializeWinRT(u"Quorvane", kToastAppId), S_OK);
    CTaskObj task(0);
    task.SetName(u"File the tax return");
    // This desktop never asks for notifications instead of the reminder window.
    EXPECT_EQ(ShowReminderToast(toasts, nullptr, task, COleDateTime(0.0)), S_FALSE);
    EXPECT_TRUE(service.ShownNotifications().empty());

    // The binding's reminder notification: title, then location and times as lines, no click action.
    ASSERT_EQ(toasts.ShowSimpleNotification(nullptr, kToastAppId, u"Dentist", u"Harbour Street 4", u"9:00 - 9:30"),
              S_OK);
    ASSERT_EQ(toasts.ShowSimpleNotification(nullptr, kToastAppId, u"File the tax return", u"", u""), S_OK);
    const auto shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].appName, "Quorvane");
    EXPECT_EQ(shown[0].summary, "Dentist");
    EXPECT_EQ(shown[0].body, "Harbour Street 4\n9:00 - 9:30");
    EXPECT_TRUE(shown[0].actions.empty());
    EXPECT_EQ(shown[1].body, "");
    // They are the group "reminder", cleared apart from the others.
    EXPECT_EQ(toasts.ClearNotificationsByGroup(u"sync"), S_OK);
    EXPECT_EQ(toasts.ClearNotificationsByGroup(u"reminder"), S_OK);
    ASSERT_TRUE(PumpNotificationsUntil([&] { return service.ClosedNotifications().size() == 2; }));
    toasts.Release();
}
