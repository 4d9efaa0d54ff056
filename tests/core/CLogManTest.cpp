/*
 * Checks the log writer against real files, mostly byte for byte: line layout, opening and
 * appending, rotation into numbered copies, the mirror file, write errors and use from several
 * threads. The fixture fixes time zone and clock before a test body runs and hands it a fresh
 * folder and a CLogMan that is not open yet. A typical test opens the log on x.log, writes through
 * WriteLine or WriteRawLine and reads the file back with Content, often while the log is still
 * open, so lines must reach the file without a Close. The formatter test at the end needs no
 * fixture, because those helpers work without an open log.
 */
#include "core/log/CLogMan.h"

#include "platform/dates/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

using testsupport::ReadFileBytes;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// 2026-03-05 09:07:03.045 UTC in 100-ns ticks since 1601.
int64_t FixedTicks()
{
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    // Months count from 0 in std::tm, so 2 is March; the day of the month counts from 1.
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 7;
    tm.tm_sec = 3;
    // timegm reads the fields as UTC whatever TZ says. Seconds become ticks by the factor
    // 10,000,000, and 45 * 10,000 ticks add the 45 ms that show up as ".045" once milliseconds are
    // switched on.
    return platform::kFileTimeUnixEpoch + int64_t(timegm(&tm)) * 10000000 + 45 * 10000;
}

// Every test runs in UTC at a fixed instant, so lines can be compared byte for byte.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_tz has already set TZ when the fixture was constructed; tzset makes the C library take
        // it over before the first line is formatted.
        tzset();
        platform::SetTestClock([] { return FixedTicks(); });
        path = dir.File("x.log");
    }
    void TearDown() override
    {
        platform::SetTestClock({});
        // The override has to end before tzset runs, otherwise the C library would read the test's
        // zone again and keep it for whatever runs next in this process.
        m_tz.reset();
        tzset();
    }
    std::string Content() const { return ReadFileBytes(path); }
    static std::string Blanks(int n) { return std::string(size_t(n), ' '); }

    // Held by pointer so that TearDown can end it at a chosen moment instead of waiting for the
    // fixture's destructor.
    std::unique_ptr<ScopedEnv> m_tz = std::make_unique<ScopedEnv>("TZ", "UTC");
    TempDir dir;
    std::string path;
    // Declared after dir and therefore destroyed before it, so the log is gone before its folder
    // is.
    CLogMan log;
};

// The stamp has 17 characters. With the four of "[-] " in front, the text part starts at column
// 21, which is where the Blanks(21) of continuation lines comes from.
constexpr const char* kStamp = "26-03-05 09:07:03";

TEST_F(LogFile, LineLayoutAndSourcePositionColumn)
{
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    const std::string prefix = std::string("[-] ") + kStamp;
    const std::string text127(127, 'a');
    const std::string text128(128, 'b');
    // 20 UTF-16 units but 40 UTF-8 bytes: the column counts units.
    const std::u16string accented(20, u'\u00e9');
    // The source position starts at column 152. Prefix (21) and marker (3) take 24, so 20
    // characters of text need 108 blanks. 127 characters end at 151 and leave room for exactly one
    // blank; 128 reach 152, and " - " separates text and position instead. Level 4 has no marker,
    // so its padding is counted from 21. Both slash styles are cut from the source path.
    struct Case {
        CString text;
        int level;
        const char* source;
        std::string expected;
    } cases[] = {
        {u"twenty characters ok", 0, "/home/dev/src/core/Thing.cpp",
         prefix + " - twenty characters ok" + Blanks(152 - 24 - 20) + "[Thing.cpp:77]\r\n"},
        {CString(accented), 1, "C:\\build\\src\\Win.cpp",
         prefix + " . " + CStringA(CString(accented)).GetString() + Blanks(108) + "[Win.cpp:77]\r\n"},
        {CString(text127.c_str()), 2, "Plain.cpp", prefix + " W " + text127 + " [Plain.cpp:77]\r\n"},
        {CString(text128.c_str()), 3, "Plain.cpp", prefix + " * " + text128 + " - [Plain.cpp:77]\r\n"},
        {u"no marker", 4, "a/b.cpp", prefix + "no marker" + Blanks(152 - 21 - 9) + "[b.cpp:77]\r\n"},
    };
    std::string expected;
    // All cases go into one open file, so the expected text grows along with it and is compared
    // once at the end.
    for (const auto& c : cases) {
        log.WriteLine(c.text, c.level, c.source, 77);
        expected += c.expected;
    }
    EXPECT_EQ(Content(), expected);
}

TEST_F(LogFile, MultiLineTextIsNormalisedAndIndented)
{
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    // "\r\n", a lone "\r" and "\n" all count as line ends, and those at the end of the text are
    // dropped. The position stands on the first line only: 24 columns plus "a" make 25, and 127
    // blanks lead to 152.
    log.WriteLine(u"a\r\nb\rc\n\n", 2, "f.cpp", 9);
    log.WriteLine(u"first\n\n\nsecond", 0, "f.cpp", 9, FALSE, TRUE);
    // The fifth argument leaves out the source position. The sixth decides about the closing line
    // end: with FALSE the entry stops right after "only", and the "\n" in the text does not bring
    // one back.
    log.WriteLine(u"only\n", 0, "f.cpp", 9, FALSE, FALSE);
    const std::string indentW = Blanks(21) + " W ";
    const std::string indent0 = Blanks(21) + " - ";
    std::string expected = std::string("[-] ") + kStamp + " W a" + Blanks(127) + "[f.cpp:9]" + "\r\n" + indentW + "b" +
                           "\r\n" + indentW + "c" + "\r\n";
    // One pass over "\n\n" leaves one empty line of three line feeds.
    expected += std::string("[-] ") + kStamp + " - first\r\n" + indent0 + "\r\n" + indent0 + "second\r\n";
    expected += std::string("[-] ") + kStamp + " - only";
    EXPECT_EQ(Content(), expected);
}

TEST_F(LogFile, MillisecondsAndThreadLetters)
{
    // The letter given here belongs to the opening thread. Another thread is shown as '*' until it
    // registers a letter of its own, and again after it unregisters.
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), 'h', FALSE, 0), S_OK);
    log.m_milliseconds = 1;
    log.WriteLine(u"mine", 0, "f.cpp", 1, FALSE);
    // Each thread is joined before the next one starts, which fixes the order of the lines in the
    // file.
    std::thread([&] { log.WriteLine(u"stranger", 0, "f.cpp", 1, FALSE); }).join();
    std::thread([&] {
        log.RegisterThreadLetter('s');
        log.WriteLine(u"sync", 0, "f.cpp", 1, FALSE);
        log.UnregisterThreadLetter();
        log.WriteLine(u"gone", 0, "f.cpp", 1, FALSE);
    }).join();
    const std::string stamp = std::string(kStamp) + ".045";
    EXPECT_EQ(Content(), "[h] " + stamp + " - mine\r\n[*] " + stamp + " - stranger\r\n[s] " + stamp + " - sync\r\n[*] " +
                             stamp + " - gone\r\n");
}

TEST_F(LogFile, LogErrorFormatsTheCodeAndReturnsIt)
{
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    // Code 0 with neither text nor detail is no event at all: nothing is written, even at level 3.
    EXPECT_EQ(log.LogError(0, CString(), CString(), 3, "f.cpp", 1), 0);
    EXPECT_EQ(Content(), "");
    // With a text, code 0 is logged as ten zeros, as wide as "0x" plus eight digits, so the
    // messages stay aligned.
    EXPECT_EQ(log.LogError(0, u"nothing wrong", CString(), 0, "f.cpp", 1, FALSE), 0);
    const HRESULT code = static_cast<HRESULT>(0x80040503);
    // The detail starts on a line of its own below the message, and each of its lines gets the
    // continuation indent and the marker of the level.
    EXPECT_EQ(log.LogError(code, u"Cannot save", u"detail one\ndetail two", 3, "f.cpp", 1, FALSE), code);
    const std::string indent = Blanks(21) + " * ";
    EXPECT_EQ(Content(), std::string("[-] ") + kStamp + " - 0000000000 nothing wrong\r\n" + "[-] " + kStamp +
                             " * 0x80040503 Cannot save\r\n" + indent + "detail one\r\n" + indent + "detail two\r\n");
}

TEST_F(LogFile, WriteRawLineAndAppendSeparatesSessions)
{
    WriteFileBytes(path, "old\r\n");
    // Opening for append writes two line ends first, to set the new session apart from the old
    // one. The raw line then gets a line end but no stamp, letter or marker.
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', TRUE, 0), S_OK);
    log.WriteRawLine("GET / HTTP/1.1");
    EXPECT_EQ(Content(), "old\r\n\r\n\r\nGET / HTTP/1.1\r\n");
    log.Close();
    // Without the append flag the old content is cut off and no separator is written, so the file
    // is empty.
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    EXPECT_EQ(Content(), "");
}

// The lines just before a crash are what a log is read for: each line is in the file as soon as it is
// written, also when the process then dies without closing or flushing anything.
TEST_F(LogFile, ALineWrittenJustBeforeTheProcessDiesIsInTheFile)
{
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.Close();
    // The child builds its own CLogMan after the fork; the inherited one was closed beforehand, so
    // no open log is shared between the two processes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CLogMan dying;
        if (dying.OpenLogFile(CString(path.c_str()), '-', TRUE, 0) != S_OK)
            ::_exit(2);
        dying.WriteLine(u"last words", 0, "f.cpp", 7);
        dying.WriteRawLine("raw last words");
        ::abort();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells the intended death by abort from the _exit(2) of a child that could not open the log.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_NE(Content().find("last words"), std::string::npos) << Content();
    EXPECT_NE(Content().find("raw last words\r\n"), std::string::npos) << Content();
}

TEST_F(LogFile, ClosedInstanceAndEmptyPathWriteNothing)
{
    // An empty path gives 1 (S_FALSE), which SUCCEEDED accepts although no file is open; IsOpen
    // tells the difference.
    EXPECT_EQ(log.OpenLogFile(CString(), '-', TRUE, 3), 1);
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine(u"lost", 0, "f.cpp", 1);
    log.WriteRawLine("lost");
    log.Flush();
    // Writing to a closed log is ignored without being recorded as an error, so the same instance
    // can still be opened and used afterwards.
    EXPECT_EQ(log.GetWriteError(), 0);

    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.Close();
    log.WriteLine(u"after close", 0, "f.cpp", 1);
    EXPECT_EQ(Content(), "");
}

TEST_F(LogFile, OpenFailuresReturnSystemErrors)
{
    // A missing folder is reported as "file not found" too, and the folder is not created.
    EXPECT_EQ(log.OpenLogFile(CString(dir.File("missing/x.log").c_str()), '-', TRUE, 3),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // A folder cannot be opened as a file; the retry after rotating fails the same way.
    std::filesystem::create_directory(dir.File("folder.log"));
    EXPECT_EQ(log.OpenLogFile(CString(dir.File("folder.log").c_str()), '-', TRUE, 3), E_ACCESSDENIED);
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(LogFile, RotationShiftsNumberedCopies)
{
    // Two naming schemes: with an extension the number goes in front of it (x.1.log), without one
    // it is put straight behind the name (errors1).
    struct Case {
        const char* name;
        std::vector<const char*> before; // names of the copies 1..3 in the naming scheme
    } cases[] = {
        {"x.log", {"x.1.log", "x.2.log", "x.3.log"}},
        {"errors", {"errors1", "errors2", "errors3"}},
    };
    for (const auto& c : cases) {
        TempDir d;
        // A dot in a folder name is not an extension.
        std::filesystem::create_directory(d.File("dir.d"));
        auto file = [&](const std::string& n) { return d.File("dir.d/" + n); };
        WriteFileBytes(file(c.name), "current");
        for (int k = 0; k < 3; ++k)
            WriteFileBytes(file(c.before[size_t(k)]), "copy" + std::to_string(k + 1));
        // With three copies allowed, the old copy 3 is dropped, 2 becomes 3, 1 becomes 2 and the
        // current file becomes 1. Three files are left in the folder, and none carries the current
        // name until the log is opened again.
        log.RotateFiles(CString(file(c.name).c_str()), 3);
        EXPECT_FALSE(std::filesystem::exists(file(c.name))) << c.name;
        EXPECT_EQ(ReadFileBytes(file(c.before[0])), "current") << c.name;
        EXPECT_EQ(ReadFileBytes(file(c.before[1])), "copy1") << c.name;
        EXPECT_EQ(ReadFileBytes(file(c.before[2])), "copy2") << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.File("dir.d")), {}), 3) << c.name;
    }
}

TEST_F(LogFile, RotationKeepsGoingOverGapsAndIgnoresPathsWithoutFolder)
{
    WriteFileBytes(path, "current");
    WriteFileBytes(dir.File("x.2.log"), "copy2");
    // Copy 1 is missing here. Copy 2 still moves to 3 and the current file to 1, so the gap shifts
    // along and number 2 ends up free.
    log.RotateFiles(CString(path.c_str()), 3);
    EXPECT_EQ(ReadFileBytes(dir.File("x.1.log")), "current");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.2.log")));
    EXPECT_EQ(ReadFileBytes(dir.File("x.3.log")), "copy2");

    log.RotateFiles(u"relative.log", 3); // no folder: nothing happens (and nothing throws)
}

TEST_F(LogFile, OpeningALargeFileRotatesIt)
{
    // One byte over the limit is the smallest size that rotates; a file of exactly kRotateSize
    // stays.
    const std::string big(CLogMan::kRotateSize + 1, 'x');
    WriteFileBytes(path, big);
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', TRUE, 3), S_OK);
    log.WriteLine(u"fresh", 0, "f.cpp", 1, FALSE);
    EXPECT_EQ(ReadFileBytes(dir.File("x.1.log")), big);
    // The new file starts with the session separator as well, so even an empty file gets it when
    // opened for append.
    EXPECT_EQ(Content(), std::string("\r\n\r\n[-] ") + kStamp + " - fresh\r\n");

    // At the limit itself, or with rotation off, the file is only appended to.
    log.Close();
    const std::string limit(CLogMan::kRotateSize, 'y');
    WriteFileBytes(path, limit);
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', TRUE, 3), S_OK);
    log.Close();
    WriteFileBytes(dir.File("other.log"), big);
    ASSERT_EQ(log.OpenLogFile(CString(dir.File("other.log").c_str()), '-', TRUE, 0), S_OK);
    log.Close();
    // Had the file at the limit been rotated, the big one would have moved on from x.1.log to this
    // name.
    EXPECT_EQ(ReadFileBytes(dir.File("x.2.log")), "");
    EXPECT_EQ(Content(), limit + "\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("other.1.log")));
}

TEST_F(LogFile, AFileHeldOpenElsewhereIsNotRotated)
{
    const std::string big(CLogMan::kRotateSize + 10, 'x');
    WriteFileBytes(path, big);
    CFile other;
    // shareDenyNone allows the log to open the same file next to this handle. Rotation is skipped
    // all the same, and the log goes on in the file although it is over the limit.
    ASSERT_TRUE(other.Open(CString(path.c_str()), CFile::modeWrite | CFile::shareDenyNone));
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', TRUE, 3), S_OK);
    log.WriteLine(u"appended", 0, "f.cpp", 1, FALSE);
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.1.log")));
    EXPECT_EQ(Content(), big + "\r\n\r\n[-] " + kStamp + " - appended\r\n");
}

TEST_F(LogFile, OpenOrRotateRotatesAGrownLog)
{
    const CString wpath(path.c_str());
    // The result says whether a rotation took place, not whether the log is open: a first open
    // gives FALSE just like a file that is still small.
    EXPECT_FALSE(log.OpenOrRotate(wpath, 3));
    ASSERT_TRUE(log.IsOpen());
    EXPECT_FALSE(log.OpenOrRotate(wpath, 3)); // small: stays open as it is
    const std::string before = Content();
    // The raw line alone has the size of the limit; with its line end and what the file already
    // holds, it is past it.
    log.WriteRawLine(std::string(CLogMan::kRotateSize, 'z').c_str());
    EXPECT_TRUE(log.OpenOrRotate(wpath, 3));
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(ReadFileBytes(dir.File("x.1.log")).substr(0, before.size()), before);
    const std::string now = Content();
    EXPECT_NE(now.find("[-] "), std::string::npos);
    // The bound shows that the big raw line went away with the rotated copy, while the new file
    // already holds a stamped line.
    EXPECT_LT(now.size(), size_t(1000));
    log.WriteLine(u"after", 0, "f.cpp", 1, FALSE);
    EXPECT_NE(Content().find(" - after\r\n"), std::string::npos);
}

// A second start in one process on another account (a new home) logs into the new account's file, not
// on into the first one's.
TEST_F(LogFile, OpenOrRotateAtAnotherPathMovesTheLogThere)
{
    EXPECT_FALSE(log.OpenOrRotate(CString(path.c_str()), 3));
    log.WriteLine(u"first account", 0, "f.cpp", 1, FALSE);
    const std::string other = dir.File("other.log");
    EXPECT_FALSE(log.OpenOrRotate(CString(other.c_str()), 3));
    EXPECT_EQ(log.GetFilePath(), CString(other.c_str()));
    log.WriteLine(u"second account", 0, "f.cpp", 1, FALSE);
    EXPECT_NE(ReadFileBytes(other).find(" - second account\r\n"), std::string::npos);
    EXPECT_EQ(Content().find("second account"), std::string::npos);
    EXPECT_NE(Content().find(" - first account\r\n"), std::string::npos);
}

TEST_F(LogFile, OpenOrRotateFallsBackToATemporaryFile)
{
    TempDir tmp;
    // Points the temporary folder at one of this test's own, so the fallback file can be found and
    // goes away with it.
    ScopedEnv tmpdir("TMPDIR", tmp.Path());
    const std::string wanted = dir.File("missing/x.log");
    EXPECT_FALSE(log.OpenOrRotate(CString(wanted.c_str()), 3));
    ASSERT_TRUE(log.IsOpen());
    // GetFilePath names the file really in use, not the one asked for.
    const std::string fallback = CStringA(log.GetFilePath()).GetString();
    EXPECT_EQ(std::filesystem::path(fallback).parent_path(), std::filesystem::path(tmp.Path()));
    EXPECT_EQ(std::filesystem::path(fallback).filename().string().rfind("qrvn_log_tmp", 0), 0u);
    const std::string text = ReadFileBytes(fallback);
    // The fallback file explains itself: the error code, the path that failed and the path used
    // instead are all in it.
    EXPECT_NE(text.find(" * 0x80070002 Log file cannot be opened"), std::string::npos) << text;
    EXPECT_NE(text.find(" * 0x80070002 " + wanted), std::string::npos) << text;
    EXPECT_NE(text.find(" - Log file in use instead: " + fallback), std::string::npos) << text;
    // log belongs to the fixture and outlives tmp, so it has to let go of the file before the
    // folder is removed.
    log.Close();
}

TEST_F(LogFile, MirrorReceivesLinesWhileEchoing)
{
    const std::string mirrorPath = dir.File("sync.log");
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    // An empty path is no open and is not counted; the count of 2 further down comes from the two
    // real opens.
    EXPECT_EQ(log.OpenMirrorFile(CString(), 0), 1);
    ASSERT_EQ(log.OpenMirrorFile(CString(mirrorPath.c_str()), 3), S_OK);
    EXPECT_EQ(ReadFileBytes(mirrorPath), "\r\n\r\n");
    log.WriteLine(u"not echoed", 0, "f.cpp", 1, FALSE);
    // An open mirror gets nothing by itself. Lines are copied to it while this count is above
    // zero, and they still go to the main log.
    log.m_mirrorEchoCount = 1;
    log.WriteLine(u"echoed", 0, "f.cpp", 1, FALSE);
    log.WriteRawLine("raw");
    log.m_mirrorEchoCount = 0;
    const std::string echoed = std::string("[-] ") + kStamp + " - echoed\r\nraw\r\n";
    EXPECT_EQ(ReadFileBytes(mirrorPath), "\r\n\r\n" + echoed);
    EXPECT_NE(Content().find(echoed), std::string::npos);

    // Opens nest; only the last close closes the file, and extra closes do not unbalance the count.
    EXPECT_EQ(log.OpenMirrorFile(CString(mirrorPath.c_str()), 3), S_OK);
    EXPECT_EQ(log.GetMirrorOpenCount(), 2);
    log.CloseMirrorFile();
    EXPECT_NE(log.GetMirrorHandle(), INVALID_HANDLE_VALUE);
    log.CloseMirrorFile();
    EXPECT_EQ(log.GetMirrorHandle(), INVALID_HANDLE_VALUE);
    log.CloseMirrorFile();
    EXPECT_EQ(log.GetMirrorOpenCount(), 0);
}

TEST_F(LogFile, OpenOrRotateMirrorRotatesAGrownMirror)
{
    const std::string mirrorPath = dir.File("sync.log");
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.OpenOrRotateMirror(CString(mirrorPath.c_str()), 3);
    ASSERT_EQ(log.GetMirrorOpenCount(), 1);
    // Needed for the big line to reach the mirror at all. With its line end it is at least
    // kRotateSize + 2 bytes, enough to rotate on the next call.
    log.m_mirrorEchoCount = 1;
    log.WriteRawLine(std::string(CLogMan::kRotateSize, 'm').c_str());
    log.OpenOrRotateMirror(CString(mirrorPath.c_str()), 3);
    // Rotation swaps the file under the open mirror without counting as another open, so one
    // CloseMirrorFile is still enough.
    EXPECT_EQ(log.GetMirrorOpenCount(), 1);
    EXPECT_GT(ReadFileBytes(dir.File("sync.1.log")).size(), size_t(CLogMan::kRotateSize));
    EXPECT_NE(ReadFileBytes(mirrorPath).find("Mirror log rotated"), std::string::npos);
    log.CloseMirrorFile();
}

TEST_F(LogFile, AWriteErrorSilencesTheInstance)
{
    const std::string mirrorPath = dir.File("mirror.log");
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    ASSERT_EQ(log.OpenMirrorFile(CString(mirrorPath.c_str()), 0), S_OK);
    log.m_mirrorEchoCount = 1;
    // The device accepts the open but fails every write with "disk full".
    ASSERT_EQ(log.OpenLogFile(u"/dev/full", '-', TRUE, 0), S_OK);
    EXPECT_EQ(log.GetWriteError(), int(CFileException::diskFull));
    log.WriteLine(u"never written", 0, "f.cpp", 1);
    log.WriteRawLine("never written");
    log.Flush();
    EXPECT_EQ(log.GetWriteError(), int(CFileException::diskFull));
    // The mirror sits on a healthy file, but after the error it gets nothing either; what is left
    // is the separator from its own opening.
    EXPECT_EQ(ReadFileBytes(mirrorPath), "\r\n\r\n");
    // Silent for good, even on a file that could be written.
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.WriteLine(u"still silent", 0, "f.cpp", 1);
    EXPECT_EQ(Content(), "");
}

TEST_F(LogFile, ConcurrentEntriesNeverInterleave)
{
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.m_flushEachLine = 0;
    constexpr int kThreads = 6, kEntries = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEntries; ++i) {
                CString text;
                // Each entry has two lines, so another thread's output slipping in between would
                // break the pairs read back below.
                text.Format(u"T%d #%d\nsecond of T%d #%d", t, i, t, i);
                log.WriteLine(text, 1, "f.cpp", 1, FALSE);
            }
        });
    for (auto& th : threads)
        th.join();

    // Read while the log is open and flushing per line is off: all 6 * 300 = 1800 entries have to
    // be in the file even so.
    std::istringstream in(Content());
    std::string first, second;
    std::vector<int> next(kThreads, 0);
    const std::string head = std::string("[*] ") + kStamp + " . ";
    const std::string indent = Blanks(21) + " . ";
    int entries = 0;
    while (std::getline(in, first) && std::getline(in, second)) {
        ASSERT_EQ(first.rfind(head, 0), 0u) << first;
        // Skips the 'T' after the head and reads one digit, so kThreads must not go above 10.
        int t = first[head.size() + 1] - '0';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Each thread has its own counter, which also proves that a thread's entries keep their
        // order. getline removes the "\n", so the "\r" stays in the comparison.
        const std::string tag = "T" + std::to_string(t) + " #" + std::to_string(next[size_t(t)]++);
        ASSERT_EQ(first, head + tag + "\r");
        ASSERT_EQ(second, indent + "second of " + tag + "\r");
        ++entries;
    }
    EXPECT_EQ(entries, kThreads * kEntries);
}

TEST_F(LogFile, ThreadLettersChangeWhileOtherThreadsWrite)
{
    // Letters come and go on some threads while others write; the map is only touched under the
    // log's lock, so every line carries the letter its thread had at that moment.
    ASSERT_EQ(log.OpenLogFile(CString(path.c_str()), '-', FALSE, 0), S_OK);
    log.m_flushEachLine = 0;
    constexpr int kThreads = 4, kRounds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                CString text;
                log.RegisterThreadLetter(char('a' + t));
                text.Format(u"T%d in", t);
                log.WriteLine(text, 0, "f.cpp", 1, FALSE);
                log.UnregisterThreadLetter();
                text.Format(u"T%d out", t);
                log.WriteLine(text, 0, "f.cpp", 1, FALSE);
            }
        });
    for (auto& th : threads)
        th.join();

    std::istringstream in(Content());
    std::string line;
    int lines = 0;
    const std::string middle = std::string("] ") + kStamp + " - T";
    while (std::getline(in, line)) {
        // Makes sure the thread digit exists before it is indexed; the substr behind it may then
        // be empty but stays in range.
        ASSERT_GT(line.size(), 2 + middle.size()) << line;
        ASSERT_EQ(line.compare(2, middle.size(), middle), 0) << line;
        const int t = line[2 + middle.size()] - '0';
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        const std::string word = line.substr(2 + middle.size() + 1);
        ASSERT_TRUE(word == " in\r" || word == " out\r") << line;
        // Thread 2, for example, must show 'c' on its "in" line and '*' on its "out" line.
        const char expected = word == " in\r" ? char('a' + t) : '*';
        EXPECT_EQ(line[1], expected) << line;
        ++lines;
    }
    EXPECT_EQ(lines, kThreads * kRounds * 2);
}

TEST_F(LogFile, AttachedHandleIsACopy)
{
    CFile owner;
    ASSERT_TRUE(owner.Open(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone));
    ASSERT_EQ(log.AttachHandle(owner.m_hFile, 's'), S_OK);
    log.WriteLine(u"from the module", 0, "f.cpp", 1, FALSE);
    log.Close();
    // Moves to the end first, so that the owner's text lands behind the log's line and does not
    // overwrite it.
    owner.SeekToEnd();
    owner.Write("owner\r\n", 7); // still open after the module closed its copy
    owner.Close();
    EXPECT_EQ(Content(), std::string("[s] ") + kStamp + " - from the module\r\nowner\r\n");
}

TEST(LogFormatters, HexSourcePositionAndItemTexts)
{
    EXPECT_EQ(FormatHex32(0), u"0x00000000");
    // Zero-padded to the full width with lowercase digits: 8 for 32 bits, 16 for 64, so
    // 0x1234ABCD00FF gets four leading zeros.
    EXPECT_EQ(FormatHex32(0x1A), u"0x0000001a");
    EXPECT_EQ(FormatHex32(0x80040503u), u"0x80040503");
    EXPECT_EQ(FormatHex64(0), u"0x0000000000000000");
    EXPECT_EQ(FormatHex64(0x1234ABCD00FFull), u"0x00001234abcd00ff");

    EXPECT_EQ(FormatSourceLocation("/a/b/File.cpp", 12), CString(u"[File.cpp:12]"));
    EXPECT_EQ(FormatSourceLocation("C:\\a\\b\\File.cpp", 3), CString(u"[File.cpp:3]"));
    EXPECT_EQ(FormatSourceLocation("File.cpp", 0), CString(u"[File.cpp:0]"));

    CLogMan log;
    // An item's text is handed out when both m_includeItemTexts and m_flushEachLine are set, as
    // they are by default; clearing either one gives an empty string.
    EXPECT_EQ(LogItemText(&log, u"Dentist"), CString(u"Dentist"));
    log.m_includeItemTexts = 0;
    EXPECT_EQ(LogItemText(&log, u"Dentist"), CString());
    log.m_includeItemTexts = 1;
    log.m_flushEachLine = 0;
    EXPECT_EQ(LogItemText(&log, u"Dentist"), CString());
}

} // namespace
