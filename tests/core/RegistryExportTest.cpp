#include "core/paths/RegistryExport.h"

#include "core/text/StringConversions.h"
#include "platform/files/CFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void SetText(HKEY key, const char16_t* name, const std::u16string& text)
{
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(char16_t)));
}

TEST(RegistryExport, KeysValuesAndSubkeysInTheExportTextForm)
{
    testsupport::TempHome home;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\QrvnExport", &key), ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    SetText(key, u"", u"default");
    SetText(key, u"Path", u"C:\\a \"b\"\tcé");
    const BYTE bytes[] = {0x01, 0xAB};
    RegSetValueExW(key, u"Blob", 0, REG_BINARY, bytes, sizeof bytes);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyW(key, u"Sub", &sub), ERROR_SUCCESS);
    SetText(sub, u"Name", u"x");
    RegCloseKey(sub);
    RegCloseKey(key);

    const std::string path = home.Dir().File("settings.txt");
    CFile file;
    ASSERT_TRUE(file.Open(CString(Utf8ToWide(path.c_str())), CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(ExportRegistryKey(HKEY_CURRENT_USER, u"Software\\QrvnExport", file));
    EXPECT_FALSE(ExportRegistryKey(HKEY_CURRENT_USER, u"Software\\NoSuchKey", file));
    file.Close();

    const std::string text = testsupport::ReadFileBytes(path);
    const std::string expected = "REGEDIT4\r\n"
                                 "\r\n[HKEY_CURRENT_USER\\Software\\QrvnExport]\r\n";
    ASSERT_EQ(text.rfind(expected, 0), 0u) << text;
    for (const char* line : {"\"Count\"=dword:00000001\r\n", "\"\"=\"default\"\r\n",
                             "\"Path\"=\"C:\\\\a \\\"b\\\"\\09c\\c3\\a9\"\r\n", "\"Blob\"=hex:01,ab\r\n",
                             "\r\n[HKEY_CURRENT_USER\\Software\\QrvnExport\\Sub]\r\n\"Name\"=\"x\"\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    EXPECT_EQ(text.substr(text.size() - 10), "REGEDIT4\r\n") << "a key that cannot be opened writes only the head";
}

} // namespace
