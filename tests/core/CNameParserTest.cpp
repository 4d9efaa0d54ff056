#include "core/text/CNameParser.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char16_t* full;
    const char16_t* title;
    const char16_t* first;
    const char16_t* middle;
    const char16_t* last;
    const char16_t* suffix;
};

void ExpectParts(const NameCase& c)
{
    CNameParser parser(c.full);
    parser.Parse();
    const CStringA where(CString(c.full));
    EXPECT_EQ(parser.GetTitle(), CString(c.title)) << where;
    EXPECT_EQ(parser.GetFirstName(), CString(c.first)) << where;
    EXPECT_EQ(parser.GetMiddleName(), CString(c.middle)) << where;
    EXPECT_EQ(parser.GetLastName(), CString(c.last)) << where;
    EXPECT_EQ(parser.GetSuffix(), CString(c.suffix)) << where;
    EXPECT_EQ(parser.GetFullName(), CString(c.full)) << where;
}

} // namespace

TEST(CNameParser, SplitsTitlesNamesAndSuffixes)
{
    const NameCase cases[] = {
        {u"Dr. John Smith", u"Dr.", u"John", u"", u"Smith", u""},
        {u"John Paul Adam Smith", u"", u"John", u"Paul Adam", u"Smith", u""},
        {u"Smith", u"", u"", u"", u"Smith", u""},
        {u"John Smith Jr", u"", u"John", u"", u"Smith", u"Jr"},
        {u"John Smith XV", u"", u"John", u"", u"Smith", u"XV"},
        // Suffixes are collected from the end.
        {u"Smith Jr. III", u"", u"", u"", u"Smith", u"III Jr."},
        {u"Mr Mrs Smith", u"Mr Mrs", u"", u"", u"Smith", u""},
        {u"mrs. JANE doe", u"mrs.", u"JANE", u"", u"doe", u""},
        // Only the listed words count: "Prof" is a first name here.
        {u"Prof Ann Lee", u"", u"Prof", u"Ann", u"Lee", u""},
        {u"Dr", u"Dr", u"", u"", u"", u""},
    };
    for (const auto& c : cases)
        ExpectParts(c);
}

TEST(CNameParser, ParticlesStartCompoundSurnames)
{
    const NameCase cases[] = {
        {u"Ludwig van Beethoven", u"", u"Ludwig", u"", u"van Beethoven", u""},
        {u"Vincent van der Berg", u"", u"Vincent", u"", u"van der Berg", u""},
        {u"Maria Luisa de la Cruz", u"", u"Maria", u"Luisa", u"de la Cruz", u""},
        {u"Otto von Bismarck Jr.", u"", u"Otto", u"", u"von Bismarck", u"Jr."},
        // The earliest particle wins, whatever its place in the list.
        {u"Anna Da Silva van Dijk", u"", u"Anna", u"", u"Da Silva van Dijk", u""},
        // A particle at the very end has no following blank, so it is an ordinary word.
        {u"John Van", u"", u"John", u"", u"Van", u""},
        // "DE " first occurs inside "ADE": that occurrence does not count and the later word
        // "de" is not looked at.
        {u"Ade de Souza", u"", u"Ade", u"de", u"Souza", u""},
        // A particle at the start takes the whole name.
        {u"van Gogh", u"", u"", u"", u"van Gogh", u""},
        // A letter whose capital is longer ("ß" is "SS") does not shift where the surname starts.
        {u"Jörg Großmann van Dijk", u"", u"Jörg", u"Großmann", u"van Dijk", u""},
    };
    for (const auto& c : cases)
        ExpectParts(c);
}

TEST(CNameParser, TextAfterTheCommaGoesToTheSuffix)
{
    const NameCase cases[] = {
        {u"Smith, John", u"", u"", u"", u"Smith", u"John"},
        {u"John Smith, Ph.D.", u"", u"John", u"", u"Smith", u"Ph.D."},
        {u"John Smith Jr,  MD, PhD", u"", u"John", u"", u"Smith", u"Jr, MD, PhD"},
        {u", Esq.", u"", u"", u"", u"", u"Esq."},
    };
    for (const auto& c : cases)
        ExpectParts(c);
}

TEST(CNameParser, BlanksAndTabsAreNormalised)
{
    const NameCase cases[] = {
        {u"  Dr.\t\tJohn   Paul\t Smith  ", u"Dr.", u"John", u"Paul", u"Smith", u""},
        {u"Ludwig  van\tBeethoven", u"", u"Ludwig", u"", u"van Beethoven", u""},
        {u"", u"", u"", u"", u"", u""},
        {u" \t  ", u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases)
        ExpectParts(c);
}

TEST(CNameParser, MissingNameIsEmpty)
{
    CNameParser parser(nullptr);
    parser.Parse();
    EXPECT_TRUE(parser.GetFullName().IsEmpty());
    EXPECT_TRUE(parser.GetLastName().IsEmpty());
    EXPECT_TRUE(parser.GetFirstName().IsEmpty());
}

TEST(CNameParser, WordListsIgnoreCaseAndTrailingDots)
{
    EXPECT_TRUE(CNameParser::IsTitle(u"dr.."));
    EXPECT_TRUE(CNameParser::IsTitle(u"President"));
    EXPECT_FALSE(CNameParser::IsTitle(u"D"));   // part of a listed word is not a word
    EXPECT_TRUE(CNameParser::IsSuffix(u"iv"));
    EXPECT_FALSE(CNameParser::IsSuffix(u"XVI"));
    EXPECT_FALSE(CNameParser::IsSuffix(u"."));
}
