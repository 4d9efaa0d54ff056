/*
 * Checks the helpers that turn a dictionary's locale name or encoding name into what the program
 * shows and uses: normalized names, display names, script tags, Windows language ids and code
 * pages. They are mostly table look-ups, so the tests are tables too, with weight on names that
 * are not found. Only the display locale is kept between calls.
 */
#include "spelling/SupportSpellchecking.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SupportSpellchecking, LocaleNamesAreNormalized)
{
    // In a three-part name only the first underscore becomes a hyphen and the country ends up in
    // small letters.
    const struct { const char16_t* name; const char16_t* normalized; } cases[] = {
        {u"en_US", u"en-US"}, {u"EN_us", u"en-US"}, {u"en-us", u"en-US"}, {u"de", u"de"},
        {u"de_DE_frami", u"de-de_frami"}, {u"", u""}, {u"x_", u"x_"},
    };
    for (const auto& c : cases) {
        // The name is normalized in place, hence the copy.
        CString name(c.name);
        NormalizeLocaleName(name);
        EXPECT_EQ(name, CString(c.normalized)) << CStringA(CString(c.name)).GetString();
    }
}

TEST(SupportSpellchecking, DisplayNamesAndScriptTags)
{
    const struct { const char16_t* name; const char16_t* display; const char16_t* tag; } cases[] = {
        {u"pt_BR", u"Portuguese (Brazil)", u"Latn;"},
        {u"en_US", u"English (United States)", u"Latn;"},
        {u"ru_RU", u"Russian (Russia)", u"Cyrl;"},
        {u"hi_IN", u"Hindi (India)", u"Deva;"},
        {u"fi_FI", u"Finnish (Finland)", u""},       // not in the language table: no tag
        {u"de_DE_frami", u"de-de_frami", u"Latn;"},  // not a locale ICU reads: the normalized name
        {u"qq_QQ", u"qq-QQ", u""},
    };
    for (const auto& c : cases) {
        // Starts with other text, so the cases without a tag show that the old content is cleared.
        CString tag(u"stale");
        EXPECT_EQ(GetLocaleDisplayName(c.name, &tag), CString(c.display)) << CStringA(CString(c.name)).GetString();
        EXPECT_EQ(tag, CString(c.tag)) << CStringA(CString(c.name)).GetString();
    }
}

TEST(SupportSpellchecking, DisplayNamesFollowTheDisplayLocale)
{
    SetDictionaryDisplayLocale("de_DE");
    CString name = GetLocaleDisplayName(u"en_US");
    // Put back before the comparison, because the setting outlasts the call and other tests expect
    // English names.
    SetDictionaryDisplayLocale("");
    EXPECT_EQ(name, CString(u"Englisch (Vereinigte Staaten)"));
}

TEST(SupportSpellchecking, LanguageAndCountryTables)
{
    // Takes a whole locale name as well as a bare language code; 0 means not found.
    EXPECT_EQ(FindLanguageId(u"nb_NO"), 0xF014);
    EXPECT_EQ(FindLanguageId(u"fi"), 0);
    EXPECT_EQ(FindLanguageId(u"zz"), 0);
    EXPECT_EQ(FindLanguageId(u"EN"), 0) << "codes compare case-sensitively";
    EXPECT_EQ(FindLanguageScript(u"pa"), 9);
    // The same country has a different number under each language: CH gives 2 with 0x07 and 4 with
    // 0x0C.
    EXPECT_EQ(FindSublanguageId(u"CH", 0x07), 2);
    EXPECT_EQ(FindSublanguageId(u"CH", 0x0C), 4);
    EXPECT_EQ(FindSublanguageId(u"US", 0x07), 0);
    // The id holds the sublanguage above the ten bits of the language: de_CH is 2 shifted left by
    // ten, 0x800, plus 0x07, which makes 0x807. A third name part gives 0 although German is
    // known.
    const struct { const char16_t* name; int id; } ids[] = {
        {u"nb_NO", 0x414}, {u"sr", 0x7C1A}, {u"de_CH", 0x807}, {u"en_ZA", 0x1C09}, {u"fi_FI", 0}, {u"de_DE_frami", 0},
    };
    for (const auto& c : ids)
        EXPECT_EQ(GetDictionaryLanguageId(c.name), c.id) << CStringA(CString(c.name)).GetString();
}

TEST(SupportSpellchecking, ScriptTags)
{
    // The index is the script code, so the 9 found for "pa" above stands for Guru. Code 10 lies
    // past the last tag and gives an empty string, as 0 does.
    const char16_t* tags[] = {u"", u"Latn;", u"Cyrl;", u"Grek;", u"Arab;", u"Hebr;", u"Deva;", u"Knda;", u"Hang;", u"Guru;", u""};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(GetScriptTag(code), CString(tags[code])) << code;
}

TEST(SupportSpellchecking, EncodingNamesGiveCodePages)
{
    // Case and surrounding blanks do not matter. An empty name gives 0 and an unknown one -1, so
    // callers can tell the two apart.
    const struct { const char* name; int codePage; } cases[] = {
        {"UTF-8", 65001}, {"  utf-8 \t", 65001}, {"ISO8859-1", 28591}, {"KOI8-R", 20866},
        {"microsoft-cp1251", 1251}, {"iso-2022-jp", 50220}, {"", 0}, {"TIS-620", -1}, {"ISCII-DEVANAGARI", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageFromEncodingName(c.name), c.codePage) << c.name;
}

TEST(SupportSpellchecking, CodePagesHaveConverters)
{
    // 0 is also what an empty encoding name gives, so such a dictionary ends up with windows-1252.
    EXPECT_EQ(CodePageConverterName(0), "windows-1252");
    for (int codePage : {866, 1250, 1251, 1253, 20866, 21866, 28591, 28595, 28605, 65001, 932, 936})
        EXPECT_FALSE(CodePageConverterName(codePage).empty()) << codePage;
}

} // namespace
