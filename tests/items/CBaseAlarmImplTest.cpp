/*
 * Pins down which parts of a reminder's state each setter touches: the flag bits, the spans, the
 * date, the snooze span and the times of a snoozed occurrence. Several cases start from one
 * prepared alarm that is on, snoozed and marked not to show when over, then call a setter and
 * compare the whole flag word, so a bit changed by accident shows too. A new alarm takes its
 * snooze span from the shared core options, which ties the default cases to that outside state.
 */
#include "items/CBaseAlarmImpl.h"

#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace reminderflag;

// Spans count in days, so 15 minutes is 15 / 1440 and 1440 minutes is exactly 1.0.
COleDateTimeSpan Minutes(double minutes) { return COleDateTimeSpan(minutes / 1440.0); }

CReminderSpanArray Spans(std::initializer_list<double> minutes)
{
    CReminderSpanArray spans;
    for (double m : minutes)
        spans.Add(Minutes(m));
    return spans;
}

// Restores the options the tests change.
class Reminders : public ::testing::Test {
protected:
    ScopedCoreOptions m_options;

    // A reminder that was shown and snoozed.
    static CBaseAlarmImpl Snoozed()
    {
        CBaseAlarmImpl alarm;
        CReminderSpanArray spans = Spans({15, 1440});
        // SetReminder gives kOn, the next call kDontShowIfOver and SetReminderState kSnoozed. The
        // final TRUE also stores the 10 minutes as the snooze span.
        alarm.SetReminder(TRUE, &spans);
        alarm.SetDontShowIfOver(TRUE);
        alarm.SetReminderState(COleDateTime(2024, 5, 1, 9, 10, 0), COleDateTime(2024, 5, 1, 9, 0, 0), Minutes(10),
                               COleDateTime(2024, 5, 1, 8, 45, 0), TRUE);
        return alarm;
    }
};

} // namespace

TEST_F(Reminders, NewReminderTakesTheDefaultSnoozeOption)
{
    const struct {
        int minutes;
        double days;
    } cases[] = {{15, 15 / 1440.0}, {1, 1 / 1440.0}, {527040, 366.0}};
    for (const auto& c : cases) {
        // The option has to change before the alarm is constructed, because the constructor reads
        // it. The largest case is 527040 / 1440 = 366 days.
        m_options.Change([&](CCoreOptions& options) { options.defaultSnoozeMinutes = c.minutes; });
        CBaseAlarmImpl alarm;
        EXPECT_EQ(alarm.GetSnoozeSpan().GetStatus(), COleDateTimeSpan::valid) << c.minutes;
        EXPECT_DOUBLE_EQ(double(alarm.GetSnoozeSpan()), c.days) << c.minutes;
        EXPECT_EQ(alarm.GetReminderFlags(), 0u);
        EXPECT_TRUE(alarm.GetReminderSpans().IsEmpty());
        EXPECT_EQ(double(alarm.GetRealReminderTime()), 0.0);
        EXPECT_EQ(alarm.GetRealReminderTime().GetStatus(), COleDateTime::valid);
    }
}

TEST_F(Reminders, SwitchingOffClearsEveryFlagAndKeepsTheSpans)
{
    CBaseAlarmImpl alarm = Snoozed();
    ASSERT_EQ(alarm.GetReminderFlags(), kOn | kSnoozed | kDontShowIfOver);
    // Switching off needs no span array: null is accepted and the two stored spans survive.
    alarm.SetReminder(FALSE, nullptr);
    EXPECT_EQ(alarm.GetReminderFlags(), 0u);
    EXPECT_EQ(alarm.GetReminderSpans().GetSize(), 2);

    CReminderSpanArray one = Spans({5});
    alarm.SetReminder(TRUE, &one);
    EXPECT_EQ(alarm.GetReminderFlags(), kOn);
    ASSERT_EQ(alarm.GetReminderSpans().GetSize(), 1);
    EXPECT_EQ(alarm.GetReminderSpans()[0], Minutes(5));
}

TEST_F(Reminders, SetReminderDateEndsTheSnoozeButKeepsDontShow)
{
    CBaseAlarmImpl alarm = Snoozed();
    COleDateTime date(2024, 6, 1, 8, 0, 0);
    alarm.SetReminderDate(TRUE, date);
    EXPECT_EQ(alarm.GetReminderFlags(), kOn | kDontShowIfOver);
    EXPECT_EQ(alarm.GetReminderDate(), date);

    // Switching off clears kOn alone; the don't-show bit outlives both calls.
    alarm.SetReminderDate(FALSE, COleDateTime());
    EXPECT_EQ(alarm.GetReminderFlags(), kDontShowIfOver);
}

TEST_F(Reminders, SetReminderOnTurnsTheSnoozeFlagEitherWay)
{
    CBaseAlarmImpl alarm;
    // The argument steers kSnoozed, not kOn: FALSE still leaves the reminder on.
    alarm.SetReminderOn(TRUE);
    EXPECT_EQ(alarm.GetReminderFlags(), kOn | kSnoozed);
    alarm.SetReminderOn(FALSE);
    EXPECT_EQ(alarm.GetReminderFlags(), kOn);
}

TEST_F(Reminders, SetReminderStateStoresTheSnoozeSpanOnlyWhenAsked)
{
    // A default of 15 differs from the 60 passed below, so a span stored without being asked for
    // would be noticed.
    m_options.Change([](CCoreOptions& options) { options.defaultSnoozeMinutes = 15; });
    CBaseAlarmImpl alarm;
    COleDateTime real(2024, 5, 1, 9, 10, 0);
    COleDateTime instance(2024, 5, 1, 9, 0, 0);
    COleDateTime latest(2024, 5, 1, 8, 45, 0);
    alarm.SetReminderState(real, instance, Minutes(60), latest, FALSE);
    EXPECT_EQ(alarm.GetSnoozeSpan(), Minutes(15));
    EXPECT_EQ(alarm.GetRealReminderTime(), real);
    EXPECT_EQ(alarm.GetReminderInstanceDate(), instance);
    EXPECT_EQ(alarm.GetLatestReminderTime(), latest);
    // The snoozed bit appears without kOn, so this call does not switch a reminder on.
    EXPECT_EQ(alarm.GetReminderFlags(), kSnoozed);

    alarm.SetReminderState(real, instance, Minutes(60), latest, TRUE);
    EXPECT_EQ(alarm.GetSnoozeSpan(), Minutes(60));
}

TEST_F(Reminders, ClearSnoozeStateForgetsTheSnoozedOccurrence)
{
    CBaseAlarmImpl alarm = Snoozed();
    alarm.ClearSnoozeState();
    EXPECT_EQ(alarm.GetReminderFlags(), kOn | kDontShowIfOver);
    EXPECT_EQ(double(alarm.GetRealReminderTime()), 0.0);
    EXPECT_EQ(double(alarm.GetReminderInstanceDate()), 0.0);
    // The latest reminder time is not part of the snooze and stays.
    EXPECT_EQ(alarm.GetLatestReminderTime(), COleDateTime(2024, 5, 1, 8, 45, 0));
}

TEST_F(Reminders, CopyTakesEverything)
{
    CBaseAlarmImpl source = Snoozed();
    source.SetReminderDate(TRUE, COleDateTime(2024, 4, 30, 0, 0, 0));
    // SetReminderDate has just ended the snooze, so the state is set again; otherwise the flags
    // would be compared without kSnoozed.
    source.SetReminderState(COleDateTime(2024, 5, 1, 9, 10, 0), COleDateTime(2024, 5, 1, 9, 0, 0), Minutes(10),
                            COleDateTime(2024, 5, 1, 8, 45, 0), TRUE);
    CBaseAlarmImpl target;
    // Three spans beforehand show that copying replaces the list rather than appending to it: two
    // remain.
    CReminderSpanArray spans = Spans({1, 2, 3});
    target.SetReminderSpans(spans);
    target.Copy(source);
    EXPECT_EQ(target.GetReminderFlags(), source.GetReminderFlags());
    EXPECT_EQ(target.GetReminderDate(), source.GetReminderDate());
    EXPECT_EQ(target.GetLatestReminderTime(), source.GetLatestReminderTime());
    EXPECT_EQ(target.GetRealReminderTime(), source.GetRealReminderTime());
    EXPECT_EQ(target.GetReminderInstanceDate(), source.GetReminderInstanceDate());
    EXPECT_EQ(target.GetSnoozeSpan(), Minutes(10));
    ASSERT_EQ(target.GetReminderSpans().GetSize(), 2);
    EXPECT_EQ(target.GetReminderSpans()[1], Minutes(1440));

    // Source and target are the same object here, so clearing the target's spans before reading
    // the source would leave none.
    target.Copy(target);
    EXPECT_EQ(target.GetReminderSpans().GetSize(), 2);
    target.SetReminderSpans(target.GetReminderSpans());
    EXPECT_EQ(target.GetReminderSpans().GetSize(), 2);
}
