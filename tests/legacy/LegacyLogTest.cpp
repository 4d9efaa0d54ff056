/*
 * Writes entries through CLogMan into temporary files and compares the raw bytes that result. The
 * tests cover the layout of an entry, the two text encodings and the rotation of a file above its
 * size limit. The log is closed before its file is read.
 */
#include "legacy/SharedFiles/CLogMan.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace pvra;
using namespace testsupport;

TEST(LegacyLog, EntriesCarryLetterMarkerAndSourceColumn)
{
    TempDir dir;
    CLogMan log;
    ASSERT_EQ(log.OpenLogFile(dir.WFile("conv.txt"), 'C', false, 0, 102400), 0);
    // The empty line in the middle is dropped, so this call yields two log lines, "a" and "b". Of
    // the source path just the file name is kept.
    log.WriteLine(u"a\r\n\r\nb", 3, "C:\\src\\SharedFiles\\EventObj.cpp", 42);
    // The letter 'C' belongs to the thread that opened the log, so this entry gets "[*] ". Joining
    // at once keeps the order fixed and ends the write before Close.
    std::thread other([&] { log.WriteLine(u"from elsewhere", 7, "x.cpp", 1, false); });
    other.join();
    log.LogError(HRESULT(0x8004050D), u"text", CString(), 0, "y.cpp", 9, false);
    log.Close();
    std::string text = ReadFileBytes(dir.File("conv.txt"));
    size_t firstEnd = text.find("\r\n");
    std::string first = text.substr(0, firstEnd);
    EXPECT_EQ(first.substr(0, 4), "[C] ");
    // The prefix takes 21 characters; a continuation line fills them with spaces so that its text
    // lines up.
    EXPECT_EQ(first.substr(21, 4), " * a");
    EXPECT_EQ(first.find("[EventObj.cpp:42]"), size_t(CLogMan::kSourceColumn));
    std::string second = text.substr(firstEnd + 2, text.find("\r\n", firstEnd + 2) - firstEnd - 2);
    EXPECT_EQ(second, std::string(21, ' ') + " * b");
    EXPECT_NE(text.find("[*] "), std::string::npos) << "a thread without a letter";
    EXPECT_NE(text.find("from elsewhere"), std::string::npos);
    EXPECT_NE(text.find("0x8004050d text"), std::string::npos);
}

TEST(LegacyLog, TextsOutsideTheCodePageAndUtf8Attachments)
{
    TempDir dir;
    CLogMan log;
    ASSERT_EQ(log.OpenLogFile(dir.WFile("conv.txt"), 'C', false, 0, 102400), 0);
    log.WriteLine(u"caf\u00e9 \u4e2d", 0, "z.cpp", 1, false);
    log.Close();
    std::string legacy = ReadFileBytes(dir.File("conv.txt"));
    // The accented letter becomes the single byte E9, while the Chinese character has no place in
    // the code page and turns into a question mark.
    EXPECT_NE(legacy.find("caf\xe9 ?"), std::string::npos);

    int fd = ::open(dir.File("main.log").c_str(), O_WRONLY | O_CREAT, 0600);
    CLogMan attached;
    attached.AttachFile(fd, '1', CLogMan::Encoding::Utf8);
    attached.WriteLine(u"caf\u00e9 \u4e2d", 0, "z.cpp", 1, false);
    attached.Close();
    // Even a write of zero bytes fails on a closed descriptor, so this checks ownership without
    // changing the file.
    EXPECT_EQ(::write(fd, "", 0), 0) << "the caller's descriptor stays open";
    ::close(fd);
    EXPECT_NE(ReadFileBytes(dir.File("main.log")).find("caf\xc3\xa9 \xe4\xb8\xad"), std::string::npos);
}

TEST(LegacyLog, ALogAboveItsLimitKeepsOneRotatedCopy)
{
    TempDir dir;
    WriteFileBytes(dir.File("conv.txt"), std::string(2000, 'x'));
    WriteFileBytes(dir.File("conv1.txt"), "older");
    CLogMan log;
    // 2000 bytes exceed the limit of 1000, and one copy is allowed: conv.txt becomes conv1.txt,
    // replacing "older", and a new file starts with two line breaks.
    ASSERT_EQ(log.OpenLogFile(dir.WFile("conv.txt"), 'C', true, 1, 1000), 0);
    log.Close();
    EXPECT_EQ(ReadFileBytes(dir.File("conv1.txt")), std::string(2000, 'x'));
    EXPECT_EQ(ReadFileBytes(dir.File("conv.txt")), "\r\n\r\n");

    CLogMan never;
    WriteFileBytes(dir.File("keep.txt"), std::string(2000, 'y'));
    ASSERT_EQ(never.OpenLogFile(dir.WFile("keep.txt"), 'C', true, 0, 1000), 0);
    never.Close();
    // With 0 copies allowed the file is not rotated despite its size; the 4 bytes of the two line
    // breaks are appended to the 2000.
    EXPECT_EQ(ReadFileBytes(dir.File("keep.txt")).size(), 2004u);
}
