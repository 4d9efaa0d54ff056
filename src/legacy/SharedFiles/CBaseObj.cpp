/*
 * Normalises an item's notes and type name and computes the dates of its recurrence.
 * recurrenceFlags holds the pattern (daily to yearly), its kind, the weekday bits and the end
 * flag; SetRecurrence stores it with the interval, week start and dates that the date methods
 * read. GetNextOccurrence searches from any date, IsOccurrenceDate builds on it, and StepForward
 * expects a date that is already an occurrence. Of these three only IsOccurrenceDate looks at
 * recurrenceEnd, so callers of the other two must check the end themselves.
 */
#include "legacy/SharedFiles/CBaseObj.h"

#include "legacy/SharedFiles/CItemTypeMan.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/OldDateHelpers.h"
#include "legacy/SharedFiles/RecordHelpers.h"
#include "core/crypto/Crc32.h"

#include <cmath>

namespace pvra {

namespace {

constexpr DWORD kPatternMask = 0xF00, kDaily = 0x100, kWeekly = 0x200, kMonthly = 0x400, kYearly = 0x800;
constexpr DWORD kKindMask = 0x7000, kKindInterval = 0x1000, kKindOrdinal = 0x2000, kKindEveryDate = 0x4000;

// Whole days between two dates, rounded half a second away from zero.
long long DaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    double days = COleDateTime::ToContinuous(to.m_dt) - COleDateTime::ToContinuous(from.m_dt);
    // Written as a negated test because comparisons with NaN are false; it also keeps the cast
    // below within the range of long long.
    if (!(days > -1e7 && days < 1e7)) // beyond the supported dates (or not a number)
        return 0;
    return (long long)(days + (days < 0 ? -kDateTolerance : kDateTolerance));
}

void LogUnknownKind(DWORD kind)
{
    CString text;
    text.Format(u"%u", unsigned(kind));
    PV_LOG_TEXT(text, 3);
}

} // namespace

// The CRC runs over the UTF-16 bytes without a terminator, so names that differ only in case are
// different input and do not share an id.
DWORD TextCrc(const CString& text)
{
    return CalcCrc32(text.GetString(), size_t(text.GetLength()) * 2);
}

// CR LF pairs and single LFs become CR, and a non-empty text gets a closing CR unless its length
// is exactly keepLength. The text a, CR, LF, b becomes a, CR, b, CR; with keepLength 3 the last CR
// is left out.
CString NormaliseNotes(const CString& notes, int keepLength)
{
    std::u16string out;
    const char16_t* p = notes.GetString();
    int length = notes.GetLength();
    for (int i = 0; i < length; ++i) {
        if (p[i] == u'\r' && i + 1 < length && p[i + 1] == u'\n')
            continue; // the LF that follows becomes the CR
        out += p[i] == u'\n' ? u'\r' : p[i];
    }
    if (!out.empty() && out.back() != u'\r' && int(out.size()) != keepLength)
        out += u'\r';
    return CString(out.data(), int(out.size()));
}

void CBaseObj::SetItemTypeName(const CString& text)
{
    SetItemType(nullptr, text);
}

// A type found in the list supplies its own spelling, hash and index. Without a list or a match
// the image is -1 and the id is the CRC of the name after the cut to 63 characters, so id and
// stored name agree.
void CBaseObj::SetItemType(const CItemTypeMan* types, const CString& text)
{
    itemTypeName = text.Left(63);
    const CTypeObj* type = types ? types->FindByName(itemTypeName) : nullptr;
    if (type) {
        itemTypeName = type->name.Left(63);
        itemTypeId = type->nameHash;
        itemTypeImage = type->index;
    } else {
        itemTypeImage = -1;
        itemTypeId = TextCrc(itemTypeName);
    }
}

int CBaseObj::CopyFrom(const CBaseObj*)
{
    return 0; // only events and tasks know what to copy
}

void CBaseObj::SetRecurrence(DWORD flags, WORD weekStartDay, WORD every, int16_t day, int16_t month,
                             const COleDateTime& start, const COleDateTime& end)
{
    recurrenceFlags = flags;
    weekStart = weekStartDay;
    interval = every;
    dayOfMonth = day;
    monthOfYear = month;
    recurrenceStart = start;
    // Without the end flag the old recurrenceEnd stays in place; IsOccurrenceDate reads it only
    // under the same flag.
    if (flags & kRecurrenceHasEnd)
        recurrenceEnd = end;
    stateFlags = (stateFlags & ~DWORD(0x800)) | kStateRecurring;
}

// Unlike SetRecurrence, this also drops the snoozed state. The dates become the valid date zero,
// 30 December 1899, not null.
void CBaseObj::ClearRecurrence()
{
    stateFlags &= ~DWORD(kStateRecurring | kStateSnoozed | 0x800);
    recurrenceStart = COleDateTime(0.0);
    recurrenceEnd = COleDateTime(0.0);
    recurrenceFlags = 0;
    weekStart = interval = 0;
    dayOfMonth = monthOfYear = 0;
}

// A date is an occurrence when the search starting at it returns it unchanged. Where the search
// takes its time from recurrenceStart, as in the weekly case, the time of day must match as well.
bool CBaseObj::IsOccurrenceDate(const COleDateTime& date) const
{
    if (kind != 1 && (recurrenceFlags & kKindEveryDate))
        return true;
    if (date.GetStatus() == COleDateTime::valid && recurrenceStart.GetStatus() == COleDateTime::valid &&
        recurrenceStart > date)
        return false;
    if ((recurrenceFlags & kRecurrenceHasEnd) && recurrenceEnd < date)
        return false;
    return GetNextOccurrence(date) == date;
}

// Gives the first occurrence at or after date. A pattern it cannot evaluate, such as a weekly one
// with interval 0, gives recurrenceStart, which may lie before date, so the caller has to compare.
COleDateTime CBaseObj::GetNextOccurrence(const COleDateTime& date) const
{
    if (date < recurrenceStart)
        return recurrenceStart;
    if (recurrenceFlags & kKindEveryDate)
        return date;
    const DWORD kindBits = recurrenceFlags & kKindMask;
    switch (recurrenceFlags & kPatternMask) {
    case kDaily:
        if (kindBits == kKindInterval) {
            if (interval == 0)
                return recurrenceStart;
            if (interval == 1)
                return date;
            // With interval 3 and a date 10 days after the start, r is 1 and the next occurrence
            // is 2 days later.
            long long r = DaysBetween(recurrenceStart, date) % interval;
            return r == 0 ? date : AddDaysClamped(date, double(interval - r));
        }
        if (kindBits == kKindOrdinal) {
            // Weekdays 2 to 6 are Monday to Friday. Three tries are enough, since a search from
            // Saturday reaches Monday on the third.
            for (int i = 0; i < 3; ++i) {
                COleDateTime day = AddWholeDays(date, i);
                if (day.GetDayOfWeek() >= 2 && day.GetDayOfWeek() <= 6)
                    return day;
            }
        }
        LogUnknownKind(kindBits);
        return recurrenceStart;
    case kWeekly: {
        if (interval == 0 || weekStart < 1 || weekStart > 7)
            return recurrenceStart;
        // Periods are counted from the first day of the week that holds recurrenceStart, not from
        // the start itself. With weekStart 2 (Monday) and a Wednesday start, back is 2. With
        // interval 2 and a date 9 days after weekZero, r is 9, so period falls back to weekZero.
        int back = (recurrenceStart.GetDayOfWeek() - weekStart + 7) % 7;
        COleDateTime weekZero = AddWholeDays(GetDatePart(recurrenceStart), -back);
        long long r = DaysBetween(weekZero, GetDatePart(date)) % (7LL * interval);
        COleDateTime period = CombineDateAndTime(AddWholeDays(GetDatePart(date), double(-r)), recurrenceStart);
        // The second round is needed when the selected days of the first week all lie before date.
        // In the example above that whole week is over, and the search goes on 14 days after
        // weekZero.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 7; ++i) {
                COleDateTime day = AddWholeDays(period, i);
                int weekday = (weekStart - 1 + i) % 7 + 1;
                if ((recurrenceFlags & (1u << weekday)) && !(day < date))
                    return day;
            }
            period = AddWholeDays(period, 7.0 * interval);
        }
        return recurrenceStart;
    }
    case kMonthly:
    case kYearly: {
        bool yearly = (recurrenceFlags & kPatternMask) == kYearly;
        if ((kindBits != kKindInterval && kindBits != kKindOrdinal) || interval == 0) {
            if (!yearly && kindBits != kKindInterval && kindBits != kKindOrdinal)
                LogUnknownKind(kindBits);
            return recurrenceStart;
        }
        int step = yearly ? 12 * interval : interval;
        // Integer division rounds down to a whole number of intervals. Monthly with interval 3,
        // from January to June of one year: 5 / 3 * 3 = 3, so April is tried first and, being
        // before date, July second.
        int months = yearly ? (date.GetYear() - recurrenceStart.GetYear()) / interval * interval * 12
                            : ((date.GetYear() - recurrenceStart.GetYear()) * 12 + date.GetMonth() -
                               recurrenceStart.GetMonth()) / interval * interval;
        int day = (!yearly && kindBits == kKindInterval) ? dayOfMonth : recurrenceStart.GetDay();
        // Each candidate is counted from recurrenceStart, so a day shortened by a short month does
        // not carry over to later ones. Ordinal kinds go to day 1 first, and the actual day is
        // then chosen from there.
        auto candidateAt = [&](int m, COleDateTime& out) {
            out = recurrenceStart;
            if (!AddMonthsClampDay(out, kindBits == kKindOrdinal ? 1 : day, m))
                return false;
            if (kindBits == kKindOrdinal)
                out = CombineDateAndTime(MoveToOrdinalDayOrWeekday(out, recurrenceFlags, interval), recurrenceStart);
            return true;
        };
        COleDateTime candidate;
        if (!candidateAt(months, candidate))
            return recurrenceStart;
        if (candidate < date && !candidateAt(months + step, candidate))
            return recurrenceStart;
        return candidate;
    }
    default:
        return recurrenceStart;
    }
}

// Moves from one occurrence to the next without checking that the argument is one. Weekly, monthly
// and yearly patterns that cannot be stepped return it unchanged, so a loop must also stop when
// the date does not advance.
COleDateTime CBaseObj::StepForward(const COleDateTime& occurrence) const
{
    const DWORD kindBits = recurrenceFlags & kKindMask;
    switch (recurrenceFlags & kPatternMask) {
    case kDaily:
        if (kindBits == kKindInterval)
            return AddDaysClamped(occurrence, interval);
        if (kindBits == kKindOrdinal) {
            COleDateTime day = occurrence;
            for (int i = 0; i < 3; ++i) {
                day = AddWholeDays(day, 1);
                if (day.GetDayOfWeek() >= 2 && day.GetDayOfWeek() <= 6)
                    return day;
            }
        }
        LogUnknownKind(kindBits);
        return HighestSupportedDate();
    case kWeekly: {
        if (interval == 0 || weekStart < 1 || weekStart > 7)
            return occurrence;
        // position is the place of the weekday in a week that begins on weekStart, 0 to 6;
        // selected days later in the same week are tried first.
        int position = (occurrence.GetDayOfWeek() - weekStart + 7) % 7;
        for (int i = position + 1; i < 7; ++i) {
            int weekday = (weekStart - 1 + i) % 7 + 1;
            if (recurrenceFlags & (1u << weekday))
                return AddDaysClamped(occurrence, i - position);
        }
        // No selected day is left in this week, so the first one of the next active week is taken.
        // From a Friday with weekStart 2 and Monday selected, position is 4: interval 1 gives 0 -
        // 4 + 7 = 3 days, interval 2 gives 10.
        for (int i = 0; i < 7; ++i) {
            int weekday = (weekStart - 1 + i) % 7 + 1;
            if (recurrenceFlags & (1u << weekday))
                return AddDaysClamped(occurrence, i - position + 7.0 * interval);
        }
        return occurrence;
    }
    case kMonthly:
    case kYearly: {
        bool yearly = (recurrenceFlags & kPatternMask) == kYearly;
        if (kindBits != kKindInterval && kindBits != kKindOrdinal) {
            LogUnknownKind(kindBits);
            return occurrence;
        }
        COleDateTime next = occurrence;
        // The day comes from the pattern and not from occurrence, so that after a month too short
        // for day 31 the next long month can use 31 again.
        int day = (!yearly && kindBits == kKindInterval) ? dayOfMonth : recurrenceStart.GetDay();
        if (!AddMonthsClampDay(next, kindBits == kKindOrdinal ? 1 : day, yearly ? 12 * interval : interval))
            return occurrence;
        if (kindBits == kKindOrdinal)
            next = CombineDateAndTime(MoveToOrdinalDayOrWeekday(next, recurrenceFlags, interval), occurrence);
        return next;
    }
    default:
        return recurrenceStart;
    }
}

// Any of bits 28 to 30 selects the day-of-month form, which does not take monthStep; without them
// the flags are read as an ordinal weekday.
COleDateTime MoveToOrdinalDayOrWeekday(const COleDateTime& date, DWORD flags, int monthStep)
{
    if (flags & 0x70000000)
        return MoveToOrdinalDayOfMonth(date, flags);
    return MoveToOrdinalWeekdayOfMonth(date, flags, monthStep);
}

} // namespace pvra
