/*
 * Checks the helpers for paths, file names, short texts, item ids, byte order marks, the recycle
 * bin and attached files. Many tests are tables of input and expected output, with the input in
 * the failure message. Those that touch the disk work in temporary folders, and those that expect
 * an error logged capture the log first. Several fill the output with old content beforehand to
 * prove that it is replaced.
 */
#include "support/CapturedAppLog.h"
#include "platform/files/CFile.h"
#include "platform/window/MessageBoxPresenter.h"
#include "core/paths/PathHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

std::string Narrow(const CString& text) { return CStringA(text).GetString(); }

CString Repeat(char16_t c, int count) { return CString(c, count); }

} // namespace

TEST(PathHelpers, AppendPathInsertsOneSeparator)
{
    // One separator stands between the parts whether the path ends with one, the element starts
    // with one, or neither does. An existing backslash counts as a separator. If either part is
    // empty no separator is added, so "/a" plus nothing stays "/a".
    const struct {
        const char16_t* path;
        const char16_t* element;
        const char16_t* expected;
    } cases[] = {
        {u"/a", u"b", u"/a/b"},
        {u"/a/", u"b", u"/a/b"},
        {u"C:\\a\\", u"b", u"C:\\a\\b"},
        {u"/a", u"/b", u"/a/b"},
        {u"", u"b", u"b"},
        {u"/a", u"", u"/a"},
    };
    for (const auto& c : cases) {
        CString path(c.path);
        EXPECT_TRUE(AppendPath(path, c.element));
        EXPECT_EQ(path, CString(c.expected)) << Narrow(CString(c.path)) << " + " << Narrow(CString(c.element));
    }
}

TEST(PathHelpers, AppendPathRefusesResultsReachingTheLimitAndLogsBothParts)
{
    testsupport::CapturedAppLog log;
    // The check adds 3 to both lengths: 263 + 10 + 3 = 276 reaches the limit and is refused, while
    // one character less gives 275 and passes.
    CString path = u"/" + Repeat(u'p', 262); // 263 characters
    CString element = Repeat(u'e', 10);
    CString before = path;
    EXPECT_FALSE(AppendPath(path, element));
    // A refused append leaves the path as it was, so the caller can go on using it.
    EXPECT_EQ(path, before);
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_TRUE(log.Contains(Narrow(before)));
    EXPECT_TRUE(log.Contains(" * eeeeeeeeee"));
    CString fits = u"/" + Repeat(u'p', 261);
    EXPECT_TRUE(AppendPath(fits, element)) << "262 + 10 + 3 stays below 276";
}

TEST(PathHelpers, FilesAndFolders)
{
    // FileExists and DirectoryExists exclude each other: a folder is no file and a file is no
    // folder. An empty path is neither.
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("file.txt"), "x");
    std::filesystem::create_directories(dir.File("folder"));
    EXPECT_TRUE(FileExists(dir.WFile("file.txt")));
    EXPECT_FALSE(FileExists(dir.WFile("folder")));
    EXPECT_FALSE(FileExists(dir.WFile("missing")));
    EXPECT_FALSE(FileExists(CString()));
    EXPECT_TRUE(DirectoryExists(dir.WFile("folder")));
    EXPECT_TRUE(DirectoryExists(dir.WFile("folder/")));
    EXPECT_TRUE(DirectoryExists(dir.WFile("folder") + u"\\")) << "one trailing backslash is dropped too";
    EXPECT_TRUE(DirectoryExists(u"/"));
    EXPECT_FALSE(DirectoryExists(dir.WFile("file.txt")));
    EXPECT_FALSE(DirectoryExists(CString()));
    // A path of 300 characters is answered with false like a missing folder.
    EXPECT_FALSE(DirectoryExists(u"/" + Repeat(u'd', 299)));
}

TEST(PathHelpers, SplitFilePathAcceptsBothSeparators)
{
    // The split comes after the last separator of either kind, once outer spaces are trimmed. The
    // folder keeps its separator, so folder and name joined give the trimmed path again; without a
    // separator the folder is empty.
    const struct {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
    } cases[] = {
        {u" C:\\x/y.txt ", u"C:\\x/", u"y.txt"},
        {u"/home/a\\b.txt", u"/home/a\\", u"b.txt"},
        {u"y.txt", u"", u"y.txt"},
        {u"/folder/", u"/folder/", u""},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        // Old content in both outputs shows that an empty result is really written and not just
        // left out.
        CString folder = u"old", name = u"old";
        SplitFilePath(c.path, folder, name);
        EXPECT_EQ(folder, CString(c.folder)) << Narrow(CString(c.path));
        EXPECT_EQ(name, CString(c.name)) << Narrow(CString(c.path));
    }
}

TEST(PathHelpers, SplitFileExtensionAtTheLastDot)
{
    // The last dot belongs to neither part. "README" and "trailing." therefore both give an empty
    // extension, and a name that starts with its one dot gives an empty base.
    const struct {
        const char16_t* name;
        const char16_t* base;
        const char16_t* extension;
    } cases[] = {
        {u"archive.tar.gz", u"archive.tar", u"gz"},
        {u"README", u"README", u""},
        {u"trailing.", u"trailing", u""},
        {u".hidden", u"", u"hidden"},
    };
    for (const auto& c : cases) {
        CString base, extension;
        SplitFileExtension(c.name, base, extension);
        EXPECT_EQ(base, CString(c.base)) << Narrow(CString(c.name));
        EXPECT_EQ(extension, CString(c.extension)) << Narrow(CString(c.name));
    }
}

TEST(PathHelpers, MakeValidFileName)
{
    // Forbidden characters are dropped, not replaced, and dots are among them, so an extension has
    // to be added after the call. A tab becomes a space while other control characters vanish. The
    // result holds at most 32 UTF-16 units: 31 letters and a two-unit character would make 33, so
    // that character goes whole, whereas 30 letters leave room for it.
    const struct {
        CString text;
        CString expected;
    } cases[] = {
        {u"Meeting: 5/6 *draft*.doc", u"Meeting 56 draftdoc"},
        {u"a&*=\\|[],<>/?.:\"b", u"ab"},
        {u"tab\there\x01\x1f", u"tab here"},
        {Repeat(u'x', 40), Repeat(u'x', 32)},
        // A character outside the basic plane is never cut in half.
        {Repeat(u'x', 31) + u"\U0001F600", Repeat(u'x', 31)},
        {Repeat(u'x', 30) + u"\U0001F600", Repeat(u'x', 30) + u"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeValidFileName(c.text), c.expected) << Narrow(c.text);
}

TEST(PathHelpers, RemoveControlCharactersKeepsTabs)
{
    CString text(u"a\r\nb");
    // The flag decides about line breaks alone: with false, CR and LF stay and the count is 0;
    // with true both go and the count is 2.
    EXPECT_EQ(RemoveControlCharacters(text, false), 0);
    EXPECT_EQ(text, CString(u"a\r\nb"));
    EXPECT_EQ(RemoveControlCharacters(text, true), 2);
    EXPECT_EQ(text, CString(u"ab"));
    CString mixed(u"\x01x\ty\x0b\x0c\x1f\x7f");
    // Of the eight characters, 0x01, 0x0B, 0x0C and 0x1F are removed, which makes 4. The tab
    // stays, and so does 0x7F, which lies above the range that is removed.
    EXPECT_EQ(RemoveControlCharacters(mixed, false), 4);
    EXPECT_EQ(mixed, CString(u"x\ty\x7f"));
}

TEST(PathHelpers, SmallTextHelpers)
{
    {
        testsupport::CapturedAppLog log;
        // The code is handed back unchanged, so a call can wrap a return value. Zero means success
        // and writes nothing to the log.
        EXPECT_EQ(LogErrorCode(0), 0);
        EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(LogErrorCode(E_FAIL), E_FAIL);
        EXPECT_TRUE(log.Contains(" * 0x80004005")) << log.Text();
    }
    EXPECT_EQ(FormatPercent(42), CString(u"42%"));
    EXPECT_EQ(FormatPercent(-5), CString(u"-5%"));
    // Letters after the first of a word are lowered too, so DATE becomes Date.
    EXPECT_EQ(ChangeTextCase(u"birth DATE of child"), CString(u"Birth Date Of Child"));
    EXPECT_EQ(ChangeTextCase(CString()), CString());
    char16_t scripts[kTextScriptsLength];
    // A length of -1 means the text ends at its null. The result 11 counts the 10 characters of
    // "Grek;Latn;" and the closing null; the space in the text adds no script of its own.
    EXPECT_EQ(GetTextScripts(u"Stra\u00dfe \u0394", -1, scripts), 11);
    EXPECT_EQ(CString(scripts), CString(u"Grek;Latn;"));
}

TEST(PathHelpers, SplitCategoryNames)
{
    // Names are split at commas and semicolons, trimmed, and sorted without regard to case, which
    // puts home before Life. Of names that differ in case alone the first spelling is kept. A tab
    // inside a name becomes a space, empty names are dropped, and a name of 70 letters is cut to
    // 63.
    const struct {
        CString text;
        std::vector<CString> names;
    } cases[] = {
        {u"  Work; home ,Work,,Life  ", {u"home", u"Life", u"Work"}},
        {u"Two\tWords;Other", {u"Other", u"Two Words"}},
        {u"Work,work,WORK", {u"Work"}},
        {u" ; , ", {}},
        {u"b," + Repeat(u'a', 70) + u"  ", {Repeat(u'a', 63), u"b"}},
    };
    for (const auto& c : cases) {
        CStringArray names;
        // The old entry must be gone afterwards: the function replaces the array's content and
        // does not add to it.
        names.Add(u"stale");
        SplitCategoryNames(c.text, names);
        EXPECT_EQ(names.Std(), c.names) << Narrow(c.text);
    }
}

TEST(PathHelpers, ItemUidsAreUpperCaseGuids)
{
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        std::string uid = Narrow(GenerateItemUid());
        ASSERT_EQ(uid.size(), 36u);
        // The hyphens part 32 hexadecimal digits into groups of 8, 4, 4, 4 and 12, which makes 36
        // characters without braces.
        for (size_t pos : {8, 13, 18, 23})
            EXPECT_EQ(uid[pos], '-') << uid;
        // Lower-case digits are missing from the allowed set, so this checks the letter case as
        // well.
        EXPECT_EQ(uid.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << uid;
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(PathHelpers, DetectFileEncodingReadsTheByteOrderMark)
{
    testsupport::TempDir dir;
    // After a mark the file stands behind it, at 2 or 3, so the caller can read the text at once.
    // Without a complete mark the position is back at 0 and no byte is lost, even when two of the
    // three UTF-8 bytes matched.
    const struct {
        std::string bytes;
        int encoding;
        ULONGLONG position;
    } cases[] = {
        {"\xFF\xFEx\0", kEncodingUtf16LE, 2},
        {"\xFE\xFF\0x", kEncodingUtf16BE, 2},
        {"\xEF\xBB\xBFtext", kEncodingUtf8, 3},
        {"\xEF\xBB", kEncodingNone, 0},
        {"\xEF\xBBXtext", kEncodingNone, 0},
        {"plain", kEncodingNone, 0},
        {"p", kEncodingNone, 0},
        {"", kEncodingNone, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        // The index is raised here, so messages count from 1: the case stored in f0 is reported as
        // 1.
        std::string path = dir.File("f" + std::to_string(index++));
        testsupport::WriteFileBytes(path, c.bytes);
        CFile file(CString(path.c_str()), CFile::modeRead | CFile::typeBinary);
        EXPECT_EQ(DetectFileEncoding(&file), c.encoding) << index;
        EXPECT_EQ(file.GetPosition(), c.position) << index;
    }
    EXPECT_EQ(DetectFileEncoding(nullptr), kEncodingNone);
}

TEST(PathHelpers, DeleteToRecycleBin)
{
    // The recycle bin is looked up below the home folder, so this must stand before the deletion;
    // the file is then expected in the Trash folder of the temporary home.
    testsupport::TempHome home;
    testsupport::TempDir work;
    testsupport::WriteFileBytes(work.File("old.ics"), "BEGIN:VCALENDAR");
    EXPECT_EQ(DeleteToRecycleBin(work.WFile("old.ics")), 0);
    EXPECT_FALSE(std::filesystem::exists(work.File("old.ics")));
    EXPECT_TRUE(std::filesystem::exists(home.Dir().File(".local/share/Trash/files/old.ics")));

    testsupport::CapturedAppLog log;
    EXPECT_EQ(DeleteToRecycleBin(work.WFile("missing")), int(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(log.Contains("0x00000002"));
    // A path of 261 characters is refused with -1, which differs from the system error codes such
    // as the 2 for a missing file above.
    EXPECT_EQ(DeleteToRecycleBin(u"/" + Repeat(u'x', 260)), -1);
}

TEST(PathHelpers, VerifyAttachedFilesStopsAtTheFirstBadFile)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.File("ok.txt"), "x");
    // Declared before the scope object that refers to it, so it is destroyed after it. It records
    // message boxes instead of showing them.
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scoped(presenter);
    auto record = [](int first, int state, const CString& path) { return AttachedFileCheck{first, state, path}; };

    // Of these records just the first has its file looked up. State 1, or a first number of 7,
    // lets a record pass although its file does not exist. An empty list passes too.
    CArray<AttachedFileCheck> good;
    good.Add(record(0, 4, dir.WFile("ok.txt")));
    good.Add(record(0, 1, dir.WFile("not-read-by-the-save")));
    good.Add(record(7, 4, dir.WFile("skipped-with-a-log-line")));
    EXPECT_TRUE(VerifyAttachedFiles(nullptr, good));
    EXPECT_TRUE(VerifyAttachedFiles(nullptr, CArray<AttachedFileCheck>()));

    CArray<AttachedFileCheck> bad;
    bad.Add(record(0, 4, dir.WFile("missing-one")));
    bad.Add(record(0, 4, dir.WFile("missing-two")));
    EXPECT_FALSE(VerifyAttachedFiles(nullptr, bad));
    // Two files are missing but one box appears, naming the first: checking ends there, and the
    // user is not asked about the rest.
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Boxes()[0].text, CString(u"The file does not exist.\n\n") + dir.WFile("missing-one"));
}
