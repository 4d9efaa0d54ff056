// The pattern of CBaseRecurrenceImpl in words. Kept apart from the arithmetic: it needs the string
// table, the locale's names and the date texts, which a module that only calculates does without.
#include "items/CBaseRecurrenceImpl.h"

#include "core/text/CStringTable.h"
#include "core/dates/DateTimeTexts.h"
#include "platform/base/LocaleData.h"

#include <iterator>

namespace {

// String table ids of the descriptions.
enum : UINT {
    IDS_RECUR_DAILY = 59500,
    IDS_RECUR_DAILY_N = 59501,
    IDS_RECUR_EVERY_WEEKDAY = 59502,
    IDS_RECUR_WEEKLY = 59503,
    IDS_RECUR_WEEKLY_N = 59504,
    IDS_RECUR_MONTHLY_DAY = 59505,
    IDS_RECUR_MONTHLY_DAY_N = 59506,
    IDS_RECUR_MONTHLY_ORDINAL = 59507,
    IDS_RECUR_MONTHLY_ORDINAL_N = 59508,
    IDS_RECUR_YEARLY_DAY = 59509,
    IDS_RECUR_YEARLY_DAY_N = 59510,
    IDS_RECUR_YEARLY_ORDINAL = 59511,
    IDS_RECUR_YEARLY_ORDINAL_N = 59512,
    IDS_RECUR_AFTER_COMPLETION = 59513,
    IDS_RECUR_DUE = 59514,
    IDS_RECUR_UNIT_DAY = 59515,  // day, week, month, year
    IDS_RECUR_UNIT_DAYS = 59519, // days, weeks, months, years
    IDS_RECUR_ORDINAL_FIRST = 59523, // first, second, third, fourth, last, second to the last, fifth
    IDS_RECUR_DAYKIND_DAY = 59530,   // day, weekday, weekend day
    IDS_RECUR_EFFECTIVE = 59533,
    IDS_RECUR_UNTIL = 59534,
};

// The locale's full weekday name of a weekday 1 Sunday .. 7 Saturday.
CString DayName(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return CString();
    return CString(platform::GetUserLocaleData()->dayNames[weekday - 1].c_str());
}

CString MonthName(int month)
{
    if (month < 1 || month > 12)
        return CString();
    return CString(platform::GetUserLocaleData()->monthNames[month - 1].c_str());
}

// The selected days, Monday first and Sunday last, joined by ", ".
CString WeekdayList(DWORD flags)
{
    static const int kMondayFirst[] = {2, 3, 4, 5, 6, 7, 1};
    CString list;
    for (int weekday : kMondayFirst) {
        if (!(flags & recur::WeekdayBit(weekday)))
            continue;
        if (!list.IsEmpty())
            list += u", ";
        list += DayName(weekday);
    }
    return list;
}

// The ordinal bits in the order of their string ids.
CString OrdinalWord(DWORD flags)
{
    static const DWORD kOrdinals[] = {recur::kFirst, recur::kSecond,       recur::kThird, recur::kFourth,
                                      recur::kLast,  recur::kSecondToLast, recur::kFifth};
    for (UINT i = 0; i < std::size(kOrdinals); ++i)
        if (flags & kOrdinals[i])
            return LoadResourceString(IDS_RECUR_ORDINAL_FIRST + i);
    return CString();
}

// "day", "weekday", "weekend day", or the name of the start's weekday when no day kind is set.
CString DayWord(DWORD flags, const COleDateTime& start)
{
    if (flags & recur::kAnyDay)
        return LoadResourceString(IDS_RECUR_DAYKIND_DAY);
    if (flags & recur::kWorkWeekday)
        return LoadResourceString(IDS_RECUR_DAYKIND_DAY + 1);
    if (flags & recur::kWeekendDay)
        return LoadResourceString(IDS_RECUR_DAYKIND_DAY + 2);
    return DayName(start.GetDayOfWeek());
}

// The unit of the after-completion form, by the kind: day, week, month, year (plural unless 1).
CString UnitWord(DWORD kind, int interval)
{
    UINT offset = 0;
    switch (kind) {
    case recur::kWeekly: offset = 1; break;
    case recur::kMonthly: offset = 2; break;
    case recur::kYearly: offset = 3; break;
    default: break;
    }
    return LoadResourceString((interval == 1 ? IDS_RECUR_UNIT_DAY : IDS_RECUR_UNIT_DAYS) + offset);
}

// Formats the string of one id with the arguments.
template <typename... Args>
CString FormatResource(UINT id, const Args&... args)
{
    CString text;
    text.Format(LoadResourceString(id), args...);
    return text;
}

} // namespace

CString CBaseRecurrenceImpl::FormatDescription(BOOL withStart, BOOL fullStop) const
{
    const DWORD kind = m_flags & recur::kKindMask;
    const DWORD form = m_flags & recur::kFormMask;
    const int interval = m_interval;
    const bool single = interval == 1;

    CString text;
    if (kind != 0 && form == recur::kAfterCompletion) {
        text = FormatResource(IDS_RECUR_AFTER_COMPLETION, LoadResourceString(IDS_RECUR_DUE), interval,
                              UnitWord(kind, interval));
    } else if (kind == recur::kDaily && form == recur::kIntervalForm) {
        text = single ? LoadResourceString(IDS_RECUR_DAILY) : FormatResource(IDS_RECUR_DAILY_N, interval);
    } else if (kind == recur::kDaily && form == recur::kSecondForm) {
        text = LoadResourceString(IDS_RECUR_EVERY_WEEKDAY);
    } else if (kind == recur::kWeekly && form == recur::kIntervalForm) {
        text = single ? FormatResource(IDS_RECUR_WEEKLY, WeekdayList(m_flags))
                      : FormatResource(IDS_RECUR_WEEKLY_N, interval, WeekdayList(m_flags));
    } else if (kind == recur::kMonthly && form == recur::kIntervalForm) {
        const int day = m_dayOfMonth;
        text = single ? FormatResource(IDS_RECUR_MONTHLY_DAY, day)
                      : FormatResource(IDS_RECUR_MONTHLY_DAY_N, day, interval);
    } else if (kind == recur::kMonthly && form == recur::kSecondForm) {
        const CString ordinal = OrdinalWord(m_flags), dayWord = DayWord(m_flags, m_start);
        text = single ? FormatResource(IDS_RECUR_MONTHLY_ORDINAL, ordinal, dayWord)
                      : FormatResource(IDS_RECUR_MONTHLY_ORDINAL_N, ordinal, dayWord, interval);
    } else if (kind == recur::kYearly && form == recur::kIntervalForm) {
        const CString month = MonthName(m_start.GetMonth());
        const int day = m_start.GetDay();
        text = single ? FormatResource(IDS_RECUR_YEARLY_DAY, month, day)
                      : FormatResource(IDS_RECUR_YEARLY_DAY_N, month, day, interval);
    } else if (kind == recur::kYearly && form == recur::kSecondForm) {
        const CString ordinal = OrdinalWord(m_flags), dayWord = DayWord(m_flags, m_start);
        const CString month = MonthName(m_start.GetMonth());
        text = single ? FormatResource(IDS_RECUR_YEARLY_ORDINAL, ordinal, dayWord, month)
                      : FormatResource(IDS_RECUR_YEARLY_ORDINAL_N, ordinal, dayWord, month, interval);
    }
    if (text.IsEmpty())
        return text;

    if (withStart)
        text += FormatResource(IDS_RECUR_EFFECTIVE, FormatDate(m_start));
    if (HasEnd() && form != recur::kAfterCompletion)
        text += FormatResource(IDS_RECUR_UNTIL, FormatDate(m_end));
    if (fullStop) {
        text.TrimRight();
        text += u'.';
    }
    return text;
}
