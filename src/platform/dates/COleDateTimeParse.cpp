// COleDateTime::ParseDateTime: reading a date and time as a user types it in their locale.
#include "platform/dates/COleDateTime.h"
#include "platform/base/LocaleData.h"

#include <vector>

namespace {

// The text stays beside the number because the count of digits matters later: "05" and "2005" are
// told apart by length, not by value. The value is meaningful for a Number.
struct Token {
    enum Kind { Number, Word, Colon, Other } kind;
    std::u16string text;
    int value = 0;
};

// Each code unit from 0x80 up counts as a letter, so month and day names with accents or in other
// scripts stay whole words.
bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80;
}

// Cuts the text into numbers, words and colons. An empty result covers both a text without fields
// and one with an overlong number; ParseDateTime refuses either.
std::vector<Token> Tokenize(const std::u16string& text)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            size_t end = i;
            while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            Token t{Token::Number, text.substr(i, end - i)};
            if (t.text.size() > 6)
                return {}; // no field of a date has that many digits
            // At most six ASCII digits arrive here, so stoi can neither throw nor overflow, and
            // narrowing the characters loses nothing.
            t.value = std::stoi(std::string(t.text.begin(), t.text.end()));
            tokens.push_back(t);
            i = end;
        } else if (IsLetter(c)) {
            size_t end = i;
            // Dots inside a word stay in it and trailing ones are cut below, so "Jan." becomes
            // "Jan".
            while (end < text.size() && (IsLetter(text[end]) || text[end] == u'.'))
                ++end;
            std::u16string word = text.substr(i, end - i);
            while (!word.empty() && word.back() == u'.')
                word.pop_back();
            // ISO form: a "T" between the date and the time is a separator.
            if (!(word == u"T" || word == u"t"))
                tokens.push_back(Token{Token::Word, word});
            i = end;
        } else if (c == u':') {
            tokens.push_back(Token{Token::Colon, u":"});
            ++i;
        } else {
            ++i; // blanks, commas, slashes, dashes and dots separate fields
        }
    }
    return tokens;
}

std::u16string Lower(std::u16string s)
{
    platform::MakeLower(s);
    return s;
}

// An empty prefix matches nothing, unlike the usual convention.
bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return !prefix.empty() && text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// 1..12 for a month name or its abbreviation (at least three letters), 0 otherwise.
int MonthOfWord(const std::u16string& word, const platform::LocaleData& loc)
{
    std::u16string w = Lower(word);
    for (int m = 0; m < 12; ++m) {
        std::u16string full = Lower(loc.monthNames[m]);
        std::u16string abbrev = Lower(loc.monthAbbrevs[m]);
        // Tokenize has cut the trailing dots off the typed word, so the locale's abbreviation must
        // lose them too before the two can be equal.
        while (!abbrev.empty() && abbrev.back() == u'.')
            abbrev.pop_back();
        // The first match in calendar order wins: with the names juin and juillet, the prefix
        // "jui" gives 6.
        if (w == full || w == abbrev || (w.size() >= 3 && StartsWith(full, w)))
            return m + 1;
    }
    return 0;
}

bool IsWeekdayWord(const std::u16string& word, const platform::LocaleData& loc)
{
    std::u16string w = Lower(word);
    for (int d = 0; d < 7; ++d) {
        std::u16string abbrev = Lower(loc.dayAbbrevs[d]);
        while (!abbrev.empty() && abbrev.back() == u'.')
            abbrev.pop_back();
        if (w == Lower(loc.dayNames[d]) || w == abbrev)
            return true;
    }
    return false;
}

// 0 AM, 1 PM, -1 neither.
int DesignatorOfWord(const std::u16string& word, const platform::LocaleData& loc)
{
    // The English forms are accepted beside the locale's own. An empty designator in the locale
    // data matches nothing, because a Word token is not empty.
    std::u16string w = Lower(word);
    if (w == Lower(loc.am) || w == u"am" || w == u"a")
        return 0;
    if (w == Lower(loc.pm) || w == u"pm" || w == u"p")
        return 1;
    return -1;
}

// The digit count decides, not the value: "29" gives 2029, "30" gives 1930, and "0029" stays year
// 29.
int ExpandYear(const Token& t)
{
    if (t.text.size() <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

} // namespace

// Works in two passes: the first sorts the tokens into a time, a month word and loose numbers, the
// second gives the numbers their roles by the locale's order. The order comes from the user's
// locale data, not from the locale argument. The early returns leave the value at 0 and the status
// invalid; a null text counts as empty.
bool COleDateTime::ParseDateTime(const char16_t* text, DWORD flags, LCID /*locale*/)
{
    m_dt = 0;
    m_status = invalid;
    std::vector<Token> tokens = Tokenize(text ? std::u16string(text) : std::u16string());
    if (tokens.empty())
        return false;
    auto loc = platform::GetUserLocaleData();

    // An hour of -1 means no time has been seen yet, which also stops a second time from being
    // read; a month of 0 means no month word.
    int hour = -1, minute = 0, second = 0;
    std::vector<Token> dateNumbers;
    int month = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Number && i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon &&
            tokens[i + 2].kind == Token::Number && hour < 0) {
            hour = t.value;
            minute = tokens[i + 2].value;
            // Leaves the index on the last token used, since the loop steps past it. A second
            // "11:45" in the text would put 11 among the date numbers and then fail on its colon.
            i += 2;
            if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon && tokens[i + 2].kind == Token::Number) {
                second = tokens[i + 2].value;
                i += 2;
            }
            if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word) {
                int designator = DesignatorOfWord(tokens[i + 1].text, *loc);
                if (designator >= 0) {
                    if (hour < 1 || hour > 12)
                        return false;
                    // The remainder turns 12 into 0 first, so 12 AM gives 0, 12 PM gives 12 and 3
                    // PM gives 15.
                    hour = hour % 12 + 12 * designator;
                    ++i;
                }
            }
        } else if (t.kind == Token::Number && hour < 0 && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word &&
                   DesignatorOfWord(tokens[i + 1].text, *loc) >= 0) {
            // A number without a colon is an hour when a designator follows directly, as in "3
            // pm". It must be tested before the plain date numbers, which would take the 3 as a
            // day.
            if (t.value < 1 || t.value > 12)
                return false;
            hour = t.value % 12 + 12 * DesignatorOfWord(tokens[i + 1].text, *loc);
            ++i;
        } else if (t.kind == Token::Number) {
            dateNumbers.push_back(t);
        } else if (t.kind == Token::Word) {
            // Weekday names are accepted and dropped without being compared with the date.
            int m = MonthOfWord(t.text, *loc);
            if (m && !month)
                month = m;
            else if (!IsWeekdayWord(t.text, *loc))
                return false;
        } else {
            return false;
        }
    }

    bool hasDate = month || !dateNumbers.empty();
    if (!hasDate && hour < 0)
        return false;
    // A time without a date belongs to 30 December 1899, day zero of an OLE date, so the value is
    // just the fraction of the day.
    int year = 1899, day = 30;
    if (hasDate) {
        SYSTEMTIME today;
        GetLocalTime(&today);
        // The current year stands in when the text gives none, as in "5 May" or "5/3".
        year = today.wYear;
        if (month) {
            if (dateNumbers.empty() || dateNumbers.size() > 2)
                return false;
            const Token* dayToken = nullptr;
            for (const Token& n : dateNumbers) {
                // Three or more digits, a value above 31 or a day already found make the number a
                // year: "5 May 24" gives day 5 of 2024, and "May 45 3" gives day 3 of 1945.
                if (n.text.size() >= 3 || n.value > 31 || dayToken)
                    year = ExpandYear(n);
                else
                    dayToken = &n;
            }
            if (!dayToken)
                return false;
            day = dayToken->value;
        } else if (dateNumbers.size() == 3) {
            const Token& a = dateNumbers[0];
            const Token& b = dateNumbers[1];
            const Token& c = dateNumbers[2];
            // A first number of three or more digits means year first in any locale, as in
            // "2024-05-01". Otherwise "03/04/24" is 4 March 2024 for order 0, 3 April 2024 for
            // order 1 and 24 April 2003 for order 2.
            if (a.text.size() >= 3 || loc->dateOrder == 2) {
                year = ExpandYear(a), month = b.value, day = c.value;
            } else if (loc->dateOrder == 1) {
                day = a.value, month = b.value, year = ExpandYear(c);
            } else {
                month = a.value, day = b.value, year = ExpandYear(c);
            }
        } else if (dateNumbers.size() == 2) {
            // Without a year, order 2 reads the month first, just as order 0 does.
            bool dayFirst = loc->dateOrder == 1;
            month = dayFirst ? dateNumbers[1].value : dateNumbers[0].value;
            day = dayFirst ? dateNumbers[0].value : dateNumbers[1].value;
        } else {
            return false;
        }
    }
    if (flags & VAR_TIMEVALUEONLY)
        year = 1899, month = 12, day = 30;
    if (!month)
        month = 12;
    // A text without a time means midnight.
    if (hour < 0 || (flags & VAR_DATEVALUEONLY))
        hour = minute = second = 0;
    // Minutes, seconds and the numeric date fields have had no range check so far; SetDateTime
    // decides whether they form a real date and time.
    if (SetDateTime(year, month, day, hour, minute, second) != valid) {
        m_dt = 0;
        return false;
    }
    return true;
}
