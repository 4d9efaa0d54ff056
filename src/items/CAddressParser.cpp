/*
 * Takes a typed address apart from its bottom line upward, and joins separate parts again in a
 * country's order. Parsing consumes the text: each line taken leaves m_text, and what remains at
 * the end becomes the street, so the order of the takes decides which part a line lands in. The
 * country selects a numbered group, which then steers how the postal code is cut out and checked,
 * how city and state are found, and how the parts are formatted. The split helpers share one
 * convention the parsers lean on: with nothing to split at, the whole text comes back as the
 * second half.
 */
#include "items/CAddressParser.h"

#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "platform/base/LocaleInfo.h"
#include "platform/base/SystemErrorText.h"

#include <unicode/uchar.h>

#include <initializer_list>

namespace {

constexpr char16_t kLineBreak = u'\r';
// The known country names, upper case, each between semicolons.
constexpr UINT kIdsCountryNames = 59426;

struct CountryGroup {
    int group;
    std::initializer_list<const char16_t*> names;
};

// Names must be upper case, because GetCountryGroup upper-cases its key and compares whole names.
// The numbers are the case labels in IsPostalCode, ExtractPostalCode, Parse and FormatAddress, so
// a new group needs a look at all four. For Parse to recognize a name at the end of an address, it
// must also be in the kIdsCountryNames resource, which SetCountry searches.
const CountryGroup kCountryGroups[] = {
    {1, {u"UNITED STATES", u"USA", u"UNITED STATES OF AMERICA"}},
    {2, {u"CANADA"}},
    {3, {u"MEXICO"}},
    {4, {u"BRAZIL"}},
    {5, {u"UNITED KINGDOM", u"ENGLAND"}},
    {6, {u"AUSTRALIA"}},
    {7, {u"NETHERLANDS"}},
    {8, {u"ITALY"}},
    {9, {u"HUNGARY"}},
    {10, {u"IRELAND"}},
    {11, {u"LATVIA"}},
    {12, {u"AUSTRIA", u"BELGIUM", u"BOSNIA AND HERZEGOVINA", u"BULGARIA", u"CROATIA", u"CZECH", u"CZECH REP",
          u"DENMARK", u"ESTONIA", u"FINLAND", u"FRANCE", u"GERMANY", u"GREECE", u"ICELAND", u"LIECHTENSTEIN",
          u"LITHUANIA", u"LUXEMBOURG", u"MACEDONIA", u"MOLDOVA", u"MONACO", u"MONTENEGRO", u"NORWAY", u"POLAND",
          u"PORTUGAL", u"ROMANIA", u"REPUBLIC OF SAN MARINO", u"REP. OF SAN MARINO", u"SAN MARINO", u"SERBIA",
          u"SLOVAKIA", u"SLOVENIA", u"SPAIN", u"SWITZERLAND", u"SWEDEN"}},
    {13, {u"RUSSIA", u"RUSSIAN FEDERATION"}},
    {14, {u"UKRAINE"}},
    {16, {u"COLOMBIA", u"THAILAND", u"SINGAPORE", u"REP. OF SINGAPORE", u"SAUDI ARABIA", u"INDONESIA", u"INDIA"}},
    {17, {u"CYPRUS", u"ECUADOR", u"PARAGUAY", u"URUGUAY", u"TURKEY", u"MALAYSIA"}},
};

// These tests go by Unicode properties, so accented and Cyrillic letters count as letters and
// non-Latin decimal digits as digits. They see one UTF-16 unit at a time: a letter stored as a
// surrogate pair is no letter here.
bool IsLetter(char16_t c) { return u_isalpha(c); }
bool IsDigit(char16_t c) { return u_isdigit(c); }
bool IsWhiteSpace(char16_t c) { return u_isUWhiteSpace(c); }

bool StartsWithLetter(const CString& text) { return !text.IsEmpty() && IsLetter(text[0]); }

// Exactly `length` characters, all decimal digits.
bool IsDigits(const CString& text, int length)
{
    if (text.GetLength() != length)
        return false;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

bool IsLetters(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsLetter(text[i]))
            return false;
    return true;
}

// Checks a text against a pattern of 'L' (letter), 'D' (digit) and ' ' (blank).
bool MatchesPattern(const CString& text, const char* pattern)
{
    int length = int(std::char_traits<char>::length(pattern));
    if (text.GetLength() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        char16_t c = text[i];
        // Any pattern character other than 'L' and 'D' demands a blank, so a pattern cannot ask
        // for a dash.
        bool ok = pattern[i] == 'L' ? IsLetter(c) : pattern[i] == 'D' ? IsDigit(c) : c == u' ';
        if (!ok)
            return false;
    }
    return true;
}

// The halves around position `at` of a text, trimmed of blanks and tabs towards the cut: 1. At -1
// (nothing to split at) before is empty and after the whole text without leading blanks and tabs: 0.
int SplitAtPosition(const CString& text, int at, CString& before, CString& after)
{
    if (at < 0) {
        before.Empty();
        after = text;
        after.TrimLeft(u" \t");
        return 0;
    }
    // The outputs must be other objects than the text, since before is written while the text is
    // still needed for after. The separator itself is dropped: "Riga, LV-1010" cut at the comma
    // gives "Riga" and "LV-1010".
    before = text.Left(at);
    before.TrimRight(u" \t");
    after = text.Mid(at + 1);
    after.TrimLeft(u" \t");
    return 1;
}

// At the last (fromEnd) or first blank, else at the last or first tab.
int SplitAtSeparator(const CString& text, CString& before, CString& after, bool fromEnd)
{
    // A blank anywhere wins over a tab. When the first attempt fails it has already filled both
    // outputs, but the second overwrites them, so the caller sees the plain not-found result.
    return SplitAtChar(text, u' ', before, after, fromEnd) || SplitAtChar(text, u'\t', before, after, fromEnd);
}

// At the last comma, else the last blank, else the last tab.
int SplitAtCommaFirst(const CString& text, CString& before, CString& after)
{
    // The comma comes first so that a name of several words stays whole: "New York, NY" gives "New
    // York" and "NY". Without a comma, "New York NY" gives the same halves through the last blank.
    return SplitAtChar(text, u',', before, after, true) || SplitAtSeparator(text, before, after, true);
}

// At the last dash of any kind (hyphen-minus, figure dash, en dash, em dash, horizontal bar).
int SplitAtDash(const CString& text, CString& before, CString& after)
{
    int at = -1;
    for (int i = text.GetLength() - 1; i >= 0 && at < 0; --i) {
        char16_t c = text[i];
        if (c == u'-' || (c >= u'\x2012' && c <= u'\x2015'))
            at = i;
    }
    return SplitAtPosition(text, at, before, after);
}

// Tabs become blanks, runs of blanks one blank; commas, blanks and line breaks go at both ends.
CString NormalizeAddressText(const CString& text)
{
    CString s(text);
    s.Replace(u'\t', u' ');
    CString out;
    out.Preallocate(s.GetLength());
    // A blank is dropped when the output already ends in one. A blank at the very start is let
    // through here and removed by the final Trim.
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != u' ' || out.IsEmpty() || out[out.GetLength() - 1] != u' ')
            out.AppendChar(s[i]);
    out.Trim(u", \r");
    return out;
}

void AppendPart(CString& line, const char16_t* separator, const CString& part)
{
    // The separator is written only between two non-empty pieces, so a missing part leaves no
    // stray comma or blank.
    if (part.IsEmpty())
        return;
    if (!line.IsEmpty())
        line += separator;
    line += part;
}

void AppendLine(CString& text, const CString& line)
{
    if (line.IsEmpty())
        return;
    if (!text.IsEmpty())
        text += kLineBreak;
    text += line;
}

// Each part comes with the separator that goes before it. City "Springfield", state "IL" and code
// "62704" with "", ", " and " " give "Springfield, IL 62704"; without the city the result is "IL
// 62704". The pointers must not be null.
CString JoinParts(std::initializer_list<std::pair<const char16_t*, const CString*>> parts)
{
    CString line;
    for (const auto& [separator, part] : parts)
        AppendPart(line, separator, *part);
    return line;
}

} // namespace

int SplitAtChar(const CString& text, char16_t ch, CString& before, CString& after, bool fromEnd)
{
    return SplitAtPosition(text, fromEnd ? text.ReverseFind(ch) : text.Find(ch), before, after);
}

bool IsAlphaText(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        char16_t c = text[i];
        // Punctuation is allowed so that names such as "St. Gallen" pass; a single digit makes the
        // text fail.
        if (!IsLetter(c) && !IsWhiteSpace(c) && !u_ispunct(c))
            return false;
    }
    return true;
}

bool IsDigitText(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsDigit(text[i]) && !IsWhiteSpace(text[i]))
            return false;
    return true;
}

CAddressParser::CAddressParser(const CString& text) : m_text(text) {}

CAddressParser::~CAddressParser() = default;

int CAddressParser::GetCountryGroup(const CString& country)
{
    CString key(country);
    key.MakeUpper();
    for (const auto& entry : kCountryGroups)
        for (const char16_t* name : entry.names)
            if (key == name)
                return entry.group;
    // Names outside the table, such as "Japan", and an empty text end here. Group 0 sends Parse to
    // ParseUnknownCountry and FormatAddress to its default layout.
    return 0;
}

bool CAddressParser::IsPostalCode(int group, const CString& text)
{
    CString before, after;
    switch (group) {
    case 1: {
        CString code(text);
        int hyphen = code.Find(u'-');
        if (hyphen >= 0) {
            // The one hyphen allowed stands after the fifth digit: "62704-1234" has it at index 5
            // and becomes nine digits once it is deleted. A second hyphen is refused.
            if (hyphen != 5 || code.Find(u'-', hyphen + 1) >= 0)
                return false;
            code.Delete(hyphen);
        }
        return (code.GetLength() == 5 || code.GetLength() == 9) && IsDigitText(code);
    }
    case 2:
        // The result can be ignored: without a separator, before comes back empty and fails the
        // pattern. The same holds for groups 5 and 10 below.
        SplitAtSeparator(text, before, after, true);
        return MatchesPattern(before, "LDL") && MatchesPattern(after, "DLD");
    case 3:
    case 8:
    case 14:
        return IsDigits(text, 5);
    case 4:
        return SplitAtDash(text, before, after) && IsDigits(before, 5) && IsDigits(after, 3);
    case 5:
        SplitAtSeparator(text, before, after, true);
        // The first half has two to four characters, starts with a letter and ends with a letter
        // or digit; the second is a digit and two letters. "SW1A 1AA" splits into "SW1A" and "1AA"
        // and passes.
        return before.GetLength() >= 2 && before.GetLength() <= 4 && IsLetter(before[0]) &&
               (IsLetter(before[before.GetLength() - 1]) || IsDigit(before[before.GetLength() - 1])) &&
               MatchesPattern(after, "DLL");
    case 6:
    case 9:
        return IsDigits(text, 4);
    case 7:
        return MatchesPattern(text, "DDDD LL");
    case 10: {
        CString code(text);
        code.MakeUpper();
        SplitAtSeparator(code, before, after, true);
        return MatchesPattern(before, "LDD") && after.GetLength() == 4;
    }
    case 11:
        if (!SplitAtDash(text, before, after))
            return false;
        before.MakeUpper();
        return before == u"LV" && IsDigits(after, 4);
    case 12:
        // Without a dash, digits with optional blanks are enough, whatever their number, because
        // this group covers many countries.
        if (!SplitAtDash(text, before, after))
            return IsDigitText(text);
        if (!IsDigitText(after))
            return false;
        // A country letter ("D-", "CH-"), or a zero where people type one for a letter O.
        if (before.GetLength() <= 2)
            return IsLetters(before) || before == u"0";
        // A longer first half is part of the code itself, as in "1234-567", and must be numeric
        // too.
        return IsDigitText(before);
    case 13:
        return IsDigits(text, 6);
    default:
        // Groups 16 and 17 have no fixed form, so whatever ExtractPostalCode cut out for them is
        // accepted, and only a failed split can make it return 0.
        return true;
    }
}

int CAddressParser::ExtractPostalCode(int group, const CString& line, CString& rest)
{
    // Each case just proposes a code and a remainder in these locals. The member and the caller's
    // rest are written after the form check at the end, so a result of 0 leaves both untouched and
    // the caller can still use the whole line as the city.
    CString code, remainder, before, after;
    switch (group) {
    case 1:
    case 6:
    case 13:
        if (SplitAtSeparator(line, before, after, true)) {
            code = after;
            remainder = before;
        } else {
            code = line;
        }
        break;
    case 2: {
        CString trimmed(line);
        trimmed.Trim();
        // A code typed without its blank gets it back, because the pattern check wants two halves:
        // "K1A0B6" becomes "K1A 0B6". The remainder stays empty, which sends the caller to the
        // line above for the city.
        if (trimmed.GetLength() == 6) {
            code = trimmed;
            code.Insert(3, u' ');
            break;
        }
        if (!SplitAtSeparator(trimmed, before, after, true))
            return 0;
        if (after.GetLength() == 6) {
            code = after;
            code.Insert(3, u' ');
            remainder = before;
        } else if (after.GetLength() == 3) {
            CString previous;
            // The code's first half is the word before the last one. "Ottawa, ON K1A 0B6" gives
            // after "0B6", previous "K1A" and remainder "Ottawa, ON". For "K1A 0B6" alone nothing
            // is left to split, so previous receives the whole "K1A" and the remainder is empty.
            SplitAtSeparator(before, remainder, previous, true);
            if (previous.GetLength() != 3)
                return 0;
            code = previous + u' ' + after;
        } else {
            return 0;
        }
        break;
    }
    case 3:
    case 8:
        // A line that is only the code leaves no rest, so the city is looked for on the line above.
        if (SplitAtSeparator(line, before, after, false)) {
            code = before;
            remainder = after;
        } else {
            code = line;
        }
        break;
    case 5: {
        CString trimmed(line);
        trimmed.Trim();
        if (!SplitAtSeparator(trimmed, before, after, true) || after.GetLength() != 3)
            return 0;
        CString previous;
        // As for Canada, the code is the last two words: "London SW1A 1AA" leaves "London" as the
        // remainder. A line with just the code leaves none.
        SplitAtSeparator(before, remainder, previous, true);
        if (previous.GetLength() < 2 || previous.GetLength() > 4)
            return 0;
        code = previous + u' ' + after;
        break;
    }
    case 7: {
        CString first, rest2;
        if (!SplitAtSeparator(line, first, rest2, false))
            return 0;
        CString second;
        // "1234 AB Amsterdam" is cut twice from the left, into "1234", "AB" and "Amsterdam".
        // Joining the first two with one blank yields exactly what the "DDDD LL" pattern expects.
        if (SplitAtSeparator(rest2, second, after, false)) {
            code = first + u' ' + second;
            remainder = after;
        } else {
            // "1234 AB" alone: the code is the whole line and nothing of it is the city.
            code = first + u' ' + rest2;
        }
        break;
    }
    case 10: {
        CString trimmed(line);
        trimmed.Trim();
        if (!SplitAtSeparator(trimmed, before, after, true))
            return 0;
        // The whole line must be the code, so the remainder stays empty and the city comes from
        // the line above.
        code = before + u' ' + after;
        break;
    }
    case 11:
    case 16:
        // The code follows the city here: "Riga, LV-1010" gives the code "LV-1010" and the
        // remainder "Riga". A line without any separator gives no code.
        if (!SplitAtCommaFirst(line, before, after))
            return 0;
        code = after;
        remainder = before;
        break;
    case 12: {
        CString first, rest2;
        if (!SplitAtSeparator(line, first, rest2, false))
            return 0;
        CString next;
        // A line of two words has no second separator, so the second word is put into next by hand
        // and nothing is left after it.
        if (!SplitAtSeparator(rest2, next, after, false)) {
            next = rest2;
            after.Empty();
        }
        // Codes written in two groups of digits ("123 45").
        if (IsDigitText(next)) {
            code = first + u' ' + next;
            remainder = after;
        } else {
            code = first;
            remainder = rest2;
        }
        break;
    }
    case 4:
    case 9:
    case 14:
        // The code has a line to itself in these groups, so the empty remainder makes
        // ParseCodeBeforeOrAfterCity take the city from the line above.
        code = line;
        break;
    default:
        if (!SplitAtChar(line, u' ', before, after, false) && !SplitAtChar(line, u'\t', before, after, false) &&
            !SplitAtChar(line, u',', before, after, false))
            return 0;
        code = before;
        remainder = after;
        break;
    }
    // The gate for all cases: a candidate of the wrong form counts as no code at all.
    if (!IsPostalCode(group, code))
        return 0;
    m_postalCode = code;
    rest = remainder;
    return 1;
}

int CAddressParser::SetCountry(const CString& text)
{
    // A semicolon would let a text span several names of the list.
    if (!text.IsEmpty() && text.Find(u';') < 0) {
        // The semicolons on both sides make only whole names match: ";NIGER;" is not found inside
        // ";NIGERIA;". Both sides are upper-cased for the comparison, while m_country keeps the
        // spelling typed.
        CString key = u";" + text + u";";
        key.MakeUpper();
        CString names = LoadResourceString(kIdsCountryNames);
        names.MakeUpper();
        if (names.Find(key) >= 0) {
            m_country = text;
            return 1;
        }
    }
    char16_t name[128] = {};
    // An address without a country is taken to lie in the user's own. The result is still 0, which
    // tells Parse that the line was not a country and has yet to be parsed.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, name, int(std::size(name))) > 0) {
        m_country = name;
    } else {
        // Read before any other call can overwrite the thread's last error.
        DWORD error = GetLastError();
        GetAppLog()->LogError(static_cast<HRESULT>(error), u"GetLocaleInfoW", GetSystemErrorText(error), 3, __FILE__,
                              __LINE__);
    }
    return 0;
}

CString CAddressParser::TakeFirstLine()
{
    int at = m_text.Find(kLineBreak);
    if (at < 0) {
        CString line = m_text;
        m_text.Empty();
        return line;
    }
    CString line = m_text.Left(at);
    line.TrimRight(u", \t");
    m_text = m_text.Mid(at + 1);
    m_text.TrimLeft(u", \t");
    return line;
}

CString CAddressParser::TakeLastLine()
{
    int at = m_text.ReverseFind(kLineBreak);
    if (at < 0) {
        CString line = m_text;
        m_text.Empty();
        return line;
    }
    CString line = m_text.Mid(at + 1);
    line.TrimLeft(u", \t");
    m_text = m_text.Left(at);
    // Trimming carriage returns as well skips empty lines: after "B" is taken from "A\r\rB", the
    // text is "A", so the next call returns a line with content. It also cleans the end of that
    // next line in advance.
    m_text.TrimRight(u", \t\r");
    return line;
}

bool CAddressParser::Parse()
{
    m_text = NormalizeAddressText(m_text);
    // Parse uses its text up, so a second call on the same object ends here with true and leaves
    // the parts as they were, even if the first call returned false.
    if (m_text.IsEmpty())
        return true;

    CString line = TakeLastLine();
    // -1 means no group chosen yet; 0 cannot serve for that, since it is the group of countries
    // without known conventions.
    int group = -1;
    if (IsDigitText(line)) {
        // A Russian address may carry its postal code on a line of its own below the country.
        CString before = m_text;
        CString above = TakeLastLine();
        // Requiring 1 matters: on 0 SetCountry may have filled in the user's own country, which
        // says nothing about this line. For "Tverskaya 1", "Moskva", "Russia", "125009" the code
        // is 125009, the line to parse next is "Moskva", and the street is left in m_text. The
        // code is checked here only for being digits, not for its length.
        if (SetCountry(above) == 1 && GetCountryGroup(m_country) == 13) {
            m_postalCode = line;
            line = TakeLastLine();
            group = 13;
        } else {
            // The trial took a line off the text and may have set a country; both are undone so
            // that the normal path starts afresh with the numeric last line.
            m_text = before;
            m_country.Empty();
        }
    }
    if (group < 0) {
        // Only a recognized country uses up the line. Otherwise the same line is parsed as the
        // city line, by the rules of the country SetCountry fell back to.
        if (SetCountry(line) == 1)
            line = TakeLastLine();
        group = GetCountryGroup(m_country);
    }
    // Nothing stood above the country, as when the text is just "Canada". The country found is
    // kept.
    if (line.IsEmpty())
        return false;

    bool result = false;
    switch (group) {
    case 1:
    case 2:
        result = ParseCityAndState(group, line, 2, 2);
        break;
    case 3:
        result = ParseMexican(line);
        break;
    case 4:
    case 5:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
        result = ParseCodeBeforeOrAfterCity(group, line);
        break;
    case 6:
        result = ParseCityAndState(group, line, 2, 3);
        break;
    case 7:
        result = ParseDutch(line);
        break;
    case 8:
        result = ParseItalian(line);
        break;
    case 9:
        // Returns directly because ParseHungarian sets the street itself, having taken the city
        // from the top of the text.
        return ParseHungarian(line);
    case 13:
        ParseRussian(line);
        break;
    default:
        ParseUnknownCountry(line);
        break;
    }
    // The parsers above have taken their lines off the text by now, so the rest, possibly several
    // lines, is the street. Setting it earlier would leave the city in it.
    m_street = m_text;
    m_text.Empty();
    // Russian addresses and those of unknown countries have no form to check against.
    if (group == 13 || group == 0)
        return false;
    return result && StartsWithLetter(m_city);
}

bool CAddressParser::ParseCityAndState(int group, CString line, int shortestState, int longestState)
{
    auto isState = [=](const CString& text) {
        // Only the length is tested, not whether the text is a real state: 2 for groups 1 and 2, 2
        // to 3 for Australia, so that "NSW" fits.
        return text.GetLength() >= shortestState && text.GetLength() <= longestState;
    };
    CString rest;
    if (!ExtractPostalCode(group, line, rest)) {
        m_city = line;
        return false;
    }
    // A code alone on its line means that city and state are on the line above.
    line = rest.IsEmpty() ? TakeLastLine() : rest;
    // For "IL 62704" the rest is just the state, so the city is one line further up. For
    // "Springfield, IL 62704" the rest is too long for a state and is split below.
    if (isState(line)) {
        m_state = line;
        m_city = TakeLastLine();
        return true;
    }
    CString city, state;
    if (SplitAtCommaFirst(line, city, state) && isState(state)) {
        m_city = city;
        m_state = state;
        return true;
    }
    m_city = line;
    return false;
}

bool CAddressParser::ExtractCodeBeforeCity(int group, const CString& line, CString& rest)
{
    if (!ExtractPostalCode(group, line, rest)) {
        m_city = line;
        return false;
    }
    if (rest.IsEmpty()) {
        m_city = TakeLastLine();
        return false;
    }
    return true;
}

bool CAddressParser::ParseMexican(CString line)
{
    CString rest;
    if (!ExtractCodeBeforeCity(3, line, rest))
        return false;
    CString city, state;
    if (SplitAtCommaFirst(rest, city, state)) {
        m_city = city;
        m_state = state;
        return true;
    }
    m_city = rest;
    return false;
}

bool CAddressParser::ParseCodeBeforeOrAfterCity(int group, const CString& line)
{
    CString rest;
    if (!ExtractPostalCode(group, line, rest)) {
        m_city = line;
        return false;
    }
    // It does not matter here on which side of the code the city stood, since ExtractPostalCode
    // returns either side as the rest.
    m_city = rest.IsEmpty() ? TakeLastLine() : rest;
    return true;
}

bool CAddressParser::ParseDutch(const CString& line)
{
    CString rest;
    if (!ExtractCodeBeforeCity(7, line, rest))
        return false;
    m_city = rest;
    return true;
}

bool CAddressParser::ParseItalian(const CString& line)
{
    CString rest;
    if (!ExtractCodeBeforeCity(8, line, rest))
        return false;
    CString city, province;
    // The last word counts as a province only with two characters and no digit: "00184 Roma RM"
    // gives "Roma" and "RM". For "00184 Roma" the city and code are still filled in, but the
    // result is false.
    if (SplitAtCommaFirst(rest, city, province) && province.GetLength() == 2 && IsAlphaText(province)) {
        m_city = city;
        m_state = province;
        return true;
    }
    m_city = rest;
    return false;
}

bool CAddressParser::ParseHungarian(const CString& line)
{
    // Hungarian addresses put the city first, then the street, then the code.
    m_city = TakeFirstLine();
    CString rest;
    bool found = ExtractPostalCode(9, line, rest) != 0;
    m_street = m_text;
    m_text.Empty();
    return found && StartsWithLetter(m_city);
}

void CAddressParser::ParseRussian(const CString& line)
{
    CString rest;
    // A code already set came from the line below the country, so this line is the city as a whole
    // and must not be searched for another code.
    if (!m_postalCode.IsEmpty() || !ExtractPostalCode(13, line, rest))
        m_city = line;
    else
        m_city = rest.IsEmpty() ? TakeLastLine() : rest;
}

void CAddressParser::ParseUnknownCountry(const CString& line)
{
    // A numeric line is a code with the city above it, and a line without digits is a city. Only
    // mixed lines go on to be split.
    if (IsDigitText(line)) {
        m_postalCode = line;
        m_city = TakeLastLine();
        return;
    }
    if (IsAlphaText(line)) {
        m_city = line;
        return;
    }
    CString first, second;
    if (!SplitAtCommaFirst(line, first, second)) {
        m_city = line;
        return;
    }
    // At most one half can be purely alphabetic here, as a line with two such halves was already
    // taken as a city above. The alphabetic half is the city and the other the code: "Tokyo
    // 100-0001" gives city "Tokyo" and code "100-0001", although the dash keeps the code from
    // being a digit text.
    if (IsDigitText(first) && IsAlphaText(second)) {
        m_postalCode = first;
        m_city = second;
    } else if (IsAlphaText(first) && IsDigitText(second)) {
        m_city = first;
        m_postalCode = second;
    } else if (IsAlphaText(second)) {
        m_postalCode = first;
        m_city = second;
    } else if (IsAlphaText(first)) {
        m_city = first;
        m_postalCode = second;
    } else {
        // Both halves contain something other than letters, white space and punctuation, so the
        // line is kept whole rather than cut at a guess.
        m_city = line;
    }
}

CString CAddressParser::FormatAddress(const CString& street, const CString& city, const CString& state,
                                      const CString& postalCode, const CString& country)
{
    CString text;
    switch (GetCountryGroup(country)) {
    case 1:
    case 2:
        AppendLine(text, street);
        AppendLine(text, JoinParts({{u"", &city}, {u", ", &state}, {u" ", &postalCode}}));
        break;
    case 3:
        AppendLine(text, street);
        AppendLine(text, JoinParts({{u"", &postalCode}, {u" ", &city}, {u", ", &state}}));
        break;
    case 4:
    case 5:
    case 14:
        AppendLine(text, street);
        AppendLine(text, city);
        AppendLine(text, state);
        AppendLine(text, postalCode);
        break;
    case 6:
    case 11:
    case 16:
        AppendLine(text, street);
        AppendLine(text, JoinParts({{u"", &city}, {u" ", &state}, {u" ", &postalCode}}));
        break;
    case 9:
        // The city goes above the street and the code below it, the order ParseHungarian reads
        // back.
        AppendLine(text, JoinParts({{u"", &city}, {u" ", &state}}));
        AppendLine(text, street);
        AppendLine(text, postalCode);
        break;
    case 10:
        AppendLine(text, street);
        AppendLine(text, JoinParts({{u"", &city}, {u" ", &state}}));
        AppendLine(text, postalCode);
        break;
    case 13:
        AppendLine(text, street);
        AppendLine(text, city);
        // The break before the region is written even when nothing stands above it.
        if (!state.IsEmpty()) {
            text += kLineBreak;
            text += state;
        }
        AppendLine(text, country);
        AppendLine(text, postalCode);
        // Leaves early because the country is already written, with the code below it; the common
        // ending would add it a second time. Parse recognizes this layout by its numeric last
        // line.
        return text;
    default:
        AppendLine(text, street);
        AppendLine(text, JoinParts({{u"", &postalCode}, {u" ", &city}, {u" ", &state}}));
        break;
    }
    AppendLine(text, country);
    return text;
}
