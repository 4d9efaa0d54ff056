/*
 * Checks GetLocaleInfoW for country and language names and for separators. A scoped override
 * chooses the user's locale, the call reads from it, and the tests compare both the text and the
 * returned length, which includes the terminator.
 */
#include "platform/base/LocaleInfo.h"

#include "platform/base/CStringT.h"
#include "platform/base/LocaleData.h"

#include <gtest/gtest.h>

namespace {

// Sets the user's locale for the life of the object. The destructor clears the override and does
// not put an earlier one back, so an outer scope is no longer in force once an inner one has
// ended.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* name) { platform::SetUserLocaleOverride(name); }
    ~ScopedUserLocale() { platform::SetUserLocaleOverride(""); }
};

CString CountryOf(const char* locale)
{
    ScopedUserLocale scope(locale);
    char16_t name[64] = {};
    int written = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, name, 64);
    // "Germany" has 7 characters, so 8 is returned; a failed call returns 0 and leaves the name
    // empty.
    EXPECT_EQ(written, CString(name).GetLength() + (written ? 1 : 0)) << locale;
    return CString(name);
}

} // namespace

TEST(GetLocaleInfoW, EnglishCountryNameOfTheUsersLocale)
{
    EXPECT_EQ(CountryOf("en_US"), CString(u"United States"));
    EXPECT_EQ(CountryOf("de-DE"), CString(u"Germany"));
    EXPECT_EQ(CountryOf("ru_RU"), CString(u"Russia"));
    EXPECT_EQ(CountryOf("nl"), CString(u"Netherlands")); // a language alone: where it is most spoken
}

TEST(GetLocaleInfoW, SizesTypesAndLocalesAreChecked)
{
    ScopedUserLocale scope("en_GB");
    // A null buffer of size 0 asks for the size needed: 14 characters and the terminator.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, nullptr, 0), 15); // "United Kingdom"
    char16_t small[5];
    // Locale 0 is accepted here, as the error concerns the buffer of 5 and not the locale.
    EXPECT_EQ(GetLocaleInfoW(0, LOCALE_SENGCOUNTRY, small, 5), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char16_t name[32];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x0001, name, 32), 0);
    EXPECT_EQ(GetLastError(), 1004u);
    // A specific locale id is refused even though a user locale is set.
    EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY, name, 32), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(GetLocaleInfoW, EnglishLanguageNameOfTheUsersAndTheSystemsLocale)
{
    ScopedUserLocale scope("he_IL");
    char16_t name[64] = {};
    // The system's default locale follows the same override as the user's.
    EXPECT_GT(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, name, 64), 0);
    EXPECT_EQ(CString(name), CString(u"Hebrew"));
    ScopedUserLocale german("de_AT");
    EXPECT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, name, 64), 0);
    EXPECT_EQ(CString(name), CString(u"German"));
}

TEST(GetLocaleInfoW, ListSeparatorStaysApartFromTheDecimalSeparator)
{
    // Where the comma is the decimal separator, as in German and French, lists are separated by a
    // semicolon.
    const struct {
        const char* locale;
        const char16_t* separator;
    } cases[] = {{"en_US", u","}, {"en_GB", u","}, {"de_DE", u";"}, {"fr_FR", u";"}, {"ja_JP", u","}};
    for (const auto& c : cases) {
        ScopedUserLocale scope(c.locale);
        char16_t value[8] = {};
        EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, value, 8), 2) << c.locale;
        EXPECT_EQ(CString(value), CString(c.separator)) << c.locale;
    }
}

TEST(GetLocaleInfoW, ThousandsSeparatorIsTheLocalesDigitGroupSeparator)
{
    // The French separator is a narrow no-break space and the Swiss one a right single quotation
    // mark, not the plain space and apostrophe.
    const struct {
        const char* locale;
        const char16_t* separator;
    } cases[] = {{"en_US", u","}, {"de_DE", u"."}, {"fr_FR", u"\u202F"}, {"de_CH", u"\u2019"}};
    for (const auto& c : cases) {
        ScopedUserLocale scope(c.locale);
        char16_t value[8] = {};
        EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, value, 8), 2) << c.locale;
        EXPECT_EQ(CString(value), CString(c.separator)) << c.locale;
    }
}
