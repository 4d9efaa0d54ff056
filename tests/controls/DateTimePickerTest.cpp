// The date-time picker: fields in the locale's order, the notification sequences of its keyboard,
// mouse and drop-down paths (DTN_DATETIMECHANGE only on a change), typed digits, clamping into the
// range, and "no date" (GDT_NONE) with the show-none check box.
#include "controls/ControlTestParent.h"

#include "controls/CDateTimeCtrl.h"
#include "controls/DateTimeControl.h"
#include "controls/DateTimeFields.h"
#include "platform/base/LocaleData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
constexpr int kPicker = 400;
// Cast to int to match Note::code, which the recorded notifications are compared with.
constexpr int kChange = int(DTN_DATETIMECHANGE);

// Without leading zeros, so the expected strings read "2025-3-14" and not "2025-03-14".
std::string DateText(const SYSTEMTIME& st)
{
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay);
}

// Holds the locale override for a scope. Declare it before the parent and picker, so that it is in
// force when the control is created and is lifted after the control is gone.
struct PickerLocale {
    explicit PickerLocale(const char* name) { platform::SetUserLocaleOverride(name); }
    ~PickerLocale() { platform::SetUserLocaleOverride(""); }
};

// Sends the characters straight to the control as WM_CHAR, without key-down messages. Letters go
// the same way, which the time tests use for "a" and "p".
void TypeDigits(HWND control, const char16_t* digits)
{
    for (const char16_t* c = digits; *c; ++c)
        SendMessageW(control, WM_CHAR, WPARAM(*c), 0);
}

// One row of the sequence table: act drives a focused picker that holds 2024-1-31, expected is the
// complete list of notifications in order, and date is the value left at the end.
struct PickerSequence {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<Note> expected;
    const char* date; // afterwards; "none" for no date
};
} // namespace

// Separators count as fields of kind Text, so M/d/yyyy gives five fields and not three. The last
// check covers a quoted word: the quotes go and the spaces around it join it in a single Text
// field, " de ".
TEST(DateTimePicker, PicturesGiveTheFieldsInTheirOrder)
{
    const struct {
        const char16_t* picture;
        std::vector<DateField::Kind> kinds;
    } cases[] = {
        {u"M/d/yyyy", {DateField::Month, DateField::Text, DateField::Day, DateField::Text, DateField::Year}},
        {u"dd.MM.yyyy", {DateField::Day, DateField::Text, DateField::Month, DateField::Text, DateField::Year}},
        {u"yyyy-MM-dd", {DateField::Year, DateField::Text, DateField::Month, DateField::Text, DateField::Day}},
        {u"dddd, MMMM d, yyyy", {DateField::WeekDay, DateField::Text, DateField::Month, DateField::Text, DateField::Day,
                                 DateField::Text, DateField::Year}},
        {u"d 'de' MMMM", {DateField::Day, DateField::Text, DateField::Month}},
    };
    for (const auto& c : cases) {
        std::vector<DateField::Kind> kinds;
        for (const DateField& f : ParseDatePicture(c.picture))
            kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.kinds.size();
    }
    auto fields = ParseDatePicture(u"d 'de' MMMM");
    EXPECT_EQ(fields[1].text, u" de ");
}

// The same day is typed in the order of three locales without separators, so it comes out right
// just when the control moves to the next field by itself once a field is full.
TEST(DateTimePicker, TypedDigitsFollowTheLocaleOrder)
{
    const struct {
        const char* locale;
        const char16_t* typed;
        const char* date;
    } cases[] = {
        {"en-US", u"03" u"14" u"2025", "2025-3-14"},
        {"de-DE", u"14" u"03" u"2025", "2025-3-14"},
        {"sv-SE", u"2025" u"03" u"14", "2025-3-14"},
    };
    for (const auto& c : cases) {
        PickerLocale locale(c.locale);
        CTestParent parent;
        HWND picker = parent.Add(DATETIMEPICK_CLASSW, u"", WS_TABSTOP, kPicker, RECT{10, 10, 210, 34});
        SendMessageW(picker, DTM_SETFORMATW, 0, 0); // the locale's short date, taken now
        SetFocus(picker);
        TypeDigits(picker, c.typed);
        SYSTEMTIME st{};
        EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), LRESULT(GDT_VALID));
        EXPECT_EQ(DateText(st), c.date) << c.locale;
    }
}

TEST(DateTimePicker, NotificationSequences)
{
    PickerLocale locale("en-US"); // M/d/yyyy: month, day, year
    // The start, 2024-1-31, is chosen for its edges. A month up gives February, where 31 is cut to
    // 29 in a leap year. Typing "13" first reads 1, the month already there, then finds 13
    // impossible and takes 3, so one change is reported. The year 5000 becomes 4001, and as
    // January 31 of that year is still past the range, the day drops to January 1.
    const PickerSequence cases[] = {
        {"Up steps the month, the day cut to its length", 0, [](HWND p) { KeyDown(p, VK_UP); }, {{kPicker, kChange}}, "2024-2-29"},
        {"the day wraps within its month", 0, [](HWND p) { KeyDown(p, VK_RIGHT); KeyDown(p, VK_UP); },
         {{kPicker, kChange}}, "2024-1-1"},
        {"typing the same month says nothing", 0, [](HWND p) { TypeDigits(p, u"01"); }, {}, "2024-1-31"},
        {"a month that cannot be starts again with the digit", 0, [](HWND p) { TypeDigits(p, u"13"); },
         {{kPicker, kChange}}, "2024-3-31"},
        {"two digits take the field and move on", 0, [](HWND p) { TypeDigits(p, u"12" u"5"); },
         {{kPicker, kChange}, {kPicker, kChange}}, "2024-12-5"},
        {"the same year typed says nothing", 0, [](HWND p) { KeyDown(p, VK_LEFT); TypeDigits(p, u"2024"); }, {}, "2024-1-31"},
        {"Home and End take the field's ends", 0, [](HWND p) { KeyDown(p, VK_RIGHT); KeyDown(p, VK_HOME); },
         {{kPicker, kChange}}, "2024-1-1"},
        {"a year beyond the range is clamped", 0, [](HWND p) { KeyDown(p, VK_LEFT); TypeDigits(p, u"5000"); },
         {{kPicker, kChange}}, "4001-1-1"},
        {"End on the year goes to the range's last year", 0, [](HWND p) { KeyDown(p, VK_LEFT); KeyDown(p, VK_END); },
         {{kPicker, kChange}}, "4001-1-1"},
        {"DTM_SETSYSTEMTIME says nothing", 0,
         [](HWND p) { SYSTEMTIME st = MakeDate(2030, 6, 1); SendMessageW(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)); },
         {}, "2030-6-1"},
        {"Space clears the check box", DTS_SHOWNONE, [](HWND p) { KeyDown(p, VK_SPACE); }, {{kPicker, kChange}}, "none"},
        {"a click on the check box", DTS_SHOWNONE, [](HWND p) { MouseDown(p, 8, 12); MouseDown(p, 8, 12); },
         {{kPicker, kChange}, {kPicker, kChange}}, "2024-1-31"},
        {"GDT_NONE set says nothing", DTS_SHOWNONE,
         [](HWND p) { SendMessageW(p, DTM_SETSYSTEMTIME, GDT_NONE, 0); }, {}, "none"},
        {"the month drop-down: a day picked by keys", 0,
         [](HWND p) { KeyDown(p, VK_F4); KeyDown(p, VK_RIGHT); KeyDown(p, VK_RETURN); },
         {{kPicker, int(DTN_DROPDOWN)}, {kPicker, kChange}, {kPicker, int(DTN_CLOSEUP)}}, "2024-2-1"},
        {"the month drop-down cancelled", 0,
         [](HWND p) { KeyDown(p, VK_F4); KeyDown(p, VK_DOWN); KeyDown(p, VK_ESCAPE); },
         {{kPicker, int(DTN_DROPDOWN)}, {kPicker, int(DTN_CLOSEUP)}}, "2024-1-31"},
        {"the same day picked says only close-up", 0, [](HWND p) { KeyDown(p, VK_F4); KeyDown(p, VK_RETURN); },
         {{kPicker, int(DTN_DROPDOWN)}, {kPicker, int(DTN_CLOSEUP)}}, "2024-1-31"},
        {"the up-down arrows step the field", DTS_UPDOWN, [](HWND p) { MouseDown(p, 192, 6); MouseDown(p, 192, 6); MouseDown(p, 192, 20); },
         {{kPicker, kChange}, {kPicker, kChange}, {kPicker, kChange}}, "2024-2-29"},
    };
    // A new parent and picker per row, so no field position or half-typed number carries over. The
    // picker is 200 by 24 pixels: x 192 hits the arrows at the right, with y 6 on the upper and y
    // 20 on the lower one. Up, up, down goes from January 31 to February 29, March 29 and back to
    // February 29.
    for (const PickerSequence& c : cases) {
        CTestParent parent;
        HWND picker = parent.Add(DATETIMEPICK_CLASSW, u"", c.style | WS_TABSTOP, kPicker, RECT{10, 10, 210, 34});
        SYSTEMTIME range[2] = {MakeDate(1601, 1, 1), MakeDate(4001, 1, 1)};
        SendMessageW(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
        SYSTEMTIME start = MakeDate(2024, 1, 31);
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SetFocus(picker);
        // Cleared after the set-up and the focus change, so the comparison sees just what act
        // causes.
        parent.Notes().clear();
        c.act(picker);
        // Compared as text, so a failure prints both sequences in readable form.
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.name;
        SYSTEMTIME st{};
        LRESULT kind = SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        // With GDT_NONE the control has no date to give, so the structure is not looked at.
        EXPECT_EQ(kind == LRESULT(GDT_NONE) ? std::string("none") : DateText(st), c.date) << c.name;
    }
}

// Goes through the CDateTimeCtrl wrapper. A refused value must return FALSE, leave the earlier
// date in place and send no notification; the checks at the end cover the last two for the three
// refusals together.
TEST(DateTimePicker, SetTimeRefusesWhatTheControlCannotHold)
{
    CTestParent parent;
    CWnd host;
    host.Attach(parent.Hwnd());
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 34}, &host, kPicker));
    COleDateTime first(1601, 1, 1, 0, 0, 0), last(4001, 1, 1, 0, 0, 0);
    EXPECT_TRUE(picker.SetRange(&first, &last));
    SYSTEMTIME range[2] = {};
    // The return value says which limits are set, here both.
    EXPECT_EQ(picker.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), LRESULT(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(DateText(range[1]), "4001-1-1");
    EXPECT_TRUE(picker.SetTime(COleDateTime(2024, 2, 29, 0, 0, 0)));
    // One day past the last allowed date: the wrapper refuses it, while a typed year beyond the
    // range is clamped.
    EXPECT_FALSE(picker.SetTime(COleDateTime(4001, 1, 2, 0, 0, 0)));    // beyond the range
    SYSTEMTIME bad = MakeDate(2023, 2, 29);
    EXPECT_FALSE(picker.SetTime(&bad));                                  // no such day
    // The cast picks the SYSTEMTIME overload, as a bare null pointer would fit more than one.
    EXPECT_FALSE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr))); // no check box, no "none"
    COleDateTime now;
    EXPECT_TRUE(picker.GetTime(now));
    EXPECT_EQ(now, COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_TRUE(parent.Notes().empty());
    // The picker's window goes first, then the host gives back the handle, which belongs to the
    // test parent.
    picker.DestroyWindow();
    host.Detach();
}

namespace {
std::string TimeText(const SYSTEMTIME& st)
{
    char text[16];
    // Padded to two digits, eight characters for a valid time; snprintf cuts anything longer to
    // the buffer.
    snprintf(text, sizeof text, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    return text;
}

// A time field of the locale's time picture, at 09:05:00 on a known day.
HWND TimePicker(CTestParent& parent)
{
    HWND picker = parent.Add(DATETIMEPICK_CLASSW, u"", WS_TABSTOP | DTS_TIMEFORMAT, kPicker, RECT{10, 10, 210, 34});
    SYSTEMTIME start = MakeDate(2025, 3, 14);
    start.wHour = 9;
    start.wMinute = 5;
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    // The focus comes last, so typing and keys start at the first field, the hour. A locale
    // override has to be in place before this function is called.
    SetFocus(picker);
    return picker;
}

SYSTEMTIME ValueOf(HWND picker)
{
    SYSTEMTIME st{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return st;
}
} // namespace

TEST(DateTimePicker, TimePicturesGiveHoursMinutesSecondsAndTheHalfOfTheDay)
{
    std::vector<DateField::Kind> kinds;
    for (const DateField& f : ParseDatePicture(u"h:mm:ss tt"))
        kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector<DateField::Kind>{DateField::Hour12, DateField::Text, DateField::Minute, DateField::Text,
                                                   DateField::Second, DateField::Text, DateField::AmPm}));
    // Hours 0 and 7 minutes is a case where the two clocks differ: "h" shows 12 and "HH" shows 00.
    // Separators take the odd places, so the indexes 0, 2, 4 and 6 are the hour, the minute, the
    // half of the day and the 24-hour value.
    const platform::LocaleData english;
    SYSTEMTIME t = MakeDate(2025, 3, 14);
    t.wHour = 0;
    t.wMinute = 7;
    const auto fields = ParseDatePicture(u"h:mm tt HH");
    EXPECT_EQ(FieldText(fields[0], t, english), u"12"); // midnight on a 12-hour clock
    EXPECT_EQ(FieldText(fields[2], t, english), u"07");
    EXPECT_EQ(FieldText(fields[4], t, english), u"AM");
    EXPECT_EQ(FieldText(fields[6], t, english), u"00");
    // Stepping wraps within the day, minute and hour; the half of the day flips by twelve hours.
    EXPECT_EQ(StepField(DateField::Hour12, t, -1).wHour, 23);
    // StepField returns the stepped time and leaves t alone, so each step starts from 00:07: 7
    // minus 8 wraps to 59, and the other half of the day is hour 12.
    EXPECT_EQ(StepField(DateField::Minute, t, -8).wMinute, 59);
    EXPECT_EQ(StepField(DateField::AmPm, t, 1).wHour, 12);
    // A 12-hour value keeps the half of the day; 12 is its first hour.
    t.wHour = 15;
    // SetField changes t itself and returns false for a number the field cannot hold. With t at 15
    // hours, 12 means noon and not midnight. The refused values are each one past the end: 13, 24
    // and 60.
    EXPECT_TRUE(SetField(DateField::Hour12, t, 12));
    EXPECT_EQ(t.wHour, 12);
    EXPECT_FALSE(SetField(DateField::Hour12, t, 13));
    EXPECT_FALSE(SetField(DateField::Hour24, t, 24));
    EXPECT_FALSE(SetField(DateField::Minute, t, 60));
}

// Digits type the fields in the locale's time order; a number a field cannot hold starts again with
// the last digit, a field is left when no further digit fits; "a" and "p" choose the half of the day.
TEST(DateTimePicker, TypedTimesFollowTheLocaleOrderAndClock)
{
    // The picker starts at 09:05:00, and fields that are not typed keep their value, hence the 05
    // minutes after "13". In the first row 7 is an hour of the morning until "p" adds twelve and
    // makes it 19.
    const struct {
        const char* locale;
        const char16_t* typed;
        const char* time;
    } cases[] = {
        {"en-US", u"7" u"30" u"45" u"p", "19:30:45"},
        {"en-US", u"12" u"00" u"00" u"a", "00:00:00"},
        {"en-US", u"13", "03:05:00"}, // 13 is no 12-hour value: the 3 starts again, then the minutes
        {"de-DE", u"19" u"30", "19:30:00"},
        {"de-DE", u"7" u"9", "07:09:00"}, // no hour starts with 7 and a digit: the 9 is the minutes
    };
    for (const auto& c : cases) {
        PickerLocale locale(c.locale);
        CTestParent parent;
        HWND picker = TimePicker(parent);
        TypeDigits(picker, c.typed);
        EXPECT_EQ(TimeText(ValueOf(picker)), c.time) << c.locale;
        // Typing a time must leave the day it belongs to untouched.
        EXPECT_EQ(DateText(ValueOf(picker)), "2025-3-14") << c.locale;
    }
}

// Starts at 09:05:00 and walks through the fields, checking the time after the steps. The notes
// are counted before the mouse part: Up, Down, End and Up change the value and give four, while
// the moves with Right give none.
TEST(DateTimePicker, TimeFieldsStepWithKeysAndArrowsAndReportEveryChange)
{
    PickerLocale locale("en-US");
    CTestParent parent;
    HWND picker = TimePicker(parent);
    KeyDown(picker, VK_UP); // the hour
    EXPECT_EQ(TimeText(ValueOf(picker)), "10:05:00");
    KeyDown(picker, VK_RIGHT);
    KeyDown(picker, VK_DOWN); // the minute
    EXPECT_EQ(TimeText(ValueOf(picker)), "10:04:00");
    KeyDown(picker, VK_END);
    EXPECT_EQ(TimeText(ValueOf(picker)), "10:59:00");
    KeyDown(picker, VK_RIGHT);
    // The first Right goes from the minute to the second, this one on to the half of the day,
    // where Up turns 10 into 22.
    KeyDown(picker, VK_RIGHT); // the half of the day
    KeyDown(picker, VK_UP);
    EXPECT_EQ(TimeText(ValueOf(picker)), "22:59:00");
    EXPECT_EQ(parent.Notes().size(), 4u);
    for (const Note& note : parent.Notes())
        EXPECT_EQ(note.code, kChange);
    // The time format always has arrows: the upper one steps the current field up.
    RECT client;
    GetClientRect(picker, &client);
    // Four pixels in from the right edge and three down from the top, so the point is on the upper
    // arrow. The half of the day is still the current field, so the click takes 22:59 back to
    // 10:59.
    LPARAM upper = MAKELPARAM(client.right - 4, client.top + 3);
    SendMessageW(picker, WM_LBUTTONDOWN, MK_LBUTTON, upper);
    SendMessageW(picker, WM_LBUTTONUP, 0, upper);
    EXPECT_EQ(TimeText(ValueOf(picker)), "10:59:00");
    // A time the day has not is refused.
    SYSTEMTIME bad = MakeDate(2025, 3, 14);
    // Hours run from 0 to 23, so 24 is the first one refused; the message answers with zero.
    bad.wHour = 24;
    EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
}
