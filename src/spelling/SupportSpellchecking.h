// SupportSpellchecking: what a dictionary's file name and its ".aff" file say about it. A dictionary is
// known by the base name of its ".dic" file, a locale name such as en_US; these functions turn it into
// the program's normalized form ("en-US"), a display name for menus and lists, and the script tag that
// the spell checker's script test compares with a word's scripts ("Latn;"). They also map the encoding
// an ".aff" file names to a code page and the code page to a converter. Stateless but for the locale
// the display names are written in.
#pragma once

#include "platform/base/CStringT.h"
#include "spelling/LibraryExport.h"

#include <string>

// A name longer than two characters with "_" third gets "-" there; the name is lower-cased; a name of
// exactly five characters with "-" third has the characters from the fourth on upper-cased. So en_US,
// EN_us and en-us all give en-US, de stays de, de_DE_frami gives de-de_frami.
QRVN_SPELLING_EXPORT void NormalizeLocaleName(CString& name);

// The display name of a locale name in the display locale (ICU), or the normalized name when ICU does
// not know the locale (a malformed tag, an unknown language or country). With scriptTag, the tag of
// the language's script from the language table (emptied first; empty when the language is not in
// the table): never from the system, so a language outside the table is never excluded by the script
// test.
QRVN_SPELLING_EXPORT CString GetLocaleDisplayName(const CString& localeName, CString* scriptTag = nullptr);
// The locale display names are written in (en_US until set; the interface sets its own language).
QRVN_SPELLING_EXPORT void SetDictionaryDisplayLocale(const std::string& icuLocale);

// The primary language id and the script code of the language of the name's first two characters
// (case-sensitive), 0 when it is not in the language table. Norwegian Bokmål answers the table's
// marker 0xF014.
QRVN_SPELLING_EXPORT int FindLanguageId(const CString& name);
QRVN_SPELLING_EXPORT int FindLanguageScript(const CString& name);
// The sublanguage id of the country (its first two characters) for a primary language id, 0 when
// the pair is not in the country table.
QRVN_SPELLING_EXPORT int FindSublanguageId(const CString& country, int primaryLanguageId);
// The language id a name of two characters, or five with "-" third, stands for: the sublanguage id
// shifted left by 10, or-ed with the primary id (0xF014 taken as 0x14); 0 for any other name or an
// unknown language. So nb_NO gives 0x414 and sr 0x7C1A.
QRVN_SPELLING_EXPORT int GetDictionaryLanguageId(const CString& localeName);

// "Latn;", "Cyrl;", "Grek;", "Arab;", "Hebr;", "Deva;", "Knda;", "Hang;", "Guru;" for the codes 1 to 9;
// empty for any other.
QRVN_SPELLING_EXPORT CString GetScriptTag(int scriptCode);

// The code page of an encoding name (white space trimmed, case and "-" ignored, "microsoftcp" read as
// "windows"): UTF-8 gives 65001, ISO8859-1 28591, KOI8-R 20866, microsoft-cp1251 1251. 0 (the legacy
// 8-bit page) for an empty name, -1 (logged) for a name not in the table.
QRVN_SPELLING_EXPORT int CodePageFromEncodingName(const char* name);
// The name of the converter that serves a code page: windows-1252 for 0, else a name ICU knows for the
// page; empty when ICU has none (the dictionary cannot be used).
QRVN_SPELLING_EXPORT std::string CodePageConverterName(int codePage);
