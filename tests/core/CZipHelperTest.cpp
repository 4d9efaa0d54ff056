/*
 * Checks that log files go into a zip archive under the right names, that a filter and links are
 * respected, and that a file is deleted only once it has been stored. Each test builds a small
 * tree in a temporary folder, adds it through the helper and closes the archive. It then reads the
 * result back with minizip, independently of the code that wrote it.
 */
#include "core/paths/CZipHelper.h"

#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "core/text/StringConversions.h"

#include <minizip/unzip.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// The archive's entries and their contents, read back with minizip's reader.
std::map<std::string, std::string> ReadArchive(const std::string& path)
{
    std::map<std::string, std::string> entries;
    unzFile archive = unzOpen64(path.c_str());
    // An EXPECT because ASSERT cannot be used in a function that returns a value; the check below
    // handles the failure.
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return entries;
    for (int r = unzGoToFirstFile(archive); r == UNZ_OK; r = unzGoToNextFile(archive)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // Bit 11 of an entry's flags says that its name is UTF-8; without it a reader may garble
        // "Grüße.txt".
        EXPECT_TRUE(info.flag & (1u << 11)) << name << ": names are marked UTF-8";
        std::string content(info.uncompressed_size, '\0');
        unzOpenCurrentFile(archive);
        // An empty entry has nothing to read, yet it still appears in the map.
        if (!content.empty())
            unzReadCurrentFile(archive, content.data(), unsigned(content.size()));
        unzCloseCurrentFile(archive);
        entries[name] = content;
    }
    unzClose(archive);
    return entries;
}

CString W(const std::string& path)
{
    return CString(Utf8ToWide(path.c_str()));
}

class ZipHelper : public ::testing::Test {
protected:
    testsupport::TempDir m_dir;
    testsupport::CapturedAppLog m_log;
};

TEST_F(ZipHelper, AFolderTreeKeepsItsSubfolderNamesAndTheFilterKeepsTextAndDumps)
{
    const std::string logs = m_dir.File("logs");
    std::filesystem::create_directories(logs + "/dba");
    std::filesystem::create_directories(logs + "/empty");
    // The capital letters show that the filter ignores the case of the extension.
    testsupport::WriteFileBytes(logs + "/app.TXT", "log text");
    testsupport::WriteFileBytes(logs + "/dba/crash.dmp", std::string(40000, 'x'));
    testsupport::WriteFileBytes(logs + "/dba/Grüße.txt", "");
    testsupport::WriteFileBytes(logs + "/notes.log", "left out");
    // A link back to the top folder: following it would add the same files again and again without
    // end.
    std::filesystem::create_directory_symlink(logs, logs + "/dba/loop");

    CZipHelper zip;
    ASSERT_TRUE(zip.Open(W(m_dir.File("support.zip"))));
    EXPECT_FALSE(zip.Open(W(m_dir.File("second.zip")))) << "one archive at a time";
    // Three files are counted: app.TXT, crash.dmp and Grüße.txt. The .log file is filtered out,
    // and the empty folder gets no entry.
    EXPECT_EQ(zip.AddPath(u"Base", W(logs), true, false), 3);
    EXPECT_EQ(zip.Close(), 0);

    const auto entries = ReadArchive(m_dir.File("support.zip"));
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"Base/app.TXT", "log text"},
                                                           {"Base/dba/crash.dmp", std::string(40000, 'x')},
                                                           {"Base/dba/Grüße.txt", ""}}));
}

TEST_F(ZipHelper, AnUnreadableFileIsLoggedAndTheOthersStillGoInAndAreDeleted)
{
    // A folder under a file's name opens but cannot be read: what a locked file does.
    const std::string unreadable = m_dir.File("locked.txt");
    std::filesystem::create_directory(unreadable);
    const std::string fine = m_dir.File("fine.txt");
    testsupport::WriteFileBytes(fine, "fine");

    CZipHelper zip;
    ASSERT_TRUE(zip.Open(W(m_dir.File("support.zip"))));
    // Both calls ask for deletion after storing, yet the first must fail, leave its source alone
    // and keep the archive usable for the second.
    EXPECT_FALSE(zip.AddFile(CString(), W(unreadable), false, true));
    EXPECT_TRUE(zip.AddFile(CString(), W(fine), false, true));
    // The archive has to be closed before it can be read back.
    zip.Close();
    EXPECT_TRUE(std::filesystem::exists(unreadable)) << "what is not in the archive is never deleted";
    EXPECT_FALSE(std::filesystem::exists(fine));
    EXPECT_TRUE(m_log.Contains("0xffffffff")) << m_log.Text();
    const auto entries = ReadArchive(m_dir.File("support.zip"));
    EXPECT_EQ(entries.count("fine.txt"), 1u);
    EXPECT_EQ(entries.at("fine.txt"), "fine");
}

} // namespace
