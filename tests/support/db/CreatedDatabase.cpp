/*
 * Hands out copies of a database that the program's own creation code has made.
 * CopyCreatedDatabase asks the cache for a file keyed by the template's size and time; when there
 * is none, the cache calls MakeCreatedDatabase, which creates one from a copy of the template
 * inside a temporary home. PlaceCreatedDefaultDatabase puts such a copy at the default path of the
 * current home.
 */
#include "support/db/CreatedDatabase.h"

#include "core/paths/ProgramFolders.h"
#include "db/ConnectionStrings.h"
#include "dbtools/CreateDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/registry/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace dbtest {

namespace {

std::string MakeCreatedDatabase(const std::string& path)
{
    // Creation reads the template the install setting names and may show a box on a failure: both stay
    // inside a home of the making's own.
    const testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    const CScopedMessageBoxPresenter presenter(boxes);
    // Needs home in place first, since the install setting is written to the machine-wide folder
    // that home redirects.
    UseTemplateCopy(home.Dir().File("template.fdb"));
    const HRESULT hr = DbCreateDatabase(kDbProtocolLocal, 0, CString(), CString(path.c_str()), kDba, CString(),
                                        CString(), u"UTF8");
    // Only 0 counts as success; the cache takes an empty text as made and reports any other as the
    // reason.
    if (hr == 0)
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "creation failed: %#010x", unsigned(hr));
    return text;
}

} // namespace

std::string TemplateKey()
{
    struct stat info {};
    if (::stat(BuiltTemplatePath().c_str(), &info) != 0)
        return std::string();
    // A size of 4096 modified at 100 s and 5 ns gives "4096-100-5".
    return std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "-" +
           std::to_string(info.st_mtim.tv_nsec);
}

std::string BuiltTemplatePath() { return QRVN_TEMPLATE_DATABASE; }

void SetTemplatePath(const std::string& path)
{
    HKEY key = nullptr;
    // A failed ASSERT_EQ leaves only this function; the caller carries on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text = CString(path.c_str()).GetString();
    // The size is in bytes and includes the terminating zero: 10 characters give (10 + 1) * 2 =
    // 22.
    EXPECT_EQ(RegSetValueExW(key, u"TemplatePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void UseTemplateCopy(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::copy_file(BuiltTemplatePath(), path, std::filesystem::copy_options::overwrite_existing, ec))
        ADD_FAILURE() << "cannot copy the built template " << BuiltTemplatePath() << ": " << ec.message();
    SetTemplatePath(path);
}

void CopyCreatedDatabase(const std::string& path)
{
    const std::string key = TemplateKey();
    if (key.empty()) {
        ADD_FAILURE() << "the built template is missing: " << BuiltTemplatePath();
        return;
    }
    CopyCachedDatabase(CachedDatabase("created", key, MakeCreatedDatabase), path);
}

void PlaceCreatedDefaultDatabase()
{
    const std::filesystem::path path(platform::Utf16ToUtf8(GetDefaultDatabasePath(GetDefaultDataFolder()).GetString()));
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return;
    // Copying a file does not make its parent folders, so they come first.
    std::filesystem::create_directories(path.parent_path(), ec);
    CopyCreatedDatabase(path.string());
}

} // namespace dbtest
