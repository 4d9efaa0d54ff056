/*
 * Answers four questions about the user's locale: the English country name, the English language
 * name, the list separator and the thousands separator. GetLocaleInfoW checks the locale id and
 * the type, takes the name in force from GetUserLocaleName, gets the value from ICU through a
 * helper and copies it out, so the accepted ids read the same data. The two name helpers return an
 * empty text when ICU cannot make use of the locale, which becomes ERROR_NOT_FOUND.
 */
#include "platform/base/LocaleInfo.h"

#include "platform/base/LocaleData.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>

namespace {

constexpr DWORD kErrorInvalidFlags = 1004;

std::u16string EnglishCountryName(const std::string& localeName)
{
    std::string name(localeName);
    // Accepts the tag form "de-DE" too, turning it into ICU's "de_DE".
    std::replace(name.begin(), name.end(), '-', '_');
    icu::Locale locale(name.c_str());
    if (locale.isBogus())
        return {};
    if (*locale.getCountry() == '\0') {
        // A name without a country, such as "de", gets its likeliest one, here DE, so it still has
        // a country to name.
        UErrorCode status = U_ZERO_ERROR;
        locale.addLikelySubtags(status);
        if (U_FAILURE(status))
            return {};
    }
    if (*locale.getCountry() == '\0')
        return {};
    icu::UnicodeString display;
    locale.getDisplayCountry(icu::Locale::getEnglish(), display);
    return std::u16string(display.getBuffer(), size_t(display.length()));
}

std::u16string EnglishLanguageName(const std::string& localeName)
{
    std::string name(localeName);
    std::replace(name.begin(), name.end(), '-', '_');
    icu::Locale locale(name.c_str());
    if (locale.isBogus() || *locale.getLanguage() == '\0')
        return {};
    icu::UnicodeString display;
    locale.getDisplayLanguage(icu::Locale::getEnglish(), display);
    return std::u16string(display.getBuffer(), size_t(display.length()));
}

// A symbol of the locale's number format, or the fallback when ICU has none.
std::u16string NumberSymbol(const std::string& localeName, icu::DecimalFormatSymbols::ENumberFormatSymbol symbol,
                            const char16_t* fallback)
{
    std::string name(localeName);
    std::replace(name.begin(), name.end(), '-', '_');
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale(name.c_str()), status);
    if (U_FAILURE(status))
        return fallback;
    const icu::UnicodeString value = symbols.getSymbol(symbol);
    return std::u16string(value.getBuffer(), size_t(value.length()));
}

// A list's items must stay apart from decimals, which is why a comma-decimal locale lists with ";".
std::u16string ListSeparator(const std::string& localeName)
{
    // de_DE has a decimal comma and lists with ";", en_US has a decimal point and lists with ",".
    return NumberSymbol(localeName, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, u".") == u"," ? u";" : u",";
}

std::u16string GroupSeparator(const std::string& localeName)
{
    return NumberSymbol(localeName, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, u",");
}

} // namespace

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size)
{
    if (locale != 0 && locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (type != LOCALE_SENGCOUNTRY && type != LOCALE_SENGLANGUAGE && type != LOCALE_SLIST && type != LOCALE_STHOUSAND) {
        SetLastError(kErrorInvalidFlags);
        return 0;
    }
    const std::string localeName = platform::GetUserLocaleName();
    std::u16string value = type == LOCALE_SLIST         ? ListSeparator(localeName)
                           : type == LOCALE_STHOUSAND   ? GroupSeparator(localeName)
                           : type == LOCALE_SENGCOUNTRY ? EnglishCountryName(localeName)
                                                        : EnglishLanguageName(localeName);
    if (value.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return 0;
    }
    // Counted in UTF-16 units with the terminator: "Germany" needs 8.
    int needed = int(value.size()) + 1;
    // Size 0 asks for the needed length, so data may be null here.
    if (size == 0)
        return needed;
    // A short buffer is left untouched; nothing is cut to fit.
    if (!data || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(value.begin(), value.end(), data);
    data[value.size()] = u'\0';
    return needed;
}
