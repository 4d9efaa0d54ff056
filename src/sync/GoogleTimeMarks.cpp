/*
 * Turns change marks into request text and server timestamps into marks, and decides which mark is
 * kept for the next run. The arithmetic works on a file time joined into one 64-bit count of 100
 * ns units: Value joins the two halves and FromValue splits them again. The fraction of a
 * timestamp is read from the text separately and added to the parsed whole seconds.
 */
#include "sync/GoogleTimeMarks.h"

#include "core/dates/FileTimes.h"
#include "core/text/StringConversions.h"
#include "online/Rfc3339Dates.h"
#include "platform/dates/Clock.h"
#include "platform/dates/COleDateTime.h"

#include <cstdio>
#include <string>

namespace {

// A FILETIME counts 100 ns units, so 10000 of them make one millisecond.
constexpr long long kUnitsPerMs = 10000;
constexpr long long kMarkSlackMinutes = 30;
constexpr long long kMarkBackMinutes = 10;

unsigned long long Value(const FILETIME& ft)
{
    return (unsigned long long)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
}

FILETIME FromValue(unsigned long long value)
{
    return FILETIME{DWORD(value), DWORD(value >> 32)};
}

// The milliseconds of ".mmm..." after the seconds; 0 without a fraction.
int FractionMs(const std::string& text)
{
    // The dot is searched from the "T" on, so a text without a time part has no fraction.
    const size_t t = text.find('T');
    const size_t dot = t == std::string::npos ? std::string::npos : text.find('.', t);
    if (dot == std::string::npos)
        return 0;
    int ms = 0, digits = 0;
    // Digits after the third are counted but not added, so ".1239" gives 123.
    for (size_t i = dot + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        if (digits < 3)
            ms = ms * 10 + (text[i] - '0');
    // A short fraction is filled up to three digits: ".5" becomes 500, not 5.
    for (; digits < 3; ++digits)
        ms *= 10;
    return ms;
}

} // namespace

CStringA UpdatedMinText(const FILETIME& utcMark)
{
    const unsigned long long next = Value(utcMark) + kUnitsPerMs;
    SYSTEMTIME st{};
    if (!GetFileTimeAsSystemTime(FromValue(next), st))
        return CStringA();
    char text[64]; // room for any field's widest value, so the mark is never cut
    // The milliseconds come from the count itself: its epoch lies on a whole second, so the
    // remainder by 1000 is the part within the second.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, int((next / kUnitsPerMs) % 1000));
    return CStringA(text);
}

bool ParseUtcFileTime(const CString& text, FILETIME& utc)
{
    COleDateTime date;
    bool dateOnly = false;
    if (!ParseRfc3339(text, date, dateOnly, false) || dateOnly)
        return false;
    const FILETIME whole = DateTimeToFileTime(date);
    // All ones in both halves is tested before the fraction is added, because the sum would no
    // longer show it.
    if (whole.dwLowDateTime == 0xFFFFFFFF && whole.dwHighDateTime == 0xFFFFFFFF)
        return false;
    utc = FromValue(Value(whole) + (unsigned long long)FractionMs(WideToUtf8Std(text)) * kUnitsPerMs);
    return true;
}

FILETIME NextTimeMark(const FILETIME& serverTime, const FILETIME& updated)
{
    // Negative when updated is later than the server's clock, and updated is then returned. The
    // first difference that moves the mark is 31 minutes: 1860000 / 60000 = 31.
    const long long behindMs = FileTimeDifferenceMs(serverTime, updated);
    // Whole minutes: 30 minutes and 59 seconds still count as 30.
    if (behindMs / 60000 > kMarkSlackMinutes)
        return FromValue(Value(serverTime) - (unsigned long long)(kMarkBackMinutes * 60000 * kUnitsPerMs));
    return updated;
}

long long FileTimeDifferenceMs(const FILETIME& a, const FILETIME& b)
{
    // The unsigned difference wraps when a is earlier, and the cast makes it negative again. The
    // division cuts toward zero, so less than 1 ms either way gives 0.
    return (long long)(Value(a) - Value(b)) / kUnitsPerMs;
}

FILETIME NowUtcFileTime()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}
