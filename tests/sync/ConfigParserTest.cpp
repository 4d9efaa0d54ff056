// CConfigParser on real files: entries, the lines that are not entries, and rewriting in place.
#include "sync/CConfigParser.h"
#include "sync/SyncLogCapture.h"
#include "core/text/StringConversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes small alias files into a temporary directory, loads them through CConfigParser and checks
// lookups, changes, encodings and failures. The text below serves the lookup test and the rewrite
// test, and mixes plain entries with a comment, a section, a blank line, a key with a blank, a key
// starting with a digit and one key twice in different case. The rewrite test saves over the
// loaded file and compares the result byte for byte. Lookups and changes follow different rules: a
// key that GetValue refuses can still be replaced by SetValue.
const std::string kAliases = "# Your database aliases\n"
                             "[section]\n"
                             "\n"
                             "  employee =  /data/employee.fdb  \n"
                             "Main Db = /data/main.fdb\n"
                             "qrvn=/data/qrvn.fdb\n"
                             "QRVN = /data/second.fdb\n"
                             "1st = /data/digit.fdb\n";

// The file name is fixed, so a second call with the same directory replaces the earlier file. The
// load is checked with EXPECT because a fatal ASSERT cannot be used in a function that returns a
// value.
CConfigParser Loaded(const testsupport::TempDir& dir, const std::string& text)
{
    testsupport::WriteFileBytes(dir.File("aliases.conf"), text);
    CConfigParser parser;
    EXPECT_TRUE(parser.Load(dir.WFile("aliases.conf")));
    return parser;
}

} // namespace

TEST(ConfigParser, EntriesAreTrimmedAndFoundWithoutRegardToCase)
{
    testsupport::TempDir dir;
    CConfigParser parser = Loaded(dir, kAliases);
    const struct {
        const char16_t* key;
        bool found;
        const char16_t* value;
    } cases[] = {
        {u"employee", true, u"/data/employee.fdb"},
        {u"EMPLOYEE", true, u"/data/employee.fdb"},
        {u"qrvn", true, u"/data/qrvn.fdb"},       // the first of two entries
        {u"Main Db", false, u""},                 // a key with a blank is never looked up
        {u"1st", false, u""},                     // not an entry: it does not start with a letter
        {u"# Your database aliases", false, u""}, // nor does a comment
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a GetValue that left the flag alone
        // would fail the check.
        bool found = !c.found;
        EXPECT_EQ(parser.GetValue(c.key, found), CString(c.value)) << WideToUtf8Std(c.key);
        EXPECT_EQ(found, c.found) << WideToUtf8Std(c.key);
    }
    // The search by value trims its argument and ignores case. The next path is in the file, but
    // under a key with a blank, so no key is returned for it.
    EXPECT_EQ(parser.GetKeyByValue(u"  /DATA/EMPLOYEE.FDB "), CString(u"employee"));
    EXPECT_EQ(parser.GetKeyByValue(u"/data/main.fdb"), CString());
    EXPECT_EQ(parser.GetKeyByValue(u"   "), CString());
}

TEST(ConfigParser, ARewriteKeepsCommentsSectionsAndBlankLines)
{
    testsupport::TempDir dir;
    CConfigParser parser = Loaded(dir, kAliases);
    parser.SetValue(u"QRVN", u"/new/qrvn.fdb");   // replaces the first entry of the key only
    parser.SetValue(u"Main Db", u"/new/main.fdb"); // changes see keys with blanks
    parser.SetValue(u"added", u"/new/added.fdb");
    parser.RemoveKey(u"EMPLOYEE");
    ASSERT_TRUE(parser.Save(dir.WFile("aliases.conf")));
    // A changed entry is written as key=value without blanks and in the spelling of the call, so
    // "qrvn=" becomes "QRVN=". Untouched lines keep their blanks, and the new key goes to the end.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("aliases.conf")), "# Your database aliases\n"
                                                                    "[section]\n"
                                                                    "\n"
                                                                    "Main Db=/new/main.fdb\n"
                                                                    "QRVN=/new/qrvn.fdb\n"
                                                                    "QRVN = /data/second.fdb\n"
                                                                    "1st = /data/digit.fdb\n"
                                                                    "added=/new/added.fdb\n");
    // Eight lines were saved. Five remain once both QRVN entries and the added one are gone, while
    // the empty value takes no line with it.
    parser.RemoveKey(u"qrvn");
    parser.RemoveValue(u"/NEW/ADDED.FDB");
    parser.RemoveValue(u"");
    EXPECT_EQ(parser.GetLines().size(), 5u);
}

TEST(ConfigParser, LongLinesByteOrderMarksAndALastLineWithoutEnd)
{
    testsupport::TempDir dir;
    const std::string value(600, 'v');
    // The mark must not become part of the first key, nor the carriage return part of its value,
    // or neither comparison below would hold.
    CConfigParser parser = Loaded(dir, "\xEF\xBB\xBFkey=" + value + "\r\nlast = \xC3\xA9t\xC3\xA9");
    bool found = false;
    EXPECT_EQ(WideToUtf8Std(parser.GetValue(u"key", found)), value);
    EXPECT_EQ(parser.GetValue(u"last", found), CString(u"\u00E9t\u00E9"));
    EXPECT_EQ(parser.GetLines().size(), 2u);

    // UTF-16 with its mark, as an editor may leave the file.
    parser = Loaded(dir, std::string("\xFF\xFEk\0=\0v\0\n\0", 10));
    // The length of 10 counts the two mark bytes and four characters of two bytes each; without it
    // the string would end at the first zero byte.
    EXPECT_EQ(parser.GetValue(u"k", found), CString(u"v"));
}

TEST(ConfigParser, AFileThatCannotBeOpenedIsLoggedAndAnsweredFalse)
{
    testsupport::TempDir dir;
    synctest::SyncLogCapture log;
    CConfigParser parser;
    EXPECT_FALSE(parser.Load(dir.WFile("missing.conf")));
    EXPECT_TRUE(log.Contains("Cannot open file " + dir.File("missing.conf"))) << log.Text();
    EXPECT_TRUE(log.Contains("[ConfigParser:")) << log.Text();
    parser.SetValue(u"a", u"b");
    // The parser holds an entry by now, so the false answer comes from the folder that does not
    // exist.
    EXPECT_FALSE(parser.Save(dir.WFile("no/such/folder/a.conf")));
}
