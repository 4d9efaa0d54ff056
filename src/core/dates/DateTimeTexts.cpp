/*
 * Turns dates into display text using strftime pictures derived from the user's locale. The
 * initialisers build a complete FormatState aside and publish it by swapping one shared pointer
 * under a mutex; the formatters take a snapshot of that pointer and work from it without holding
 * the lock. InitDateTimeFormats has to run first, since InitTimeFormats reuses the date picture it
 * built. The functions that fit a width list their forms from longest to shortest and take the
 * first that the caller's measure accepts.
 */
#include "core/dates/DateTimeTexts.h"

#include "core/log/CoreOptions.h"
#include "core/dates/FileTimes.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/SystemTimeCalls.h"

#include <memory>
#include <mutex>

namespace {

// One set of pictures and the flags that go with them. Once published it is read through pointers
// to const, so a change means building a new set.
struct FormatState {
    CString datePicture;
    CString timePicture;
    CString weekdayDateTimePicture;
    bool twelveHour = false;
    bool hourLeadingZero = false;
    bool monthFirst = true;
};

std::mutex g_stateMutex;
std::shared_ptr<const FormatState> g_state = std::make_shared<FormatState>();

// Copies the pointer under the lock; the caller's copy keeps that state alive even if a new one is
// published meanwhile.
std::shared_ptr<const FormatState> State()
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    return g_state;
}

void Publish(std::shared_ptr<const FormatState> state)
{
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state = std::move(state);
}

CString Separator(const std::u16string& text, const char16_t* fallback)
{
    if (text.empty())
        return CString(fallback);
    // At most three characters of the locale's separator are used.
    return CString(text.substr(0, 3));
}

// The time part of a state, from the 24-hour flag and the user's locale.
void BuildTimePart(FormatState& state, bool use24Hour)
{
    const char16_t* pattern;
    CString separator;
    if (use24Hour) {
        // The forced 24-hour picture ignores the locale's separator and hour style and is "%H:%M".
        separator = u":";
        state.twelveHour = false;
        state.hourLeadingZero = true;
        pattern = u"%%H%s%%M";
    } else {
        auto locale = platform::GetUserLocaleData();
        separator = Separator(locale->timeSeparator, u":");
        // Without the forced option the locale still decides, so this branch can also give a
        // 24-hour picture.
        state.twelveHour = !locale->clock24;
        state.hourLeadingZero = locale->hourLeadingZero;
        if (state.twelveHour)
            pattern = state.hourLeadingZero ? u"%%I%s%%M %%p" : u"%%#I%s%%M %%p";
        else
            pattern = state.hourLeadingZero ? u"%%H%s%%M" : u"%%#H%s%%M";
    }
    // The pattern passes through Format once, which fills in the separator and turns each "%%"
    // into "%": "%%#I%s%%M %%p" with ":" becomes "%#I:%M %p".
    state.timePicture.Format(pattern, separator.GetString());
    // Built from the date picture, so datePicture must be filled in before this function is
    // called.
    state.weekdayDateTimePicture = CString(u"%a ") + state.datePicture + u" " + state.timePicture;
}

bool IsValid(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

// Dates up to 1900-01-01 show four-digit years whatever the locale says.
CString WithYearRule(const COleDateTime& date, CString picture)
{
    if (date.m_dt <= 2.0)
        picture.Replace(u"%y", u"%Y");
    return picture;
}

bool IsMidnightToTheMinute(const COleDateTime& date)
{
    return date.GetHour() == 0 && date.GetMinute() == 0;
}

// The platform's locale date formatter: false for a date it cannot take (before 1601, not valid).
bool FormatWithLocalePicture(const COleDateTime& date, const std::u16string& picture, CString& text)
{
    // Stays all zero for a date that is not valid, and month 0 then fails the check below.
    SYSTEMTIME st{};
    if (IsValid(date))
        date.GetAsSystemTime(st);
    if (!platform::IsValidSystemTime(st))
        return false;
    auto locale = platform::GetUserLocaleData();
    text = CString(platform::FormatPicture(*locale, st, picture));
    return !text.IsEmpty();
}

// Formats through strftime codes when the locale's picture is not used; earlyFormat serves dates
// up to value 2.0, so that it can spell out a four-digit year.
CString Fallback(const COleDateTime& date, const char16_t* earlyFormat, const char16_t* format)
{
    if (!IsValid(date))
        return CString(u"<unk>");
    return date.Format(date.m_dt <= 2.0 ? earlyFormat : format);
}

bool Fits(const CString& text, int width, const TextWidthMeasure& measure)
{
    // A width of -1 or an empty measure function accepts every text.
    return width == -1 || !measure || width >= measure(text);
}

CString FirstThatFits(const std::vector<CString>& forms, int width, const TextWidthMeasure& measure)
{
    // Stops before the last form, which is returned without measuring; the list must therefore
    // hold at least one form.
    for (size_t i = 0; i + 1 < forms.size(); ++i)
        if (Fits(forms[i], width, measure))
            return forms[i];
    return forms.back();
}

// The position in this list is the heading level, so the order must stay in step with
// GetDayHeadingLevel and FormatDayHeadingForLevel. In English with the month first, 5 March 2024
// gives "Tuesday, March 5", "Tuesday, Mar 5", "Tue, Mar 5", "Tue 5" and "5".
std::vector<CString> DayHeadingForms(const COleDateTime& date)
{
    return {
        date.Format(u"%A, ") + FormatDayMonth(date, true),
        date.Format(u"%A, ") + FormatDayMonth(date, false),
        date.Format(u"%a, ") + FormatDayMonth(date, false),
        date.Format(u"%a %#d"),
        date.Format(u"%#d"),
    };
}

} // namespace

void InitDateTimeFormats()
{
    platform::SetCrtTimeLocale(".ACP");
    auto locale = platform::GetUserLocaleData();
    CString separator = Separator(locale->dateSeparator, u"/");
    CString pattern;
    // The percent signs are doubled because the assembled pattern goes through Format below: day,
    // month, year with "." ends up as "%d.%m.%Y".
    const char16_t* day = locale->dayLeadingZero ? u"%%d" : u"%%#d";
    const char16_t* month = locale->monthLeadingZero ? u"%%m" : u"%%#m";
    const char16_t* year = locale->century ? u"%%Y" : u"%%y";
    // 1 is day, month, year; 2 is year, month, day; any other value is month, day, year.
    switch (locale->dateOrder) {
    case 1: pattern = CString(day) + u"%s" + month + u"%s" + year; break;
    case 2: pattern = CString(year) + u"%s" + month + u"%s" + day; break;
    default: pattern = CString(month) + u"%s" + day + u"%s" + year; break;
    }
    auto state = std::make_shared<FormatState>();
    state->datePicture.Format(pattern, separator.GetString(), separator.GetString());
    // Taken from the order of the long date, which is separate from the dateOrder used for the
    // picture above.
    state->monthFirst = locale->longDateOrder != 1;
    // Either the program's option or a 24-hour locale selects the forced "%H:%M" picture.
    bool use24Hour = GetCoreOptions()->use24HourClock != 0 || locale->clock24;
    BuildTimePart(*state, use24Hour);
    Publish(std::move(state));
}

void InitTimeFormats(bool use24Hour)
{
    // Starts from a copy of the current state so that the date picture and month order carry over;
    // BuildTimePart then renews the time picture, the hour flags and the combined weekday picture.
    auto state = std::make_shared<FormatState>(*State());
    BuildTimePart(*state, use24Hour);
    Publish(std::move(state));
}

// Each getter takes its own snapshot, so values from two calls can belong to different states if a
// rebuild falls between them.
CString GetDatePicture() { return State()->datePicture; }
CString GetTimePicture() { return State()->timePicture; }
CString GetWeekdayDateTimePicture() { return State()->weekdayDateTimePicture; }
bool IsTwelveHourClock() { return State()->twelveHour; }
bool HoursHaveLeadingZero() { return State()->hourLeadingZero; }
bool IsMonthFirst() { return State()->monthFirst; }

CString FormatDate(const COleDateTime& date)
{
    if (!IsValid(date))
        return CString(u"<unk>");
    return date.Format(WithYearRule(date, State()->datePicture));
}

CString GetDateText(const COleDateTime& date)
{
    return FormatDate(date);
}

CString FormatDateTime(const COleDateTime& date, bool dateOnlyAtMidnight)
{
    // The midnight test may run on a date that is not valid; both paths check the status
    // afterwards and give "<unk>".
    if (dateOnlyAtMidnight && IsMidnightToTheMinute(date))
        return FormatDate(date);
    if (!IsValid(date))
        return CString(u"<unk>");
    // One snapshot supplies both pictures, so the date and time parts always match.
    auto state = State();
    return date.Format(WithYearRule(date, state->datePicture + u" " + state->timePicture));
}

CString FormatDateWithWeekday(const COleDateTime& date)
{
    if (!IsValid(date))
        return CString(u"<unk>");
    return date.Format(WithYearRule(date, CString(u"%a ") + State()->datePicture));
}

CString FormatDateTimeWithWeekday(const COleDateTime& date, bool dateOnlyAtMidnight)
{
    if (dateOnlyAtMidnight && IsMidnightToTheMinute(date))
        return FormatDateWithWeekday(date);
    if (!IsValid(date))
        return CString(u"<unk>");
    return date.Format(WithYearRule(date, State()->weekdayDateTimePicture));
}

CString FormatFileTimeText(const FILETIME& ft)
{
    if (IsZeroFileTime(ft))
        return CString(u"<unk>");
    // Passing false keeps the time in the text even for a file time of exactly 00:00.
    return FormatDateTimeWithWeekday(FileTimeToDateTime(ft), false);
}

CString FormatFileTimeDateTime(const FILETIME& ft)
{
    if (IsZeroFileTime(ft))
        return CString(u"<unk>");
    return FormatDateTime(FileTimeToDateTime(ft), false);
}

CString FormatTime(const COleDateTime& date)
{
    return date.Format(State()->timePicture);
}

CString GetTimeText(const COleDateTime& date)
{
    return FormatTime(date);
}

CString FormatTimeCompact(const COleDateTime& date)
{
    CString text = FormatTime(date);
    if (IsTwelveHourClock()) {
        text.Remove(u' ');
        text.MakeLower();
    }
    return text;
}

CString FormatLongDate(const COleDateTime& date)
{
    auto locale = platform::GetUserLocaleData();
    std::u16string picture = locale->longDate;
    bool capitalise = false;
    // A picture without a weekday gets the full name in front; the quotes make the comma literal
    // text. Searching for "ddd" finds both the short and the full weekday code.
    if (picture.find(u"ddd") == std::u16string::npos) {
        picture = u"dddd',' " + picture;
        capitalise = true;
    }
    CString text;
    if (!picture.empty() && FormatWithLocalePicture(date, picture, text)) {
        // Some locales write weekday names in lower case. The added name now opens the text, so
        // "mardi, 5 mars 2024" becomes "Mardi, 5 mars 2024"; a locale picture that has its own
        // weekday is left as it is.
        if (capitalise) {
            CString first = text.Left(1);
            first.MakeUpper();
            text = first + text.Mid(1);
        }
        return text;
    }
    return Fallback(date, u"%m/%d/%Y", u"%#x");
}

CString FormatLongDateSimple(const COleDateTime& date)
{
    return Fallback(date, u"%m/%d/%Y", u"%#x");
}

CString FormatDayMonth(const COleDateTime& date, bool longMonth)
{
    CString text;
    // Day-first order goes through the locale formatter. A date it refuses, such as one before
    // 1601, falls through to the month-first form below.
    if (!IsMonthFirst()) {
        if (FormatWithLocalePicture(date, longMonth ? u"d MMMM" : u"d MMM", text))
            return text.Left(64);
    }
    if (!IsValid(date))
        return CString(u"<unk>");
    return date.Format(longMonth ? u"%B %#d" : u"%b %#d");
}

CString FormatDateToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure)
{
    return FirstThatFits({FormatDayMonth(date, true), FormatDayMonth(date, false), date.Format(u"%#d")}, width,
                         measure);
}

CString FormatDayHeadingToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure)
{
    return FirstThatFits(DayHeadingForms(date), width, measure);
}

int GetDayHeadingLevel(const COleDateTime& date, int width, const TextWidthMeasure& measure)
{
    std::vector<CString> forms = DayHeadingForms(date);
    // Tests levels 0 to 3 only; 4 stands for the bare day number, which is used whether or not it
    // fits.
    for (int level = 0; level < 4; ++level)
        if (Fits(forms[size_t(level)], width, measure))
            return level;
    return 4;
}

CString FormatDayHeadingForLevel(const COleDateTime& date, int level)
{
    // Level 4 and any value out of range give the day number, which also keeps the index below
    // within the list.
    if (level < 0 || level > 3)
        return date.Format(u"%#d");
    return DayHeadingForms(date)[size_t(level)];
}

CString FormatLongDateToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure)
{
    CString year;
    // FormatDayMonth leaves the year out, so it is added here as a suffix; a date that is not
    // valid gets -1.
    year.Format(u", %d", IsValid(date) ? date.GetYear() : -1);
    CString shortDayMonth = FormatDayMonth(date, false);
    // The full weekday is shortened first, then the year is dropped, then the month, and last the
    // weekday.
    return FirstThatFits(
        {
            FormatLongDate(date),
            date.Format(u"%A, ") + shortDayMonth + year,
            date.Format(u"%a, ") + shortDayMonth + year,
            date.Format(u"%a, ") + shortDayMonth,
            date.Format(u"%a %#d"),
            date.Format(u"%#d"),
        },
        width, measure);
}
