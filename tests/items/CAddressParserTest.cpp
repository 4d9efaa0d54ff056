/*
 * Checks an address parser from whole addresses down to its single steps, mostly with tables that
 * pair an input with the expected parts. ExpectParse is the common path for whole addresses: it
 * builds a parser, runs Parse and compares the verdict, the five parts and the leftover text.
 * Further tests call the postal code, country, line cutting and text helpers directly, and the
 * last two cover formatting, the final one by parsing the formatted text again. Lines within an
 * address are separated by a carriage return. Where the user's country matters, the test fixes the
 * locale through ScopedUserLocale.
 */
#include "items/CAddressParser.h"

#include "platform/base/LocaleData.h"

#include <gtest/gtest.h>

namespace {

// The user's locale decides the country of an address that names none.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* name) { platform::SetUserLocaleOverride(name); }
    // Leaves an empty override, not the name that was set before, so the end of an inner scope
    // does not bring back an outer one.
    ~ScopedUserLocale() { platform::SetUserLocaleOverride(""); }
};

// One address and what is expected of it. The parts are compared even where result is false,
// because a refused address still yields whatever could be read from it.
struct ParseCase {
    const char16_t* text;
    bool result;
    const char16_t* street;
    const char16_t* city;
    const char16_t* state;
    const char16_t* postalCode;
    const char16_t* country;
};

void ExpectParse(const ParseCase& c)
{
    CAddressParser parser{CString(c.text)};
    bool result = parser.Parse();
    CString shown(c.text);
    // Carriage returns would garble the failure message, so it shows the address on one line, as
    // in "1 Main St|Springfield, IL 62701|USA".
    shown.Replace(u'\r', u'|');
    const CStringA where(shown);
    EXPECT_EQ(result, c.result) << where;
    EXPECT_EQ(parser.GetStreet(), CString(c.street)) << where;
    EXPECT_EQ(parser.GetCity(), CString(c.city)) << where;
    EXPECT_EQ(parser.GetState(), CString(c.state)) << where;
    EXPECT_EQ(parser.GetPostalCode(), CString(c.postalCode)) << where;
    EXPECT_EQ(parser.GetCountry(), CString(c.country)) << where;
    // Parse has to use up its text, for refused addresses as well as accepted ones.
    EXPECT_TRUE(parser.GetText().IsEmpty()) << where;
}

} // namespace

TEST(CAddressParser, ParsesEachCountryGroupsForm)
{
    ScopedUserLocale locale("en_US");
    // The country line selects the form that the other lines must follow, and GetCountry returns
    // it as typed, "usa" or "GERMANY". Codes may be normalized: "K1A0B1" comes back as "K1A 0B1".
    // A true verdict needs the parts that the country's form requires, not all five: the Brazilian
    // row passes with an empty state, while the Italian row without "RM" fails although its
    // street, city and code are all read.
    const ParseCase cases[] = {
        {u"1 Main St\rSpringfield, IL 62701\rUSA", true, u"1 Main St", u"Springfield", u"IL", u"62701", u"USA"},
        {u"1 Main St\rSpringfield IL 62701-1234\rUnited States", true, u"1 Main St", u"Springfield", u"IL",
         u"62701-1234", u"United States"},
        // State and code on lines of their own.
        {u"1 Main St\rSpringfield\rIL\r62701\rusa", true, u"1 Main St", u"Springfield", u"IL", u"62701", u"usa"},
        {u"100 Queen St\rOttawa, ON K1A 0B1\rCanada", true, u"100 Queen St", u"Ottawa", u"ON", u"K1A 0B1", u"Canada"},
        {u"100 Queen St\rOttawa ON K1A0B1\rCanada", true, u"100 Queen St", u"Ottawa", u"ON", u"K1A 0B1", u"Canada"},
        {u"Av. Reforma 1\r06600 Ciudad de Mexico, CDMX\rMexico", true, u"Av. Reforma 1", u"Ciudad de Mexico",
         u"CDMX", u"06600", u"Mexico"},
        {u"Rua Augusta 1\rSao Paulo\r01310-100\rBrazil", true, u"Rua Augusta 1", u"Sao Paulo", u"", u"01310-100",
         u"Brazil"},
        {u"10 Downing Street\rLondon\rSW1A 2AA\rUnited Kingdom", true, u"10 Downing Street", u"London", u"",
         u"SW1A 2AA", u"United Kingdom"},
        {u"1 George St\rSydney NSW 2000\rAustralia", true, u"1 George St", u"Sydney", u"NSW", u"2000", u"Australia"},
        {u"Damrak 1\r1012 LG Amsterdam\rNetherlands", true, u"Damrak 1", u"Amsterdam", u"", u"1012 LG",
         u"Netherlands"},
        {u"Via Roma 1\r00100 Roma RM\rItaly", true, u"Via Roma 1", u"Roma", u"RM", u"00100", u"Italy"},
        // Without the province the Italian form is not complete.
        {u"Via Roma 1\r00100 Roma\rItaly", false, u"Via Roma 1", u"Roma", u"", u"00100", u"Italy"},
        // Hungarian addresses begin with the city.
        {u"Budapest\rFo utca 1\r1011\rHungary", true, u"Fo utca 1", u"Budapest", u"", u"1011", u"Hungary"},
        {u"1 Main St\rDublin\rD02 X285\rIreland", true, u"1 Main St", u"Dublin", u"", u"D02 X285", u"Ireland"},
        {u"Brivibas iela 1\rRiga, LV-1050\rLatvia", true, u"Brivibas iela 1", u"Riga", u"", u"LV-1050", u"Latvia"},
        {u"Hauptstr. 5\r10115 Berlin\rGERMANY", true, u"Hauptstr. 5", u"Berlin", u"", u"10115", u"GERMANY"},
        {u"Rue de Rivoli 1\rCH-8001 Zurich\rSwitzerland", true, u"Rue de Rivoli 1", u"Zurich", u"", u"CH-8001",
         u"Switzerland"},
        {u"Drottninggatan 1\r123 45 Stockholm\rSweden", true, u"Drottninggatan 1", u"Stockholm", u"", u"123 45",
         u"Sweden"},
        {u"Khreshchatyk 1\rKyiv\r01001\rUkraine", true, u"Khreshchatyk 1", u"Kyiv", u"", u"01001", u"Ukraine"},
        {u"MG Road 1\rBangalore, 560001\rIndia", true, u"MG Road 1", u"Bangalore", u"", u"560001", u"India"},
        {u"Istiklal Cd 1\r34430 Istanbul\rTurkey", true, u"Istiklal Cd 1", u"Istanbul", u"", u"34430", u"Turkey"},
        // A Russian code below the country: found, but a Russian address is never confirmed.
        {u"ul. Tverskaya 1\rMoscow\rRUSSIA\r125009", false, u"ul. Tverskaya 1", u"Moscow", u"", u"125009",
         u"RUSSIA"},
        {u"ul. Tverskaya 1\rMoscow 125009\rRussia", false, u"ul. Tverskaya 1", u"Moscow", u"", u"125009", u"Russia"},
        // A known country outside the groups: the line is read as best it can be, never confirmed.
        {u"1-1 Chiyoda\r100-0001 Tokyo\rJapan", false, u"1-1 Chiyoda", u"Tokyo", u"", u"100-0001", u"Japan"},
        {u"Harbour Rd 2\rWellington\r6011\rNew Zealand", false, u"Harbour Rd 2", u"Wellington", u"", u"6011",
         u"New Zealand"},
    };
    for (const auto& c : cases)
        ExpectParse(c);
}

TEST(CAddressParser, RefusesCodesAndCitiesOfTheWrongForm)
{
    ScopedUserLocale locale("en_US");
    // A code of the wrong form is not cut out, so its line can end up whole in the city: "6270"
    // has four digits and leaves "Springfield, IL 6270". The Hungarian row differs, as its code
    // has a line of its own: "10111" is dropped and the code stays empty. In the "123 Park" row
    // state and code are still split off, and only the verdict shows the refusal. Dutch codes need
    // their blank, unlike Canadian ones.
    const ParseCase cases[] = {
        {u"1 Main St\rSpringfield, IL 6270\rUSA", false, u"1 Main St", u"Springfield, IL 6270", u"", u"", u"USA"},
        // The city must begin with a letter.
        {u"1 Main St\r123 Park, IL 62701\rUSA", false, u"1 Main St", u"123 Park", u"IL", u"62701", u"USA"},
        {u"Damrak 1\r1012LG Amsterdam\rNetherlands", false, u"Damrak 1", u"1012LG Amsterdam", u"", u"",
         u"Netherlands"},
        {u"Budapest\rFo utca 1\r10111\rHungary", false, u"Fo utca 1", u"Budapest", u"", u"", u"Hungary"},
        // Only the country: nothing is left to read a city from.
        {u"Germany", false, u"", u"", u"", u"", u"Germany"},
    };
    for (const auto& c : cases)
        ExpectParse(c);
}

TEST(CAddressParser, CodeOnItsOwnLineTakesTheCityFromTheLineAbove)
{
    // A line holding only the code leaves nothing of itself for the city: the line above is the city.
    ScopedUserLocale locale("en_US");
    // The verdict is false even where nothing is missing: the Dutch row yields the same parts as
    // the accepted "1012 LG Amsterdam" but has the code on a line of its own. The British and
    // Brazilian forms accept that layout, so the rule depends on the country.
    const ParseCase cases[] = {
        {u"Damrak 1\rAmsterdam\r1012 LG\rNetherlands", false, u"Damrak 1", u"Amsterdam", u"", u"1012 LG",
         u"Netherlands"},
        {u"Av. Reforma 1\rCiudad de Mexico\r06600\rMexico", false, u"Av. Reforma 1", u"Ciudad de Mexico", u"",
         u"06600", u"Mexico"},
        {u"Via Roma 1\rRoma\r00100\rItaly", false, u"Via Roma 1", u"Roma", u"", u"00100", u"Italy"},
    };
    for (const auto& c : cases)
        ExpectParse(c);
}

TEST(CAddressParser, AddressWithoutKnownCountryTakesTheUsersCountry)
{
    {
        // The inner block ends this locale before the German one below is set.
        ScopedUserLocale locale("en_US");
        // The last line names no country, so it remains part of the address and the country is
        // filled in from the locale, by its English name. In the second address "10115" is the
        // last line and passes as a five-digit US code. The line above it, "Germany", then becomes
        // the city, both lines before that become the street, and the missing state makes the
        // verdict false.
        ExpectParse({u"1 Main St\rSpringfield, IL 62701", true, u"1 Main St", u"Springfield", u"IL", u"62701",
                     u"United States"});
        // Digits below a country that is not Russia: the country line is not taken as a country.
        ExpectParse({u"Hauptstr. 5\rBerlin\rGermany\r10115", false, u"Hauptstr. 5\rBerlin", u"Germany", u"",
                     u"10115", u"United States"});
    }
    {
        ScopedUserLocale locale("de_DE");
        // The same kind of line is accepted here because the locale now selects the German form,
        // with the code before the city and no state needed.
        ExpectParse({u"Hauptstr. 5\r10115 Berlin", true, u"Hauptstr. 5", u"Berlin", u"", u"10115", u"Germany"});
    }
}

TEST(CAddressParser, BlanksTabsAndStrayCommasAreCleanedFirst)
{
    ScopedUserLocale locale("en_US");
    // Cleaning must reduce this to "1 Main St", "Springfield, IL 62701" and "USA": runs of blanks
    // and tabs become one blank, commas at the line ends go, and empty lines vanish. The comma
    // inside the city line stays.
    ExpectParse({u" ,\t1  Main\tSt ,\r\r, Springfield,  IL \t62701 ,\rUSA,, \r", true, u"1 Main St",
                 u"Springfield", u"IL", u"62701", u"USA"});
    // Empty input counts as a success and leaves every part empty; even the country is not filled
    // in from the locale. Text made up only of blanks, commas and line breaks is treated alike.
    ExpectParse({u"", true, u"", u"", u"", u"", u""});
    ExpectParse({u" ,\r, ", true, u"", u"", u"", u"", u""});
}

TEST(CAddressParser, PostalCodeForms)
{
    // The text must match the form as a whole. Group 1 takes 5 digits, 9 digits or 5-4, so
    // "1234-56789" fails although it has nine digits. Group 4 takes a hyphen or an en dash after
    // the fifth digit. That literal is written in two pieces because a hex escape runs on over
    // following hex digits and would swallow the "100".
    const struct {
        // The number GetCountryGroup returns, such as 1 for "usa", 5 for "England" or 12 for
        // "Czech Rep".
        int group;
        const char16_t* text;
        // Groups 0, 16 and 17 accept the arbitrary texts given here, even an empty one for 17, so
        // a true result does not prove that the text holds a code.
        bool accepted;
    } cases[] = {
        {1, u"12345", true},        {1, u"123456789", true},    {1, u"12345-6789", true},   {1, u"1234-56789", false},
        {1, u"12345-67-89", false}, {1, u"1234", false},        {1, u"1234a", false},       {2, u"K1A 0B1", true},
        {2, u"K1A0B1", false},      {2, u"1KA 0B1", false},     {3, u"06600", true},        {3, u"0660", false},
        {4, u"01310-100", true},    {4, u"01310\x2013" u"100", true}, {4, u"0131-0100", false},
        {5, u"SW1A 2AA", true},     {5, u"M1 1AE", true},       {5, u"1M 1AE", false},      {5, u"SW1A 2A1", false},
        {6, u"2000", true},         {6, u"200", false},         {7, u"1012 LG", true},      {7, u"1012LG", false},
        {7, u"1012 L1", false},     {8, u"00100", true},        {9, u"1011", true},         {10, u"D02 X285", true},
        {10, u"d02 x285", true},    {10, u"DO2 X285", false},   {11, u"LV-1050", true},     {11, u"lv-1050", true},
        {11, u"LT-1050", false},    {11, u"1050", false},       {12, u"10115", true},       {12, u"D-10115", true},
        {12, u"CH-8001", true},     {12, u"0-1234", true},      {12, u"123 45", true},      {12, u"123-456", true},
        {12, u"12-345", false},     {12, u"D-1011x", false},    {12, u"Berlin", false},     {13, u"125009", true},
        {13, u"12500", false},      {14, u"01001", true},       {14, u"0100", false},       {0, u"anything", true},
        {16, u"x", true},           {17, u"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAddressParser::IsPostalCode(c.group, c.text), c.accepted)
            << c.group << " " << CStringA(CString(c.text)).GetString();
}

TEST(CAddressParser, ExtractPostalCodeCutsTheCodeOutOfTheLine)
{
    // The code may stand at either end of the line, and rest is what remains with the blanks or
    // comma at the cut removed: "100-0001,Tokyo" gives "100-0001" and "Tokyo". Group 2 accepts
    // "K1A0B1" here and inserts the blank, although IsPostalCode refuses that spelling. A code
    // alone on the line is found for group 1, with an empty rest, but "10115" alone is not found
    // for group 12.
    const struct {
        int group;
        const char16_t* line;
        int found;
        const char16_t* code;
        const char16_t* rest;
    } cases[] = {
        {1, u"Springfield, IL 62701", 1, u"62701", u"Springfield, IL"},
        {1, u"62701", 1, u"62701", u""},
        {2, u"Ottawa ON K1A 0B1", 1, u"K1A 0B1", u"Ottawa ON"},
        {2, u" K1A0B1 ", 1, u"K1A 0B1", u""},
        {2, u"Ottawa ON K1A0B", 0, u"", u""},
        {3, u"06600 Ciudad de Mexico, CDMX", 1, u"06600", u"Ciudad de Mexico, CDMX"},
        {5, u"London SW1A 2AA", 1, u"SW1A 2AA", u"London"},
        {7, u"1012 LG Amsterdam Centrum", 1, u"1012 LG", u"Amsterdam Centrum"},
        {10, u"D02 X285", 1, u"D02 X285", u""},
        {11, u"Riga LV-1050", 1, u"LV-1050", u"Riga"},
        {12, u"123 45 Stockholm", 1, u"123 45", u"Stockholm"},
        {12, u"D-10115 Berlin Mitte", 1, u"D-10115", u"Berlin Mitte"},
        {12, u"10115", 0, u"", u""},
        {16, u"Bangalore 560001", 1, u"560001", u"Bangalore"},
        {0, u"100-0001,Tokyo", 1, u"100-0001", u"Tokyo"},
        {17, u"Nicosia", 0, u"", u""},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so that a code kept from an earlier row cannot hide a failed
        // search.
        CAddressParser parser{CString()};
        // The marker shows whether rest was written: when no code is found, it must come back
        // untouched and the row's own rest is ignored.
        CString rest(u"unchanged");
        int found = parser.ExtractPostalCode(c.group, c.line, rest);
        const CStringA where(CString(c.line));
        EXPECT_EQ(found, c.found) << c.group << " " << where.GetString();
        EXPECT_EQ(parser.GetPostalCode(), CString(c.code)) << where.GetString();
        EXPECT_EQ(rest, found ? CString(c.rest) : CString(u"unchanged")) << where.GetString();
    }
}

TEST(CAddressParser, CountryGroupsMatchWholeNamesInAnyCase)
{
    // Case is ignored but nothing else is: a leading blank in " USA" or the short form "US"
    // already gives 0, the value for a name in no group.
    const struct {
        const char16_t* name;
        int group;
    } cases[] = {
        {u"CYPRUS", 17},        {u"cyprus", 17},           {u"Cyprus", 17},     {u"usa", 1},
        {u"United States Of America", 1}, {u"England", 5}, {u"Czech Rep", 12},  {u"rep. of san marino", 12},
        {u"REP. OF SINGAPORE", 16}, {u"Russian Federation", 13}, {u"Latvia", 11}, {u"Narnia", 0},
        {u" USA", 0},           {u"US", 0},                {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAddressParser::GetCountryGroup(c.name), c.group) << CStringA(CString(c.name)).GetString();
}

TEST(CAddressParser, SetCountryKnowsTheListedNamesOnly)
{
    ScopedUserLocale locale("en_US");
    CAddressParser parser{CString()};
    // Returns 1 for a listed name and keeps the caller's spelling instead of the list's.
    EXPECT_EQ(parser.SetCountry(u"germany"), 1);
    EXPECT_EQ(parser.GetCountry(), CString(u"germany"));
    EXPECT_EQ(parser.SetCountry(u"Cocos (Keeling) Islands"), 1);
    EXPECT_EQ(parser.SetCountry(u"US Virgin Islands"), 1);

    // "GERM" and "ANY" are pieces of a listed name and "GERMANY;FRANCE" is two names joined, so a
    // plain substring search through a list of names would be caught here.
    const char16_t* unknown[] = {u"Narnia", u"", u"GERMANY;FRANCE", u"GERM", u"ANY"};
    for (const char16_t* text : unknown) {
        // A return of 0 does not leave the country as it was: the name for the user's locale
        // replaces it.
        EXPECT_EQ(parser.SetCountry(text), 0) << CStringA(CString(text)).GetString();
        EXPECT_EQ(parser.GetCountry(), CString(u"United States"));
    }

    // Set while the first locale object is still alive. The same parser must now answer with
    // France, so the locale has to be looked up at each call and not kept from construction.
    ScopedUserLocale french("fr");
    EXPECT_EQ(parser.SetCountry(u"Narnia"), 0);
    EXPECT_EQ(parser.GetCountry(), CString(u"France"));
}

TEST(CAddressParser, TakeFirstAndLastLineTrimTheCut)
{
    // The constructor keeps the text as given, and the cuts do the trimming. TakeLastLine cuts at
    // the last break, turns ", Country" into "Country" and also drops the break left dangling
    // after "City". The comma after "Street 1" is not at this cut and stays until TakeFirstLine
    // reaches it.
    CAddressParser parser{CString(u"Street 1 ,\r, City\r\r, Country")};
    EXPECT_EQ(parser.TakeLastLine(), CString(u"Country"));
    EXPECT_EQ(parser.GetText(), CString(u"Street 1 ,\r, City"));
    EXPECT_EQ(parser.TakeFirstLine(), CString(u"Street 1"));
    EXPECT_EQ(parser.GetText(), CString(u"City"));
    // With no break left, the whole text is the line and the parser is empty afterwards. Taking
    // from an empty text is allowed and gives an empty line.
    EXPECT_EQ(parser.TakeFirstLine(), CString(u"City"));
    EXPECT_TRUE(parser.GetText().IsEmpty());
    EXPECT_TRUE(parser.TakeLastLine().IsEmpty());

    CAddressParser single{CString(u" , lone ,")};
    EXPECT_EQ(single.TakeLastLine(), CString(u" , lone ,")); // no line break: all of it, as it stands
    EXPECT_TRUE(single.GetText().IsEmpty());
}

TEST(CAddressParser, SplitAtCharTrimsAroundTheCut)
{
    CString before, after;
    // Blanks and tabs on both sides of the separator go, while the blank inside "a b" stays.
    EXPECT_EQ(SplitAtChar(u"a b \t, \tc d", u',', before, after, true), 1);
    EXPECT_EQ(before, CString(u"a b"));
    EXPECT_EQ(after, CString(u"c d"));
    // The cut is made at the first separator only, so the second blank stays in "b c".
    EXPECT_EQ(SplitAtChar(u"a b c", u' ', before, after, false), 1);
    EXPECT_EQ(before, CString(u"a"));
    EXPECT_EQ(after, CString(u"b c"));
    // Without a separator the result is 0 and the whole text, its leading blanks trimmed, goes to
    // after and not to before.
    EXPECT_EQ(SplitAtChar(u" \tabc", u',', before, after, true), 0);
    EXPECT_TRUE(before.IsEmpty());
    EXPECT_EQ(after, CString(u"abc"));

    // Blanks, periods and apostrophes are allowed among the letters, but one digit is enough to
    // fail. IsDigitText below allows blanks but no hyphen, and both refuse empty text.
    EXPECT_TRUE(IsAlphaText(u"St. John's Wood"));
    EXPECT_FALSE(IsAlphaText(u"Route 66"));
    EXPECT_FALSE(IsAlphaText(u""));
    EXPECT_TRUE(IsDigitText(u"123 45"));
    EXPECT_FALSE(IsDigitText(u"12-345"));
    EXPECT_FALSE(IsDigitText(u""));
}

TEST(CAddressParser, FormatAddressFollowsTheCountrysOrder)
{
    // An empty part takes its punctuation with it: without the state, "Springfield, IL 62701"
    // becomes "Springfield 62701". The Russian row with only a state is an exception, as the break
    // after the empty street remains. Without a country the code goes before the city and no
    // country line is added.
    const struct {
        const char16_t* street;
        const char16_t* city;
        const char16_t* state;
        const char16_t* code;
        const char16_t* country;
        const char16_t* text;
    } cases[] = {
        {u"1 Main St", u"Springfield", u"IL", u"62701", u"USA", u"1 Main St\rSpringfield, IL 62701\rUSA"},
        {u"1 Main St", u"Springfield", u"", u"62701", u"USA", u"1 Main St\rSpringfield 62701\rUSA"},
        {u"", u"", u"", u"62701", u"USA", u"62701\rUSA"},
        {u"1 Queen St", u"Ottawa", u"ON", u"K1A 0B1", u"Canada", u"1 Queen St\rOttawa, ON K1A 0B1\rCanada"},
        {u"Av 1", u"Mexico", u"CDMX", u"06600", u"Mexico", u"Av 1\r06600 Mexico, CDMX\rMexico"},
        {u"Rua A", u"Sao Paulo", u"SP", u"01310-100", u"Brazil", u"Rua A\rSao Paulo\rSP\r01310-100\rBrazil"},
        {u"1 George St", u"Sydney", u"NSW", u"2000", u"Australia", u"1 George St\rSydney NSW 2000\rAustralia"},
        {u"Riga st", u"Riga", u"", u"LV-1050", u"Latvia", u"Riga st\rRiga LV-1050\rLatvia"},
        {u"Fo utca 1", u"Budapest", u"", u"1011", u"Hungary", u"Budapest\rFo utca 1\r1011\rHungary"},
        {u"1 Main St", u"Dublin", u"Co. Dublin", u"D02 X285", u"Ireland",
         u"1 Main St\rDublin Co. Dublin\rD02 X285\rIreland"},
        {u"ul. 1", u"Moscow", u"", u"125009", u"Russia", u"ul. 1\rMoscow\rRussia\r125009"},
        {u"", u"", u"Oblast", u"", u"Russia", u"\rOblast\rRussia"},
        {u"Hauptstr. 5", u"Berlin", u"", u"10115", u"Germany", u"Hauptstr. 5\r10115 Berlin\rGermany"},
        {u"Damrak 1", u"Amsterdam", u"NH", u"1012 LG", u"Netherlands", u"Damrak 1\r1012 LG Amsterdam NH\rNetherlands"},
        {u"1-1 Chiyoda", u"Tokyo", u"", u"100-0001", u"", u"1-1 Chiyoda\r100-0001 Tokyo"},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAddressParser::FormatAddress(c.street, c.city, c.state, c.code, c.country), CString(c.text))
            << CStringA(CString(c.text)).GetString();
}

TEST(CAddressParser, FormattedAddressParsesBackIntoItsParts)
{
    ScopedUserLocale locale("en_US");
    // The text is null because the loop fills it in. The countries are ones whose addresses Parse
    // can confirm, so a Russian row could not expect true here.
    const ParseCase cases[] = {
        {nullptr, true, u"1 Main St", u"Springfield", u"IL", u"62701", u"USA"},
        {nullptr, true, u"100 Queen St", u"Ottawa", u"ON", u"K1A 0B1", u"Canada"},
        {nullptr, true, u"Hauptstr. 5", u"Berlin", u"", u"10115", u"Germany"},
        {nullptr, true, u"10 Downing Street", u"London", u"", u"SW1A 2AA", u"England"},
        {nullptr, true, u"Fo utca 1", u"Budapest", u"", u"1011", u"Hungary"},
        {nullptr, true, u"1 George St", u"Sydney", u"NSW", u"2000", u"Australia"},
    };
    // Copied by value, since the rows are const and text has to be set.
    for (auto c : cases) {
        CString text = CAddressParser::FormatAddress(c.street, c.city, c.state, c.postalCode, c.country);
        // Points into the buffer of text, which therefore has to outlive the ExpectParse call.
        c.text = text.GetString();
        ExpectParse(c);
    }
}
