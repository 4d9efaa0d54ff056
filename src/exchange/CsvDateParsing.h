// CsvDateParsing: the date and time cells of a CSV import. Dates are up to three numbers of at most four
// digits separated by ".", "/" or "-", in the import's order; times are hours and minutes (and
// seconds), with an optional AM or PM.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

namespace csvdateorder {
constexpr int kMonthDayYear = 0;
constexpr int kDayMonthYear = 1;
constexpr int kYearMonthDay = 2;
} // namespace csvdateorder

// 0 and the date at midnight; 0x80040501 for an empty cell, 0x80040503 for a text that is no date. A
// year below 10 counts from 2000, below 100 from 1900; years are held to 1753..9999.
HRESULT ParseCsvDate(const CString& cell, int order, COleDateTime& date);
// 0 and the time of day on day 0; 0x80040501 for an empty cell, 0x80040503 for a text that is no
// time. Three or four characters without ":" read as hours and minutes ("930", "1730").
HRESULT ParseCsvTime(const CString& cell, COleDateTime& time);
