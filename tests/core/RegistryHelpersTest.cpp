#include "support/CapturedAppLog.h"
#include "core/paths/RegistryHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char16_t* kKey = u"SOFTWARE\\Velmoor Software\\Quorvane\\Test";

void SetRaw(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD type, const std::string& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(root, subKey, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::string Utf16(std::u16string_view text, bool terminator = true)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    if (terminator)
        bytes.append(2, '\0');
    return bytes;
}

// Makes the user's hive unreadable and unwritable: a folder stands where the file should be.
void BlockUserHive(const testsupport::TempHome& home)
{
    std::filesystem::create_directories(home.Dir().File(".config/quorvane/registry/HKCU.reg"));
}

} // namespace

TEST(RegistryHelpers, MissingKeysAndValuesGiveTheDefaultWithoutALogLine)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, u"No\\Such\\Key", u"V", 17), 17u);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, u"No\\Such\\Key", u"V", u"dflt"), CString(u"dflt"));
    SetRaw(HKEY_CURRENT_USER, kKey, u"Other", REG_SZ, Utf16(u"x"));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, u"Missing", 3), 3u);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kKey, u"Missing", u"m"), CString(u"m"));
    EXPECT_EQ(log.Text(), "");
}

TEST(RegistryHelpers, AKeyThatCannotBeReadIsLoggedAndGivesTheDefault)
{
    testsupport::TempHome home;
    BlockUserHive(home);
    testsupport::CapturedAppLog log;
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kKey, u"V", u"dflt"), CString(u"dflt"));
    EXPECT_TRUE(log.Contains("0x00000005 Access is denied.")) << log.Text();
    EXPECT_TRUE(log.Contains("[SupportRegistry:")) << log.Text();
}

TEST(RegistryHelpers, NumbersReadAtMostFourBytes)
{
    testsupport::TempHome home;
    SetRaw(HKEY_CURRENT_USER, kKey, u"Dword", REG_DWORD, std::string("\x2a\x01\x00\x00", 4));
    SetRaw(HKEY_CURRENT_USER, kKey, u"Qword", REG_QWORD, std::string(8, '\x01'));
    SetRaw(HKEY_CURRENT_USER, kKey, u"Short", REG_BINARY, std::string("\x05", 1));
    testsupport::CapturedAppLog log;
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, u"Dword", 0), 0x12Au);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, u"Short", 0), 5u) << "the type is not checked";
    EXPECT_EQ(log.Text(), "");
    SetRaw(HKEY_LOCAL_MACHINE, kKey, u"Machine", REG_DWORD, std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, kKey, u"Machine", 0, TRUE), 7u) << "the native view is the only one";
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, u"Dword", 0, TRUE), 0x12Au);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kKey, u"Qword", 99), 99u);
    EXPECT_TRUE(log.Contains("0x000000ea More data is available.")) << log.Text();
}

TEST(RegistryHelpers, TextsEndAtTheirFirstNulAndExpandReferences)
{
    testsupport::TempHome home;
    testsupport::ScopedEnv var("QRVN_TEST_FOLDER", std::string("/srv/data"));
    const struct {
        const char16_t* name;
        DWORD type;
        std::string data;
        const char16_t* expected;
    } cases[] = {
        {u"Plain", REG_SZ, Utf16(u"%QRVN_TEST_FOLDER%/x"), u"%QRVN_TEST_FOLDER%/x"},
        {u"Expand", REG_EXPAND_SZ, Utf16(u"%QRVN_TEST_FOLDER%/x"), u"/srv/data/x"},
        {u"Unset", REG_EXPAND_SZ, Utf16(u"%QRVN_NOT_SET_AT_ALL%"), u"%QRVN_NOT_SET_AT_ALL%"},
        {u"NoTerminator", REG_SZ, Utf16(u"whole", false), u"whole"},
        {u"InnerNul", REG_SZ, Utf16(std::u16string(u"cut\0here", 8)), u"cut"},
        {u"Empty", REG_SZ, std::string(), u""},
    };
    for (const auto& c : cases)
        SetRaw(HKEY_CURRENT_USER, kKey, c.name, c.type, c.data);
    testsupport::CapturedAppLog log;
    for (const auto& c : cases)
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, kKey, c.name, u"<default>"), CString(c.expected))
            << CStringA(CString(c.name)).GetString();
    EXPECT_EQ(log.Text(), "");
}

TEST(RegistryHelpers, WritingCreatesTheWholeKeyPathUnderTheUser)
{
    testsupport::TempHome home;
    const char16_t* key = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ics";
    EXPECT_EQ(WriteUserRegistryString(key, u"Progid", u"Quorvane.File.ics"), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, u"Progid", u""), CString(u"Quorvane.File.ics"));
    EXPECT_EQ(WriteUserRegistryString(key, u"Empty", nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, u"Empty", u"x"), CString());
}

TEST(RegistryHelpers, AFailedWriteIsLoggedWithItsDetails)
{
    testsupport::TempHome home;
    BlockUserHive(home);
    testsupport::CapturedAppLog log;
    EXPECT_EQ(WriteUserRegistryString(u"Software\\X", u"Name", nullptr), LONG(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(log.Contains("0x00000005 Access is denied.")) << log.Text();
    EXPECT_TRUE(log.Contains("HKEY_CURRENT_USER Software\\X Name <null>")) << log.Text();
}

TEST(RegistryHelpers, DeletingAValue)
{
    testsupport::TempHome home;
    SetRaw(HKEY_CURRENT_USER, kKey, u"Gone", REG_SZ, Utf16(u"x"));
    testsupport::CapturedAppLog log;
    EXPECT_TRUE(DeleteUserRegistryValue(kKey, u"Gone"));
    EXPECT_FALSE(DeleteUserRegistryValue(kKey, u"Gone"));
    EXPECT_EQ(log.Text(), "") << "a missing value is not logged";
    EXPECT_FALSE(DeleteUserRegistryValue(u"No\\Such\\Key", u"Gone"));
    EXPECT_TRUE(log.Contains("0x00000002")) << "a missing key is";
}

TEST(RegistryHelpers, TimeZoneInformationIsReadAsBytes)
{
    testsupport::TempHome home;
    const char16_t* zone = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\W. Europe Standard Time";
    std::string tzi(44, '\0');
    tzi[0] = char(0xC4);
    tzi[1] = char(0xFF);
    SetRaw(HKEY_LOCAL_MACHINE, zone, u"TZI", REG_BINARY, tzi);
    std::vector<BYTE> data{9};
    ASSERT_TRUE(ReadTziValue(HKEY_LOCAL_MACHINE, zone, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), tzi);

    testsupport::CapturedAppLog log;
    EXPECT_FALSE(ReadTziValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\No Zone", data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(log.Contains("0x00000002")) << log.Text();
    EXPECT_TRUE(RegReadBinary(HKEY_LOCAL_MACHINE, zone, u"TZI", data));
    EXPECT_EQ(data.size(), 44u);
}
