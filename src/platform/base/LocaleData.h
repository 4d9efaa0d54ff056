// LocaleData: the calendar facts of a locale that the date formatters need (day and month names,
// AM/PM designators, date and time pictures in the original platform's picture notation, date order,
// first day of the week), taken from ICU. The user's locale comes from LC_ALL, LC_TIME or LANG;
// "C", "POSIX" or nothing means en-US, the program's default.
//
// The C runtime's time locale (what strftime-style formatting uses for %x, %X, %c and the names) is
// "C" until the program switches it to the user's locale, as the C library does.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct QRVN_PLATFORM_EXPORT LocaleData {
    std::string name;                 // BCP 47 tag, e.g. "en-US"
    std::u16string dayNames[7];       // Sunday first
    std::u16string dayAbbrevs[7];     // Sunday first
    std::u16string monthNames[12];
    std::u16string monthAbbrevs[12];
    std::u16string am = u"AM", pm = u"PM";
    // Pictures in the platform's notation (d dd ddd dddd M MM MMM MMMM y yy yyyy h hh H HH m mm s ss t tt 'text').
    std::u16string shortDate, longDate, timeFormat, shortTime;
    std::u16string dateSeparator = u"/", timeSeparator = u":";
    int dateOrder = 0;     // 0 month-day-year, 1 day-month-year, 2 year-month-day
    int longDateOrder = 0; // the same for the long date picture
    bool century = true;   // four-digit years in the short date
    bool dayLeadingZero = false, monthLeadingZero = false;
    bool clock24 = false, hourLeadingZero = false;
    int firstDayOfWeek = 6;  // 0 Monday ... 6 Sunday
    int firstWeekOfYear = 0; // 0 week with 1 January, 1 first week with four days, 2 first full week
};

// The locale name in force for the user: a test override, else LC_ALL, LC_TIME, LANG; en-US by default.
QRVN_PLATFORM_EXPORT std::string GetUserLocaleName();
// Replaces the user's locale for tests ("de-DE", "en_GB" ...); an empty name returns to the environment.
QRVN_PLATFORM_EXPORT void SetUserLocaleOverride(const std::string& name);

// Locale data, built once per locale and shared; never null (an unknown locale gives ICU's fallback).
QRVN_PLATFORM_EXPORT std::shared_ptr<const LocaleData> GetLocaleData(const std::string& name);
QRVN_PLATFORM_EXPORT std::shared_ptr<const LocaleData> GetUserLocaleData();
// The fixed data of the C runtime's "C" locale (English names, MM/dd/yy, HH:mm:ss).
QRVN_PLATFORM_EXPORT std::shared_ptr<const LocaleData> GetCLocaleData();

// The C runtime's time locale: "C"/"POSIX" for the C locale, "" or ".ACP" for the user's locale, or a
// locale name. Returns false (nothing changed) for a name ICU does not know.
QRVN_PLATFORM_EXPORT bool SetCrtTimeLocale(const std::string& name);
QRVN_PLATFORM_EXPORT std::shared_ptr<const LocaleData> GetCrtTimeLocaleData();

// Renders a picture in the platform's notation. Date letters (d M y g) and time letters (h H m s t)
// are both honoured; text in single quotes is copied ('' gives one quote).
QRVN_PLATFORM_EXPORT std::u16string FormatPicture(const LocaleData& locale, const SYSTEMTIME& st, std::u16string_view picture);

} // namespace platform
