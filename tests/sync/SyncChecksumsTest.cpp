// The notes checksum and the remote id key the stored synchronization data keeps.
#include "sync/SyncChecksums.h"

#include <gtest/gtest.h>

TEST(SyncChecksums, TheNotesChecksumIsThePlainCrcOfTheText)
{
    EXPECT_EQ(ComputeNotesChecksum("abc", false), 0xCA6598D0u);
    EXPECT_EQ(ComputeNotesChecksum("abc", true), 0xCA6598D0u);
    EXPECT_EQ(ComputeNotesChecksum("", false), 0u);
    // Formatted notes are reduced to the text they show before the sum is taken, so the markup
    // around abc leaves the value of plain abc.
    EXPECT_EQ(ComputeNotesChecksum("{\\rtf1\\ansi abc}", false), 0xCA6598D0u);
}

TEST(SyncChecksums, OnlyContactNotesIgnoreBlanksAtTheirEnds)
{
    const char* padded[] = {" abc", "abc\t", "\r\n abc \r\n", "\t\tabc "};
    for (const char* notes : padded) {
        // Blanks, tabs and line ends all fall away for a contact, so each variant gives the sum of
        // abc.
        EXPECT_EQ(ComputeNotesChecksum(notes, true), 0xCA6598D0u) << notes;
        EXPECT_NE(ComputeNotesChecksum(notes, false), 0xCA6598D0u) << notes;
    }
    // Inside the text every character counts, also for contacts.
    EXPECT_NE(ComputeNotesChecksum("a bc", true), 0xCA6598D0u);
}

TEST(SyncChecksums, TheRemoteIdKeyIgnoresTheCaseOfAsciiLettersOnly)
{
    EXPECT_EQ(ComputeRemoteIdChecksum(u"abc"), 0x2E4D55B9u);
    EXPECT_EQ(ComputeRemoteIdChecksum(u"ABC"), 0x2E4D55B9u);
    // These are the two cases of one accented letter; differing keys show that folding stops at
    // ASCII.
    EXPECT_NE(ComputeRemoteIdChecksum(u"\u00e9"), ComputeRemoteIdChecksum(u"\u00c9"));
    EXPECT_EQ(ComputeRemoteIdChecksum(u""), 0u);
}
