// The event recurrence dialog, run modally and driven while it waits, on events in a fixed computer
// zone with the program's zone list: a new pattern from the buttons, the short-month question, OK
// without a change, the result codes, removing the pattern, the duration question, the all-day switch,
// read-only, and its pictures.
#include "ui/editors/CEditEventRecurrenceDlg.h"

#include "controls/DateTimeControl.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "items/CEventObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "support/items/EventTestSupport.h"
#include "ui/editors/EditorLookThemes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace eventtest;
using namespace recurrenceids;

namespace {

// DoModal does not return until the dialog closes, so a test cannot act on the dialog from
// outside. The test queues its steps in the script first, and the dialog runs them from its own
// window procedure when the modal loop reports that it is idle.
class CScriptedRecurrenceDlg : public CEditEventRecurrenceDlg {
public:
    using CEditEventRecurrenceDlg::CEditEventRecurrenceDlg;
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Each idle message asks the script for its next step. The message ends here and does not
        // reach the base class.
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return CEditEventRecurrenceDlg::WindowProc(message, wParam, lParam);
    }
};

// Fixed options, so the expected values do not depend on the program's settings: an event without
// a pattern opens on weekly, and switching all-day off gives 30 minutes from 8:00.
RecurrenceDialogOptions Options()
{
    RecurrenceDialogOptions options;
    options.firstDayOfWeek = 0; // Monday
    options.newPatternKind = 1; // weekly
    options.defaultDurationMinutes = 30;
    options.workDayStartMinutes = 8 * 60;
    return options;
}

// Holds what every dialog here needs: a fixed zone and language, the zone list in the core
// options, an owner window, and a presenter that records message boxes and answers them from
// queued replies.
class EventRecurrenceDlg : public ::testing::Test {
protected:
    EventRecurrenceDlg()
    {
        auto zones = std::make_shared<CTimeZoneInfoStorage>();
        // The list is filled before it goes into the options, so a dialog that reads it from there
        // finds the zones.
        zones->Load();
        m_options.Change([&](CCoreOptions& options) { options.timeZones = zones; });
        m_owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600});
    }
    ~EventRecurrenceDlg() override { m_owner.DestroyWindow(); }

    // A timed event in the computer's zone, local times.
    void MakeTimed(CEventObj& event, const COleDateTime& start, const COleDateTime& end)
    {
        const EventZone zone = GetCurrentZoneEntry();
        // Start and end get the same zone, which is why the dialogs open in the compact layout. A
        // failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(event.SetTimes(FALSE, start, end, &zone.record, &zone.record, zone.id, zone.id, zone.name,
                                   zone.name));
    }
    // CheckDlgButton changes the box without notifying the dialog, so the click is sent
    // separately, and only after the box has its new state for the handler to read. This helper
    // can only tick; a test that unticks a box sends both calls itself.
    void Click(CDialog& dialog, int id)
    {
        ::CheckDlgButton(dialog.m_hWnd, id, BST_CHECKED);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
    }
    // CheckRadioButton clears every button from first to last except id, so the range has to span
    // the whole group or two buttons could stay checked.
    void Radio(CDialog& dialog, int first, int last, int id)
    {
        ::CheckRadioButton(dialog.m_hWnd, first, last, id);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
    }
    // Setting the text does not mean that the field was left. EN_KILLFOCUS is sent to stand for
    // that, so the dialog takes over the typed value before the next step.
    void Type(CDialog& dialog, int id, const char16_t* text)
    {
        ::SetDlgItemTextW(dialog.m_hWnd, id, text);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
    }
    // The command is sent, not posted, so the dialog's checks and any message box are over when
    // this returns.
    void Ok(CDialog& dialog) { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0); }
    std::vector<CString> Texts() const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& box : m_boxes.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    testsupport::TempHome m_home;
    ScopedZone m_zone{"Europe/Berlin"};
    ScopedUsEnglish m_english;
    ScopedCoreOptions m_options;
    struct COwner : CFrameWnd {
        // The frame is a member of the fixture and must not delete itself when the destructor
        // above destroys its window.
        COwner() { m_bAutoDelete = FALSE; }
    } m_owner;
    CScriptedMessageBoxPresenter m_boxes;
    // Refers to m_boxes, so it has to be declared after it: it is then built later and destroyed
    // earlier.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

// Takes an event without a pattern through the dialog: the weekly page opens, the daily page
// replaces it, and OK writes the weekday pattern together with a start that fits it.
TEST_F(EventRecurrenceDlg, ASaturdayEventMadeRecurringOnWeekdaysStartsOnMonday)
{
    CEventObj event;
    MakeTimed(event, Date(2027, 4, 17, 9, 0), Date(2027, 4, 17, 9, 15)); // a Saturday
    CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
    dialog.script.Check([&] {
        EXPECT_FALSE(dialog.ZonesShown()) << "both zones are the computer's: the compact layout";
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, CEditEventRecurrenceDlg::kZonesLink)));
        EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, kWeekly), BST_CHECKED) << "a new pattern of the option's kind";
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, kWeeklyInterval)));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, kDailyInterval)));
        // There is no pattern yet, so there is nothing to remove.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditEventRecurrenceDlg::kRemove)));
        Radio(dialog, kDaily, kYearly, kDaily);
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, kDailyInterval)));
        Radio(dialog, kDailyEvery, kDailyWeekday, kDailyWeekday);
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // In these tests the code is 3 for a new or removed pattern, 1 for a changed end and 0 when
    // only the age mark changed.
    EXPECT_EQ(dialog.GetResultCode(), 3);
    EXPECT_TRUE(event.IsRecurring());
    EXPECT_EQ(event.GetRecurrenceFlags(), 0x2100u);
    // 17 April is a Saturday and not in the pattern, so the start moves two days on to the first
    // weekday. The time of day and the 15 minutes stay.
    EXPECT_EQ(Text(event.GetStart()), "2027-04-19 09:00:00");
    EXPECT_EQ(event.GetDuration().GetTotalMinutes(), 15);
    EXPECT_EQ(Text(event.GetStartDate()), "2027-04-19 09:00:00");
    // 15 minutes fit easily between two daily occurrences, so the duration question does not come
    // up.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Days 29, 30 and 31 ask about the months too short for them (the question names the day) and keep the
// day; day 28 fits every month and asks nothing.
TEST_F(EventRecurrenceDlg, DaysAbove28AskAboutShortMonthsAndKeepTheDay)
{
    const struct {
        const char16_t* typed;
        int day;
        bool asks;
        // The event is on 15 April, so the first occurrence falls later in the same month. April
        // has 30 days: typing 31 starts the series on the 30th, while the stored day of the month
        // remains 31.
        const char* start;
    } cases[] = {{u"28", 28, false, "2027-04-28 10:00:00"},
                 {u"29", 29, true, "2027-04-29 10:00:00"},
                 {u"30", 30, true, "2027-04-30 10:00:00"},
                 {u"31", 31, true, "2027-04-30 10:00:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // The presenter is shared by all four cases. Without this the boxes of earlier cases would
        // be counted again.
        m_boxes.Clear();
        CEventObj event;
        MakeTimed(event, Date(2027, 4, 15, 10, 0), Date(2027, 4, 15, 11, 0));
        CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
        // Queued before DoModal, because the question comes up while the modal loop runs, and
        // queued only for the cases that ask.
        if (c.asks)
            m_boxes.QueueReply(IDOK);
        dialog.script.Check([&] {
            Radio(dialog, kDaily, kYearly, kMonthly);
            Type(dialog, kMonthlyDay, c.typed);
            Ok(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        if (c.asks) {
            // An ASSERT, because the lines below read the first box and need it to exist.
            ASSERT_EQ(Texts().size(), 1u);
            CString expected;
            expected.Format(u"Some months have fewer than %d days. For these months, the occurrence will fall "
                            u"on the last day of the month.",
                            c.day);
            EXPECT_EQ(Texts()[0], expected);
            // The low four bits of a message box type hold the set of buttons; the icon and
            // default button bits above them are masked out.
            EXPECT_EQ(m_boxes.Boxes()[0].type & 0xF, UINT(MB_OKCANCEL));
        } else {
            EXPECT_TRUE(Texts().empty());
        }
        // The flags are the same for all four days. The day is kept apart from them and read with
        // GetDayOfMonth.
        EXPECT_EQ(event.GetRecurrenceFlags(), 0x1400u);
        EXPECT_EQ(event.GetDayOfMonth(), c.day);
        EXPECT_EQ(Text(event.GetStart()), c.start);
    }
}

// Three dialogs run one after another on the same event, and each starts from what the one before
// it left: an endless daily series, then the same series with five occurrences, then no
// recurrence.
TEST_F(EventRecurrenceDlg, OkWithoutAChangeCancelsAndAChangedEndKeepsTheExceptions)
{
    CEventObj event;
    MakeTimed(event, Date(2027, 4, 19, 9, 0), Date(2027, 4, 19, 9, 15));
    // The empty last date gives the series no end, which the first dialog must show as kNoEnd.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 2, 1, 19, 0, Date(2027, 4, 19, 9, 0), COleDateTime());
    {
        CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
        dialog.script.Check([&] {
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CEditEventRecurrenceDlg::kRemove)));
            EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, kDaily), BST_CHECKED);
            EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, kNoEnd), BST_CHECKED);
            Ok(dialog);
        });
        // OK was pressed, yet the caller gets IDCANCEL and can treat the event as untouched.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "nothing changed";
    }
    {
        CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
        dialog.script.Check([&] {
            // The count belongs to the kEndAfter choice, so that button is chosen before the
            // number is typed.
            Radio(dialog, kNoEnd, kEndOn, kEndAfter);
            Type(dialog, kCount, u"5");
            Ok(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetResultCode(), 1) << "only the end changed";
        EXPECT_EQ(event.GetOccurrenceCount(), 5);
        // Five daily occurrences from 19 April are the 19th to the 23rd, and the end is stored as
        // the last minute of that last day.
        EXPECT_EQ(Text(event.GetEndDate()), "2027-04-23 23:59:00");
    }
    {
        CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
        // The remove button closes the dialog by itself: no OK follows, and DoModal still returns
        // IDOK.
        dialog.script.Check([&] {
            ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditEventRecurrenceDlg::kRemove, BN_CLICKED), 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetResultCode(), 3);
        EXPECT_FALSE(event.IsRecurring());
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(EventRecurrenceDlg, ADurationLongerThanTheGapAsksAndOnlyYesGoesOn)
{
    CEventObj event;
    // The 25 hours exceed the 24 hours between two daily occurrences, so each one would run into
    // the next.
    MakeTimed(event, Date(2027, 4, 19, 9, 0), Date(2027, 4, 20, 10, 0)); // 25 hours
    CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
    // The replies are used in the order they are queued: the first OK is answered No, the second
    // Yes.
    m_boxes.QueueReply(IDNO);
    m_boxes.QueueReply(IDYES);
    // Two steps are needed. The second one runs only if the dialog is still waiting after the No,
    // which is part of what is tested.
    dialog.script
        .Check([&] {
            Radio(dialog, kDaily, kYearly, kDaily);
            Ok(dialog);
        })
        .Check([&] {
            EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "No keeps the dialog";
            // The question comes before anything is written, so No leaves the event without a
            // pattern.
            EXPECT_FALSE(event.IsRecurring());
            Ok(dialog);
        });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One question for each press of OK: the No is not remembered, and the second press asks
    // again.
    ASSERT_EQ(Texts().size(), 2u);
    // Only the first 62 characters are compared, so the rest of the wording is not fixed by this
    // test.
    EXPECT_EQ(Texts()[0].Left(62), CString(u"Are you sure you want to create a recurring event with a durat"));
    EXPECT_TRUE(event.IsRecurring());
}

// The box is switched on, off and on again in one dialog, and OK then stores the last state.
TEST_F(EventRecurrenceDlg, TheAllDaySwitchGivesWholeDaysAndBackTheDefaultDurationAtTheWorkDayStart)
{
    CEventObj event;
    MakeTimed(event, Date(2027, 4, 19, 10, 0), Date(2027, 4, 19, 11, 0));
    CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
    dialog.script.Check([&] {
        Click(dialog, CEditEventRecurrenceDlg::kAllDay);
        EXPECT_EQ(dialog.GetDuration().GetTotalMinutes(), 1440);
        EXPECT_FALSE(dialog.StartTimeBox().IsWindowEnabled());
        ::CheckDlgButton(dialog.m_hWnd, CEditEventRecurrenceDlg::kAllDay, BST_UNCHECKED);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditEventRecurrenceDlg::kAllDay, BN_CLICKED), 0);
        // The original hour is not brought back: the length comes from defaultDurationMinutes, and
        // the start from workDayStartMinutes, 480 minutes or 8:00 instead of the former 10:00.
        EXPECT_EQ(dialog.GetDuration().GetTotalMinutes(), 30);
        COleDateTime start;
        EXPECT_TRUE(dialog.StartTimeBox().GetTime(start));
        EXPECT_EQ(start.GetHour(), 8);
        EXPECT_TRUE(dialog.StartTimeBox().IsWindowEnabled());
        ::CheckDlgButton(dialog.m_hWnd, CEditEventRecurrenceDlg::kAllDay, BST_CHECKED);
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditEventRecurrenceDlg::kAllDay, BN_CLICKED), 0);
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(event.IsAllDay());
    // The start goes to midnight of the same day, and the length is one whole day of 1440 minutes.
    EXPECT_EQ(Text(event.GetStart()), "2027-04-19 00:00:00");
    EXPECT_EQ(event.GetDuration().GetTotalMinutes(), 1440);
}

TEST_F(EventRecurrenceDlg, ReadOnlyKeepsOkExceptionsAndRemoveOff)
{
    CEventObj event;
    MakeTimed(event, Date(2027, 4, 19, 9, 0), Date(2027, 4, 19, 9, 15));
    // The event has a pattern, so the remove button would be enabled in a writable dialog.
    // Read-only is then the only reason for it to be off.
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 19, 0, Date(2027, 4, 19, 9, 0),
                        COleDateTime());
    CScriptedRecurrenceDlg dialog(event, TRUE, &m_owner, Options());
    dialog.script.Check([&] {
        for (int id : {IDOK, CEditEventRecurrenceDlg::kExceptions, CEditEventRecurrenceDlg::kRemove})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id))) << id;
        EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, 1270), BST_CHECKED) << "Monday, the first day box";
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Draws four patterns in each theme at both resolutions, and checks colours inside the same step,
// while the dialog still exists.
TEST_F(EventRecurrenceDlg, PicturesInEveryThemeAt96And144Dpi)
{
    struct Shot {
        const char* name;
        DWORD flags;
        // Whether the zone fields are opened before the picture is taken, so that the monthly shot
        // shows the larger layout.
        bool zones;
    } shots[] = {{"weekly", recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kThursday, false},
                 {"monthly", recur::kMonthly | recur::kSecondForm | recur::kLast | recur::kFriday, true},
                 {"yearly", recur::kYearly | recur::kIntervalForm | recur::kCountsAge, false},
                 {"daily", recur::kDaily | recur::kSecondForm, false}};
    editorlook::CLookThemes themes;
    for (const editorlook::LookTheme& theme : editorlook::kLookThemes)
        for (int dpi : {96, 144}) {
            // Set before the dialog is made, so that it is created with this theme and resolution.
            themes.Use(theme, dpi);
            for (const Shot& shot : shots) {
                CEventObj event;
                // 30 April 2027 is the last Friday of its month, so the event itself fits the
                // monthly pattern of the second shot.
                MakeTimed(event, Date(2027, 4, 30, 9, 0), Date(2027, 4, 30, 10, 30));
                event.SetRecurrence(shot.flags, 2, 1, 30, 0, Date(2027, 4, 30, 9, 0), COleDateTime());
                CScriptedRecurrenceDlg dialog(event, FALSE, &m_owner, Options());
                const std::string path = testsupport::LookPath("editors/dialog-158-" + std::string(shot.name) + "-" +
                                                               editorlook::CLookThemes::Suffix(theme, dpi));
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                dialog.script.Check([&] {
                    if (shot.zones) {
                        // The link reports a click through WM_NOTIFY, so the header is filled in
                        // by hand with the link's window, its id and NM_CLICK.
                        NMHDR click{::GetDlgItem(dialog.m_hWnd, CEditEventRecurrenceDlg::kZonesLink),
                                    UINT_PTR(CEditEventRecurrenceDlg::kZonesLink), NM_CLICK};
                        ::SendMessageW(dialog.m_hWnd, WM_NOTIFY, CEditEventRecurrenceDlg::kZonesLink, LPARAM(&click));
                        EXPECT_TRUE(dialog.ZonesShown());
                    }
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
                    // The date fields and the typed combos, their arrows included, in the dialog's
                    // theme where it colours the dialog: no white field on a dark or blue page.
                    if (theme.base != editorlook::kWhite.base)
                        for (CWnd* field : {static_cast<CWnd*>(&dialog.Pattern().RangeStartField()),
                                            static_cast<CWnd*>(&dialog.Pattern().EndDateField()),
                                            static_cast<CWnd*>(&dialog.StartTimeBox()),
                                            static_cast<CWnd*>(&dialog.DurationBox())}) {
                            RECT client;
                            field->GetClientRect(&client);
                            // Both points lie four pixels above the bottom edge, one in the middle
                            // and one near the right end where a field has its arrow.
                            for (const POINT& at : {POINT{client.right / 2, client.bottom - 4},
                                                    POINT{client.right - 4, client.bottom - 4}}) {
                                const COLORREF pixel = testsupport::WindowPixel(field->m_hWnd, at);
                                // A weighted mean of the colour parts from 0 to 255. White gives
                                // 255 and fails both limits below, 90 for a theme whose base is 0
                                // and 200 for the others.
                                const int brightness =
                                    (GetRValue(pixel) * 30 + GetGValue(pixel) * 59 + GetBValue(pixel) * 11) / 100;
                                EXPECT_LT(brightness, theme.base == 0 ? 90 : 200)
                                    << path << " field " << field->GetDlgCtrlID() << " at " << at.x;
                            }
                        }
                    // "Set timezones" in the theme's link colour where the theme colours the dialog.
                    if (!shot.zones && theme.base != editorlook::kWhite.base)
                        EXPECT_GT(editorlook::PixelsOf(::GetDlgItem(dialog.m_hWnd, CEditEventRecurrenceDlg::kZonesLink),
                                                       CVLMFCVisualManagerFlat::GetActive()->m_clrLink),
                                  10 * dpi / 96)
                            << path;
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                // Each shot is cancelled and has an event of its own, so no picture depends on the
                // one before it.
                EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            }
        }
}

TEST_F(EventRecurrenceDlg, OnlyTheAgeMarkGivesResultZeroAndAFarEndIsPulledBackTo999)
{
    CEventObj birthday;
    MakeTimed(birthday, Date(2027, 4, 19, 9, 0), Date(2027, 4, 19, 9, 15));
    birthday.SetRecurrence(recur::kYearly | recur::kIntervalForm, 2, 1, 19, 0, Date(2027, 4, 19, 9, 0), COleDateTime());
    {
        CScriptedRecurrenceDlg dialog(birthday, FALSE, &m_owner, Options());
        dialog.script.Check([&] {
            EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, kCountsAge), BST_UNCHECKED);
            ::CheckDlgButton(dialog.m_hWnd, kCountsAge, BST_CHECKED);
            // The age box was ticked without a click message, so OK must read its state itself to
            // notice the change.
            Ok(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // Zero is not the same as no change: DoModal returned IDOK and the flags below have the
        // new mark, but the pattern and its end stayed as they were.
        EXPECT_EQ(dialog.GetResultCode(), 0);
        EXPECT_EQ(birthday.GetRecurrenceFlags(), recur::kYearly | recur::kIntervalForm | recur::kCountsAge);
        EXPECT_EQ(Text(birthday.GetStartDate()), "2027-04-19 09:00:00");
    }
    CEventObj daily;
    MakeTimed(daily, Date(2027, 4, 19, 9, 0), Date(2027, 4, 19, 9, 15));
    CScriptedRecurrenceDlg dialog(daily, FALSE, &m_owner, Options());
    dialog.script.Check([&] {
        Radio(dialog, kDaily, kYearly, kDaily);
        // The end date counts only with this choice, so it is made before the date is set.
        Radio(dialog, kNoEnd, kEndOn, kEndOn);
        // From 19 April 2027 to this date a daily series would have 1718 occurrences, well above
        // the limit of 999.
        dialog.Pattern().SetRangeEndField(Date(2031, 12, 31));
        Ok(dialog);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(daily.GetOccurrenceCount(), 999);
    // The first occurrence is 19 April 2027 itself, so the 999th is 998 days later, on 11 January
    // 2030.
    EXPECT_EQ(Text(daily.GetEndDate()), "2030-01-11 23:59:00") << "the 999th day";
}
