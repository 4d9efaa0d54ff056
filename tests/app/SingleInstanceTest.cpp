// Two real starts of the program's single-instance part (InstanceProbe): the first serves the
// hidden frame's class, a later one hands its arguments over and ends.
#include "app/SingleInstance.h"
#include "platform/registry/Registry.h"
#include "support/TestSupport.h"
#include "app/ProbeProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Probe()
{
    return QRVN_INSTANCE_PROBE;
}

// What a later start printed, up to its end.
std::string LaterStart(const std::vector<std::string>& args)
{
    ProbeProcess later(Probe(), args);
    std::string out;
    // Wait hands back everything the start printed, line ends included, so callers compare with
    // "ended\n", while ReadLine yields a line without its end.
    later.Wait(&out);
    return out;
}

} // namespace

TEST(SingleInstance, ALaterStartHandsItsItemToTheRunningCopyAsTheRecord)
{
    testsupport::TempHome home;
    ProbeProcess first(Probe(), {});
    // Reading this line first keeps the order certain: a later start made before it could itself
    // become the first.
    ASSERT_EQ(first.ReadLine(), "first 0");

    EXPECT_EQ(LaterStart({"/subscribe", "webcals://example.org/a b&c.ics"}), "ended\n");
    EXPECT_EQ(first.ReadLine(), "record 3 webcals://example.org/a b&c.ics");
    // One slash and 258 letters make 259 characters, the longest path the record holds beside its
    // terminator.
    const std::string path259 = "/" + std::string(258, 'p');
    EXPECT_EQ(LaterStart({"/ics", path259}), "ended\n");
    EXPECT_EQ(first.ReadLine(), "record 1 " + path259);
    // A relative path names the file in the later start's working folder, not in the running copy's.
    EXPECT_EQ(LaterStart({"/vcf", "cards/../notes.vcf"}), "ended\n");
    // The "cards/.." part is folded away, so the expected path names notes.vcf directly in the
    // working folder.
    EXPECT_EQ(first.ReadLine(), "record 2 " + (std::filesystem::current_path() / "notes.vcf").string());
    // Unlike a /vcf path, a /subscribe argument is not joined to the working folder: it arrives as
    // typed.
    EXPECT_EQ(LaterStart({"/subscribe", "calendar.ics"}), "ended\n");
    EXPECT_EQ(first.ReadLine(), "record 3 calendar.ics");

    // This argument arrives as a command instead of a record, and the running copy then ends with
    // exit code 0.
    EXPECT_EQ(LaterStart({"-quit"}), "ended\n");
    EXPECT_EQ(first.ReadLine(), "command 57665");
    EXPECT_EQ(first.Wait(), 0);
}

TEST(SingleInstance, APathOverTheRecordsLimitIsRefusedWithAMessageNotCut)
{
    testsupport::TempHome home;
    ProbeProcess first(Probe(), {});
    ASSERT_EQ(first.ReadLine(), "first 0");

    // 5 + 291 + 4 gives 300 characters, well over the 259 allowed.
    const std::string path300 = "/tmp/" + std::string(291, 'x') + ".ics";
    const std::string out = LaterStart({"/ics", path300});
    EXPECT_NE(out.find("box The path is longer than 259 characters"), std::string::npos) << out;
    EXPECT_NE(out.find(path300), std::string::npos);
    // Nothing reached the running copy: the next thing it hears is the next start's.
    EXPECT_EQ(LaterStart({}), "ended\n");
    EXPECT_EQ(first.ReadLine(), "taskbar");
    EXPECT_EQ(first.ReadLine(), "command 32818");
}

TEST(SingleInstance, AStartWithoutArgumentsOrByNotificationRestoresTheRunningCopy)
{
    testsupport::TempHome home;
    ProbeProcess first(Probe(), {});
    ASSERT_EQ(first.ReadLine(), "first 0");
    // Both argument lists must have the same effect, and one running copy serves them in turn.
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-toast", "-Embedding"}}) {
        EXPECT_EQ(LaterStart(args), "ended\n");
        EXPECT_EQ(first.ReadLine(), "taskbar");
        EXPECT_EQ(first.ReadLine(), "command 32818");
    }
}

TEST(SingleInstance, AfterTheRunningCopyIsKilledTheNextStartBecomesTheFirst)
{
    testsupport::TempHome home;
    {
        ProbeProcess killed(Probe(), {});
        ASSERT_EQ(killed.ReadLine(), "first 0");
        killed.Kill(); // its socket stays behind
    }
    ProbeProcess next(Probe(), {});
    ASSERT_EQ(next.ReadLine(), "first 0");
    // Printing "first 0" is not enough: the new first must also receive records despite the socket
    // left behind.
    EXPECT_EQ(LaterStart({"/vcf", "/tmp/c.vcf"}), "ended\n");
    EXPECT_EQ(next.ReadLine(), "record 2 /tmp/c.vcf");
}

TEST(SingleInstance, UninstallAloneRemovesTheAutostartEntryAndEnds)
{
    testsupport::TempHome home;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char16_t value[] = u"qrvn";
    // The size is in bytes and counts the terminator: 5 units of 2 bytes, so 10.
    ASSERT_EQ(RegSetValueExW(key, u"Quorvane", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // No first copy runs here, so this start does the removal itself and must end instead of
    // staying as the first.
    EXPECT_EQ(LaterStart({"/uninstall"}), "ended\n");
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // With null outputs the query only asks whether the value exists; the Run key itself has to
    // remain.
    EXPECT_EQ(RegQueryValueExW(key, u"Quorvane", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(CommandLineRecord, HoldsModeAndPathWithTheTerminatorInUnit259)
{
    const CString path(u"C:/d\u00e9j\u00e0/a.ics");
    const std::vector<uint8_t> record = MakeCommandLineRecord(1, path);
    // 4 bytes of mode and 260 UTF-16 units of 2 bytes: 4 + 520 = 524.
    ASSERT_EQ(record.size(), 524u);
    EXPECT_EQ(record[0], 1);
    // The é is unit 4 of the path, after "C:/d", so its low byte lies at 4 + 8 = 12.
    EXPECT_EQ(record[4 + 2 * 4], 0xE9); // UTF-16LE
    int mode = 0;
    CString back;
    ASSERT_TRUE(ReadCommandLineRecord(0x10000000, record.data(), record.size(), mode, back));
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(back, path);

    std::vector<uint8_t> full(524, 'a'); // no terminator from the sender: refused, never cut
    EXPECT_FALSE(ReadCommandLineRecord(0x10000000, full.data(), full.size(), mode, back));
    // Bytes 522 and 523 form unit 259, the last one. The mode bytes still hold 'a', which the
    // reader accepts.
    full[4 + 2 * 259] = full[5 + 2 * 259] = 0; // terminated at the bound: 259 units
    ASSERT_TRUE(ReadCommandLineRecord(0x10000000, full.data(), full.size(), mode, back));
    EXPECT_EQ(back.GetLength(), 259);
    EXPECT_FALSE(ReadCommandLineRecord(0x10000001, record.data(), record.size(), mode, back));
    // A single byte short of 524 is enough for a refusal.
    EXPECT_FALSE(ReadCommandLineRecord(0x10000000, record.data(), 523, mode, back));
    // 260 units leave no room for the terminator, so the maker returns an empty record, which a
    // sender has to check for.
    EXPECT_TRUE(MakeCommandLineRecord(1, CString(std::u16string(260, u'x').c_str())).empty());
}
