/*
 * Reads the date and time cells of a CSV import. Both readers trim a copy of the cell, have
 * SplitNumbers cut it into numbers, check these and build the value in a local object. The
 * caller's date or time is assigned only at the end, so a refused cell leaves it unchanged.
 */
#include "core/log/ResultCodesProgram.h"
#include "exchange/ImportFields.h"

#include <string>
#include <vector>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The numbers of the text between the separators; false for anything else in it.
bool SplitNumbers(const CString& text, const char16_t* separators, std::vector<int>& numbers)
{
    int value = 0;
    int digits = 0;
    // The loop runs one step past the text so that the end closes the last number as a separator
    // would. A separator with no digits before it fails, so "1//2", "1/2/" and an empty text are
    // refused.
    for (int i = 0; i <= text.GetLength(); ++i) {
        const char16_t c = i < text.GetLength() ? text[i] : u'\0';
        if (IsDigit(c)) {
            // Four digits at most keep value at 9999 or less, so it cannot overflow.
            if (++digits > 4)
                return false;
            value = value * 10 + (c - u'0');
            continue;
        }
        if (c != u'\0' && !std::char_traits<char16_t>::find(separators, std::char_traits<char16_t>::length(separators), c))
            return false;
        if (digits == 0)
            return false;
        numbers.push_back(value);
        value = 0;
        digits = 0;
    }
    return true;
}

// 5 gives 2005, 24 gives 1924 and 300 is raised to 1753.
int FullYear(int year)
{
    if (year < 10)
        year += 2000;
    else if (year < 100)
        year += 1900;
    if (year < 1753)
        year = 1753;
    if (year > 9999)
        year = 9999;
    return year;
}

} // namespace

HRESULT ParseImportDate(const CString& cell, int order, COleDateTime& date)
{
    CString text = cell;
    text.Trim();
    if (text.IsEmpty())
        return QRVN_E_MISSING_ARGUMENT;
    std::vector<int> numbers;
    if (!SplitNumbers(text, u"./-", numbers) || numbers.size() != 3)
        return QRVN_E_ITEMS_REFUSED;
    int year = 0, month = 0, day = 0;
    switch (order) {
    case csvdateorder::kMonthDayYear:
        month = numbers[0], day = numbers[1], year = numbers[2];
        break;
    case csvdateorder::kDayMonthYear:
        day = numbers[0], month = numbers[1], year = numbers[2];
        break;
    case csvdateorder::kYearMonthDay:
        year = numbers[0], month = numbers[1], day = numbers[2];
        break;
    default:
        return QRVN_E_ITEMS_REFUSED;
    }
    // An all-zero date is an empty date some programs write: nothing to read, nothing wrong.
    if (year == 0 && month == 0 && day == 0)
        return 0;
    // SetDate refuses days the month lacks, such as 30 February; "31.12.05" in day-month-year
    // order arrives as 31, 12 and 2005.
    COleDateTime value;
    if (value.SetDate(FullYear(year), month, day) != 0 || value.GetStatus() != COleDateTime::valid)
        return QRVN_E_ITEMS_REFUSED;
    date = value;
    return 0;
}

HRESULT ParseImportTime(const CString& cell, COleDateTime& time)
{
    CString text = cell;
    text.Trim();
    if (text.IsEmpty())
        return QRVN_E_MISSING_ARGUMENT;
    CString upper = text;
    upper.MakeUpper();
    int addHours = 0;
    bool twelveHour = false;
    for (const char16_t* suffix : {u"AM", u"PM", u"A", u"P"}) {
        const CString mark(suffix);
        // The text must be longer than the mark, so a bare "PM" is no time. The mark is matched in
        // upper case but cut from text by its length.
        if (upper.GetLength() > mark.GetLength() && upper.Right(mark.GetLength()) == mark) {
            twelveHour = true;
            addHours = mark[0] == u'P' ? 12 : 0;
            text = text.Left(text.GetLength() - mark.GetLength());
            text.TrimRight();
            break;
        }
    }
    // "930p" has become "930" here and turns into "9:30"; a lone hour such as "9" gets no colon
    // and is refused below.
    if (text.Find(u':') < 0 && (text.GetLength() == 3 || text.GetLength() == 4))
        text.Insert(text.GetLength() - 2, u':');
    std::vector<int> numbers;
    if (!SplitNumbers(text, u":", numbers) || numbers.size() < 2 || numbers.size() > 3)
        return QRVN_E_ITEMS_REFUSED;
    int hour = numbers[0];
    const int minute = numbers[1];
    const int second = numbers.size() == 3 ? numbers[2] : 0;
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return QRVN_E_ITEMS_REFUSED;
        // The remainder turns 12 into 0: 12:15 AM is 0:15, 12:15 PM is 12:15 and 5:00 PM is 17:00.
        hour = hour % 12 + addHours;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return QRVN_E_ITEMS_REFUSED;
    COleDateTime value;
    if (value.SetTime(hour, minute, second) != 0)
        return QRVN_E_ITEMS_REFUSED;
    time = value;
    return 0;
}
