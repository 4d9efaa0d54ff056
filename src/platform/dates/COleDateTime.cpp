/*
 * Converts between calendar parts and a day count, and does checked arithmetic and comparison on
 * dates and spans. Parts are checked before they become a stored value; on the way back SplitDays
 * rounds that value to a whole second, and the part getters draw on it directly or through Split.
 * Stored values before day 0 do not run in time order, so comparing, adding and range checks first
 * pass them through ToContinuous. The status travels with the value: null outranks invalid, and
 * the range checks only ever lower a status, so callers set valid before they run.
 */
#include "platform/dates/COleDateTime.h"

#include "platform/base/LocaleData.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace platform {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1..12 gives 0 days, so no day number can pass a check against the result.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Day counting after H. Hinnant's civil-calendar algorithms, shifted so that day 0 is 1899-12-30
// (25569 days before 1970-01-01).
int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. 1900-03-01 gives y 1900, era 4, yoe 300, doy 0 and doe 109572,
    // which comes out as day 61.
    int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted by 399 first to get the floor;
    // yoe then stays in 0..399.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // The term (153 * m + 2) / 5 gives the days before month m counted from March: 0, 31, 61, 92
    // and so on.
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;
}

// Undoes DaysFromCivil step by step, so the two must keep the same constants. Day 61 gives z
// 693960, era 4, doe 109572, yoe 300, doy 0 and mp 0, which is 1900-03-01 again.
void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    int64_t z = days - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far in the era, so that dividing by 365 lands on the
    // right year even on the last day of a leap year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year, so they get the year
    // back here.
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace platform

namespace {

constexpr double kMinDate = -657434.0; // 0100-01-01 00:00
constexpr double kMaxDate = 2958466.0; // 10000-01-01 00:00, exclusive

// The month is tested before the day. Second 60 is refused, so a leap second cannot be stored.
bool PartsAreValid(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= platform::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

DATE DateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    double days = double(platform::DaysFromCivil(year, month, day));
    double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the time is subtracted, because the fraction counts as positive there:
    // 1899-12-29 06:00 has days -1 and time 0.25 and is stored as -1.25.
    return days >= 0 ? days + time : days - time;
}

} // namespace

double COleDateTime::ToContinuous(DATE value)
{
    if (value >= 0)
        return value;
    // The whole part is the day and the rest is mirrored: -1.25 has whole -1 and becomes -0.75, a
    // quarter day after -1. A value such as -0.25 maps to 0.25, the same moment as a stored 0.25.
    double whole = std::ceil(value);
    return whole - (value - whole);
}

DATE COleDateTime::FromContinuous(double value)
{
    if (value >= 0)
        return value;
    // Here floor finds the day, since on the continuous scale the time runs forward from it: -0.75
    // has whole -1 and becomes -1.25.
    double whole = std::floor(value);
    return whole + (whole - value);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return COleDateTime(st);
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // When the parts are refused the value stays at its default 0, and only the status tells it
    // from a real 1899-12-30.
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    *this = st;
}

COleDateTime& COleDateTime::operator=(DATE value)
{
    m_dt = value;
    // Assigning a number makes a null or invalid date valid again. This must come before
    // CheckRange, which never sets valid itself.
    m_status = valid;
    CheckRange();
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st)
{
    // The milliseconds and the weekday of st are ignored.
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

void COleDateTime::CheckRange()
{
    double c = ToContinuous(m_dt);
    // Written as a negated test so that NaN, for which every comparison is false, also ends up
    // invalid.
    if (!(c >= kMinDate && c < kMaxDate))
        m_status = invalid;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (PartsAreValid(year, month, day, hour, minute, second)) {
        m_dt = DateFromParts(year, month, day, hour, minute, second);
        m_status = valid;
    } else {
        m_status = invalid;
    }
    return m_status;
}

bool COleDateTime::SplitDays(int64_t& days, int64_t& secondOfDay) const
{
    if (m_status != valid)
        return false;
    double c = ToContinuous(m_dt);
    // Checked again because m_dt and m_status are public and may have been set without CheckRange.
    // It also keeps the conversion to an integer below within range.
    if (!(c >= kMinDate && c < kMaxDate))
        return false;
    // Round to the nearest second on the continuous scale, so 23:59:59.7 becomes the next midnight
    // on both sides of 1899-12-30.
    int64_t seconds = int64_t(std::floor(c * 86400.0 + 0.5));
    // Rounds the day down for negative counts too, so secondOfDay stays in 0..86399: -1 second
    // gives day -1 and second 86399.
    days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    secondOfDay = seconds - days * 86400;
    // 9999-12-31 23:59:59.6 rounds past the last valid second.
    return days < int64_t(kMaxDate);
}

bool COleDateTime::Split(SYSTEMTIME& st, int* dayOfYear) const
{
    int64_t days = 0, secondOfDay = 0;
    if (!SplitDays(days, secondOfDay))
        return false;
    int year, month, day;
    platform::CivilFromDays(days, year, month, day);
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    // The second % 7 is needed because the remainder of a negative day number is negative: day -7
    // gives -1, then 6, again a Saturday.
    st.wDayOfWeek = WORD(((days + 6) % 7 + 7) % 7); // day 0 was a Saturday
    st.wHour = WORD(secondOfDay / 3600);
    st.wMinute = WORD(secondOfDay / 60 % 60);
    st.wSecond = WORD(secondOfDay % 60);
    st.wMilliseconds = 0;
    if (dayOfYear)
        *dayOfYear = int(days - platform::DaysFromCivil(year, 1, 1)) + 1;
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    SYSTEMTIME parts;
    if (!Split(parts))
        return false;
    st = parts;
    return true;
}

int COleDateTime::GetYear() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wYear : -1;
}

int COleDateTime::GetMonth() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wMonth : -1;
}

int COleDateTime::GetDay() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wDay : -1;
}

int COleDateTime::GetHour() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wHour : -1;
}

int COleDateTime::GetMinute() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wMinute : -1;
}

int COleDateTime::GetSecond() const
{
    SYSTEMTIME st;
    return Split(st) ? st.wSecond : -1;
}

int COleDateTime::GetDayOfWeek() const
{
    // The weekday needs only the day number, not the civil date (recurrence steps ask it often).
    int64_t days = 0, secondOfDay = 0;
    return SplitDays(days, secondOfDay) ? int(((days + 6) % 7 + 7) % 7) + 1 : -1;
}

int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME st;
    int dayOfYear = -1;
    return Split(st, &dayOfYear) ? dayOfYear : -1;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    if (m_status == null || other.m_status == null)
        return m_status == other.m_status;
    if (m_status != valid || other.m_status != valid)
        return false;
    // Because of the tolerance, two dates 0.3 seconds apart are equal here while operator< still
    // orders them.
    return std::fabs(ToContinuous(m_dt) - ToContinuous(other.m_dt)) < kDateTolerance;
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    if (m_status != valid || other.m_status != valid)
        return false;
    return ToContinuous(m_dt) < ToContinuous(other.m_dt);
}

// Two null dates are equal under operator== but give false here.
bool COleDateTime::operator<=(const COleDateTime& other) const
{
    if (m_status != valid || other.m_status != valid)
        return false;
    return ToContinuous(m_dt) <= ToContinuous(other.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime result;
    if (m_status == null || span.GetStatus() == COleDateTimeSpan::null) {
        result.m_status = null;
    } else if (m_status == invalid || span.GetStatus() == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
    } else {
        // Adding 0.5 to -1.25 goes through -0.75 and -0.25 and is stored as -1.75, which is
        // 1899-12-29 18:00. Adding to the stored value directly would give -0.75, another day.
        result.m_dt = FromContinuous(ToContinuous(m_dt) + span.m_span);
        result.CheckRange();
    }
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    // Negating a span keeps its status, so null and invalid spans are handled by operator+.
    return *this + (-span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan result;
    if (m_status == null || other.m_status == null) {
        result.SetStatus(COleDateTimeSpan::null);
    } else if (m_status == invalid || other.m_status == invalid) {
        result.SetStatus(COleDateTimeSpan::invalid);
    } else {
        result = COleDateTimeSpan(ToContinuous(m_dt) - ToContinuous(other.m_dt));
    }
    return result;
}

// ---- COleDateTimeSpan ----

void COleDateTimeSpan::CheckRange()
{
    if (!(m_span >= -kMaxSpan && m_span <= kMaxSpan))
        m_status = invalid;
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds)
{
    // The parts may have any size or sign and are simply summed: 36 hours is the same span as 1
    // day and 12 hours.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
    CheckRange();
}

namespace {
double WholeUnits(const COleDateTimeSpan& span, double unitsPerDay)
{
    // A span that is not valid has no meaningful count; past the valid range (or NaN, or a value
    // written straight into m_span) the conversion to an integer would not even be defined.
    double days = span.m_span;
    if (span.GetStatus() != COleDateTimeSpan::valid || !(std::fabs(days) <= COleDateTimeSpan::kMaxSpan))
        return 0;
    // Half a second is added away from zero, so a fraction just under a whole unit is not cut off:
    // 2:59:59.6 counts as 3 hours.
    double rounded = days + (days < 0 ? -kDateTolerance : kDateTolerance);
    return double(int64_t(rounded * unitsPerDay));
}
} // namespace

double COleDateTimeSpan::GetTotalDays() const { return WholeUnits(*this, 1); }
double COleDateTimeSpan::GetTotalHours() const { return WholeUnits(*this, 24); }
double COleDateTimeSpan::GetTotalMinutes() const { return WholeUnits(*this, 1440); }
double COleDateTimeSpan::GetTotalSeconds() const { return WholeUnits(*this, 86400); }
LONG COleDateTimeSpan::GetDays() const { return LONG(GetTotalDays()); }
// The remainder takes the sign of the total: -1.5 days has -36 hours in all, so GetDays gives -1
// and this gives -12.
LONG COleDateTimeSpan::GetHours() const { return LONG(int64_t(GetTotalHours()) % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return LONG(int64_t(GetTotalMinutes()) % 60); }
// The total is taken as 64 bits because the seconds of a span near kMaxSpan do not fit in 32.
LONG COleDateTimeSpan::GetSeconds() const { return LONG(int64_t(GetTotalSeconds()) % 60); }

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status != other.m_status)
        return false;
    // Unlike dates, spans are compared exactly, without a tolerance. An invalid span is not equal
    // even to itself.
    return m_status == null || (m_status == valid && m_span == other.m_span);
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

namespace {
// The caller works out value before any status is looked at; it is used only when both operands
// are valid, and the constructor then checks its range.
COleDateTimeSpan Combine(const COleDateTimeSpan& a, const COleDateTimeSpan& b, double value)
{
    COleDateTimeSpan result;
    if (a.GetStatus() == COleDateTimeSpan::null || b.GetStatus() == COleDateTimeSpan::null)
        result.SetStatus(COleDateTimeSpan::null);
    else if (a.GetStatus() == COleDateTimeSpan::invalid || b.GetStatus() == COleDateTimeSpan::invalid)
        result.SetStatus(COleDateTimeSpan::invalid);
    else
        result = COleDateTimeSpan(value);
    return result;
}
} // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    return Combine(*this, other, m_span + other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return Combine(*this, other, m_span - other.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result(*this);
    // No new range check is needed, since the limits are the same on both sides of zero.
    result.m_span = -m_span;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator*(double factor) const
{
    // The span is passed as both operands because the plain factor has no status of its own.
    return Combine(*this, *this, m_span * factor);
}

COleDateTimeSpan COleDateTimeSpan::operator/(double divisor) const
{
    // Division by zero yields an infinity or NaN in IEEE arithmetic, which the range check turns
    // into an invalid span.
    return Combine(*this, *this, m_span / divisor);
}
