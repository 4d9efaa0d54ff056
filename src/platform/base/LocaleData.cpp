/*
 * Builds the calendar facts of a locale from ICU and renders dates and times with them. A locale
 * name is first cleaned to ICU's underscore form, then looked up in a cache that builds missing
 * entries; building translates ICU patterns into pictures and reads separators, field order and
 * leading zeros back out of those pictures. FormatPicture walks a picture and fills it from a
 * SYSTEMTIME. The override, the cache and the C runtime's time locale share one mutex that is not
 * recursive, so a function holding it must not call another that locks it.
 */
#include "platform/base/LocaleData.h"

#include "platform/base/CStringT.h"

#include <unicode/locid.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {

std::mutex g_localeMutex;
std::string g_userOverride;
std::map<std::string, std::shared_ptr<const LocaleData>> g_cache;
std::shared_ptr<const LocaleData> g_crtTimeLocale; // null = the C locale

// "de_DE.UTF-8@euro" -> "de_DE"; "C", "POSIX" and empty -> "" (the default).
std::string CleanLocaleName(std::string name)
{
    // The cut comes before the test for C, so "C.UTF-8" also ends as the default.
    size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos)
        name.resize(cut);
    if (name == "C" || name == "POSIX")
        return std::string();
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

std::string LocaleNameFromEnvironment()
{
    // The first variable that is set and not empty decides, even when it cleans to nothing:
    // LC_ALL=C with LANG=de_DE.UTF-8 gives the default, not German.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return CleanLocaleName(value);
    }
    return std::string();
}

std::u16string FromIcu(const UChar* text, int32_t length)
{
    std::u16string s(reinterpret_cast<const char16_t*>(text), size_t(length));
    // Newer locale data puts (narrow) no-break spaces into patterns and names; the program's texts,
    // its width fitting and its users' typed input all expect plain blanks.
    for (char16_t& c : s)
        if (c == u'\u202F' || c == u'\u00A0')
            c = u' ';
    return s;
}

std::u16string Symbol(UDateFormat* fmt, UDateFormatSymbolType type, int32_t index)
{
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_getSymbols(fmt, type, index, buffer, 128, &status);
    return U_SUCCESS(status) ? FromIcu(buffer, length) : std::u16string();
}

std::u16string IcuPattern(const char* locale, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    UErrorCode status = U_ZERO_ERROR;
    // The style order follows udat_open: time first, then date. UDAT_NONE for one of them leaves
    // that half out of the pattern.
    UDateFormat* fmt = udat_open(timeStyle, dateStyle, locale, u"UTC", -1, nullptr, 0, &status);
    if (U_FAILURE(status))
        return std::u16string();
    UChar buffer[256];
    int32_t length = udat_toPattern(fmt, false, buffer, 256, &status);
    udat_close(fmt);
    return U_SUCCESS(status) ? FromIcu(buffer, length) : std::u16string();
}

// Rewrites an ICU (CLDR) date pattern into the platform's picture notation. Fields without a
// counterpart (zones, fractions of seconds, day periods) are dropped with the blank before them.
std::u16string PictureFromIcuPattern(const std::u16string& pattern, bool fourDigitYear)
{
    std::u16string out;
    for (size_t i = 0; i < pattern.size();) {
        char16_t c = pattern[i];
        if (c == u'\'') {
            size_t end = i + 1;
            while (end < pattern.size()) {
                if (pattern[end] == u'\'') {
                    if (end + 1 < pattern.size() && pattern[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Quoted text is copied with its quotes, so FieldPos and FormatPicture still see a
            // literal and not field letters; an unclosed quote runs to the end of the pattern.
            out.append(pattern, i, std::min(end + 1, pattern.size()) - i);
            i = end + 1;
            continue;
        }
        bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        i += run;
        switch (c) {
        case u'y': case u'Y': case u'u':
            // A single y is the full year in CLDR, so just a run of two can be short; with
            // fourDigitYear, "M/d/yy" becomes "M/d/yyyy".
            out += (run == 2 && !fourDigitYear) ? u"yy" : u"yyyy";
            break;
        case u'M': case u'L':
            // FormatPicture knows nothing beyond the full name, so the longer narrow form MMMMM
            // becomes MMMM.
            out += std::u16string(std::min<size_t>(run, 4), u'M');
            break;
        case u'd':
            out += run >= 2 ? u"dd" : u"d";
            break;
        case u'E': case u'c': case u'e':
            out += run >= 4 ? u"dddd" : u"ddd";
            break;
        case u'G':
            out += u"gg";
            break;
        case u'h': case u'K':
            out += run >= 2 ? u"hh" : u"h";
            break;
        case u'H': case u'k':
            out += run >= 2 ? u"HH" : u"H";
            break;
        case u'm':
            out += run >= 2 ? u"mm" : u"m";
            break;
        case u's':
            out += run >= 2 ? u"ss" : u"s";
            break;
        case u'a': case u'b': case u'B':
            out += u"tt";
            break;
        default:
            // Drops the blank that led to the field: "HH:mm:ss zzzz" ends as "HH:mm:ss".
            while (!out.empty() && out.back() == u' ')
                out.pop_back();
            break;
        }
    }
    while (!out.empty() && out.back() == u' ')
        out.pop_back();
    return out;
}

// Position of the first field of a letter outside quotes, npos when absent. maxRun skips longer runs
// (the weekday names "ddd" and "dddd" are no day field).
size_t FieldPos(const std::u16string& picture, char16_t letter, size_t maxRun = 100)
{
    bool quoted = false;
    for (size_t i = 0; i < picture.size();) {
        if (picture[i] == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == picture[i])
            ++run;
        // A run is judged as a whole: in "dddd, MMMM d, yyyy" with letter d and maxRun 2, the dddd
        // at 0 is passed over and the d at 11 is found.
        if (!quoted && picture[i] == letter && run <= maxRun)
            return i;
        i += run;
    }
    return std::u16string::npos;
}

// Tests the first occurrence of run and demands that the same letter does not follow it: "dd" is
// found in "dd.MM.yyyy" but not in "dddd".
bool HasRun(const std::u16string& picture, const char16_t* run)
{
    size_t p = picture.find(run);
    if (p == std::u16string::npos)
        return false;
    size_t end = p + std::char_traits<char16_t>::length(run);
    return end >= picture.size() || picture[end] != run[0];
}

// Compares the positions of the first day, month and year fields. A missing field has position
// npos and so sorts last. "yyyy-MM-dd" has y at 0 and gives 2, "dd.MM.yyyy" has d at 0 before M at
// 3 and gives 1, "M/d/yyyy" gives 0.
int OrderOf(const std::u16string& picture)
{
    size_t d = FieldPos(picture, u'd', 2), m = FieldPos(picture, u'M'), y = FieldPos(picture, u'y');
    if (y < m && y < d)
        return 2;
    if (d < m)
        return 1;
    return 0;
}

// The literal text after the first field of a picture: the separator of its fields.
std::u16string SeparatorAfterFirstField(const std::u16string& picture, const std::u16string& fallback)
{
    size_t i = 0;
    while (i < picture.size() && !((picture[i] >= u'a' && picture[i] <= u'z') || (picture[i] >= u'A' && picture[i] <= u'Z')))
        ++i;
    char16_t field = i < picture.size() ? picture[i] : 0;
    while (i < picture.size() && picture[i] == field)
        ++i;
    // At most three units are taken, up to the next letter or quote: "M/d/yyyy" gives "/". A
    // picture without letters is used up by now and gives the fallback.
    std::u16string sep;
    while (i < picture.size() && sep.size() < 3 &&
           !((picture[i] >= u'a' && picture[i] <= u'z') || (picture[i] >= u'A' && picture[i] <= u'Z')) && picture[i] != u'\'')
        sep += picture[i++];
    return sep.empty() ? fallback : sep;
}

// Gathers the names, the pictures, the facts derived from them and the week rules. When an ICU
// formatter or calendar cannot be opened, the fields it would fill keep their defaults, and an
// empty picture is replaced by a US one. It must not lock g_localeMutex, because CachedLocaleData
// calls it with that mutex held.
std::shared_ptr<const LocaleData> BuildLocaleData(const std::string& cleanName)
{
    std::string icuName = cleanName.empty() ? "en_US" : cleanName;
    icu::Locale locale(icuName.c_str());
    auto data = std::make_shared<LocaleData>();
    UErrorCode status = U_ZERO_ERROR;
    char tag[64] = {0};
    // The size passed is one short, so the last zero byte always ends the tag.
    uloc_toLanguageTag(locale.getName(), tag, sizeof(tag) - 1, false, &status);
    data->name = U_SUCCESS(status) ? tag : icuName;

    // ICU functions return at once when status already holds an error, so a failed tag must not
    // carry over.
    status = U_ZERO_ERROR;
    UDateFormat* fmt = udat_open(UDAT_MEDIUM, UDAT_MEDIUM, locale.getName(), u"UTC", -1, nullptr, 0, &status);
    if (U_SUCCESS(status)) {
        for (int i = 0; i < 7; ++i) {
            data->dayNames[i] = Symbol(fmt, UDAT_WEEKDAYS, i + 1);
            data->dayAbbrevs[i] = Symbol(fmt, UDAT_SHORT_WEEKDAYS, i + 1);
        }
        for (int i = 0; i < 12; ++i) {
            data->monthNames[i] = Symbol(fmt, UDAT_MONTHS, i);
            data->monthAbbrevs[i] = Symbol(fmt, UDAT_SHORT_MONTHS, i);
        }
        data->am = Symbol(fmt, UDAT_AM_PMS, 0);
        data->pm = Symbol(fmt, UDAT_AM_PMS, 1);
        udat_close(fmt);
    }
    data->shortDate = PictureFromIcuPattern(IcuPattern(locale.getName(), UDAT_NONE, UDAT_SHORT), true);
    data->longDate = PictureFromIcuPattern(IcuPattern(locale.getName(), UDAT_NONE, UDAT_FULL), true);
    data->timeFormat = PictureFromIcuPattern(IcuPattern(locale.getName(), UDAT_MEDIUM, UDAT_NONE), true);
    data->shortTime = PictureFromIcuPattern(IcuPattern(locale.getName(), UDAT_SHORT, UDAT_NONE), true);
    if (data->shortDate.empty())
        data->shortDate = u"M/d/yyyy";
    if (data->longDate.empty())
        data->longDate = u"dddd, MMMM d, yyyy";
    if (data->timeFormat.empty())
        data->timeFormat = u"h:mm:ss tt";
    if (data->shortTime.empty())
        data->shortTime = u"h:mm tt";

    // From here on facts are read from the pictures, so this must follow the fallbacks above.
    data->dateSeparator = SeparatorAfterFirstField(data->shortDate, u"/");
    data->timeSeparator = SeparatorAfterFirstField(data->timeFormat, u":");
    data->dateOrder = OrderOf(data->shortDate);
    data->longDateOrder = OrderOf(data->longDate);
    data->century = HasRun(data->shortDate, u"yyyy");
    data->dayLeadingZero = HasRun(data->shortDate, u"dd");
    data->monthLeadingZero = HasRun(data->shortDate, u"MM");
    data->clock24 = FieldPos(data->timeFormat, u'H') != std::u16string::npos;
    data->hourLeadingZero = HasRun(data->timeFormat, u"hh") || HasRun(data->timeFormat, u"HH");

    status = U_ZERO_ERROR;
    UCalendar* cal = ucal_open(nullptr, 0, locale.getName(), UCAL_GREGORIAN, &status);
    if (U_SUCCESS(status)) {
        int first = ucal_getAttribute(cal, UCAL_FIRST_DAY_OF_WEEK); // 1 Sunday .. 7 Saturday
        int minimal = ucal_getAttribute(cal, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
        // Turns ICU's 1 for Sunday into 6 and its 2 for Monday into 0: (1 + 5) % 7 = 6, (2 + 5) %
        // 7 = 0.
        data->firstDayOfWeek = (first + 5) % 7;
        data->firstWeekOfYear = minimal >= 7 ? 2 : (minimal >= 4 ? 1 : 0);
        ucal_close(cal);
    }
    return data;
}

std::shared_ptr<const LocaleData> BuildCLocaleData()
{
    // Copies the default locale's data for the English names; the pictures and the facts derived
    // from them must then be overwritten together, since nothing recomputes them.
    auto data = std::make_shared<LocaleData>(*BuildLocaleData(""));
    data->name.assign(1, 'C'); // (a plain literal trips a false g++ 12 warning)
    data->shortDate = u"MM/dd/yy";
    data->longDate = u"dddd, MMMM dd, yyyy";
    data->timeFormat = u"HH:mm:ss";
    data->shortTime = u"HH:mm";
    data->am = u"AM";
    data->pm = u"PM";
    data->dateSeparator = u"/";
    data->timeSeparator = u":";
    data->dateOrder = data->longDateOrder = 0;
    data->century = false;
    data->dayLeadingZero = data->monthLeadingZero = true;
    data->clock24 = data->hourLeadingZero = true;
    data->firstDayOfWeek = 6;
    data->firstWeekOfYear = 0;
    return data;
}

std::shared_ptr<const LocaleData> CachedLocaleData(const std::string& cleanName)
{
    std::lock_guard<std::mutex> lock(g_localeMutex);
    // A new key gives a null slot. The mutex stays held while the data is built, so two threads
    // asking for the same locale cannot build it twice.
    auto& slot = g_cache[cleanName];
    if (!slot)
        slot = BuildLocaleData(cleanName);
    return slot;
}

// Pads with zeros up to width but never cuts: 5 with width 2 gives 05, 12 with width 1 gives 12.
void AppendNumber(std::u16string& out, int value, int width)
{
    std::u16string digits = Utf8ToUtf16(std::to_string(value));
    while (int(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    out += digits;
}

} // namespace

std::string GetUserLocaleName()
{
    std::string name;
    {
        // The name is copied under the lock, which is free again before the environment is read
        // and before GetUserLocaleData takes it for the cache.
        std::lock_guard<std::mutex> lock(g_localeMutex);
        name = g_userOverride;
    }
    if (name.empty())
        name = LocaleNameFromEnvironment();
    return name.empty() ? std::string("en_US") : name;
}

void SetUserLocaleOverride(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_localeMutex);
    g_userOverride = CleanLocaleName(name);
}

std::shared_ptr<const LocaleData> GetLocaleData(const std::string& name)
{
    return CachedLocaleData(CleanLocaleName(name));
}

std::shared_ptr<const LocaleData> GetUserLocaleData()
{
    return CachedLocaleData(GetUserLocaleName());
}

std::shared_ptr<const LocaleData> GetCLocaleData()
{
    // Built once on first use; C++ makes this initialization thread-safe, so it needs no
    // g_localeMutex.
    static const std::shared_ptr<const LocaleData> data = BuildCLocaleData();
    return data;
}

bool SetCrtTimeLocale(const std::string& name)
{
    std::shared_ptr<const LocaleData> data;
    if (name == "C" || name == "POSIX") {
        data = nullptr;
    } else if (name.empty() || name == ".ACP") {
        // Takes the user's locale as it is now; a later override does not change the time locale
        // until this is called again.
        data = GetUserLocaleData();
    } else {
        icu::Locale locale(CleanLocaleName(name).c_str());
        // A name that ICU cannot parse or that has no language part leaves here, before the stored
        // locale is touched.
        if (locale.isBogus() || !*locale.getLanguage())
            return false;
        data = GetLocaleData(name);
    }
    // Locked only now, since GetUserLocaleData and GetLocaleData take the same mutex.
    std::lock_guard<std::mutex> lock(g_localeMutex);
    g_crtTimeLocale = data;
    return true;
}

std::shared_ptr<const LocaleData> GetCrtTimeLocaleData()
{
    {
        std::lock_guard<std::mutex> lock(g_localeMutex);
        if (g_crtTimeLocale)
            return g_crtTimeLocale;
    }
    return GetCLocaleData();
}

std::u16string FormatPicture(const LocaleData& locale, const SYSTEMTIME& st, std::u16string_view picture)
{
    std::u16string out;
    int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    const std::u16string& designator = st.wHour < 12 ? locale.am : locale.pm;
    for (size_t i = 0; i < picture.size();) {
        char16_t c = picture[i];
        if (c == u'\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == u'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
        case u'd':
            if (run >= 4)
                out += locale.dayNames[st.wDayOfWeek % 7];
            else if (run == 3)
                out += locale.dayAbbrevs[st.wDayOfWeek % 7];
            else
                AppendNumber(out, st.wDay, int(run));
            break;
        case u'M':
            // (wMonth + 11) % 12 turns 1 to 12 into 0 to 11 and keeps the index in range for a
            // month of 0, which gives December.
            if (run >= 4)
                out += locale.monthNames[(st.wMonth + 11) % 12];
            else if (run == 3)
                out += locale.monthAbbrevs[(st.wMonth + 11) % 12];
            else
                AppendNumber(out, st.wMonth, int(run));
            break;
        case u'y':
            // For 2005, y gives 5, yy gives 05 and three or more give 2005.
            if (run <= 2)
                AppendNumber(out, st.wYear % 100, int(run));
            else
                AppendNumber(out, st.wYear, 4);
            break;
        case u'g':
            out += u"A.D.";
            break;
        case u'h': AppendNumber(out, hour12, std::min<int>(int(run), 2)); break;
        case u'H': AppendNumber(out, st.wHour, std::min<int>(int(run), 2)); break;
        case u'm': AppendNumber(out, st.wMinute, std::min<int>(int(run), 2)); break;
        case u's': AppendNumber(out, st.wSecond, std::min<int>(int(run), 2)); break;
        case u't':
            if (run == 1)
                out += designator.substr(0, 1);
            else
                out += designator;
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace platform
