/*
 * Converts times between UTC and local time and describes zones as TIME_ZONE_INFORMATION records,
 * with ICU as the source of zone data. A conversion without a record, or with one equal to the
 * computer's, follows ICU's full history; another record is applied by its own yearly rules. The
 * computer's zone is detected once, cached under a mutex and shared read-only, and a LocalZoneHold
 * pins it for its thread. Small per-thread caches remember transitions and offsets. Conversions
 * count milliseconds since 1601 and shift to ICU's 1970 epoch at the calls into ICU.
 */
#include "platform/dates/TimeZones.h"

#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/dates/SystemTimeCalls.h"

#include <unicode/basictz.h>
#include <unicode/locid.h>
#include <unicode/tzfmt.h>
#include <unicode/tznames.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/dtrule.h>
#include <unicode/timezone.h>
#include <unicode/ures.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace platform {

// Filled by DetectLocalZone and shared as const afterwards, so threads read it without a lock. A
// zone change replaces the whole object; the serial lets per-thread spans tell the old one from
// the new.
struct LocalZone {
    std::string ianaId;
    std::shared_ptr<const icu::BasicTimeZone> zone; // never null
    TIME_ZONE_INFORMATION record{};
    uint64_t serial = 0; // unique to this detection, never 0
};

namespace {

constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerDay = 86400000;
// Milliseconds between 1601-01-01 and 1970-01-01 (ICU counts from 1970).
constexpr int64_t kUnixEpochMs = kFileTimeUnixEpoch / kTicksPerMs;

std::u16string FromUnicodeString(const icu::UnicodeString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

std::string ToUtf8(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

void CopyName(WCHAR (&target)[32], const std::u16string& name)
{
    // Keeps room for the terminator: at most 31 characters are copied and the rest of the array is
    // zeroed, so no stale text stays behind it.
    size_t n = std::min<size_t>(name.size(), 31);
    std::memcpy(target, name.data(), n * sizeof(WCHAR));
    std::fill(target + n, target + 32, WCHAR(0));
}

UDate NowUDate()
{
    // Goes through the replaceable clock, so a test clock also decides which year's zone rules are
    // picked.
    return double(NowFileTimeTicks() / kTicksPerMs - kUnixEpochMs);
}

std::unique_ptr<icu::BasicTimeZone> CreateBasicZone(const std::string& ianaId)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(ianaId)));
    // ICU answers an id it does not know with its "unknown" zone rather than with null, so both
    // have to be tested.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    if (!basic)
        return nullptr;
    // Ownership moves after the cast has succeeded; releasing earlier would leak the zone when it
    // is not a BasicTimeZone.
    zone.release();
    return std::unique_ptr<icu::BasicTimeZone>(basic);
}

// The few zones whose English standard-time name differs from the zone name.
std::u16string StandardNameOf(const std::u16string& zoneName)
{
    static const struct { const char16_t* zone; const char16_t* standard; } renamed[] = {
        {u"UTC", u"Coordinated Universal Time"},
        {u"Israel Standard Time", u"Jerusalem Standard Time"},
        {u"Russia Time Zone 3", u"Russia TZ 3 Standard Time"},
        {u"Russia Time Zone 10", u"Russia TZ 10 Standard Time"},
        {u"Russia Time Zone 11", u"Russia TZ 11 Standard Time"},
    };
    for (const auto& r : renamed)
        if (zoneName == r.zone)
            return r.standard;
    return zoneName;
}

std::u16string DaylightNameOf(const std::u16string& standardName)
{
    std::u16string name = standardName;
    // "Pacific Standard Time" becomes "Pacific Daylight Time"; a name without the word is used
    // unchanged for both halves of the year.
    size_t p = name.find(u"Standard");
    if (p != std::u16string::npos)
        name.replace(p, 8, u"Daylight");
    return name;
}

// ---- Yearly rules as SYSTEMTIME transition days ----

// The platform's form of an ICU date-time rule. wallBefore is the UTC offset (ms) in force just
// before the transition, which the platform's transition times are written in.
SYSTEMTIME RuleToSystemTime(const icu::DateTimeRule& rule, int32_t rawOffset, int32_t wallBefore)
{
    // The record wants the wall time shown just before the change. A rule at 01:00 UTC that ends
    // daylight time at UTC+2 therefore becomes 03:00: 3600000 + 7200000 ms. Wall-time rules need
    // no shift.
    int64_t millis = rule.getRuleMillisInDay();
    switch (rule.getTimeRuleType()) {
    case icu::DateTimeRule::STANDARD_TIME: millis += wallBefore - rawOffset; break;
    case icu::DateTimeRule::UTC_TIME: millis += wallBefore; break;
    default: break;
    }
    int month = rule.getRuleMonth() + 1;
    int monthLength = DaysInMonth(2001, month); // a common year: February rules count back from the 28th
    int dow = rule.getRuleDayOfWeek() - 1;      // 0 Sunday
    int week = 1;
    int dom = rule.getRuleDayOfMonth();
    switch (rule.getDateRuleType()) {
    case icu::DateTimeRule::DOW: {
        int n = rule.getRuleWeekInMonth();
        // Week 5 stands for the last such weekday of the month, which ICU writes as a negative
        // week number.
        week = n > 0 ? std::min(n, 5) : 5;
        break;
    }
    case icu::DateTimeRule::DOW_LEQ_DOM:
        // "On or before day n" covers the same seven days as "on or after day n - 6", so both
        // kinds share the code below.
        dom -= 6;
        [[fallthrough]];
    case icu::DateTimeRule::DOW_GEQ_DOM:
        // The seven days from dom are matched to a week number. A window that reaches the month's
        // end is the last week: from the 25th of March, 25 + 6 = 31 gives 5. From the 8th, 7 / 7 +
        // 1 gives week 2.
        if (dom + 6 >= monthLength)
            week = 5;
        else
            week = std::clamp(int(std::lround((dom - 1) / 7.0)) + 1, 1, 4);
        break;
    default: { // a fixed day of the month: the nearest weekday rule of the current year
        // A yearly record cannot name a fixed date, so the result holds for the current year and
        // differs in others. The 15th of a 30-day month is the third of its weekday: 14 / 7 + 1 =
        // 3.
        int year = 0, m = 0, d = 0;
        CivilFromDays(int64_t(std::floor(NowUDate() / kMsPerDay)) + 25569, year, m, d);
        int64_t days = DaysFromCivil(year, month, dom);
        // The second remainder keeps the weekday within 0 to 6 for negative day counts as well.
        dow = int(((days + 6) % 7 + 7) % 7);
        week = dom + 6 >= monthLength ? 5 : (dom - 1) / 7 + 1;
        break;
    }
    }
    // A rule given in UTC can fall on the day before or after in local time.
    if (millis < 0) {
        millis += kMsPerDay;
        // Adding 6 is a step back that stays positive: Sunday 0 becomes Saturday 6.
        dow = (dow + 6) % 7;
    } else if (millis == kMsPerDay) {
        millis -= 1; // "24:00": the platform writes the last millisecond of the day
    } else if (millis > kMsPerDay) {
        millis -= kMsPerDay;
        dow = (dow + 1) % 7;
    }
    // The year stays 0, which marks a yearly rule, and wDay holds the week number instead of a
    // day; TransitionDay relies on both.
    SYSTEMTIME st{};
    st.wMonth = WORD(month);
    st.wDayOfWeek = WORD(dow);
    st.wDay = WORD(week);
    st.wHour = WORD(millis / 3600000);
    st.wMinute = WORD(millis / 60000 % 60);
    st.wSecond = WORD(millis / 1000 % 60);
    st.wMilliseconds = WORD(millis % 1000);
    return st;
}

// Fills the biases and the two transition dates with the rules in force around the given instant;
// the names are the caller's business. On failure the record is left untouched.
bool FillRecord(const icu::BasicTimeZone& zone, UDate near, TIME_ZONE_INFORMATION& tzi)
{
    icu::InitialTimeZoneRule* initial = nullptr;
    icu::AnnualTimeZoneRule* standard = nullptr;
    icu::AnnualTimeZoneRule* daylight = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    zone.getSimpleRulesNear(near, initial, standard, daylight, status);
    // ICU hands the rules over to the caller. They are wrapped before the status is looked at, so
    // a failure frees whatever was returned.
    std::unique_ptr<icu::InitialTimeZoneRule> ownInitial(initial);
    std::unique_ptr<icu::AnnualTimeZoneRule> ownStandard(standard), ownDaylight(daylight);
    if (U_FAILURE(status) || !initial)
        return false;
    std::memset(&tzi.StandardDate, 0, sizeof(SYSTEMTIME));
    std::memset(&tzi.DaylightDate, 0, sizeof(SYSTEMTIME));
    tzi.StandardBias = 0;
    tzi.DaylightBias = 0;
    if (standard && daylight) {
        int32_t raw = standard->getRawOffset();
        int32_t stdSavings = standard->getDSTSavings();
        int32_t dstSavings = daylight->getDSTSavings();
        // A record's bias is what must be added to local time to get UTC, so its sign is opposite
        // to ICU's offset: UTC+1 is 3600000 ms there and -60 here.
        tzi.Bias = -int32_t(std::lround(raw / double(kMsPerMinute)));
        tzi.StandardBias = -stdSavings / int32_t(kMsPerMinute);
        tzi.DaylightBias = -dstSavings / int32_t(kMsPerMinute);
        // Each change is written in the time it ends: daylight time starts by the standard clock,
        // and standard time starts by the daylight clock.
        tzi.DaylightDate = RuleToSystemTime(*daylight->getRule(), raw, raw + stdSavings);
        tzi.StandardDate = RuleToSystemTime(*standard->getRule(), raw, raw + dstSavings);
    } else {
        // Without both rules the transition dates stay zero, which RecordHasDaylight reads as no
        // daylight time.
        int32_t offset = initial->getRawOffset() + initial->getDSTSavings();
        tzi.Bias = -int32_t(std::lround(offset / double(kMsPerMinute)));
    }
    return true;
}

// Day (1..31) of a transition rule in a year; 0 when the rule does not apply to that year.
int TransitionDay(const SYSTEMTIME& rule, int year)
{
    // A rule with a year is a single date and its wDay is a real day of the month, not a week
    // number.
    if (rule.wYear != 0)
        return rule.wYear == year ? rule.wDay : 0;
    int firstDow = int(((DaysFromCivil(year, rule.wMonth, 1) + 6) % 7 + 7) % 7);
    // Goes to the first matching weekday and then on by whole weeks. For the second Sunday of
    // March 2024, the 1st is a Friday (5), so the day is 1 + 2 + 7 = 10.
    int day = 1 + (int(rule.wDayOfWeek) - firstDow + 7) % 7 + 7 * (std::clamp<int>(rule.wDay, 1, 5) - 1);
    // Week 5 can run past the month. For Sundays in November 2024 it gives 31, and one step back
    // gives the 24th, the last one.
    while (day > DaysInMonth(year, rule.wMonth))
        day -= 7;
    return day;
}

// Local milliseconds since 1601 of a transition in a year, -1 when there is none that year.
int64_t TransitionLocalMs(const SYSTEMTIME& rule, int year)
{
    int day = TransitionDay(rule, year);
    if (day <= 0)
        return -1;
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = rule.wMonth;
    st.wDay = WORD(day);
    // The fields may come from a stored record, so each is cut to its largest legal value before
    // the ticks are computed.
    st.wHour = std::min<WORD>(rule.wHour, 23);
    st.wMinute = std::min<WORD>(rule.wMinute, 59);
    st.wSecond = std::min<WORD>(rule.wSecond, 59);
    st.wMilliseconds = std::min<WORD>(rule.wMilliseconds, 999);
    return SystemTimeToTicks(st) / kTicksPerMs;
}

// TransitionLocalMs remembered per thread: the values a thread converts (an import's thousands) ask for
// the same few zones' transitions in the same few years. One slot per rule and year, chosen by their
// fields; a slot holds the last of the rules and years that share it.
struct TransitionMemo {
    // The full rule is kept, not just its slot number, because different rules can land on one
    // slot.
    SYSTEMTIME rule{};
    int year = 0; // 0: empty
    int64_t localMs = 0;
};
constexpr size_t kTransitionMemos = 16;
thread_local TransitionMemo t_transitionMemos[kTransitionMemos];

int64_t RememberedTransitionLocalMs(const SYSTEMTIME& rule, int year)
{
    // In 2024 a change on the second Sunday of March at 02:00 gives 21 + 0 + 6 + 10 + 2024 = 2061,
    // slot 13; the first Sunday of November at 02:00 gives 2114, slot 2. A clash costs a new
    // computation, not a wrong answer.
    const size_t slot = (size_t(rule.wMonth) * 7 + rule.wDayOfWeek + rule.wDay * 3 + rule.wHour * 5 + size_t(year)) %
                        kTransitionMemos;
    TransitionMemo& memo = t_transitionMemos[slot];
    // SYSTEMTIME is eight WORDs without padding, so comparing bytes compares fields. An entry
    // cannot go stale, since the result depends on nothing but the rule and the year.
    if (memo.year == year && year != 0 && std::memcmp(&memo.rule, &rule, sizeof(SYSTEMTIME)) == 0)
        return memo.localMs;
    memo.rule = rule;
    memo.year = year;
    memo.localMs = TransitionLocalMs(rule, year);
    return memo.localMs;
}

bool RecordHasDaylight(const TIME_ZONE_INFORMATION& tzi)
{
    // Both months have to be real ones. This also keeps a zero or senseless month away from the
    // calendar functions that compute the transitions.
    return tzi.DaylightDate.wMonth >= 1 && tzi.DaylightDate.wMonth <= 12 && tzi.StandardDate.wMonth >= 1 &&
           tzi.StandardDate.wMonth <= 12;
}

// The year of TicksToSystemTimeExact(ms * kTicksPerMs), without the rest of the split.
int YearOfMs(int64_t ms)
{
    static const int64_t day1601 = DaysFromCivil(1601, 1, 1);
    int year = 0, month = 0, day = 0;
    CivilFromDays(ms / kMsPerDay + day1601, year, month, day);
    return WORD(year);
}

bool InDaylightByRecord(const TIME_ZONE_INFORMATION& tzi, int64_t start, int64_t end, int64_t t)
{
    // The three times must be on one scale: UTC when converting to local time, wall time when
    // converting to UTC. A missing transition means standard time for the whole year.
    if (start < 0 || end < 0)
        return false;
    // Where daylight time runs across the new year, as from October to April, start lies after
    // end, and daylight time is what falls outside the stretch from end to start.
    return start < end ? (t >= start && t < end) : (t >= start || t < end);
}

// A record's bias and its standard or daylight bias, in milliseconds: added in 64 bits, since a record
// read from the registry may hold any two numbers.
int64_t OffsetMs(LONG bias, LONG partBias)
{
    return (int64_t(bias) + partBias) * kMsPerMinute;
}

// Every zone lies within a day of UTC, in standard and in daylight time; a record beyond that (read
// from the registry or a stored item, where anything may stand) holds no rules to convert by.
bool HasZoneOffsets(const TIME_ZONE_INFORMATION& tzi)
{
    constexpr int64_t kDayMs = 24 * 60 * kMsPerMinute;
    const int64_t standard = OffsetMs(tzi.Bias, tzi.StandardBias), daylight = OffsetMs(tzi.Bias, tzi.DaylightBias);
    return standard >= -kDayMs && standard <= kDayMs && daylight >= -kDayMs && daylight <= kDayMs;
}

// UTC -> local by the record's yearly rules; returns the local milliseconds.
int64_t UtcToLocalByRecord(const TIME_ZONE_INFORMATION& tzi, int64_t utc)
{
    // Despite the name, this follows the record's sign: it is subtracted from UTC to get local
    // time.
    int64_t standardOffset = OffsetMs(tzi.Bias, tzi.StandardBias);
    int64_t daylightOffset = OffsetMs(tzi.Bias, tzi.DaylightBias);
    if (!RecordHasDaylight(tzi))
        return utc - standardOffset;
    // The rules belong to the local calendar year. With a bias of -60, 23:30 UTC on 31 December
    // already counts as the next year.
    int year = YearOfMs(utc - standardOffset);
    int64_t startLocal = RememberedTransitionLocalMs(tzi.DaylightDate, year);
    int64_t endLocal = RememberedTransitionLocalMs(tzi.StandardDate, year);
    // Each transition is turned into UTC with the offset in force before it. With bias 300 and
    // daylight bias -60, a start at 02:00 is 07:00 UTC and an end at 02:00 is 06:00 UTC.
    int64_t start = startLocal < 0 ? -1 : startLocal + standardOffset;
    int64_t end = endLocal < 0 ? -1 : endLocal + daylightOffset;
    return utc - (InDaylightByRecord(tzi, start, end, utc) ? daylightOffset : standardOffset);
}

// Local -> UTC by the record's yearly rules.
int64_t LocalToUtcByRecord(const TIME_ZONE_INFORMATION& tzi, int64_t local)
{
    int64_t standardOffset = OffsetMs(tzi.Bias, tzi.StandardBias);
    int64_t daylightOffset = OffsetMs(tzi.Bias, tzi.DaylightBias);
    if (!RecordHasDaylight(tzi))
        return local + standardOffset;
    int year = YearOfMs(local);
    int64_t startLocal = RememberedTransitionLocalMs(tzi.DaylightDate, year);
    int64_t endLocal = RememberedTransitionLocalMs(tzi.StandardDate, year);
    // Daylight wall time begins where the clock lands after the jump; the skipped hour before it
    // reads as standard time and the repeated hour before endLocal as daylight time.
    int64_t daylightWallStart = startLocal < 0 ? -1 : startLocal + (standardOffset - daylightOffset);
    // With bias 300, daylight bias -60 and both changes at 02:00, the skipped 02:30 lies before
    // 03:00 and reads as standard time, 07:30 UTC. The repeated 01:30 reads as daylight time,
    // 05:30 UTC.
    bool daylight = InDaylightByRecord(tzi, daylightWallStart, endLocal, local);
    return local + (daylight ? daylightOffset : standardOffset);
}

// ---- The computer's zone ----

std::mutex g_localMutex;
// This and the two TZ values below change together under g_localMutex; null means the zone has to
// be detected on the next request.
std::shared_ptr<const LocalZone> g_local;
std::string g_localTz; // the TZ value the cached zone was detected with
// Tells an unset TZ from one set to an empty string, which g_localTz alone could not.
bool g_localTzSet = false;

// Incremented before use, so the first serial is 1 and 0 stays free to mark an empty span.
std::atomic<uint64_t> g_localSerial{0};

std::shared_ptr<const LocalZone> DetectLocalZone()
{
    auto local = std::make_shared<LocalZone>();
    local->serial = ++g_localSerial;
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host)
        host->getID(id);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    icu::TimeZone::getCanonicalID(id, canonical, status);
    // Aliases are reduced to one canonical id, so the name lookup and the zone use the same
    // spelling. If that fails, the detected id is kept.
    local->ianaId = U_SUCCESS(status) && !canonical.isEmpty() ? ToUtf8(canonical) : ToUtf8(id);
    std::unique_ptr<icu::BasicTimeZone> basic = CreateBasicZone(local->ianaId);
    // A host zone that ICU cannot build is replaced by UTC, and the id changes with it so that id,
    // names and rules agree.
    if (!basic) {
        local->ianaId = "Etc/UTC";
        basic = CreateBasicZone(local->ianaId);
    }
    std::u16string zoneName = ZoneNameForIanaId(local->ianaId);
    // A zone without a name on the platform goes by its IANA id.
    std::u16string standardName = zoneName.empty() ? Utf8ToUtf16(local->ianaId) : StandardNameOf(zoneName);
    CopyName(local->record.StandardName, standardName);
    CopyName(local->record.DaylightName, DaylightNameOf(standardName));
    // The zone is still needed here, so it is moved into the result afterwards.
    FillRecord(*basic, NowUDate(), local->record);
    local->zone = std::move(basic);
    return local;
}

// Reads TZ on each call, so a change of the variable takes effect at the next request. A change of
// the system's zone with TZ untouched is noticed after RefreshLocalTimeZone.
std::shared_ptr<const LocalZone> GetLocalZone()
{
    const char* tz = std::getenv("TZ");
    std::lock_guard<std::mutex> lock(g_localMutex);
    bool same = g_local && g_localTzSet == (tz != nullptr) && (!tz || g_localTz == tz);
    if (!same) {
        g_localTzSet = tz != nullptr;
        g_localTz = tz ? tz : "";
        g_local = DetectLocalZone();
    }
    return g_local;
}

// A plain pointer without ownership: the LocalZoneHold that set it keeps the zone alive.
thread_local const LocalZone* t_heldLocal = nullptr;

// The computer's zone for one conversion: the thread's held one, else the current one (kept alive in keep).
const LocalZone& CurrentLocalZone(std::shared_ptr<const LocalZone>& keep)
{
    // Under a hold the environment and the mutex are not touched, and keep stays empty; the
    // reference then lives as long as the hold.
    if (t_heldLocal)
        return *t_heldLocal;
    keep = GetLocalZone();
    return *keep;
}

// The computer's offset between two transitions of its zone, remembered per thread: the instants a
// thread converts (an import's thousands of values) fall between the same few transitions, and ICU's
// search of the zone's history for each instant costs more than the rest of the conversion.
struct OffsetSpan {
    uint64_t zone = 0;        // the LocalZone's serial; 0 for none
    int64_t from = 0, to = 0; // UTC milliseconds since 1601, [from, to)
    int64_t offset = 0;
};
constexpr int kOffsetSpans = 4;
thread_local OffsetSpan t_offsetSpans[kOffsetSpans];
thread_local int t_nextOffsetSpan = 0;

int64_t UtcToLocalByZone(const LocalZone& local, int64_t utc)
{
    // The serial is compared as well as the range, so spans left over from a zone since replaced
    // no longer match.
    for (const OffsetSpan& span : t_offsetSpans)
        if (span.zone == local.serial && utc >= span.from && utc < span.to)
            return utc + span.offset;
    const icu::BasicTimeZone& zone = *local.zone;
    const UDate at = double(utc - kUnixEpochMs);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(at, false, raw, dst, status);
    const int64_t offset = int64_t(raw) + dst;
    if (U_SUCCESS(status)) {
        // The offset holds from the last transition at or before the instant to the next one after it.
        icu::TimeZoneTransition before, after;
        OffsetSpan span;
        span.zone = local.serial;
        span.offset = offset;
        // A transition exactly at the instant counts as the one before it, and the next must be
        // strictly later, which gives the half-open range. Where there is none, the span is open
        // on that side.
        span.from = zone.getPreviousTransition(at, true, before) ? int64_t(before.getTime()) + kUnixEpochMs
                                                                  : std::numeric_limits<int64_t>::min();
        span.to = zone.getNextTransition(at, false, after) ? int64_t(after.getTime()) + kUnixEpochMs
                                                           : std::numeric_limits<int64_t>::max();
        // A span that does not contain its own instant is not remembered, though the offset is
        // still used. The slots are overwritten in turn.
        if (span.from <= utc && utc < span.to) {
            t_offsetSpans[t_nextOffsetSpan] = span;
            t_nextOffsetSpan = (t_nextOffsetSpan + 1) % kOffsetSpans;
        }
    }
    return utc + offset;
}

int64_t LocalToUtcByZone(const icu::BasicTimeZone& zone, int64_t local)
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // FORMER makes ICU use the offset from before the change for both skipped and repeated times,
    // the same choice as LocalToUtcByRecord makes where the clock goes forward into daylight time
    // and back out of it.
    zone.getOffsetFromLocal(double(local - kUnixEpochMs), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
    return local - raw - dst;
}

bool MsToSystemTime(int64_t ms, SYSTEMTIME& st)
{
    // The last millisecond a SYSTEMTIME can express; the 0 after the month is the weekday, which
    // the conversion ignores.
    static const int64_t lastMs = SystemTimeToTicks(SYSTEMTIME{30827, 12, 0, 31, 23, 59, 59, 999}) / kTicksPerMs;
    // A shift can leave the range at either end: midnight of 1601-01-01 UTC has no local form west
    // of UTC, and the conversion fails instead of wrapping.
    if (ms < 0 || ms > lastMs)
        return false;
    st = TicksToSystemTimeExact(ms * kTicksPerMs);
    return true;
}

enum class Direction { ToLocal, ToUtc };

// Checks the input, picks the rules and shifts the time. The output is written on success alone
// and after the input has been read, so both pointers may name the same object.
BOOL Convert(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* in, SYSTEMTIME* out, Direction direction)
{
    if (!in || !out || !IsValidSystemTime(*in)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t ms = SystemTimeToTicks(*in) / kTicksPerMs;
    std::shared_ptr<const LocalZone> keep;
    const LocalZone* local = &CurrentLocalZone(keep);
    int64_t result;
    if (zone && !HasZoneOffsets(*zone)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The computer's own record is treated like no record, so past years get the rules in force
    // then. Another record knows one pair of rules and applies it to whichever year the time falls
    // in.
    if (!zone || SameZoneRecord(*zone, local->record))
        result = direction == Direction::ToLocal ? UtcToLocalByZone(*local, ms) : LocalToUtcByZone(*local->zone, ms);
    else
        result = direction == Direction::ToLocal ? UtcToLocalByRecord(*zone, ms) : LocalToUtcByRecord(*zone, ms);
    if (!MsToSystemTime(result, *out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL ConvertFileTime(const FILETIME* in, FILETIME* out, Direction direction)
{
    if (!in || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t ticks = FileTimeToTicks(*in);
    // A file time at or above 2^63 shows up as a negative number here.
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<const LocalZone> keep;
    const LocalZone* local = &CurrentLocalZone(keep);
    int64_t ms = ticks / kTicksPerMs;
    int64_t shifted = direction == Direction::ToLocal ? UtcToLocalByZone(*local, ms) : LocalToUtcByZone(*local->zone, ms);
    // Just the shift is computed in milliseconds and added to the original ticks, so the part
    // below a millisecond survives the conversion.
    int64_t result = ticks + (shifted - ms) * kTicksPerMs;
    if (result < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = TicksToFileTime(result);
    return TRUE;
}

// ---- Display names ----

std::u16string OffsetPrefix(LONG bias)
{
    CString text;
    // The sign is turned round for display: a bias of -330 gives "(UTC+05:30) ", and zero takes
    // the plus.
    text.Format(u"(UTC%c%02d:%02d) ", bias <= 0 ? u'+' : u'-', std::abs(bias) / 60, std::abs(bias) % 60);
    return text.Std();
}

// Builds the offset, a general zone name and, where it adds something, a city. names may be null;
// the zone's own name then serves as the text.
std::u16string DisplayNameOf(const std::u16string& zoneName, const std::string& ianaId, LONG bias, UDate now,
                             const icu::TimeZoneNames* names)
{
    std::u16string text = OffsetPrefix(bias);
    if (ianaId.rfind("Etc/", 0) == 0) {
        // "UTC-02" -> "Coordinated Universal Time-02", as the platform names its fixed-offset zones.
        std::u16string suffix = zoneName.rfind(u"UTC", 0) == 0 ? zoneName.substr(3) : std::u16string();
        return text + u"Coordinated Universal Time" + suffix;
    }
    icu::UnicodeString generic, city;
    if (names) {
        icu::UnicodeString id = icu::UnicodeString::fromUTF8(ianaId);
        names->getDisplayName(id, UTZNM_LONG_GENERIC, now, generic);
        names->getExemplarLocationName(id, city);
    }
    std::u16string name = FromUnicodeString(generic);
    // Without a generic name from ICU, "Pacific Standard Time" is shortened to "Pacific Time"; 13
    // is the length of the part replaced.
    if (name.empty()) {
        name = zoneName;
        size_t p = name.find(u"Standard Time");
        if (p != std::u16string::npos)
            name.replace(p, 13, u"Time");
    }
    std::u16string place = FromUnicodeString(city);
    // The city is left out when the name already contains it.
    if (!place.empty() && name.find(place) == std::u16string::npos)
        name += u" (" + place + u")";
    return text + name;
}

void PutLong(std::vector<BYTE>& out, LONG v)
{
    // Writes the low byte first whatever the host's byte order. The unsigned cast keeps the bits
    // of negative values: -60 becomes C4 FF FF FF.
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(uint32_t(v) >> (8 * i)));
}

void PutSystemTime(std::vector<BYTE>& out, const SYSTEMTIME& st)
{
    for (WORD w : {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}) {
        out.push_back(BYTE(w));
        out.push_back(BYTE(w >> 8));
    }
}

LONG GetLong(const BYTE* p)
{
    // The inverse of PutLong. The bytes are widened to unsigned first, so the shift by 24 cannot
    // overflow a signed int.
    return LONG(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

SYSTEMTIME GetSystemTimeRecord(const BYTE* p)
{
    WORD w[8];
    for (int i = 0; i < 8; ++i)
        w[i] = WORD(p[2 * i] | p[2 * i + 1] << 8);
    return SYSTEMTIME{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
}

} // namespace

// The view points into the array passed in and is good as long as the record lives. A name that
// fills all 32 places without a terminator is read to its end.
std::u16string_view ZoneRecordName(const WCHAR (&name)[32])
{
    size_t n = 0;
    while (n < 32 && name[n])
        ++n;
    return std::u16string_view(name, n);
}

// Compares the biases and dates; the names play no part, unlike in SameZoneRecord.
bool SameZoneRules(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b)
{
    auto sameTime = [](const SYSTEMTIME& x, const SYSTEMTIME& y) { return std::memcmp(&x, &y, sizeof(SYSTEMTIME)) == 0; };
    return a.Bias == b.Bias && a.StandardBias == b.StandardBias && a.DaylightBias == b.DaylightBias &&
           sameTime(a.StandardDate, b.StandardDate) && sameTime(a.DaylightDate, b.DaylightDate);
}

namespace {

// ZoneRecordName(a) == ZoneRecordName(b) in one pass (every conversion compares its record with the
// computer's).
bool SameZoneRecordName(const WCHAR (&a)[32], const WCHAR (&b)[32])
{
    // Stops at the terminator, so differing leftovers behind it do not make two equal names
    // differ.
    for (size_t i = 0; i < 32; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

} // namespace

bool SameZoneRecord(const TIME_ZONE_INFORMATION& a, const TIME_ZONE_INFORMATION& b)
{
    return SameZoneRules(a, b) && SameZoneRecordName(a.StandardName, b.StandardName) &&
           SameZoneRecordName(a.DaylightName, b.DaylightName);
}

// Succeeds when the wall time stands for exactly one instant by the record's rules; utc is not
// written otherwise.
bool RecordWallTimeToUtcOnce(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& local, SYSTEMTIME& utc)
{
    if (!IsValidSystemTime(local) || !HasZoneOffsets(zone))
        return false;
    const int64_t localMs = SystemTimeToTicks(local) / kTicksPerMs;
    const int64_t utcMs = LocalToUtcByRecord(zone, localMs);
    // A skipped time does not survive the round trip: with bias 300, daylight bias -60 and a start
    // at 02:00, 02:30 becomes 07:30 UTC, which reads back as 03:30.
    if (UtcToLocalByRecord(zone, utcMs) != localMs)
        return false; // skipped
    if (RecordHasDaylight(zone)) {
        // Given twice: the instant a daylight shift earlier or later shows the same wall time.
        const int64_t shift = OffsetMs(0, zone.DaylightBias) - OffsetMs(0, zone.StandardBias);
        // The shift may have either sign, so both directions are tried. For a repeated 01:30 read
        // as 05:30 UTC the shift is -60 minutes, and 06:30 UTC shows 01:30 again.
        if (shift != 0 && (UtcToLocalByRecord(zone, utcMs + shift) == localMs ||
                           UtcToLocalByRecord(zone, utcMs - shift) == localMs))
            return false;
    }
    return MsToSystemTime(utcMs, utc);
}

std::vector<BYTE> MakeTziBytes(const TIME_ZONE_INFORMATION& tzi)
{
    std::vector<BYTE> out;
    // Three LONGs of 4 bytes and two SYSTEMTIMEs of 16 make 44. ParseTziBytes reads the same order
    // at fixed offsets, so the two must change together.
    out.reserve(44);
    PutLong(out, tzi.Bias);
    PutLong(out, tzi.StandardBias);
    PutLong(out, tzi.DaylightBias);
    PutSystemTime(out, tzi.StandardDate);
    PutSystemTime(out, tzi.DaylightDate);
    return out;
}

// The length is the sole check: the fields can hold any values, and the conversions test the
// offsets with HasZoneOffsets. The names in the record are not touched.
bool ParseTziBytes(const std::vector<BYTE>& bytes, TIME_ZONE_INFORMATION& tzi)
{
    if (bytes.size() != 44)
        return false;
    tzi.Bias = GetLong(&bytes[0]);
    tzi.StandardBias = GetLong(&bytes[4]);
    tzi.DaylightBias = GetLong(&bytes[8]);
    tzi.StandardDate = GetSystemTimeRecord(&bytes[12]);
    tzi.DaylightDate = GetSystemTimeRecord(&bytes[28]);
    return true;
}

bool MakeZoneRecord(const std::string& ianaId, const std::u16string& standardName, const std::u16string& daylightName,
                    TIME_ZONE_INFORMATION& tzi)
{
    std::unique_ptr<icu::BasicTimeZone> zone = CreateBasicZone(ianaId);
    if (!zone)
        return false;
    // Cleared after the zone has been found, so an unknown id leaves the caller's record as it
    // was.
    std::memset(&tzi, 0, sizeof(tzi));
    CopyName(tzi.StandardName, standardName);
    CopyName(tzi.DaylightName, daylightName);
    return FillRecord(*zone, NowUDate(), tzi);
}

std::u16string ZoneNameForIanaId(const std::string& ianaId)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString windowsId;
    icu::TimeZone::getWindowsID(icu::UnicodeString::fromUTF8(ianaId), windowsId, status);
    // An empty result means no platform name, and callers test for that rather than for an error.
    return U_SUCCESS(status) ? FromUnicodeString(windowsId) : std::u16string();
}

std::vector<std::pair<std::string, std::u16string>> EnumZoneNameMapping()
{
    std::vector<std::pair<std::string, std::u16string>> mapping;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createEnumeration(status));
    while (ids) {
        const icu::UnicodeString* id = ids->snext(status);
        if (!id || U_FAILURE(status))
            break;
        std::string ianaId = ToUtf8(*id);
        std::u16string zoneName = ZoneNameForIanaId(ianaId);
        if (!zoneName.empty())
            mapping.emplace_back(std::move(ianaId), std::move(zoneName));
    }
    // Sorted by IANA id, so the result does not depend on ICU's order of enumeration.
    std::sort(mapping.begin(), mapping.end());
    return mapping;
}

std::string GetLocalIanaZoneId()
{
    // Asks for the shared current zone, not for one held on this thread.
    return GetLocalZone()->ianaId;
}

// The previous pointer is remembered so that holds can nest. They must end in reverse order and on
// the thread that made them, because the pointer is per thread.
LocalZoneHold::LocalZoneHold() : m_zone(GetLocalZone()), m_previous(t_heldLocal)
{
    t_heldLocal = m_zone.get();
}

LocalZoneHold::~LocalZoneHold()
{
    t_heldLocal = m_previous;
}

void RefreshLocalTimeZone()
{
    std::lock_guard<std::mutex> lock(g_localMutex);
    // Drops the cache's reference only. Conversions under way and threads with a hold keep their
    // old zone until they let go of it.
    g_local.reset();
}

std::vector<SystemTimeZone> EnumSystemTimeZones()
{
    std::vector<SystemTimeZone> zones;
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle* top = ures_openDirect(nullptr, "windowsZones", &status);
    UResourceBundle* map = ures_getByKey(top, "mapTimezones", nullptr, &status);
    // ICU calls given a failed status do nothing and ures_close accepts null, so one test covers
    // both lookups.
    if (U_FAILURE(status)) {
        ures_close(map);
        ures_close(top);
        return zones;
    }
    UErrorCode namesStatus = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneNames> names(icu::TimeZoneNames::createInstance(icu::Locale("en", "US"), namesStatus));
    // Display names are optional: without them DisplayNameOf falls back to the zone names.
    if (U_FAILURE(namesStatus))
        names.reset();
    // Taken once, so the zones in the list are described for the same instant.
    UDate now = NowUDate();
    int32_t count = ures_getSize(map);
    for (int32_t i = 0; i < count; ++i) {
        // A status per item keeps one bad entry from stopping the rest; a zone that cannot be
        // resolved or described is skipped.
        UErrorCode itemStatus = U_ZERO_ERROR;
        UResourceBundle* item = ures_getByIndex(map, i, nullptr, &itemStatus);
        const char* key = U_SUCCESS(itemStatus) ? ures_getKey(item) : nullptr;
        ures_close(item);
        if (!key)
            continue;
        icu::UnicodeString windowsId = icu::UnicodeString::fromUTF8(key);
        icu::UnicodeString ianaId;
        UErrorCode idStatus = U_ZERO_ERROR;
        // "001" is the region code for the world and selects the zone's default IANA id.
        icu::TimeZone::getIDForWindowsID(windowsId, "001", ianaId, idStatus);
        if (U_FAILURE(idStatus) || ianaId.isEmpty())
            continue;
        SystemTimeZone zone;
        zone.keyName = FromUnicodeString(windowsId);
        zone.ianaId = ToUtf8(ianaId);
        zone.standardName = StandardNameOf(zone.keyName);
        std::unique_ptr<icu::BasicTimeZone> basic = CreateBasicZone(zone.ianaId);
        TIME_ZONE_INFORMATION tzi{};
        if (!basic || !FillRecord(*basic, now, tzi))
            continue;
        zone.tzi = MakeTziBytes(tzi);
        zone.displayName = DisplayNameOf(zone.keyName, zone.ianaId, tzi.Bias, now, names.get());
        zones.push_back(std::move(zone));
    }
    ures_close(map);
    ures_close(top);
    return zones;
}

} // namespace platform

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* tzi)
{
    if (!tzi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    std::shared_ptr<const platform::LocalZone> keep;
    const platform::LocalZone* local = &platform::CurrentLocalZone(keep);
    *tzi = local->record;
    // The record is filled in by now even when this returns early; the result says just whether a
    // daylight part applies.
    if (!platform::RecordHasDaylight(local->record))
        return TIME_ZONE_ID_UNKNOWN;
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The present state comes from ICU's offset for the current instant, not from the record's
    // transition dates.
    local->zone->getOffset(platform::NowUDate(), false, raw, dst, status);
    return dst != 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local)
{
    return platform::Convert(zone, utc, local, platform::Direction::ToLocal);
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc)
{
    return platform::Convert(zone, local, utc, platform::Direction::ToUtc);
}

// Takes no record, so the computer's zone applies, as it does in the reverse call below.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    return platform::ConvertFileTime(utc, local, platform::Direction::ToLocal);
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc)
{
    return platform::ConvertFileTime(local, utc, platform::Direction::ToUtc);
}
