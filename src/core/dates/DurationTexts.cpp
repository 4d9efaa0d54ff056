/*
 * Turns spans into words, typed words back into spans, and numbers into ordinal and age texts.
 * FormatDuration picks the smallest part of the span that is not zero and passes the total in that
 * unit to a helper, which may still switch to a fraction of a larger unit. ParseDuration collects
 * the digits itself, then matches the rest against the same plural unit names that the formatting
 * loads.
 */
#include "core/dates/DurationTexts.h"

#include "core/text/CStringTable.h"
#include "core/log/CoreOptions.h"

namespace {

constexpr UINT kMinute = 59241, kMinutes = 59242, kHour = 59243, kHours = 59244, kDay = 59245, kDays = 59246;
constexpr UINT kYearsSuffix = 59132;

CString Count(int64_t n, UINT one, UINT many)
{
    CString text;
    // Only exactly 1 takes the singular, so 0 reads as a plural. The cast matches the argument to
    // %d.
    text.Format(u"%d %s", int(n), LoadResourceString(n == 1 ? one : many).GetString());
    return text;
}

CString Fraction(double value, UINT unit)
{
    CString text;
    text.Format(u"%g %s", value, LoadResourceString(unit).GetString());
    return text;
}

CString MinutesText(int64_t n)
{
    // 72 minutes are 0.05 days, which keeps the fraction short: 216 gives 0.15 days, while 150
    // falls through to 2.5 hours.
    if (n >= 144 && n % 72 == 0)
        return Fraction(double(n) / 1440.0, kDays);
    // Quarters or tenths of an hour: 75 gives 1.25 hours and 66 gives 1.1, but 100 fits neither
    // and stays in minutes.
    if (n >= 60 && (n % 15 == 0 || n % 6 == 0))
        return Fraction(double(n) / 60.0, kHours);
    return Count(n, kMinute, kMinutes);
}

CString HoursText(int64_t n)
{
    // Quarters of a day from half a day up: 36 gives 1.5 days, 25 stays in hours.
    if (n >= 12 && n % 6 == 0)
        return Fraction(double(n) / 24.0, kDays);
    return Count(n, kHour, kHours);
}

} // namespace

CString FormatDuration(const COleDateTimeSpan& span)
{
    if (span.GetStatus() == COleDateTimeSpan::null)
        return CString();
    if (span.GetMinutes() != 0)
        return MinutesText(int64_t(span.GetTotalMinutes()));
    if (span.GetHours() != 0)
        return HoursText(int64_t(span.GetTotalHours()));
    int64_t days = int64_t(span.GetTotalDays());
    if (days > 0)
        return Count(days, kDay, kDays);
    return MinutesText(0);
}

CString FormatReminderList(const CArray<COleDateTimeSpan>& spans)
{
    if (spans.IsEmpty())
        return CString(u"No reminders");
    CString text;
    for (int i = 0; i < spans.GetSize(); ++i) {
        if (i > 0)
            text += u", ";
        text += FormatDuration(spans[i]);
    }
    return text;
}

int ParseDuration(const CString& input, COleDateTimeSpan& span, int maximumMinutes)
{
    CString text = input;
    text.Trim();
    if (text.IsEmpty())
        return kDurationAccepted;

    int64_t whole = 0;
    double fraction = 0, scale = 0.1;
    bool inFraction = false, stopped = false;
    int i = 0;
    for (; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            if (stopped)
                continue;
            if (!inFraction) {
                whole = whole * 10 + (c - u'0');
                // Tested at each digit so that a long number cannot overflow. The unit is not
                // known yet, but no factor is below 1, so nothing acceptable is refused.
                if (whole > maximumMinutes)
                    return kDurationTooLarge;
            } else {
                fraction += (c - u'0') * scale;
                scale /= 10;
            }
        } else if (c == u'.') {
            if (inFraction)
                stopped = true; // a second point ends the digits but not the number
            inFraction = true;
        } else {
            break;
        }
    }
    double number = double(whole) + fraction;

    CString unit = text.Mid(i);
    unit.MakeLower();
    unit.Trim();
    int64_t minutes;
    if (unit.IsEmpty()) {
        minutes = int64_t(number);
    } else {
        const struct { UINT id; int factor; } units[] = {{kMinutes, 1}, {kHours, 60}, {kDays, 1440}};
        int factor = 0;
        for (const auto& u : units) {
            CString name = LoadResourceString(u.id);
            name.MakeLower();
            // Position 0 means the typed unit begins the name; if several names fit, the first in
            // the table wins.
            if (name.Find(unit.GetString()) == 0) {
                factor = u.factor;
                break;
            }
        }
        if (!factor)
            return kDurationUnknownUnit;
        // The fraction is multiplied before the cut to whole minutes, so 1.5 hours gives 90.
        minutes = int64_t(number * factor);
        if (minutes > maximumMinutes)
            return kDurationTooLarge;
    }
    span = COleDateTimeSpan(double(minutes) / 1440.0);
    return kDurationAccepted;
}

CString FormatOrdinal(int n)
{
    const char16_t* format = u"%dth";
    // A tens digit of 1 keeps "th": 111 / 10 is 11, which ends in 1, while 21 goes on to "st".
    if ((n / 10) % 10 != 1) {
        switch (n % 10) {
        case 1: format = u"%dst"; break;
        case 2: format = u"%dnd"; break;
        case 3: format = u"%drd"; break;
        default: break;
        }
    }
    CString text;
    text.Format(format, n);
    return text;
}

CString FormatAgeSuffix(int years)
{
    if (years <= 0)
        return CString();
    CString text;
    if (GetCoreOptions()->agesAsYears) {
        if (years == 1)
            return CString(u" (1 year)");
        text.Format(LoadResourceString(kYearsSuffix).GetString(), years);
    } else {
        text.Format(u" (%s)", FormatOrdinal(years).GetString());
    }
    return text;
}
