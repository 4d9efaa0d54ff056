// Protected data (what is protected comes back for the same user, and for no one else) and the registry
// and time-zone helpers beside it.
#include "sync/SupportProtect.h"
#include "sync/SyncLogCapture.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

TEST(SupportProtect, AProtectedBufferComesBackForTheSameUser)
{
    // The key file lies under the home directory, so a temporary home gives the test a key of its
    // own and leaves the real one alone.
    testsupport::TempHome home;
    // The empty buffer is a case of its own: it too must grow into a block and shrink back to
    // nothing.
    for (const std::vector<BYTE>& original : {std::vector<BYTE>{}, std::vector<BYTE>{0, 1, 2, 0xFF},
                                              std::vector<BYTE>(5000, 0x5A)}) {
        std::vector<BYTE> buffer = original;
        ASSERT_TRUE(ProtectBuffer(buffer));
        EXPECT_NE(buffer, original);
        // The block is at least 28 bytes longer than its content, so no bytes become at least 28
        // and four become at least 32.
        EXPECT_GE(buffer.size(), original.size() + 28);
        ASSERT_TRUE(UnprotectBuffer(buffer));
        EXPECT_EQ(buffer, original);
    }
}

TEST(SupportProtect, AnAlteredOrForeignBlockIsRefusedAndKeptAsItWas)
{
    testsupport::TempHome home;
    synctest::SyncLogCapture log;
    std::vector<BYTE> buffer{'s', 'e', 'c', 'r', 'e', 't'};
    ASSERT_TRUE(ProtectBuffer(buffer));

    std::vector<BYTE> altered = buffer;
    // One flipped bit is enough for a refusal. Index 14 exists because six bytes of content give a
    // block of at least 34.
    altered[14] ^= 1;
    // Copied after the flip, so the comparison shows that a refused call leaves its input
    // untouched, not half decoded.
    const std::vector<BYTE> kept = altered;
    EXPECT_FALSE(UnprotectBuffer(altered));
    EXPECT_EQ(altered, kept);
    EXPECT_TRUE(log.Contains("[SupportProtect:")) << log.Text();

    // Ten bytes are fewer than even an empty buffer's block has.
    std::vector<BYTE> tooShort(10, 0);
    EXPECT_FALSE(UnprotectBuffer(tooShort));
    EXPECT_EQ(tooShort.size(), 10u);

    // Another user's key (here: the key file gone and made anew) does not open it.
    std::vector<BYTE> foreign = buffer;
    std::filesystem::remove(home.Dir().File(".config/quorvane/secret.key"));
    // Protecting something else makes the new key, so the old block is then tried against a
    // different key and not merely a missing one.
    std::vector<BYTE> other{1};
    ASSERT_TRUE(ProtectBuffer(other));
    EXPECT_FALSE(UnprotectBuffer(foreign));
    EXPECT_EQ(foreign, buffer);
}

#include "core/dates/SupportTimeZone.h"
#include "core/paths/RegistryHelpers.h"
#include "platform/dates/TimeZones.h"

#include <string>

namespace {

// The trailing backslash lets a zone's name be appended directly.
const char16_t kZonesKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\";

// Bias is in minutes and is added to local time to get UTC: -60 is UTC+1, and the daylight bias
// brings it to -120, UTC+2. With year 0 the dates are yearly rules: day 5 with weekday 0 means the
// last Sunday, in October at 3:00 and in March at 2:00. Both names stay empty.
TIME_ZONE_INFORMATION CentralEurope()
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -60;
    zone.DaylightBias = -60;
    zone.StandardDate = SYSTEMTIME{0, 10, 0, 5, 3, 0, 0, 0};
    zone.DaylightDate = SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0};
    return zone;
}

} // namespace

TEST(SupportSystem, RegistryKeysAreTestedAndWrittenWithTheirValues)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    const char16_t* key = u"Software\\Velmoor Software\\Quorvane\\Protect";
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, key));
    EXPECT_EQ(log.Text(), "") << "a missing key writes nothing";
    const BYTE bytes[] = {1, 2, 3};
    ASSERT_EQ(WriteRegistryBinary(HKEY_CURRENT_USER, key, u"Bin", bytes, 3, nullptr), 0);
    // Four different bytes, so a value read back in the wrong byte order would not match.
    ASSERT_EQ(WriteRegistryDword(HKEY_CURRENT_USER, key, u"Num", 0x01020304, nullptr), 0);
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, key));
    std::vector<BYTE> read;
    ASSERT_TRUE(RegReadBinary(HKEY_CURRENT_USER, key, u"Bin", read));
    EXPECT_EQ(read, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, u"Num", 0), 0x01020304u);

    // A root that holds no keys refuses the write: the code comes back, with a line of the arguments.
    EXPECT_NE(WriteRegistryDword(HKEY_USERS, key, nullptr, 7, nullptr), 0);
    EXPECT_TRUE(log.Contains("<null> 7 0")) << log.Text();
}

TEST(SupportSystem, AZoneIsReadFromItsTziValueOfExactly44Bytes)
{
    testsupport::TempHome home;
    const TIME_ZONE_INFORMATION zone = CentralEurope();
    const std::vector<BYTE> tzi = platform::MakeTziBytes(zone);
    // Three 4-byte biases and two 16-byte dates make 44; the names are not part of the value.
    ASSERT_EQ(tzi.size(), 44u);
    const CString key = CString(kZonesKey) + u"W. Europe Standard Time";
    ASSERT_EQ(WriteRegistryBinary(HKEY_LOCAL_MACHINE, key, u"TZI", tzi.data(), 44, nullptr), 0);
    TIME_ZONE_INFORMATION read{};
    ASSERT_TRUE(ReadTimeZoneInfo(u"W. Europe Standard Time", read));
    EXPECT_TRUE(IsSameTimeZoneInfo(read, zone));

    // One byte less and one more show that the length must match exactly, not just suffice.
    for (DWORD size : {43u, 45u}) {
        testsupport::CapturedAppLog log;
        std::vector<BYTE> wrong = tzi;
        wrong.resize(size);
        ASSERT_EQ(WriteRegistryBinary(HKEY_LOCAL_MACHINE, key, u"TZI", wrong.data(), size, nullptr), 0);
        TIME_ZONE_INFORMATION refused = CentralEurope();
        // Differs from the stored -60, so a partial write to the output would show.
        refused.Bias = 5;
        EXPECT_FALSE(ReadTimeZoneInfo(u"W. Europe Standard Time", refused)) << size;
        EXPECT_EQ(refused.Bias, 5) << "the out definition is left alone";
        EXPECT_TRUE(log.Contains("is " + std::to_string(size) + " bytes long")) << log.Text();
    }
    EXPECT_FALSE(ReadTimeZoneInfo(u"No Such Zone", read));
}

TEST(SupportSystem, ZonesThatDifferOnlyInTheStandardNameAreNotEqual)
{
    TIME_ZONE_INFORMATION a = CentralEurope();
    TIME_ZONE_INFORMATION b = CentralEurope();
    EXPECT_TRUE(IsSameTimeZoneInfo(a, b));
    b.StandardName[0] = u'W';
    EXPECT_FALSE(IsSameTimeZoneInfo(a, b));
    // Now the names are "w" and "W", which differ in case alone.
    a.StandardName[0] = u'w';
    EXPECT_FALSE(IsSameTimeZoneInfo(a, b)) << "names compare with case";
}
