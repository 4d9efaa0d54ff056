/*
 * Translates between the names dictionaries use and the numbers and texts the program needs:
 * locale names into display names, script tags and language ids, encoding names into code pages,
 * and code pages into ICU converter names. Fixed tables answer the language and encoding
 * questions; ICU supplies the display names and confirms that a converter exists. The look-ups
 * compare case-sensitively for languages and countries, so names go through NormalizeLocaleName
 * first. The only changing state is the display locale, kept behind a mutex.
 */
#include "spelling/SupportSpellchecking.h"

#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"

#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cstring>
#include <mutex>

namespace {

// The script is a one-based position in the tag list of GetScriptTag (1 gives "Latn;"). The
// primary id is normally the low part of a language id; "nb" has 0xF014 instead, because it shares
// 0x14 with "nn" and the country table must tell the two apart.
struct LanguageRow {
    const char16_t* code;
    int script;
    int primaryId;
};

// Sorted by code: the look-up stops at the first greater code.
constexpr LanguageRow kLanguages[] = {
    {u"af", 1, 0x36}, {u"ar", 4, 0x01}, {u"be", 2, 0x23}, {u"bg", 2, 0x02}, {u"cs", 1, 0x05}, {u"da", 1, 0x06},
    {u"de", 1, 0x07}, {u"el", 3, 0x08}, {u"en", 1, 0x09}, {u"es", 1, 0x0A}, {u"et", 1, 0x25}, {u"eu", 1, 0x2D},
    {u"fa", 4, 0x29}, {u"fr", 1, 0x0C}, {u"ga", 1, 0x3C}, {u"gl", 1, 0x56}, {u"he", 5, 0x0D}, {u"hi", 6, 0x39},
    {u"hr", 1, 0x1A}, {u"hu", 1, 0x0E}, {u"id", 1, 0x21}, {u"it", 1, 0x10}, {u"kn", 7, 0x4B}, {u"ko", 8, 0x12},
    {u"lt", 1, 0x27}, {u"lv", 1, 0x26}, {u"mn", 2, 0x50}, {u"nb", 1, 0xF014}, {u"nl", 1, 0x13}, {u"nn", 1, 0x14},
    {u"pa", 9, 0x46}, {u"pl", 1, 0x15}, {u"pt", 1, 0x16}, {u"ro", 1, 0x18}, {u"ru", 2, 0x19}, {u"sk", 1, 0x1B},
    {u"sl", 1, 0x24}, {u"sr", 1, 0x7C1A}, {u"sv", 1, 0x1D}, {u"tr", 1, 0x1F}, {u"uk", 2, 0x22}, {u"vi", 1, 0x2A},
};

// A country has one row for each language listed with it, so the code alone does not identify a
// row.
struct CountryRow {
    const char16_t* code;
    int primaryId;
    int sublanguageId;
};

// Searched from end to end, so unlike the language table it does not depend on its order.
constexpr CountryRow kCountries[] = {
    {u"AR", 0x0A, 11}, {u"AT", 0x07, 3}, {u"AU", 0x09, 3}, {u"BG", 0x02, 1}, {u"BR", 0x16, 1}, {u"BY", 0x23, 1},
    {u"CA", 0x09, 4}, {u"CH", 0x0C, 4}, {u"CH", 0x07, 2}, {u"CZ", 0x05, 1}, {u"DE", 0x07, 1}, {u"DK", 0x06, 1},
    {u"EE", 0x25, 1}, {u"ES", 0x0A, 3}, {u"FI", 0x0B, 1}, {u"FR", 0x0C, 1}, {u"GB", 0x09, 2}, {u"GR", 0x08, 1},
    {u"HR", 0x1A, 1}, {u"HU", 0x0E, 1}, {u"ID", 0x21, 1}, {u"IE", 0x3C, 2}, {u"IL", 0x0D, 1}, {u"IN", 0x39, 1},
    {u"IN", 0x4B, 1}, {u"IT", 0x10, 1}, {u"KR", 0x12, 1}, {u"LT", 0x27, 1}, {u"LV", 0x26, 1}, {u"MN", 0x50, 1},
    {u"MX", 0x0A, 2}, {u"NL", 0x13, 1}, {u"NO", 0xF014, 1}, {u"NO", 0x14, 2}, {u"PL", 0x15, 1}, {u"PT", 0x16, 2},
    {u"RO", 0x18, 1}, {u"RU", 0x19, 1}, {u"SE", 0x1D, 1}, {u"SI", 0x24, 1}, {u"SK", 0x1B, 1}, {u"US", 0x09, 1},
    {u"ZA", 0x09, 7}, {u"ZA", 0x36, 1},
};

// Serves two tables: in kEncodings the name is matched against the one a dictionary gives, in
// kConverterNames it is the name handed to ICU.
struct EncodingRow {
    int codePage;
    const char* name;
};

// In this order: of the two rows named iso-2022-jp the first (50220) answers.
constexpr EncodingRow kEncodings[] = {
    {708, "ASMO-708"}, {866, "cp866"}, {874, "windows-874"}, {875, "cp875"}, {932, "shift_jis"}, {936, "gb2312"},
    {949, "ks_c_5601-1987"}, {950, "big5"}, {1200, "utf-16"}, {1201, "unicodeFFFE"}, {1250, "windows-1250"},
    {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"},
    {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"}, {1361, "Johab"},
    {12000, "utf-32"}, {12001, "utf-32BE"}, {20000, "x-Chinese_CNS"}, {20001, "x-cp20001"}, {20002, "x_Chinese-Eten"},
    {20003, "x-cp20003"}, {20004, "x-cp20004"}, {20005, "x-cp20005"}, {20866, "koi8-r"}, {21866, "koi8-u"},
    {28591, "iso-8859-1"}, {28592, "iso-8859-2"}, {28593, "iso-8859-3"}, {28594, "iso-8859-4"}, {28595, "iso-8859-5"},
    {28596, "iso-8859-6"}, {28597, "iso-8859-7"}, {28598, "iso-8859-8"}, {28599, "iso-8859-9"}, {28603, "iso-8859-13"},
    {28605, "iso-8859-15"}, {29001, "x-Europa"}, {38598, "iso-8859-8-i"}, {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"}, {50222, "iso-2022-jp"}, {50225, "iso-2022-kr"}, {50227, "x-cp50227"}, {51932, "euc-jp"},
    {51936, "EUC-CN"}, {51949, "euc-kr"}, {52936, "hz-gb-2312"}, {54936, "GB18030"}, {57002, "x-iscii-de"},
    {57003, "x-iscii-be"}, {57004, "x-iscii-ta"}, {57005, "x-iscii-te"}, {57006, "x-iscii-as"}, {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"}, {57009, "x-iscii-ma"}, {57010, "x-iscii-gu"}, {57011, "x-iscii-pa"}, {65000, "utf-7"},
    {65001, "utf-8"},
};

// Pages whose usual name means something else to ICU (the byte order of the Unicode forms is the
// original platform's: 1200 and 12000 are little-endian).
constexpr EncodingRow kConverterNames[] = {
    {0, "windows-1252"}, {1200, "UTF-16LE"}, {1201, "UTF-16BE"}, {12000, "UTF-32LE"}, {12001, "UTF-32BE"},
    {20866, "KOI8-R"}, {21866, "KOI8-U"}, {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"}, {50222, "ISO-2022-JP"},
    {65000, "UTF-7"}, {65001, "UTF-8"},
};

std::mutex g_displayLocaleMutex;
std::string g_displayLocale = "en_US";

icu::Locale DisplayLocale()
{
    // The lock covers only the copy into a new Locale; the callers' ICU work runs without it.
    std::lock_guard<std::mutex> lock(g_displayLocaleMutex);
    return icu::Locale(g_displayLocale.c_str());
}

void LogSupport(const CString& text, int level, int line)
{
    GetAppLog()->WriteLine(text, level, "SpellCheck/SupportSpellchecking", line);
}

CString FromIcu(const icu::UnicodeString& text)
{
    // The length is passed because ICU's read-only buffer need not end in a zero.
    return CString(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

// True when ICU knows the language (and the country, when one is named) of a well-formed tag.
bool IcuKnowsLocale(const CString& tag, icu::Locale& locale)
{
    CStringA utf8 = WideToUtf8(tag);
    UErrorCode status = U_ZERO_ERROR;
    locale = icu::Locale::forLanguageTag(utf8.GetString(), status);
    if (U_FAILURE(status) || locale.isBogus() || !*locale.getLanguage())
        return false;
    const icu::Locale display = DisplayLocale();
    icu::UnicodeString part;
    // ICU falls back to the code itself when it has no name for a language, so a display name
    // equal to the code means the language is unknown. The country test below works the same way,
    // and is passed over when the tag names no country.
    if (locale.getDisplayLanguage(display, part) == icu::UnicodeString(locale.getLanguage(), -1, US_INV))
        return false;
    if (*locale.getCountry() &&
        locale.getDisplayCountry(display, part) == icu::UnicodeString(locale.getCountry(), -1, US_INV))
        return false;
    return true;
}

bool ConverterExists(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (converter)
        ucnv_close(converter);
    return U_SUCCESS(status) && converter;
}

} // namespace

void NormalizeLocaleName(CString& name)
{
    // "DE_at" becomes "DE-at" here, then "de-at", and the five-character case below restores the
    // country: "de-AT". Names of other lengths stay in lower case throughout.
    if (name.GetLength() > 2 && name[2] == u'_')
        name.SetAt(2, u'-');
    MakeLowerLocale(name);
    if (name.GetLength() == 5 && name[2] == u'-') {
        CString country = name.Mid(3);
        MakeUpperLocale(country);
        name = name.Left(3) + country;
    }
}

void SetDictionaryDisplayLocale(const std::string& icuLocale)
{
    std::lock_guard<std::mutex> lock(g_displayLocaleMutex);
    // An empty name falls back to en_US, so g_displayLocale is never empty.
    g_displayLocale = icuLocale.empty() ? std::string("en_US") : icuLocale;
}

CString GetLocaleDisplayName(const CString& localeName, CString* scriptTag)
{
    CString name = localeName;
    // Emptied first, so a caller who reuses a string does not keep the tag of an earlier language.
    if (scriptTag)
        scriptTag->Empty();
    NormalizeLocaleName(name);
    if (scriptTag && FindLanguageId(name) != 0)
        *scriptTag = GetScriptTag(FindLanguageScript(name));
    icu::Locale locale;
    if (IcuKnowsLocale(name, locale)) {
        icu::UnicodeString display;
        locale.getDisplayName(DisplayLocale(), display);
        if (display.length() > 0)
            return FromIcu(display);
    }
    // The fallback is the normalized name, not the one passed in: "de_at" would come back as
    // "de-AT".
    LogSupport(u"No display name for the locale " + name, 2, __LINE__);
    return name;
}

int FindLanguageId(const CString& name)
{
    if (name.GetLength() < 2)
        return 0;
    for (const LanguageRow& row : kLanguages) {
        // Only the first two units count, so "de" and "de-AT" find the same row. The name must
        // already be in lower case: "DE" sorts before "af" and ends the search with 0 at the first
        // row.
        int order = std::char_traits<char16_t>::compare(name.GetString(), row.code, 2);
        if (order == 0)
            return row.primaryId;
        if (order < 0)
            return 0;
    }
    return 0;
}

int FindLanguageScript(const CString& name)
{
    if (name.GetLength() < 2)
        return 0;
    // Depends on the sorted table as FindLanguageId does: "fi" passes "fa" and stops at "fr" with
    // 0.
    for (const LanguageRow& row : kLanguages) {
        int order = std::char_traits<char16_t>::compare(name.GetString(), row.code, 2);
        if (order == 0)
            return row.script;
        if (order < 0)
            return 0;
    }
    return 0;
}

int FindSublanguageId(const CString& country, int primaryLanguageId)
{
    if (country.GetLength() < 2)
        return 0;
    // Both columns have to match: "CH" gives 2 with German (0x07) and 4 with French (0x0C). The
    // country is expected in upper case.
    for (const CountryRow& row : kCountries)
        if (std::char_traits<char16_t>::compare(country.GetString(), row.code, 2) == 0 &&
            row.primaryId == primaryLanguageId)
            return row.sublanguageId;
    return 0;
}

int GetDictionaryLanguageId(const CString& localeName)
{
    CString name = localeName;
    NormalizeLocaleName(name);
    // The look-ups read just two units, so the shape is checked here; only forms like "de" and
    // "de-AT" go on.
    if (name.GetLength() != 2 && !(name.GetLength() == 5 && name[2] == u'-'))
        return 0;
    int primary = FindLanguageId(name);
    if (primary == 0)
        return 0;
    // A missing or unlisted country gives sublanguage 0, which leaves the bare language id: "de"
    // gives 0x07.
    int sublanguage = name.GetLength() == 5 ? FindSublanguageId(name.Mid(3), primary) : 0;
    // The sublanguage sits above the low ten bits: "de-AT" gives (3 << 10) | 0x07 = 0x0C07. The
    // table's 0xF014 is turned back into 0x14 only now, after the country look-up needed it:
    // "nb-NO" gives 0x0414 and "nn-NO" 0x0814.
    return (sublanguage << 10) | (primary == 0xF014 ? 0x14 : primary);
}

CString GetScriptTag(int scriptCode)
{
    static const char16_t* const kTags[] = {u"Latn;", u"Cyrl;", u"Grek;", u"Arab;", u"Hebr;",
                                            u"Deva;", u"Knda;", u"Hang;", u"Guru;"};
    // Also catches the 0 that FindLanguageScript returns for an unlisted language.
    if (scriptCode < 1 || scriptCode > int(std::size(kTags)))
        return CString();
    return CString(kTags[scriptCode - 1]);
}

// Two different failures come back: 0 when the name is blank, -1 when it is not in the table.
int CodePageFromEncodingName(const char* name)
{
    CString key = Utf8ToWide(name);
    key.Trim();
    MakeLowerLocale(key);
    if (key.IsEmpty()) {
        LogSupport(u"The dictionary names no encoding", 3, __LINE__);
        return 0;
    }
    LogSupport(u"Dictionary encoding " + key, 0, __LINE__);
    // Hyphens are dropped on both sides, so "ISO8859-1" matches "iso-8859-1". This has to precede
    // the replacement, which looks for the form without a hyphen: "microsoft-cp1251" becomes
    // "microsoftcp1251", then "windows1251", and gives 1251.
    key.Remove(u'-');
    key.Replace(u"microsoftcp", u"windows");
    for (const EncodingRow& row : kEncodings) {
        CString rowName = Utf8ToWide(row.name);
        rowName.Remove(u'-');
        if (rowName.CompareNoCase(key) == 0)
            return row.codePage;
    }
    GetAppLog()->LogError(HRESULT(-1), u"Unknown dictionary encoding " + key, CString(), 3,
                          "SpellCheck/SupportSpellchecking", __LINE__);
    return -1;
}

std::string CodePageConverterName(int codePage)
{
    // These names take precedence and are returned without asking ICU. Page 0, the answer of
    // CodePageFromEncodingName to a blank name, maps to windows-1252.
    for (const EncodingRow& row : kConverterNames)
        if (row.codePage == codePage)
            return row.name;
    // Tried in this order until ICU opens one: for page 28592 they are "windows-28592", "cp28592"
    // and "iso-8859-2". The third stays empty for a page outside kEncodings and is then passed
    // over.
    std::string candidates[3] = {"windows-" + std::to_string(codePage), "cp" + std::to_string(codePage), ""};
    for (const EncodingRow& row : kEncodings)
        if (row.codePage == codePage) {
            candidates[2] = row.name;
            break;
        }
    for (const std::string& candidate : candidates)
        if (!candidate.empty() && ConverterExists(candidate.c_str()))
            return candidate;
    // An empty result means that no converter was found for the page.
    return std::string();
}
