// The date-time picker: fields in the locale's order, the notification sequences of its keyboard,
// mouse and drop-down paths (DTN_DATETIMECHANGE only on a change), typed digits, clamping into the
// range, and "no date" (GDT_NONE) with the show-none check box.
#include "controls/ControlTestParent.h"

#include "controls/CDateTimeCtrl.h"
#include "controls/DateTimeControl.h"
#include "controls/DateTimeFields.h"
#include "platform/base/LocaleData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace controlstest;

namespace {
constexpr int kPicker = 400;
constexpr int kChange = int(DTN_DATETIMECHANGE);

std::string DateText(const SYSTEMTIME& st)
{
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay);
}

struct PickerLocale {
    explicit PickerLocale(const char* name) { platform::SetUserLocaleOverride(name); }
    ~PickerLocale() { platform::SetUserLocaleOverride(""); }
};

void TypeDigits(HWND control, const char16_t* digits)
{
    for (const char16_t* c = digits; *c; ++c)
        SendMessageW(control, WM_CHAR, WPARAM(*c), 0);
}

struct PickerSequence {
    const char* name;
    DWORD style;
    std::function<void(HWND)> act;
    std::vector<Note> expected;
    const char* date; // afterwards; "none" for no date
};
} // namespace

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
    for (const PickerSequence& c : cases) {
        CTestParent parent;
        HWND picker = parent.Add(DATETIMEPICK_CLASSW, u"", c.style | WS_TABSTOP, kPicker, RECT{10, 10, 210, 34});
        SYSTEMTIME range[2] = {MakeDate(1601, 1, 1), MakeDate(4001, 1, 1)};
        SendMessageW(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
        SYSTEMTIME start = MakeDate(2024, 1, 31);
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SetFocus(picker);
        parent.Notes().clear();
        c.act(picker);
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.name;
        SYSTEMTIME st{};
        LRESULT kind = SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        EXPECT_EQ(kind == LRESULT(GDT_NONE) ? std::string("none") : DateText(st), c.date) << c.name;
    }
}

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
    EXPECT_EQ(picker.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), LRESULT(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(DateText(range[1]), "4001-1-1");
    EXPECT_TRUE(picker.SetTime(COleDateTime(2024, 2, 29, 0, 0, 0)));
    EXPECT_FALSE(picker.SetTime(COleDateTime(4001, 1, 2, 0, 0, 0)));    // beyond the range
    SYSTEMTIME bad = MakeDate(2023, 2, 29);
    EXPECT_FALSE(picker.SetTime(&bad));                                  // no such day
    EXPECT_FALSE(picker.SetTime(static_cast<const SYSTEMTIME*>(nullptr))); // no check box, no "none"
    COleDateTime now;
    EXPECT_TRUE(picker.GetTime(now));
    EXPECT_EQ(now, COleDateTime(2024, 2, 29, 0, 0, 0));
    EXPECT_TRUE(parent.Notes().empty());
    picker.DestroyWindow();
    host.Detach();
}
