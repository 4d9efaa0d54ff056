/*
 * Converts between Google's date texts and the program's date values. A text without a "T" is an
 * all-day date and gets no zone shift; one with a "T" must name a zone, is checked piece by piece,
 * brought to UTC and then to local time if asked. The date is assigned only once everything has
 * passed, but allDay is set as soon as the form is known, so it can change even when the parse
 * fails.
 */
#include "online/Rfc3339Dates.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/text/StringConversions.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kMaxCharacters = 63;

// Exactly "dddd-dd-dd" (nothing after it).
bool ReadDate(const std::string& text, int& year, int& month, int& day)
{
    // "%n" is reached only after all three numbers matched, so consumed shows whether the scan
    // used the whole text: "2024-03-5x" has ten characters but stops after nine.
    int consumed = 0;
    return text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &consumed) == 3 &&
           consumed == 10 && text[4] == '-' && text[7] == '-';
}

// Empty text is refused too, which keeps std::stoi from throwing in ReadOffset and rejects a dot
// with no digits after it.
bool AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// "hh:mm", "hh" or "hhmm" as minutes; false for another length or a time of day that does not exist.
bool ReadOffset(const std::string& text, int& minutes)
{
    std::string hours, rest;
    if (text.size() == 5 && text[2] == ':') {
        hours = text.substr(0, 2);
        rest = text.substr(3);
    } else if (text.size() == 2) {
        hours = text;
        rest = "00";
    } else if (text.size() == 4) {
        hours = text.substr(0, 2);
        rest = text.substr(2);
    } else {
        return false;
    }
    if (!AllDigits(hours) || !AllDigits(rest))
        return false;
    const int h = std::stoi(hours), m = std::stoi(rest);
    if (h > 23 || m > 59)
        return false;
    minutes = h * 60 + m;
    return true;
}

} // namespace

CString FormatRfc3339(const COleDateTime& local, bool allDay)
{
    if (allDay)
        return local.Format(u"%Y-%m-%d");
    // Converted first, because the closing "Z" declares the digits to be UTC.
    return LocalToUtcDateTime(local).Format(u"%Y-%m-%dT%H:%M:%S.000Z");
}

bool ParseRfc3339(const CString& text, COleDateTime& date, bool& allDay, bool toLocal)
{
    if (text.IsEmpty())
        return false;
    // A zone beyond the 63rd character is cut off here, and the text then fails for want of one.
    const std::string narrow = WideToUtf8Std(text.Left(kMaxCharacters));
    const size_t t = narrow.find('T');
    int year = 0, month = 0, day = 0;
    if (t == std::string::npos) {
        allDay = true;
        COleDateTime parsed;
        if (!ReadDate(narrow, year, month, day) || !MakeExistingDate(year, month, day, 0, 0, 0, parsed))
            return false;
        date = parsed;
        return true;
    }
    allDay = false;
    // Searching from the "T" keeps the date's own hyphens from being taken for a negative offset:
    // in "2024-03-05T10:00:00-03:30" the sign is found at index 19.
    size_t sign = narrow.find('+', t);
    if (sign == std::string::npos)
        sign = narrow.find('-', t);
    if (sign == std::string::npos)
        sign = narrow.find_first_of("Zz", t);
    if (sign == std::string::npos)
        return false;
    // The seconds' fraction is dropped: Google writes ".000", and the program keeps whole seconds.
    const size_t dot = narrow.find('.', t);
    // The whole seconds end at the dot if one stands before the zone, else at the zone:
    // "10:00:00.250Z" leaves "10:00:00".
    const size_t timeEnd = dot != std::string::npos && dot < sign ? dot : sign;
    int hour = 0, minute = 0, second = 0, consumed = 0;
    const std::string timeText = narrow.substr(t + 1, timeEnd - t - 1);
    if (!ReadDate(narrow.substr(0, t), year, month, day) ||
        std::sscanf(timeText.c_str(), "%2d:%2d:%2d%n", &hour, &minute, &second, &consumed) != 3 ||
        size_t(consumed) != timeText.size() || timeText.size() != 8)
        return false;
    if (dot != std::string::npos && dot < sign && !AllDigits(narrow.substr(dot + 1, sign - dot - 1)))
        return false;
    COleDateTime utc;
    if (!MakeExistingDate(year, month, day, hour, minute, second, utc))
        return false;
    if (narrow[sign] == '+' || narrow[sign] == '-') {
        // For "10:00:00+05:30" the offset is 330 minutes and the UTC time 04:30.
        int offset = 0;
        if (!ReadOffset(narrow.substr(sign + 1), offset))
            return false;
        // East of UTC is ahead of it: going back to UTC subtracts the offset.
        utc += COleDateTimeSpan(0, 0, narrow[sign] == '+' ? -offset : offset, 0);
    } else if (sign + 1 != narrow.size()) {
        return false;
    }
    date = toLocal ? UtcToLocalDateTime(utc) : utc;
    return true;
}
