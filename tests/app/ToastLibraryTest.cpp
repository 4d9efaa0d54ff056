// The binding to the desktop's notification service, against a notification service on a private
// session bus: unbound without one; bound, a notification reaches it with the program's name, tag
// and click action; a group's new notification first closes the earlier ones; a click comes back
// with the group.
#include "app/CToastLibrary.h"
#include "app/FakeNotificationService.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(ToastLibrary, WithoutAServiceTheBindingStaysUnboundAndEveryCallFailsQuietly)
{
    FakeNotificationService bus; // a session bus, nobody owning the notification service's name
    CToastLibrary toasts;
    EXPECT_FALSE(toasts.Bind("Quorvane"));
    EXPECT_FALSE(toasts.IsBound());
    EXPECT_NE(toasts.InitializeWinRT(u"Quorvane", u"VelmoorSoftware.Quorvane.AppID.NoVersion"), S_OK);
    EXPECT_FALSE(toasts.IsInitialised());
    EXPECT_TRUE(FAILED(toasts.ShowSyncQueryNotification(u"qrvn", u"Google Calendar", u"Done.")));
    EXPECT_TRUE(FAILED(toasts.ClearNotificationsByGroup(u"sync")));
}

TEST(ToastLibrary, ANotificationReachesTheServiceAndItsClickComesBackWithItsGroup)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Start());
    CToastLibrary toasts;
    ASSERT_TRUE(toasts.Bind("Quorvane"));
    EXPECT_TRUE(toasts.Bind("Quorvane")); // a second use of the same binding
    ASSERT_EQ(toasts.InitializeWinRT(u"Quorvane", u"VelmoorSoftware.Quorvane.AppID.NoVersion"), S_OK);
    EXPECT_EQ(toasts.IsSpecialMode(), 0);
    std::vector<CString> clicked;
    toasts.SetActivationHandler([&](const CString& group) { clicked.push_back(group); });

    ASSERT_EQ(toasts.ShowSyncQueryNotification(u"qrvn", u"Google Calendar", u"Done. Click here for details."), S_OK);
    ASSERT_EQ(toasts.ShowUpdateQueryNotification(u"qrvn", u"New update is available", u"Quorvane 4.2"), S_OK);
    auto shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].appName, "Quorvane");
    EXPECT_EQ(shown[0].summary, "Google Calendar");
    EXPECT_EQ(shown[0].body, "Done. Click here for details.");
    EXPECT_EQ(shown[0].category, "qrvn");
    ASSERT_EQ(shown[0].actions.size(), 2u);
    EXPECT_EQ(shown[0].actions[0], "default");

    // A new notification of a group closes the group's earlier one and no other.
    EXPECT_EQ(toasts.ClearNotificationsByGroup(u"sync"), S_OK);
    ASSERT_TRUE(PumpNotificationsUntil([&] { return !service.ClosedNotifications().empty(); }));
    EXPECT_EQ(service.ClosedNotifications(), std::vector<uint32_t>{shown[0].id});
    ASSERT_EQ(toasts.ShowSyncQueryNotification(u"qrvn", u"Google Calendar", u"Again."), S_OK);
    shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 3u);

    // The user clicks the update notice, then the new synchronization notice.
    service.Click(shown[1].id);
    ASSERT_TRUE(PumpNotificationsUntil([&] { return clicked.size() == 1; }));
    service.Click(shown[2].id);
    ASSERT_TRUE(PumpNotificationsUntil([&] { return clicked.size() == 2; }));
    EXPECT_EQ(clicked, (std::vector<CString>{u"update", u"sync"}));
    // A click on a notification the service already closed for its group is not heard.
    service.Click(shown[0].id);
    PumpNotificationsUntil([] { return false; }, 300); // what the service sent arrives meanwhile
    EXPECT_EQ(clicked.size(), 2u);

    // The service refusing a notification is an error for the caller, who falls back.
    service.RefuseNotifications(true);
    EXPECT_TRUE(FAILED(toasts.ShowSyncQueryNotification(u"qrvn", u"Google Calendar", u"Refused.")));
    toasts.Release();
    EXPECT_TRUE(toasts.IsBound());
    toasts.Release();
    EXPECT_FALSE(toasts.IsBound());
}
