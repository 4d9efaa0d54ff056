// CAddressParser: splits a postal address typed as free text into street, city, state, postal code
// and country, and joins the five parts back into one text in the order the country uses.
//
// Lines are separated by a carriage return alone (U+000D), in both directions. Country conventions
// come in numbered groups (GetCountryGroup): 1 United States, 2 Canada, 3 Mexico, 4 Brazil, 5 United
// Kingdom, 6 Australia, 7 Netherlands, 8 Italy, 9 Hungary, 10 Ireland, 11 Latvia, 12 most of Europe,
// 13 Russia, 14 Ukraine, 16 and 17 countries that write the code freely; 0 any other country.
//
// Parsing works from the last line up: the country, then the line with the postal code (and city
// and state), and what remains is the street. A parse that cannot place the postal code or the city
// still fills in what it found and returns false; the caller keeps the parts either way.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

class QRVN_ITEMS_EXPORT CAddressParser {
public:
    // The text to parse (several lines).
    explicit CAddressParser(const CString& text);
    virtual ~CAddressParser();

    // Fills the parts from the text. True when the postal code matched its country's form and the
    // city found begins with a letter; an empty text gives true and no parts.
    bool Parse();

    const CString& GetStreet() const { return m_street; }
    const CString& GetCity() const { return m_city; }
    const CString& GetState() const { return m_state; }
    const CString& GetPostalCode() const { return m_postalCode; }
    const CString& GetCountry() const { return m_country; }
    // What is left of the text to parse (lines are taken off it while parsing).
    const CString& GetText() const { return m_text; }

    // The parts joined in the country's order, lines separated by U+000D; empty lines are left out.
    static CString FormatAddress(const CString& street, const CString& city, const CString& state,
                                 const CString& postalCode, const CString& country);
    // The group of a country name (compared upper-cased, as a whole name); 0 for a name in no group.
    static int GetCountryGroup(const CString& country);
    // Whether a text has the postal-code form of a group.
    static bool IsPostalCode(int group, const CString& text);

    // A known country name (case ignored) becomes the country as written: 1. Otherwise the country
    // becomes the English name of the user's country (unchanged, and the failure logged, when that
    // cannot be read): 0.
    int SetCountry(const CString& text);
    // Cuts the postal code out of a line in the group's way. When the candidate has the group's form
    // it becomes the postal code, rest gets the rest of the line, and the result is 1; else 0.
    int ExtractPostalCode(int group, const CString& line, CString& rest);
    // The first line of the text to parse (trailing commas, blanks and tabs removed); the text keeps
    // the lines after it (leading commas, blanks and tabs removed). Without a line break: all of it.
    CString TakeFirstLine();
    // The last line (leading commas, blanks and tabs removed); the text keeps the lines before it
    // (trailing commas, blanks, tabs and carriage returns removed). Without a line break: all of it.
    CString TakeLastLine();

private:
    // Parses the postal-code line (and the lines it needs above it) of a group; see Parse.
    // North America and Australia: the code ends its line; the line (or the one above) ends with the
    // state, of the given lengths.
    bool ParseCityAndState(int group, CString line, int shortestState, int longestState);
    bool ParseMexican(CString line);
    bool ParseCodeBeforeOrAfterCity(int group, const CString& line);
    bool ParseDutch(const CString& line);
    bool ParseItalian(const CString& line);
    bool ParseHungarian(const CString& line);
    void ParseRussian(const CString& line);
    void ParseUnknownCountry(const CString& line);
    // Where the code comes first on its line: extracts the group's code. Not found, the city is the
    // line; found with nothing after it, the city is the line above. True only when the code was
    // found with a rest after it, which rest then holds.
    bool ExtractCodeBeforeCity(int group, const CString& line, CString& rest);

    CString m_text;
    CString m_street;
    CString m_city;
    CString m_state;
    CString m_postalCode;
    CString m_country;
};

// Splits a text at a character: its last occurrence with fromEnd, else its first. Found: before is
// the text before it without trailing blanks and tabs, after the text after it without leading
// blanks and tabs, result 1. Not found: before is empty, after the whole text without leading blanks
// and tabs, result 0.
QRVN_ITEMS_EXPORT int SplitAtChar(const CString& text, char16_t ch, CString& before, CString& after, bool fromEnd);
// Non-empty, and every character a letter, white space or punctuation.
QRVN_ITEMS_EXPORT bool IsAlphaText(const CString& text);
// Non-empty, and every character a decimal digit or white space.
QRVN_ITEMS_EXPORT bool IsDigitText(const CString& text);
