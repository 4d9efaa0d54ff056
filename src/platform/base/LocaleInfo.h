// LocaleInfo: facts about a locale that the program asks for by type (GetLocaleInfoW), from ICU.
// Only the user's locale (GetUserLocaleName of LocaleData.h) is known: the system's default locale
// (LOCALE_SYSTEM_DEFAULT) is taken to be the same, as the desktop session sets both from one LANG. The
// types the program uses are listed below.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/base/TextMapping.h" // LCID, LOCALE_USER_DEFAULT

using LCTYPE = DWORD;

// The English name of the locale's country ("United States", "Germany"). A locale that names no
// country (a language alone, "de") gives the country where that language is most likely spoken.
constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x00001002;
constexpr LCTYPE LOCALE_SENGLISHCOUNTRYNAME = LOCALE_SENGCOUNTRY;
// The English name of the locale's language ("English", "Hebrew").
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x00001001;
constexpr LCTYPE LOCALE_SENGLISHLANGUAGENAME = LOCALE_SENGLANGUAGE;
// The separator of the items of a list: ";" where the locale writes decimals with a comma, else ",".
constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
// The separator of digit groups in numbers ("," in en-US, "." in de-DE, a no-break space in fr-FR).
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Writes the value with its terminator into data (size characters) and returns the characters
// written; with size 0 returns the size needed. 0 with last error 122 when the buffer is too small,
// 1004 for an unknown type, 87 for a locale other than 0, LOCALE_USER_DEFAULT or
// LOCALE_SYSTEM_DEFAULT and 1168 when ICU knows no name for the locale.
QRVN_PLATFORM_EXPORT int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
