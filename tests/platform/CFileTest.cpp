/*
 * Exercises CFile on files in a temporary folder: contents across a reopen, share modes between
 * two open objects, and the causes reported when opening or removing fails.
 */
#include "platform/files/CFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CFile, WritesReadsAndSeeks)
{
    testsupport::TempDir dir;
    CString path = dir.WFile("a.bin");
    {
        // The block closes this file before it is opened again below.
        CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone);
        f.Write("hello", 5);
        EXPECT_EQ(f.GetLength(), 5u);
    }
    CFile f;
    // modeNoTruncate keeps the five bytes although modeCreate is given.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.SeekToEnd(), 5u);
    f.Write("!", 1);
    f.SeekToBegin();
    // The zeros end the text for the string comparison, as Read adds none.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "hello!");
}

TEST(CFile, ExclusiveOpenFailsWithSharingViolationWhileOpenElsewhere)
{
    testsupport::TempDir dir;
    CString path = dir.WFile("log.txt");
    CFile holder(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone);
    CFile other;
    CFileException error;
    // The holder denies nothing; the refusal comes from this open asking for exclusive use.
    EXPECT_FALSE(other.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    holder.Close();
    EXPECT_TRUE(other.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive, &error));
}

TEST(CFile, OpenFailuresCarryTheSystemError)
{
    testsupport::TempDir dir;
    CFile f;
    CFileException error;
    EXPECT_FALSE(f.Open(dir.WFile("missing/x"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_lOsError, LONG(ERROR_FILE_NOT_FOUND));
    // Opening a folder counts as denied access, not as a missing file.
    EXPECT_FALSE(f.Open(CString(dir.Path().c_str()), CFile::modeRead, &error)); // a folder
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    try {
        CFile::Remove(dir.WFile("missing"));
        FAIL();
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        // The exception arrives as a pointer, and the catcher has to release it.
        e->Delete();
    }
}

} // namespace
