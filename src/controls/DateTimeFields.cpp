/*
 * Splits a date or time picture into fields and does their arithmetic on a SYSTEMTIME, with no
 * window and no state of its own. ParseDatePicture makes the fields and FieldText writes each one
 * out; StepField moves a value within its cycle, while SetField takes a given number or refuses
 * it. Both fit the day to the month and renew the week day, but neither knows the picker's range,
 * so the caller applies ClampDate afterwards.
 */
#include "controls/DateTimeFields.h"

#include "platform/dates/COleDateTime.h"

#include <algorithm>

namespace {
// One or two d are the day of the month, three or more the week day. A month is one kind at any
// length; FieldText chooses between number and name.
DateField::Kind KindOf(char16_t letter, int count)
{
    switch (letter) {
    case u'd': return count >= 3 ? DateField::WeekDay : DateField::Day;
    case u'M': return DateField::Month;
    case u'y': return DateField::Year;
    case u'h': return DateField::Hour12;
    case u'H': return DateField::Hour24;
    case u'm': return DateField::Minute;
    case u's': return DateField::Second;
    case u't': return DateField::AmPm;
    default: return DateField::Text;
    }
}

// Neighbouring literals are joined into one Text field, so a separator made of several characters
// is still a single field.
void AppendText(std::vector<DateField>& fields, std::u16string_view text)
{
    if (text.empty())
        return;
    if (fields.empty() || fields.back().kind != DateField::Text)
        fields.push_back(DateField{});
    fields.back().text += text;
}

std::u16string Number(int value, int width)
{
    std::u16string digits;
    for (char c : std::to_string(value))
        digits += char16_t(c);
    while (int(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    return digits;
}

// Quoted text from the opening quote at i; i ends after the closing quote ('' is one quote).
std::u16string Quoted(std::u16string_view picture, size_t& i)
{
    std::u16string text;
    // Without a closing quote the rest of the picture is text. Inside the quotes 'o''clock' gives
    // o'clock.
    for (++i; i < picture.size(); ++i) {
        if (picture[i] != u'\'') {
            text += picture[i];
            continue;
        }
        if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            text += u'\'';
            ++i;
            continue;
        }
        ++i;
        break;
    }
    return text;
}
} // namespace

// Each branch moves i on by itself. dd/MM/yyyy gives five fields: day, text, month, text and year.
std::vector<DateField> ParseDatePicture(std::u16string_view picture)
{
    std::vector<DateField> fields;
    for (size_t i = 0; i < picture.size();) {
        char16_t c = picture[i];
        if (c == u'\'') {
            AppendText(fields, Quoted(picture, i));
            continue;
        }
        if (std::u16string_view(u"dMyhHmst").find(c) == std::u16string_view::npos) {
            AppendText(fields, picture.substr(i, 1));
            ++i;
            continue;
        }
        size_t end = i;
        while (end < picture.size() && picture[end] == c)
            ++end;
        int count = int(end - i);
        // A longer run is still one field, with its length cut to the longest form: hhh counts as
        // hh.
        const int most = c == u'y' ? 5 : c == u'd' || c == u'M' ? 4 : 2;
        fields.push_back(DateField{KindOf(c, count), std::min(count, most), {}});
        i = end;
    }
    return fields;
}

std::u16string FieldText(const DateField& f, const SYSTEMTIME& d, const platform::LocaleData& locale)
{
    switch (f.kind) {
    case DateField::Day: return Number(d.wDay, f.letters);
    case DateField::WeekDay: return f.letters == 3 ? locale.dayAbbrevs[d.wDayOfWeek % 7] : locale.dayNames[d.wDayOfWeek % 7];
    case DateField::Month:
        // Adding 11 turns month 1 into index 0 and 12 into 11, and the remainder keeps even a
        // month of 0 inside the table.
        if (f.letters >= 3)
            return f.letters == 3 ? locale.monthAbbrevs[(d.wMonth + 11) % 12] : locale.monthNames[(d.wMonth + 11) % 12];
        return Number(d.wMonth, f.letters);
    case DateField::Year: return f.letters <= 2 ? Number(d.wYear % 100, f.letters) : Number(d.wYear, 1);
    case DateField::Hour12: return Number(d.wHour % 12 == 0 ? 12 : d.wHour % 12, f.letters);
    case DateField::Hour24: return Number(d.wHour, f.letters);
    case DateField::Minute: return Number(d.wMinute, f.letters);
    case DateField::Second: return Number(d.wSecond, f.letters);
    case DateField::AmPm: {
        const std::u16string& marker = d.wHour < 12 ? locale.am : locale.pm;
        return f.letters == 1 ? marker.substr(0, 1) : marker;
    }
    default: return f.text;
    }
}

SYSTEMTIME MakeDate(int year, int month, int day)
{
    SYSTEMTIME d{};
    d.wYear = WORD(year);
    d.wMonth = WORD(month);
    d.wDay = WORD(day);
    return WithWeekDay(d);
}

// Tells TypeDigit whether another digit could still fit. The day's limit is 31 in any month;
// SetField does the fitting.
int DateField::Largest() const
{
    switch (kind) {
    case Day: return 31;
    case Month: return 12;
    case Year: return 9999;
    case Hour12: return 12;
    case Hour24: return 23;
    case Minute:
    case Second: return 59;
    default: return 0;
    }
}

int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    const int first = (a.wHour * 60 + a.wMinute) * 60 + a.wSecond;
    const int second = (b.wHour * 60 + b.wMinute) * 60 + b.wSecond;
    return first < second ? -1 : first > second ? 1 : 0;
}

// Looks at the calendar day only, so a time of day does not put a date outside the range.
int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (a.wYear != b.wYear)
        return a.wYear < b.wYear ? -1 : 1;
    if (a.wMonth != b.wMonth)
        return a.wMonth < b.wMonth ? -1 : 1;
    if (a.wDay != b.wDay)
        return a.wDay < b.wDay ? -1 : 1;
    return 0;
}

SYSTEMTIME WithWeekDay(SYSTEMTIME date)
{
    int64_t days = platform::DaysFromCivil(date.wYear, date.wMonth, date.wDay);
    // Day 0 gives 6, Saturday. The second remainder is for days before that: -10 gives -4, then 3,
    // a Wednesday.
    date.wDayOfWeek = WORD(((days + 6) % 7 + 7) % 7); // 1899-12-30 was a Saturday
    return date;
}

SYSTEMTIME ClampDate(const SYSTEMTIME& date, const SYSTEMTIME& first, const SYSTEMTIME& last)
{
    if (CompareDates(date, first) < 0)
        return WithWeekDay(first);
    if (CompareDates(date, last) > 0)
        return WithWeekDay(last);
    return WithWeekDay(date);
}

SYSTEMTIME StepField(DateField::Kind kind, SYSTEMTIME d, int delta)
{
    switch (kind) {
    case DateField::Day:
    case DateField::WeekDay: {
        int length = platform::DaysInMonth(d.wYear, d.wMonth);
        // Wraps within the month without touching it: 31 January plus 1 is 1 January, and 1
        // January minus 1 is 31 January.
        d.wDay = WORD(((d.wDay - 1 + delta) % length + length) % length + 1);
        break;
    }
    case DateField::Month:
        d.wMonth = WORD(((d.wMonth - 1 + delta) % 12 + 12) % 12 + 1);
        d.wDay = WORD(std::min<int>(d.wDay, platform::DaysInMonth(d.wYear, d.wMonth)));
        break;
    case DateField::Year:
        // The year stops at its ends instead of wrapping. 29 February 2024 plus 1 becomes 28
        // February 2025.
        d.wYear = WORD(std::clamp(int(d.wYear) + delta, 1601, 9999));
        d.wDay = WORD(std::min<int>(d.wDay, platform::DaysInMonth(d.wYear, d.wMonth)));
        break;
    case DateField::Hour12:
    // Both hour kinds run through all 24 hours, so a 12-hour field passes from AM to PM at noon.
    case DateField::Hour24: d.wHour = WORD(((d.wHour + delta) % 24 + 24) % 24); break;
    case DateField::Minute: d.wMinute = WORD(((d.wMinute + delta) % 60 + 60) % 60); break;
    case DateField::Second: d.wSecond = WORD(((d.wSecond + delta) % 60 + 60) % 60); break;
    case DateField::AmPm:
        if (delta % 2)
            d.wHour = WORD((d.wHour + 12) % 24);
        break;
    default: break;
    }
    return WithWeekDay(d);
}

// When it returns false, d is unchanged, and TypeDigit relies on that to try again. A day too long
// for the month is lowered, not refused: 31 in April becomes 30.
bool SetField(DateField::Kind kind, SYSTEMTIME& d, int value)
{
    switch (kind) {
    case DateField::Day:
        if (value < 1 || value > 31)
            return false;
        d.wDay = WORD(std::min(value, platform::DaysInMonth(d.wYear, d.wMonth)));
        break;
    case DateField::Month:
        if (value < 1 || value > 12)
            return false;
        d.wMonth = WORD(value);
        d.wDay = WORD(std::min<int>(d.wDay, platform::DaysInMonth(d.wYear, d.wMonth)));
        break;
    case DateField::Year:
        if (value < 1 || value > 9999)
            return false;
        d.wYear = WORD(std::max(value, 1601));
        d.wDay = WORD(std::min<int>(d.wDay, platform::DaysInMonth(d.wYear, d.wMonth)));
        break;
    case DateField::Hour12:
        if (value < 1 || value > 12)
            return false;
        // Keeps the half of the day: at 15:00, 4 gives 16 and 12 gives 12; in the morning 12 gives
        // 0.
        d.wHour = WORD(value % 12 + (d.wHour >= 12 ? 12 : 0));
        break;
    case DateField::Hour24:
        if (value < 0 || value > 23)
            return false;
        d.wHour = WORD(value);
        break;
    case DateField::Minute:
    case DateField::Second:
        if (value < 0 || value > 59)
            return false;
        (kind == DateField::Minute ? d.wMinute : d.wSecond) = WORD(value);
        break;
    case DateField::AmPm:
        if (value != 0 && value != 1)
            return false;
        d.wHour = WORD(d.wHour % 12 + (value ? 12 : 0));
        break;
    default: return false;
    }
    d = WithWeekDay(d);
    return true;
}

// The month is checked before DaysInMonth is asked about it. The time of day is not looked at, so
// SetTime checks that itself.
bool IsValidDate(const SYSTEMTIME& d)
{
    return d.wYear >= 1601 && d.wYear <= 9999 && d.wMonth >= 1 && d.wMonth <= 12 && d.wDay >= 1 &&
           d.wDay <= platform::DaysInMonth(d.wYear, d.wMonth);
}
