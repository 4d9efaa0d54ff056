// Text forms of COleDateTime: strftime-style formatting, the locale's default form and parsing.
#include "platform/dates/COleDateTime.h"
#include "platform/base/LocaleData.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

const char16_t* const kInvalidText = u"Invalid DateTime";

// The parts of one date as Split fills them in; the day of the year is kept beside them because
// SYSTEMTIME has no field for it.
struct DateParts {
    SYSTEMTIME st;
    int dayOfYear; // 1..366
};

// The width counts digits only and the sign goes in front of the padding: -5 with width 2 gives
// "-05". With dropZeros no padding is added, whatever the pad character.
void AppendNumber(std::u16string& out, long long value, int width, bool dropZeros, char16_t pad = u'0')
{
    std::u16string digits;
    bool negative = value < 0;
    // Negated as an unsigned number, since the lowest long long has no positive counterpart.
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Runs at least once, so that 0 is written as "0" and not as an empty text.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + v % 10));
        v /= 10;
    } while (v);
    if (!dropZeros)
        while (int(digits.size()) < width)
            digits.insert(digits.begin(), pad);
    if (negative)
        out += u'-';
    out += digits;
}

// ISO 8601 week and week-based year: the week belongs to the year of its Thursday.
void IsoWeek(const DateParts& d, int& week, int& year)
{
    int isoDay = d.st.wDayOfWeek == 0 ? 7 : d.st.wDayOfWeek; // 1 Monday .. 7 Sunday
    // Moves to the Thursday of the same Monday-based week, which may lie in another year. Friday
    // 2021-01-01 has isoDay 5, so its Thursday is 2020-12-31 and the result is week 53 of 2020.
    int64_t thursday = platform::DaysFromCivil(d.st.wYear, d.st.wMonth, d.st.wDay) + (4 - isoDay);
    int month, day;
    platform::CivilFromDays(thursday, year, month, day);
    week = int((thursday - platform::DaysFromCivil(year, 1, 1)) / 7) + 1;
}

// The local zone's offset and abbreviation at a local time (the C library's view of TZ).
std::tm LocalTm(const SYSTEMTIME& local)
{
    std::tm tm{};
    tm.tm_year = local.wYear - 1900;
    tm.tm_mon = local.wMonth - 1;
    tm.tm_mday = local.wDay;
    tm.tm_hour = local.wHour;
    tm.tm_min = local.wMinute;
    tm.tm_sec = local.wSecond;
    // A negative value leaves it to mktime to find out whether daylight saving time applies at
    // this local time.
    tm.tm_isdst = -1;
    // Called for its effect on tm: it fills in tm_gmtoff and tm_zone, which the two zone texts
    // read.
    std::mktime(&tm);
    return tm;
}

std::u16string ZoneOffsetText(const SYSTEMTIME& local)
{
    long east = LocalTm(local).tm_gmtoff / 60;
    // The sign is written once from the signed offset, before the absolute value is taken. An
    // offset of -12600 seconds is -210 minutes and gives "-0330".
    std::u16string out(1, east < 0 ? u'-' : u'+');
    east = std::labs(east);
    AppendNumber(out, east / 60, 2, false);
    AppendNumber(out, east % 60, 2, false);
    return out;
}

std::u16string ZoneNameText(const SYSTEMTIME& local)
{
    std::tm tm = LocalTm(local);
    return platform::Utf8ToUtf16(tm.tm_zone ? tm.tm_zone : "");
}

// Appends the text of one code; alt is the "#" flag. The name tables are indexed straight from the
// parts, so d must come from a successful Split, which keeps the month in 1..12 and the weekday in
// 0..6.
void FormatCode(std::u16string& out, char16_t code, bool alt, const DateParts& d, const platform::LocaleData& loc)
{
    const SYSTEMTIME& st = d.st;
    // Midnight and noon both read as 12, and 13 becomes 1.
    int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    switch (code) {
    case u'a': out += loc.dayAbbrevs[st.wDayOfWeek]; break;
    case u'A': out += loc.dayNames[st.wDayOfWeek]; break;
    case u'b':
    case u'h': out += loc.monthAbbrevs[st.wMonth - 1]; break;
    case u'B': out += loc.monthNames[st.wMonth - 1]; break;
    case u'c':
        out += platform::FormatPicture(loc, st, alt ? loc.longDate : loc.shortDate);
        out += u' ';
        out += platform::FormatPicture(loc, st, loc.timeFormat);
        break;
    case u'C': AppendNumber(out, st.wYear / 100, 2, alt); break;
    case u'd': AppendNumber(out, st.wDay, 2, alt); break;
    case u'D':
        AppendNumber(out, st.wMonth, 2, alt);
        out += u'/';
        AppendNumber(out, st.wDay, 2, alt);
        out += u'/';
        AppendNumber(out, st.wYear % 100, 2, alt);
        break;
    // Padded with a space instead of a zero: day 5 gives " 5", or "5" with "#".
    case u'e': AppendNumber(out, st.wDay, 2, alt, u' '); break;
    case u'F':
        AppendNumber(out, st.wYear, 4, alt);
        out += u'-';
        AppendNumber(out, st.wMonth, 2, alt);
        out += u'-';
        AppendNumber(out, st.wDay, 2, alt);
        break;
    case u'g':
    case u'G': {
        int week, year;
        // The year is that of the ISO week and can differ from the one %Y gives: 2021-01-01 yields
        // 2020 for %G and 20 for %g.
        IsoWeek(d, week, year);
        if (code == u'g')
            AppendNumber(out, year % 100, 2, alt);
        else
            AppendNumber(out, year, 4, alt);
        break;
    }
    case u'H': AppendNumber(out, st.wHour, 2, alt); break;
    case u'I': AppendNumber(out, hour12, 2, alt); break;
    case u'j': AppendNumber(out, d.dayOfYear, 3, alt); break;
    case u'm': AppendNumber(out, st.wMonth, 2, alt); break;
    case u'M': AppendNumber(out, st.wMinute, 2, alt); break;
    case u'n': out += u'\n'; break;
    case u'p': out += st.wHour < 12 ? loc.am : loc.pm; break;
    case u'r':
        AppendNumber(out, hour12, 2, alt);
        out += u':';
        AppendNumber(out, st.wMinute, 2, alt);
        out += u':';
        AppendNumber(out, st.wSecond, 2, alt);
        out += u' ';
        out += st.wHour < 12 ? loc.am : loc.pm;
        break;
    case u'R':
        AppendNumber(out, st.wHour, 2, alt);
        out += u':';
        AppendNumber(out, st.wMinute, 2, alt);
        break;
    case u'S': AppendNumber(out, st.wSecond, 2, alt); break;
    case u't': out += u'\t'; break;
    case u'T':
        AppendNumber(out, st.wHour, 2, alt);
        out += u':';
        AppendNumber(out, st.wMinute, 2, alt);
        out += u':';
        AppendNumber(out, st.wSecond, 2, alt);
        break;
    case u'u': AppendNumber(out, st.wDayOfWeek == 0 ? 7 : st.wDayOfWeek, 1, false); break;
    // Weeks start on Sunday, and the days before the first Sunday are week 0. If January 1 is a
    // Saturday, it gives (0 + 7 - 6) / 7 = 0 and January 2 gives (1 + 7 - 0) / 7 = 1.
    case u'U': AppendNumber(out, (d.dayOfYear - 1 + 7 - st.wDayOfWeek) / 7, 2, alt); break;
    case u'V': {
        int week, year;
        IsoWeek(d, week, year);
        AppendNumber(out, week, 2, alt);
        break;
    }
    case u'w': AppendNumber(out, st.wDayOfWeek, 1, false); break;
    // Same count with weeks starting on Monday; (wDayOfWeek + 6) % 7 renumbers the days so that
    // Monday is 0 and Sunday 6.
    case u'W': AppendNumber(out, (d.dayOfYear - 1 + 7 - (st.wDayOfWeek + 6) % 7) / 7, 2, alt); break;
    case u'x': out += platform::FormatPicture(loc, st, alt ? loc.longDate : loc.shortDate); break;
    case u'X': out += platform::FormatPicture(loc, st, loc.timeFormat); break;
    case u'y': AppendNumber(out, st.wYear % 100, 2, alt); break;
    // Not padded, unlike the year in %F: the year 987 is "987" here and "0987" there.
    case u'Y': AppendNumber(out, st.wYear, 1, alt); break;
    case u'z': out += ZoneOffsetText(st); break;
    case u'Z': out += ZoneNameText(st); break;
    case u'%': out += u'%'; break;
    default: // unknown codes are copied as they stand
        out += u'%';
        if (alt)
            out += u'#';
        out += code;
        break;
    }
}

} // namespace

CString COleDateTime::Format(const char16_t* format) const
{
    // Tested before Split, which fails for a null date too and would lead to the text for invalid
    // dates.
    if (m_status == null)
        return CString();
    DateParts d{};
    if (!Split(d.st, &d.dayOfYear))
        return CString(kInvalidText);
    auto locale = platform::GetCrtTimeLocaleData();
    std::u16string out;
    for (const char16_t* p = format ? format : u""; *p; ++p) {
        // A lone "%" at the end of the format has no code after it and is copied as it is.
        if (*p != u'%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        bool alt = false;
        // "#" counts as a flag only when a code follows. In a format ending in "%#" it is taken as
        // the code itself, which is unknown and so copied.
        if (*p == u'#' && p[1]) {
            alt = true;
            ++p;
        }
        FormatCode(out, *p, alt, d, *locale);
    }
    return CString(std::move(out));
}

CString COleDateTime::Format(DWORD flags, LCID /*locale*/) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return CString(kInvalidText);
    auto locale = platform::GetUserLocaleData();
    // Taken from the rounded parts and not from m_dt, so a value a fraction of a second before
    // midnight counts as having no time.
    bool hasTime = st.wHour || st.wMinute || st.wSecond;
    bool hasDate = !(m_dt >= 0 && m_dt < 1);
    // A value with neither date nor time, such as 0, still shows its date, so the default form is
    // not left empty. The flags override this, and with both set both parts are shown.
    bool showDate = (flags & VAR_DATEVALUEONLY) || (!(flags & VAR_TIMEVALUEONLY) && (hasDate || !hasTime));
    bool showTime = (flags & VAR_TIMEVALUEONLY) || (!(flags & VAR_DATEVALUEONLY) && hasTime);
    std::u16string out;
    if (showDate)
        out = platform::FormatPicture(*locale, st, locale->shortDate);
    if (showTime) {
        // The space only separates two parts; a time shown alone starts without it.
        if (!out.empty())
            out += u' ';
        out += platform::FormatPicture(*locale, st, locale->timeFormat);
    }
    return CString(std::move(out));
}
