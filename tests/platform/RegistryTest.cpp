/*
 * Exercises the registry calls on hives kept as files: where a root's hive lives, which error
 * numbers come back, how enumeration sorts and measures, how the classes root merges two hives,
 * and how one home is kept apart from another. Each test sets up a TempHome before it touches a
 * key, so the hive paths resolve inside that folder. Keys are then opened through the Key holder,
 * written with SetText or RegSetValueExW, and read back through the API or straight from the hive
 * file. The home is declared before the keys, so handles are closed while it still exists.
 */
#include "platform/registry/Registry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// Closes a key at the end of a test.
struct Key {
    // Stays null until a create or open call fills it through its address, and the destructor
    // skips a null. Give a holder one successful open at most, since a second would overwrite the
    // first handle and leave it unclosed.
    HKEY h = nullptr;
    ~Key()
    {
        if (h)
            RegCloseKey(h);
    }
};

// Copies the text because a view need not end in a zero, then passes the size in bytes with the
// terminator included: "user" is 5 units, so 10 bytes. A null name writes the key's default value.
LONG SetText(HKEY key, LPCWSTR name, std::u16string_view text, DWORD type = REG_SZ)
{
    std::u16string data(text);
    data.push_back(0);
    return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size() * 2));
}

// A failure of any kind, including a value larger than the buffer, becomes the marker text, so a
// comparison shows the failure instead of mistaking it for stored text.
std::u16string GetText(HKEY key, LPCWSTR name)
{
    char16_t buffer[256] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return u"<error>";
    return buffer;
}

} // namespace

TEST(Registry, HivesLiveInTheUsersConfigurationAndTheMachineFolder)
{
    testsupport::TempHome home;
    Key key;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmoor Software\\Quorvane", &key.h), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.h, u"Name", u"user"), ERROR_SUCCESS);
    const std::string user = home.Dir().File(".config/quorvane/registry/HKCU.reg");
    EXPECT_EQ(platform::GetRegistryHivePath(HKEY_CURRENT_USER), user);
    // The file is read while the key is still open, so a write has to reach the disk without
    // waiting for RegCloseKey.
    EXPECT_NE(testsupport::ReadFileBytes(user).find("\"Name\"=sz:\"user\""), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(user.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the user's settings are private";

    Key machine;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", &machine.h), ERROR_SUCCESS);
    ASSERT_EQ(SetText(machine.h, u"Path", u"/opt/quorvane"), ERROR_SUCCESS);
    EXPECT_EQ(platform::GetRegistryHivePath(HKEY_LOCAL_MACHINE), home.Dir().File("machine/etc/registry/HKLM.reg"));
    EXPECT_NE(testsupport::ReadFileBytes(home.Dir().File("machine/etc/registry/HKLM.reg")).find("/opt/quorvane"),
              std::string::npos);
}

TEST(Registry, ErrorNumbersAreThoseOfThePlatform)
{
    testsupport::TempHome home;
    Key missing;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"No\\Such\\Key", 0, KEY_READ, &missing.h), LONG(ERROR_FILE_NOT_FOUND));
    // A failed open has to leave the handle null, or the holder would later close a key it never
    // opened.
    EXPECT_EQ(missing.h, nullptr);
    // A leading backslash makes the path malformed, which is a different number from a well-formed
    // path that leads nowhere.
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"\\Leading", &missing.h), LONG(ERROR_BAD_PATHNAME));

    Key key;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"A\\B", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key.h, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(SetText(key.h, u"Text", u"twelve chars"), ERROR_SUCCESS);

    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExW(key.h, u"Missing", nullptr, &type, nullptr, &size), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegQueryValueExW(key.h, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // Sizes are in bytes and include the terminator: 12 characters and a zero are 13 units, so 26
    // bytes. A null buffer asks for the size and type alone.
    EXPECT_EQ(size, 26u);
    EXPECT_EQ(type, REG_SZ);
    BYTE small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key.h, u"Text", nullptr, &type, small, &size), LONG(ERROR_MORE_DATA));
    EXPECT_EQ(size, 26u) << "the size needed";

    char16_t name[8];
    DWORD nameLength = 8;
    EXPECT_EQ(RegEnumValueW(key.h, 1, name, &nameLength, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_NO_MORE_ITEMS));
    // The length counts characters including the terminator, so 2 cannot hold "Text", which needs
    // 5. Index 1 above is past the end because the key holds a single value.
    nameLength = 2;
    EXPECT_EQ(RegEnumValueW(key.h, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_MORE_DATA));

    // Rights belong to the handle, not the key: the first handle, opened with full access, could
    // write this same value.
    Key readOnly;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"A\\B", 0, KEY_READ, &readOnly.h), ERROR_SUCCESS);
    EXPECT_EQ(SetText(readOnly.h, u"Text", u"x"), LONG(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteValueW(readOnly.h, u"Text"), LONG(ERROR_ACCESS_DENIED));

    // The order matters here. The plain delete is refused while B exists, the tree delete then
    // removes both keys although a handle to B is open, and that stale handle must report a
    // deleted key instead of a missing value.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"A"), LONG(ERROR_ACCESS_DENIED)) << "a key with sub-keys";
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"A"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key.h, u"Text", nullptr, &type, nullptr, &size), LONG(ERROR_KEY_DELETED));

    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(uintptr_t(0x4242))), LONG(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    Key users;
    EXPECT_EQ(RegOpenKeyW(HKEY_USERS, u"S-1-5-18", &users.h), LONG(ERROR_FILE_NOT_FOUND));
}

TEST(Registry, EnumerationAndKeyInformation)
{
    testsupport::TempHome home;
    Key key;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Enum", &key.h), ERROR_SUCCESS);
    // Created out of order and in mixed case, to show that listing sorts without regard to case.
    // Sorting by code unit would give Mid, Zeta, alpha.
    for (const char16_t* sub : {u"Zeta", u"alpha", u"Mid"}) {
        Key child;
        ASSERT_EQ(RegCreateKeyW(key.h, sub, &child.h), ERROR_SUCCESS);
    }
    DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key.h, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.h, nullptr, u"default"), ERROR_SUCCESS);

    std::vector<std::u16string> names;
    char16_t name[64];
    for (DWORD i = 0;; ++i) {
        // The call replaces the length with that of the name it returned, so it is reset on each
        // turn. Otherwise "Mid" would leave 3, "Zeta" would not fit, and the loop would end early.
        DWORD length = 64;
        if (RegEnumKeyExW(key.h, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        EXPECT_EQ(length, std::char_traits<char16_t>::length(name));
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"Mid", u"Zeta"}));

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key.h, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                               &maxValue, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 3u);
    // Name lengths leave out the terminator, so "alpha" and "Count" both give 5, while the largest
    // value is measured in bytes.
    EXPECT_EQ(maxSubKey, 5u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 5u);
    EXPECT_EQ(maxValue, 16u); // "default" and its terminator
    EXPECT_EQ(GetText(key.h, u""), u"default");
}

TEST(Registry, ClassesRootReadsTheUsersClassesBeforeTheMachines)
{
    testsupport::TempHome home;
    // The same command is stored in both hives with different text, so the later read through the
    // classes root shows which hive wins.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        Key key;
        ASSERT_EQ(RegCreateKeyW(root, u"Software\\Classes\\mailto\\shell\\open\\command", &key.h), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key.h, nullptr, root == HKEY_CURRENT_USER ? u"user-mail %1" : u"machine-mail %1"), ERROR_SUCCESS);
    }
    Key machineOnly;
    // Present in the machine's hive alone, so opening it through the classes root works only if
    // the look-up goes on after missing it in the user's.
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\webcal", &machineOnly.h), ERROR_SUCCESS);
    ASSERT_EQ(SetText(machineOnly.h, u"URL Protocol", u""), ERROR_SUCCESS);

    Key mail, webcal;
    ASSERT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, u"mailto\\shell\\open\\command", &mail.h), ERROR_SUCCESS);
    EXPECT_EQ(GetText(mail.h, nullptr), u"user-mail %1");
    ASSERT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, u"webcal", &webcal.h), ERROR_SUCCESS);
    EXPECT_EQ(GetText(webcal.h, u"URL Protocol"), u"");

    Key created;
    ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"Quorvane.File.ics", &created.h), ERROR_SUCCESS);
    Key inUser;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Classes\\Quorvane.File.ics", &inUser.h), ERROR_SUCCESS)
        << "new class keys go to the user's part";
}

TEST(Registry, AnotherHomeIsAnotherRegistry)
{
    {
        // The inner scope closes the key and ends the first home before the second begins. The
        // later open must not find keys left over in memory from the first home.
        testsupport::TempHome first;
        Key key;
        ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Only\\Here", &key.h), ERROR_SUCCESS);
    }
    testsupport::TempHome second;
    Key key;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Only\\Here", &key.h), LONG(ERROR_FILE_NOT_FOUND));
}
